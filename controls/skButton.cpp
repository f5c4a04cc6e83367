/*
 * Implements the engine's two button types: a push button that draws its own caption with the
 * alignment and wrapping the window data sets, and a tool button whose checked state is its down
 * state. Tool buttons with the same non-zero group index under the same parent act as an exclusive
 * group, can show a BMP glyph from the archive, and can show a chevron menu. Both answer Enter as
 * Space does, run key and paint work through Guarded, and send user clicks through OnClick, which
 * SetUp installs when the engine creates them. The register functions give the engine each type's
 * data keys and the commands that act on a named button.
 */
#include "controls/skButton.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "controls/skTreeView.h"
#include "engine/skSkin.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/PictureCheck.h"
#include "platform/SysUtils.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Buttons give their height and the screen origin of their client area, for
// a menu that opens under them.
bool ButtonClickAction(const QWidget* button, const QString& text, RHelpAction& action) {
    // Always returns true; the menu opening under the button uses Height and the screen position
    // of the client area's top-left corner.
    action.Command = text;
    action.Height = button->height();
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    action.X = origin.x();
    action.Y = origin.y();
    return true;
}

// Bitmaps carry no transparency: the colour of the lower-left pixel is the
// one the glyph is drawn without, as button glyphs always were.
QPixmap GlyphPixmap(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    // The colour is read from row height()-1, column 0, so the caller must pass a non-null image.
    const QColor see = image.pixelColor(0, image.height() - 1);
    pixmap.setMask(pixmap.createMaskFromColor(see, Qt::MaskInColor));
    return pixmap;
}

// Enter presses the focused button as Space does; held down, it presses once.
bool PressedByEnter(QAbstractButton* button, const QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // The keypad's Enter carries KeypadModifier and still presses; Shift+Enter or Ctrl+Enter goes
    // to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    // True is returned for auto-repeats too, so a held Enter is swallowed rather than passed to
    // the base class.
    if (!event->isAutoRepeat()) button->click();
    return true;
}

} // namespace

// --- TSkButton -----------------------------------------------------------------------

TSkButton::TSkButton(QWidget* parent) : QPushButton(parent) {
    // StrongFocus lets both Tab and a mouse click give focus, which Enter and Space need.
    setFocusPolicy(Qt::StrongFocus);
    SetTransparent(true);
}

void TSkButton::SetAlignment(TAlignment alignment) {
    m_alignment = alignment;
    update();
}

void TSkButton::SetWordWrap(bool on) {
    m_wordWrap = on;
    update();
}

void TSkButton::SetTransparent(bool on) {
    m_transparent = on;
    // Auto-fill is the inverse of transparency: with it off, the parent shows through behind the
    // bevel.
    setAutoFillBackground(!on);
    update();
}

bool TSkButton::MakeClickAction(TSkStract&, RHelpAction& action) {
    return ButtonClickAction(this, Action, action);
}

void TSkButton::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        if (PressedByEnter(this, event))
            event->accept();
        else
            QPushButton::keyPressEvent(event);
    });
}

void TSkButton::paintEvent(QPaintEvent*) {
    Guarded([this] {
        // The style draws the button without its text; the caption follows
        // with the alignment and wrapping the data asks for.
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        // Clearing the text stops the bevel pass from drawing the caption a second time.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        // A pressed button shifts its caption by the style's own offsets, so it moves with the
        // bevel.
        if (isDown()) {
            area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        }
        // The data sets only the horizontal alignment; vertical centring is fixed.
        // TextShowMnemonic turns "&S" into an underlined S.
        const int flags = int(AlignmentToQt(m_alignment)) | Qt::AlignVCenter |
                          Qt::TextShowMnemonic | (m_wordWrap ? Qt::TextWordWrap : 0);
        // The focus mark is the skin's (its :focus rule on the bevel).
        painter.drawItemText(area, flags, option.palette, isEnabled(), caption,
                             QPalette::ButtonText);
    });
}

// --- TSkSpeedButton ------------------------------------------------------------------

TSkSpeedButton::TSkSpeedButton(QWidget* parent) : QToolButton(parent) {
    // Checked is the down state; clicks change it only as the group says.
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetTransparent(true);
}

void TSkSpeedButton::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        if (PressedByEnter(this, event))
            event->accept();
        else
            QToolButton::keyPressEvent(event);
    });
}

void TSkSpeedButton::SetDown(bool down) {
    setChecked(down);
    // Releasing, group 0 or having no parent touches this button alone. With three group-2 buttons
    // in one panel, pressing one unchecks the other two; a group-2 button in another panel is left
    // alone.
    if (!down || m_groupIndex == 0 || !parentWidget()) return;
    const auto siblings =
        parentWidget()->findChildren<TSkSpeedButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (TSkSpeedButton* other : siblings)
        if (other != this && other->m_groupIndex == m_groupIndex) other->setChecked(false);
}

void TSkSpeedButton::SetDownSticky(bool down) {
    SetDown(down);
    // StickyDown takes the state as read back through Down() after SetDown, not the argument.
    StickyDown = Down();
}

void TSkSpeedButton::nextCheckState() {
    // A lone button does not stay down when clicked; a grouped one does, and
    // a second click leaves it down.
    if (m_groupIndex != 0) SetDown(true);
}

void TSkSpeedButton::SetTransparent(bool on) {
    m_transparent = on;
    setAutoFillBackground(!on);
    update();
}

void TSkSpeedButton::LoadGlyph(const QString& name) {
    const auto pack = OpenPackFile(name, ReadLimits::Picture);
    // A missing file was reported by the archive and gives no glyph.
    QImage image;
    // An empty file leaves the image null and clears the icon; a non-empty file that does not
    // decode as BMP throws EInvalidGraphic.
    if (pack->Size() > 0) {
        QString error;
        image = DecodePictureBytes(pack->Bytes(), {"BMP", false, {}, name}, &error);
        if (image.isNull())
            throw EInvalidGraphic(
                QStringLiteral("BMP image is not valid: %1 (%2)").arg(name, error));
    }
    if (image.isNull()) {
        setIcon(QIcon());
    } else {
        setIcon(QIcon(GlyphPixmap(image)));
        // The icon size follows the bitmap, so the glyph is drawn at its natural size.
        setIconSize(image.size());
    }
    // The glyph is marked shown even when the file gave no icon.
    m_showGlyph = true;
}

void TSkSpeedButton::SetChevronMenu(QMenu* menu) {
    m_showChevron = true;
    m_chevronMenu = menu;
    // Without a menu of its own the chevron opens an empty one, which shows nothing.
    if (!menu && !m_noMenu) m_noMenu = new QMenu(this);
    setMenu(menu ? menu : m_noMenu);
    // MenuButtonPopup splits the button: the arrow opens the menu while the rest still clicks.
    setPopupMode(QToolButton::MenuButtonPopup);
}

void TSkSpeedButton::ToggleDown() {
    // StickyDown is cleared after the release and set before the press, so SetDown runs while the
    // flag still holds the old state on release and the new state on press.
    if (StickyDown) {
        SetDown(false);
        StickyDown = false;
    } else {
        StickyDown = true;
        SetDown(true);
    }
    UpdateHint();
}

void TSkSpeedButton::UpdateHint() {
    // If the text for the current state is empty, the tooltip is left as it was.
    if (Down() && !HintDown.isEmpty())
        setToolTip(PlainToolTip(HintDown));
    else if (!Down() && !HintUp.isEmpty())
        setToolTip(PlainToolTip(HintUp));
}

bool TSkSpeedButton::MakeClickAction(TSkStract&, RHelpAction& action) {
    return ButtonClickAction(this, Action, action);
}

// --- engine ----------------------------------------------------------------------------

TSkButton* GetButton(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkButton>(name);
}

TSkSpeedButton* GetSpeedButton(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkSpeedButton>(name);
}

TSkSpeedButton* FindSpeedButtonByAction(TSkStract& engine, const QString& name,
                                        const QString& param) {
    // An action of the form "command*param" is split at its first star. "show*intro" is found with
    // name "show" and param "intro", or with name "show" and an empty param. An action "show" with
    // no star matches only an empty param.
    for (QObject* item : engine.List(TSkSpeedButton::TypeKeyword).Items()) {
        auto* button = static_cast<TSkSpeedButton*>(item);
        const qsizetype star = button->Action.indexOf(QLatin1Char('*'));
        const QString command = star < 0 ? button->Action : button->Action.left(star);
        if (!SameName(command, name)) continue;
        // An empty param returns the first button whose command matches, whatever follows its
        // star.
        if (param.isEmpty()) return button;
        if (star >= 0 && SameName(button->Action.mid(star + 1), param)) return button;
    }
    return nullptr;
}

namespace {

template <class TButton> void SetUp(TSkStract& engine, TButton& made) {
    TButton* button = &made;
    // Only the user's click: code that changes the button sends nothing.
    // Through OnClick, so that a control linked to the button can take it over.
    button->OnClick = SkKeys::ClickHook(engine);
    // The button is the connection's context, so the connection ends with the button. OnClick is
    // read at click time, so a handler that replaces it later takes effect.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        Guarded([&] {
            if (button->OnClick) button->OnClick(button);
        });
    });
    // The default skin is applied after the click hook is in place.
    SkKeys::DefaultSkin(engine, made);
}

// The font value's colour goes to the button's text.
void ButtonFont(TSkStract&, QWidget* c, const QString& v, const QString&) {
    ApplyFontKey(c, v, QPalette::ButtonText);
}

// A command on the button that p1 names; a missing one is reported by the lookup.
template <class TButton>
TSkStract::TCommandHandler ButtonCommand(void (*run)(TSkStract&, TButton*, const QString& p2)) {
    return [run](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2,
                 const QString&) {
        // If p1 names no such button, the command does nothing.
        if (auto* button = engine.GetComponent<TButton>(p1)) run(engine, button, p2);
    };
}

} // namespace

void RegisterButton() {
    TSkType type;
    using B = TSkButton;
    type.Keyword = B::TypeKeyword;
    // A menu opens under a button before a speed button of the same name.
    type.Roles = srButton;
    type.Create = SkTypes::Make<B>(SetUp<B>);
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"text_align",
         SkTypes::Key<B>([](B& b, const QString& v) { b.SetAlignment(TextToAlignment(v)); })},
        {"transparent",
         SkTypes::Key<B>([](B& b, const QString& v) { b.SetTransparent(TextToBool(v, true)); })},
        {"word_wrap",
         SkTypes::Key<B>([](B& b, const QString& v) { b.SetWordWrap(TextToBool(v, false)); })},
        {"action", SkKeys::Action},
        {"caption", SkTypes::Key<B>([](B& b, const QString& v) { b.setText(v); })},
        {"hint", SkKeys::Hint},
        {"font", ButtonFont},
        {"skin", SkKeys::SkinLinked},
    };
    SkTypes::Register(std::move(type));
    TSkStract::RegisterCommand(
        QStringLiteral("click_but"),
        ButtonCommand<B>([](TSkStract& e, B* b, const QString&) { e.ControlClick(b); }));
    TSkStract::RegisterCommand(
        QStringLiteral("button_show_or_hide"),
        ButtonCommand<B>([](TSkStract&, B* b, const QString&) { b->ToggleVisible(); }));
}

void RegisterSpeedButton() {
    using B = TSkSpeedButton;
    TSkType type;
    type.Keyword = TSkSpeedButton::TypeKeyword;
    type.Roles = srStateButton | srButton;
    type.LookupOrder = 1;
    type.Create = SkTypes::Make<B>(SetUp<B>);
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"bmp", SkTypes::Key<B>([](B& b, const QString& v) { b.LoadGlyph(v); })},
        {"transparent",
         SkTypes::Key<B>([](B& b, const QString& v) { b.SetTransparent(TextToBool(v, true)); })},
        {"hint_down", SkTypes::Key<B>([](B& b, const QString& v) { b.HintDown = v; })},
        {"hint_up", SkTypes::Key<B>([](B& b, const QString& v) { b.HintUp = v; })},
        {"action", SkKeys::Action},
        {"caption", SkTypes::Key<B>([](B& b, const QString& v) { b.setText(v); })},
        {"hint", SkKeys::Hint},
        {"group", SkTypes::Key<B>([](B& b, const QString& v) { b.SetGroupIndex(StrToInt(v)); })},
        {"down",
         SkTypes::Key<B>([](B& b, const QString& v) { b.SetDownSticky(TextToBool(v, false)); })},
        {"font", ButtonFont},
        {"menu", SkTypes::Key<B>([](TSkStract& engine, B& b, const QString& v) {
             b.SetChevronMenu(engine.GetComponentAs<QMenu>(v, QStringLiteral("pop_menu")));
         })},
        {"but_next_tree", SkTypes::Key<B>([](TSkStract& engine, B& b, const QString& v) {
             // A tree name that matches nothing leaves the button unlinked.
             if (TSkTree* tree = GetTree(engine, v)) tree->SetNextButton(&b);
         })},
        {"but_prev_tree", SkTypes::Key<B>([](TSkStract& engine, B& b, const QString& v) {
             if (TSkTree* tree = GetTree(engine, v)) tree->SetPrevButton(&b);
         })},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));

    const struct {
        const char* Keyword;
        TSkStract::TCommandHandler Handler;
    } commands[] = {
        {"click_spbut",
         ButtonCommand<B>([](TSkStract& e, B* b, const QString&) { e.ControlClick(b); })},
        {"spbutton_down", ButtonCommand<B>([](TSkStract&, B* b, const QString& p2) {
             // Sets the sticky state as the "down" key does, but reads p2 with true as
             // TextToBool's second argument instead of false.
             b->SetDownSticky(TextToBool(p2, true));
         })},
        {"sbutton_down",
         ButtonCommand<B>([](TSkStract&, B* b, const QString&) { b->ToggleDown(); })},
        {"spbutton_show_or_hide",
         ButtonCommand<B>([](TSkStract&, B* b, const QString&) { b->ToggleVisible(); })},
    };
    // Each command is registered under its keyword, converted from Latin-1.
    for (const auto& c : commands)
        TSkStract::RegisterCommand(QString::fromLatin1(c.Keyword), c.Handler);
}

void RegisterButtons() {
    // The push button is registered before the speed button.
    RegisterButton();
    RegisterSpeedButton();
}
