/*
 * Builds the label control of structure files and registers its type keys and a "label" command
 * that sets a named label's caption. A caption set through SetText is kept whole in m_fullCaption,
 * while CutCaption decides what is shown. ShowCaption records the shown text in m_shown and
 * resizes the label when auto size is on. Resize and font-change events cut again only while the
 * label still shows m_shown, so text written straight into the label survives them.
 */
#include "controls/skLabel.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "controls/skMoving.h"
#include "engine/skSkin.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"

#include <QGuiApplication>
#include <QPalette>

TSkLabel::TSkLabel(QWidget* parent) : QLabel(parent) {
    // Plain text, so characters that look like markup are shown as written.
    setTextFormat(Qt::PlainText);
    // Labels draw their text from the top unless told otherwise.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TSkLabel::SetText(const QString& text) {
    m_fullCaption = text;
    CutCaption();
}

void TSkLabel::SetCutLength(bool on) {
    m_cutLength = on;
    CutCaption();
}

void TSkLabel::SetUrlLook(bool on) {
    QFont f = font();
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    f.setUnderline(on);
    setFont(f);
    QPalette p = palette();
    // When off, the colour comes from the application's palette, not from what the label had
    // before.
    p.setColor(QPalette::WindowText,
               on ? ColorToQColor(clBlue) : QGuiApplication::palette().color(QPalette::WindowText));
    setPalette(p);
    // Over the skin as well; off, the text takes the skin's colour.
    SetKeyStyles(this, {{QStringLiteral("font-weight"), QStringLiteral("normal")},
                        {QStringLiteral("font-style"), QStringLiteral("normal")},
                        {QStringLiteral("text-decoration"),
                         on ? QStringLiteral("underline") : QStringLiteral("none")},
                        {QStringLiteral("color"), on ? ColorToQColor(clBlue).name() : QString()}});
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // Underline and weight change the text's size, so an auto-sized label measures itself again.
    AdjustBounds();
}

void TSkLabel::SetAutoSize(bool on) {
    m_autoSize = on;
    AdjustBounds();
}

void TSkLabel::CutCaption() {
    if (m_fullCaption.isEmpty() || !m_cutLength) {
        ShowCaption(m_fullCaption);
        return;
    }
    const QFontMetrics metrics(font());
    const int room = width();
    if (metrics.horizontalAdvance(m_fullCaption) <= room) {
        ShowCaption(m_fullCaption);
        return;
    }
    // Whole words go from the end; blanks before the dropped word stay.
    QString text = m_fullCaption;
    bool fits = false;
    // The test follows each drop, so at least one word always goes, since the whole caption was
    // already too wide.
    do {
        SplitLast(text, QStringLiteral(" "));
        // Once every word is gone, the last test is "..." alone, which is then shown if it fits.
        fits = metrics.horizontalAdvance(text + Ellipsis) <= room;
    } while (!fits && !text.isEmpty());
    // Even "..." does not fit: the label keeps what it showed.
    if (fits) ShowCaption(text + Ellipsis);
}

void TSkLabel::ShowCaption(const QString& text) {
    // This is set before AdjustBounds, because the resize that AdjustBounds may raise runs Recut,
    // which compares the label's text with m_shown.
    m_shown = text;
    setText(text);
    AdjustBounds();
}

void TSkLabel::AdjustBounds() {
    if (!m_autoSize || m_adjusting) return;
    // This guard stops the resize that SetBounds raises from adjusting again through Recut and
    // ShowCaption.
    m_adjusting = true;
    // A wrapping label keeps its width and takes the height its text needs at that width;
    // otherwise it takes its size hint.
    const QSize size = wordWrap() ? QSize(width(), heightForWidth(width())) : sizeHint();
    AlignLayout::SetBounds(this, QRect(pos(), size));
    m_adjusting = false;
}

void TSkLabel::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QLabel::resizeEvent(event);
        Recut();
    });
}

void TSkLabel::changeEvent(QEvent* event) {
    Guarded([&] {
        QLabel::changeEvent(event);
        // The cut was measured with the old font.
        if (event->type() == QEvent::FontChange) Recut();
    });
}

void TSkLabel::Recut() {
    if (text() == m_shown) CutCaption();
}

TSkLabel* GetLabel(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkLabel>(name);
}

namespace {

void SetFont(TSkStract&, QWidget* c, const QString& v, const QString&) {
    ApplyFontKey(c, v, QPalette::WindowText);
}

} // namespace

void RegisterLabel() {
    TSkType type;
    using L = TSkLabel;
    type.Keyword = L::TypeKeyword;
    type.Roles = srMessageLabel;
    type.Create = SkTypes::Make<L>([](TSkStract& engine, L& label) {
        // The default skin goes on before the keys, so a "skin" key replaces it.
        SkKeys::DefaultSkin(engine, label);
        AddMovingHandle(engine, &label);
    });
    type.Keys = {
        {"action", SkKeys::Action},
        {"hint", SkKeys::Hint},
        {"skin", SkKeys::Skin},
        {"anchor", SkKeys::Anchor},
        {"font", SetFont},
        {"url",
         SkTypes::Key<L>([](L& l, const QString& v) { l.SetUrlLook(TextToBool(v, false)); })},
        {"cut_length",
         SkTypes::Key<L>([](L& l, const QString& v) { l.SetCutLength(TextToBool(v, false)); })},
        {"caption", SkTypes::Key<L>([](L& l, const QString& v) { l.SetText(v); })},
        {"text_align", SkTypes::Key<L>([](L& l, const QString& v) {
             // Only the horizontal part comes from the key; the vertical part, top since
             // construction, is kept.
             l.setAlignment(AlignmentToQt(TextToAlignment(v)) |
                            (l.alignment() & Qt::AlignVertical_Mask));
         })},
        {"word_wrap",
         SkTypes::Key<L>([](L& l, const QString& v) { l.setWordWrap(TextToBool(v, false)); })},
        {"auto_size",
         SkTypes::Key<L>([](L& l, const QString& v) { l.SetAutoSize(TextToBool(v, false)); })},
    };
    SkTypes::Register(std::move(type));

    TSkStract::RegisterCommand(
        QStringLiteral("label"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2, const QString&) {
            // p1 names the label and p2 becomes its full caption; for a missing label, the lookup
            // reports it and nothing is set.
            if (TSkLabel* label = GetLabel(engine, p1)) label->SetText(p2);
        });
}
