/*
 * Turns width and height texts into pixel sizes or percentages of the parent's contents rect;
 * ApplyPercentSize turns the stored percentages into geometry, and TakePercentsFromSize reads them
 * back from the present size so proportions survive a resize. Centring and the show/hide toggle
 * move the panel only through AlignLayout::SetBounds. The scroll box watches its contents widget
 * and each child widget, so that the contents' minimum size always covers the visible children
 * that have no alignment. The register functions create the panel, parent panel and scroll box
 * types, and the two show/hide commands.
 */
#include "controls/skPanel.h"

#include "archive/uUtils.h"
#include "controls/skControls.h"
#include "controls/skKeySetters.h"
#include "controls/skMoving.h"
#include "controls/skParPanel.h"
#include "engine/skSkin.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QChildEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

const QString kPercent = QStringLiteral("%");

// A percentage or a pixel size; the number is converted first, so a bad one
// leaves everything as it was.
bool ReadSizeText(const QString& value, int& number) {
    // Without "%" the whole text is read as pixels.
    if (!value.contains(kPercent)) {
        number = StrToInt(value);
        return false;
    }
    QString rest = value;
    QString head;
    // The number is the text before the first "%": "30%" gives 30.
    SplitFirst(rest, kPercent, head);
    number = StrToInt(head);
    return true;
}

// Integer division first, as the data was laid out with: 50% of 999 is 450.
int PercentOf(int clientSize, int percent) {
    // Computed in 64 bits and clamped, so a large percentage cannot overflow and a negative one
    // gives 0.
    const qint64 size = qint64(clientSize / 100) * percent;
    return int(std::clamp<qint64>(size, 0, QWIDGETSIZE_MAX));
}

// The percentage a size makes of the parent's size.
int ReadPercent(int size, int parentSize, int percent) {
    const int unit = parentSize / 100;
    // Below 100 pixels there is no unit to read a percentage in, and a
    // panel of no size (what such a parent gave it) holds no share: the old
    // percentage stays. A panel squeezed below one unit keeps 1, not 0,
    // which would make its size fixed for good.
    if (unit <= 0 || size <= 0) return percent;
    // A parent of 800 gives a unit of 8, so a panel 200 wide reads back as 25 percent.
    return std::max(1, size / unit);
}

} // namespace

// --- placement -------------------------------------------------------------------

void TPanelPlacement::SetWidthText(const QString& value) {
    int number = 0;
    if (ReadSizeText(value, number)) {
        // The percentage is stored and applied at once; the pixel branch below changes only the
        // width and keeps the position.
        WidthPercent = number;
        ApplyPercentSize();
    } else {
        QRect r = m_panel->geometry();
        r.setWidth(number);
        AlignLayout::SetBounds(m_panel, r);
    }
}

void TPanelPlacement::SetHeightText(const QString& value) {
    int number = 0;
    if (ReadSizeText(value, number)) {
        HeightPercent = number;
        ApplyPercentSize();
    } else {
        QRect r = m_panel->geometry();
        r.setHeight(number);
        AlignLayout::SetBounds(m_panel, r);
    }
}

void TPanelPlacement::ApplyPercentSize() {
    const QWidget* parent = m_panel->parentWidget();
    if (!parent) return;
    const QSize client = parent->contentsRect().size();
    QRect r = m_panel->geometry();
    // An axis without a percentage, or a parent with no client size on that axis, keeps its
    // present size.
    if (WidthPercent != 0 && client.width() != 0)
        r.setWidth(PercentOf(client.width(), WidthPercent));
    if (HeightPercent != 0 && client.height() != 0)
        r.setHeight(PercentOf(client.height(), HeightPercent));
    // Bounds are set only on a real change.
    if (r != m_panel->geometry()) AlignLayout::SetBounds(m_panel, r);
}

void TPanelPlacement::TakePercentsFromSize() {
    const QWidget* parent = m_panel->parentWidget();
    if (!parent) return;
    const QSize client = parent->contentsRect().size();
    // Read against the client size, as applied: against the outer size a
    // parent with a border would shrink the panel at every resize.
    if (WidthPercent != 0)
        WidthPercent = ReadPercent(m_panel->width(), client.width(), WidthPercent);
    if (HeightPercent != 0)
        HeightPercent = ReadPercent(m_panel->height(), client.height(), HeightPercent);
}

void TPanelPlacement::SetCenterHorz(bool on) {
    CenterHorz = on;
    // Turning centring off leaves the panel where it is.
    if (on) CenterInParent();
}

void TPanelPlacement::SetCenterVert(bool on) {
    CenterVert = on;
    if (on) CenterInParent();
}

void TPanelPlacement::CenterInParent() {
    const QWidget* parent = m_panel->parentWidget();
    if (!parent || (!CenterHorz && !CenterVert)) return;
    QRect r = m_panel->geometry();
    // The outer size of the parent; a panel wider than it goes left of 0.
    if (CenterHorz) r.moveLeft((parent->width() - r.width()) / 2);
    if (CenterVert) r.moveTop((parent->height() - r.height()) / 2);
    if (r != m_panel->geometry()) AlignLayout::SetBounds(m_panel, r);
}

void TPanelPlacement::ToggleVisible() {
    // isHidden looks at the panel alone, so a panel inside a hidden parent still counts as shown.
    const bool shown = !m_panel->isHidden();
    if (shown) {
        SavedLeft = m_panel->x();
        SavedTop = m_panel->y();
    }
    m_panel->setVisible(!shown);
    // The panel moves back only after it is shown again.
    if (!shown)
        AlignLayout::SetBounds(m_panel,
                               QRect(QPoint(SavedLeft, SavedTop), m_panel->geometry().size()));
}

// --- TSkPanel ----------------------------------------------------------------------

TSkPanel::TSkPanel(QWidget* parent) : QFrame(parent), TPanelPlacement(this) {
    setFrameShape(QFrame::NoFrame);
    // No frame and no margins, so children's percentages are read against the whole panel.
    setContentsMargins(0, 0, 0, 0);
}

void TSkPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        QFrame::mouseDoubleClickEvent(event);
        // Only left-button double-clicks send the action.
        if (event->button() == Qt::LeftButton) emit DoubleClicked();
    });
}

// --- TSkScrollBox ------------------------------------------------------------------

TSkScrollBox::TSkScrollBox(QWidget* parent) : QScrollArea(parent) {
    // Once set, the contents widget belongs to the scroll area; being resizable, it fills the
    // viewport but never shrinks below the minimum size that FitContents sets.
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("contents"));
    setWidget(contents);
    setWidgetResizable(true);
    // The filter on the contents sees children come and go.
    contents->installEventFilter(this);
}

void TSkScrollBox::SetColor(const QColor& color) {
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Window, color);
    widget()->setPalette(palette);
    widget()->setAutoFillBackground(true);
}

bool TSkScrollBox::eventFilter(QObject* watched, QEvent* event) {
    Guarded([&] {
        QWidget* contents = widget();
        if (watched == contents) {
            if (event->type() == QEvent::ChildAdded) {
                // The child is still being made: its own events say when it
                // has a place.
                QObject* child = static_cast<QChildEvent*>(event)->child();
                // From then on, each Move, Resize, Show or Hide of the child refits the contents;
                // non-widget children are ignored.
                if (child->isWidgetType()) child->installEventFilter(this);
            } else if (event->type() == QEvent::ChildRemoved) {
                FitContents();
            }
            // The filter returns false in every case, so every event still reaches its target.
            return;
        }
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // A child that has since moved to another parent may still be filtered; it no longer
            // counts.
            if (watched->parent() == contents) FitContents();
            break;
        default:
            break;
        }
    });
    return false;
}

void TSkScrollBox::FitContents() {
    QWidget* contents = widget();
    if (!contents) return;
    // Aligned children follow the area's size; they never ask for scrolling.
    QRect bounds;
    for (QObject* o : contents->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isHidden() && AlignLayout::Align(w) == alNone) bounds |= w->geometry();
    }
    // The right and bottom edges of the union: a child at (10, 20) of size 100 x 50 needs 110 x
    // 70; negative results become 0.
    const QSize needed(std::max(0, bounds.x() + bounds.width()),
                       std::max(0, bounds.y() + bounds.height()));
    if (contents->minimumSize() != needed) contents->setMinimumSize(needed);
}

// --- engine ----------------------------------------------------------------------------

TSkPanel* GetPanel(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkPanel>(name);
}

TSkScrollBox* GetScrollBox(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkScrollBox>(name);
}

namespace {

template <class TPanel> TSkStract::TCommandHandler ToggleCommand() {
    return [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
        // A name with no component of that type does nothing.
        if (auto* panel = engine.GetComponent<TPanel>(p1)) panel->ToggleVisible();
    };
}

} // namespace

void RegisterPanel() {
    TSkType type;
    type.Keyword = TSkPanel::TypeKeyword;
    type.Container = true;
    type.Roles = srCentered;
    // The plain panel wires its double-click when it is created, after its default skin; the
    // parent panel does it after its keys.
    type.Create = SkTypes::Make<TSkPanel>([](TSkStract& engine, TSkPanel& made) {
        TSkPanel* panel = &made;
        SkKeys::DefaultSkin(engine, made);
        QObject::connect(
            panel, &TSkPanel::DoubleClicked, panel,
            [hook = SkKeys::ClickHook(engine), panel] { Guarded([&] { hook(panel); }); });
        AddMovingHandle(engine, panel);
    });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"visible_ex", SkTypes::Key<TSkPanel>([](TSkPanel& panel, const QString& v) {
             // Any true value toggles, so a shown panel is hidden; false does nothing.
             if (TextToBool(v, true)) panel.ToggleVisible();
         })},
        {"action", SkKeys::Action},
        {"min_width", SkKeys::MinWidth},
        {"max_width", SkKeys::MaxWidth},
        {"min_height", SkKeys::MinHeight},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));
    TSkStract::RegisterCommand(QStringLiteral("panel_show_or_hide"), ToggleCommand<TSkPanel>());
}

void RegisterParentPanel() {
    TSkType type;
    type.Keyword = TParentPanel::TypeKeyword;
    type.Container = true;
    type.Roles = srCentered | srSizedByPercent;
    type.Create = SkTypes::Make<TParentPanel>(
        [](TSkStract& engine, TParentPanel& panel) { AddMovingHandle(engine, &panel); });
    type.AfterKeys = SkTypes::AfterKeys<TParentPanel>([](TSkStract& engine, TParentPanel& made) {
        TParentPanel* panel = &made;
        QObject::connect(
            panel, &TParentPanel::DoubleClicked, panel,
            [hook = SkKeys::ClickHook(engine), panel] { Guarded([&] { hook(panel); }); });
    });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"min_width", SkKeys::MinWidth},
        {"min_height", SkKeys::MinHeight},
        {"max_width", SkKeys::MaxWidth},
        {"color", SkTypes::Key<TParentPanel>([](TParentPanel& panel, const QString& v) {
             panel.SetColor(ColorToQColor(TextToColor(v)));
         })},
    };
    SkTypes::Register(std::move(type));
    TSkStract::RegisterCommand(QStringLiteral("parpanel_show_or_hide"),
                               ToggleCommand<TParentPanel>());
}

void RegisterScrollBox() {
    TSkType type;
    type.Keyword = TSkScrollBox::TypeKeyword;
    type.Container = true;
    type.Create = SkTypes::Make<TSkScrollBox>(SkKeys::DefaultSkin);
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"color", SkTypes::Key<TSkScrollBox>([](TSkScrollBox& box, const QString& v) {
             // Colours the scrolled contents, not the frame around them.
             box.SetColor(ColorToQColor(TextToColor(v)));
         })},
        {"skin", SkKeys::Skin},
    };
    SkTypes::Register(std::move(type));
}
