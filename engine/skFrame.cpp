#include "engine/skFrame.h"

#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWindow>

namespace {

// The frame's look until a skin is linked. The selectors reach only the
// frame's own widgets (a control of the data may well be named "title").
const char* const DefaultSheet = R"(
TSkFrame { background: #34495e; border: 1px solid #22303d; }
TSkFrame > QWidget#caption {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #46627e, stop:1 #34495e);
}
TSkFrame > QWidget#caption > QLabel#title { color: #ffffff; font-weight: bold; }
TSkFrame > QWidget#caption > QToolButton {
    color: #ffffff; background: transparent; border: none; font-size: 13px;
}
TSkFrame > QWidget#caption > QToolButton:hover { background: rgba(255, 255, 255, 45); }
TSkFrame > QWidget#caption > QToolButton:pressed { background: rgba(0, 0, 0, 45); }
TSkFrame > QWidget#caption > QToolButton#btn_close:hover { background: #c0392b; }
TSkFrame > QWidget#client { background: palette(window); }
)";

constexpr int CornerSize = 12;

const char* const WindowMenuRestore = "Восстановить";
const char* const WindowMenuMinimize = "Свернуть";
const char* const WindowMenuMaximize = "Развернуть";
const char* const WindowMenuClose = "Закрыть";
constexpr int IconSize = 16;

struct TIconButton {
    int Icon;
    QToolButton* TSkFrame::*Button;
};

void Repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

const struct {
    Qt::Edges Edges;
    Qt::CursorShape Shape;
} EdgeCursors[] = {
    {Qt::LeftEdge, Qt::SizeHorCursor},
    {Qt::RightEdge, Qt::SizeHorCursor},
    {Qt::TopEdge, Qt::SizeVerCursor},
    {Qt::BottomEdge, Qt::SizeVerCursor},
    {Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
    {Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    {Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
    {Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
};

} // namespace

TSkFrame::TSkFrame(QWidget* form) : QWidget(form), m_form(form) {
    setMouseTracking(true);

    m_caption = new QWidget(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAttribute(Qt::WA_StyledBackground);
    m_caption->installEventFilter(this);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAttribute(Qt::WA_StyledBackground);

    m_btnIcon = MakeButton("btn_icon", QString());
    m_btnIcon->setIconSize(QSize(IconSize, IconSize));
    m_title = new QLabel(m_caption);
    m_title->setObjectName(QStringLiteral("title"));
    // The title comes from a structure file or a picture's caption file:
    // as written, never laid out as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_btnHelp = MakeButton("btn_help", QStringLiteral("?"));
    m_btnMin = MakeButton("btn_min", QStringLiteral("\u2014"));
    m_btnMax = MakeButton("btn_max", QStringLiteral("\u25a1"));
    m_btnClose = MakeButton("btn_close", QStringLiteral("\u2715"));

    connect(m_btnIcon, &QToolButton::clicked, this,
            [this] { Guarded([this] { ShowSystemMenu(); }); });
    connect(m_btnHelp, &QToolButton::clicked, this, [this] {
        Guarded([this] {
            if (const auto help = OnHelp) help();
        });
    });
    connect(m_btnMin, &QToolButton::clicked, this,
            [this] { Guarded([this] { SetWindowState(kwsMinimized); }); });
    connect(m_btnMax, &QToolButton::clicked, this,
            [this] { Guarded([this] { ToggleMaximized(); }); });
    connect(m_btnClose, &QToolButton::clicked, this,
            [this] { Guarded([this] { m_form->close(); }); });

    m_form->installEventFilter(this);
    m_title->setText(m_form->windowTitle());
    UpdateIcon();
    SetBorderIcons(m_borderIcons);
    UpdateMaxButton();
    ApplySheet();
}

QToolButton* TSkFrame::MakeButton(const char* name, const QString& glyph) {
    auto* button = new QToolButton(m_caption);
    button->setObjectName(QLatin1String(name));
    button->setText(glyph);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

void TSkFrame::SetBorderIcons(int icons) {
    m_borderIcons = icons;
    static const TIconButton buttons[] = {
        {kbiSystemMenu, &TSkFrame::m_btnIcon}, {kbiHelp, &TSkFrame::m_btnHelp},
        {kbiMinimize, &TSkFrame::m_btnMin},    {kbiMaximize, &TSkFrame::m_btnMax},
        {kbiClose, &TSkFrame::m_btnClose},
    };
    for (const TIconButton& b : buttons)
        (this->*b.Button)->setHidden(!(icons & b.Icon));
    Relayout();
}

void TSkFrame::SetBorderStyle(TSkBorderStyle style) {
    m_borderStyle = style;
    m_caption->setHidden(style == kbsNone);
    Relayout();
}

void TSkFrame::SetWindowState(TSkWindowState state) {
    if (state == m_windowState) return;
    if (state != kwsMinimized && m_windowState != kwsMinimized) {
        bool allow = true;
        if (const auto maximize = OnMaximize) maximize(allow);
        if (!allow) return;
    }
    m_windowState = state;
    static const Qt::WindowState windowStates[] = {Qt::WindowNoState, Qt::WindowMaximized,
                                                   Qt::WindowMinimized};
    Qt::WindowStates flags = m_form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // Minimising keeps the maximised flag, so restoring comes back to it.
    if (state == kwsMinimized) flags |= m_form->windowState() & Qt::WindowMaximized;
    m_form->setWindowState(flags | windowStates[state]);
    UpdateMaxButton();
    Relayout();
}

void TSkFrame::ToggleMaximized() {
    SetWindowState(m_windowState == kwsMaximized ? kwsNormal : kwsMaximized);
}

// The window system changed the state itself (or confirmed ours).
void TSkFrame::SyncFromWindow() {
    const Qt::WindowStates states = m_form->windowState();
    const TSkWindowState state = states & Qt::WindowMinimized ? kwsMinimized
                                 : states & (Qt::WindowMaximized | Qt::WindowFullScreen)
                                     ? kwsMaximized
                                     : kwsNormal;
    if (state == m_windowState) return;
    if (state != kwsMinimized && m_windowState != kwsMinimized) {
        // Too late to refuse, but the handler still sees the old state.
        bool allow = true;
        if (const auto maximize = OnMaximize) maximize(allow);
    }
    m_windowState = state;
    UpdateMaxButton();
    Relayout();
}

void TSkFrame::SetThemeObject(const QString& name) {
    m_themeObject = name;
    setProperty("skinObject", name);
    // Property selectors are matched when a sheet is applied. Polishing a
    // window is among the dearest steps of its start, so the sheet is applied
    // again only when some sheet over the frame tests the frame's skin object.
    if (SheetsSelectSkinObject()) ApplySheet();
}

bool TSkFrame::SheetsSelectSkinObject() const {
    // Each [skinObject...] test with what carries it. Only a test that can
    // fall on the frame itself (its class or a base, any type, or an id)
    // makes the frame's skin object matter; the skins test their controls'.
    static const QRegularExpression test(QStringLiteral(R"(([#.]?)([\w*-]*)\[\s*skinObject\b)"));
    const auto selectsFrame = [this](const QString& sheet) {
        for (auto it = test.globalMatch(sheet); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString type = match.captured(2);
            if (match.captured(1) == u'#' || type.isEmpty() || type == u'*') return true;
            for (const QMetaObject* meta = metaObject(); meta; meta = meta->superClass())
                if (type == QLatin1String(meta->className())) return true;
        }
        return false;
    };
    if (selectsFrame(qApp->styleSheet())) return true;
    for (const QWidget* widget = this; widget; widget = widget->parentWidget())
        if (selectsFrame(widget->styleSheet())) return true;
    return false;
}

void TSkFrame::SetThemeLink(const QString& styleSheet) {
    m_themeLink = styleSheet;
    ApplySheet();
}

void TSkFrame::ApplySheet() {
    // A skin replaces the frame's own look as a whole.
    setStyleSheet(m_themeLink.isEmpty() ? QString::fromLatin1(DefaultSheet) : m_themeLink);
}

bool TSkFrame::Painting() const {
    return m_form->updatesEnabled();
}

void TSkFrame::SetPainting(bool on) {
    m_form->setUpdatesEnabled(on);
}

void TSkFrame::SetMinWidth(int width) {
    m_form->setMinimumWidth(width);
    FillForm();
}

void TSkFrame::SetMinHeight(int height) {
    m_form->setMinimumHeight(height);
    FillForm();
}

int TSkFrame::Margin() const {
    return m_borderStyle == kbsNone || m_windowState == kwsMaximized ? 0 : BorderWidth;
}

void TSkFrame::FillForm() {
    setGeometry(m_form->rect());
    Relayout();
}

void TSkFrame::Relayout() {
    const int m = Margin();
    const QRect inner = rect().adjusted(m, m, -m, -m);
    const int captionHeight = m_caption->isHidden() ? 0 : CaptionHeight;
    m_caption->setGeometry(inner.left(), inner.top(), inner.width(), captionHeight);
    AlignLayout::SetGeometry(m_client, inner.adjusted(0, captionHeight, 0, 0));

    // Buttons are squares; the icon on the left, the rest from the right.
    const int side = CaptionHeight;
    int left = 0;
    if (!m_btnIcon->isHidden()) {
        m_btnIcon->setGeometry(0, 0, side, side);
        left = side;
    }
    int right = inner.width();
    for (QToolButton* button : {m_btnClose, m_btnMax, m_btnMin, m_btnHelp}) {
        if (button->isHidden()) continue;
        right -= side;
        button->setGeometry(right, 0, side, side);
    }
    m_title->setGeometry(left + 4, 0, qMax(0, right - left - 4), side);
}

void TSkFrame::UpdateIcon() {
    // The window's (or program's) icon; a plain menu mark without one.
    const QIcon icon = m_form->windowIcon();
    m_btnIcon->setIcon(icon);
    m_btnIcon->setText(icon.isNull() ? QStringLiteral("\u2261") : QString());
}

void TSkFrame::UpdateMaxButton() {
    const bool maximized = m_windowState == kwsMaximized;
    m_btnMax->setText(maximized ? QStringLiteral("\u2750") : QStringLiteral("\u25a1"));
    m_btnMax->setProperty("windowMaximized", maximized);
    Repolish(m_btnMax);
}

QMenu* TSkFrame::SystemMenuLink() const {
    return m_systemMenuLink;
}

void TSkFrame::SetSystemMenuLink(QMenu* menu) {
    m_systemMenuLink = menu;
}

void TSkFrame::ShowSystemMenu() {
    // The menu the data links (a structure's system menu) when it has items;
    // until then the window menu.
    QMenu* menu = m_systemMenuLink && !m_systemMenuLink->actions().isEmpty()
                      ? m_systemMenuLink.data()
                      : WindowMenu();
    menu->popup(m_btnIcon->mapToGlobal(QPoint(0, m_btnIcon->height())));
}

QMenu* TSkFrame::WindowMenu() {
    // A child of the frame, so the skin styles it as the rest of the window.
    if (!m_windowMenu) {
        m_windowMenu = new QMenu(this);
        m_windowMenu->setObjectName(QStringLiteral("window_menu"));
    }
    m_windowMenu->clear();
    const bool maximized = m_windowState == kwsMaximized;
    const struct {
        const char* Text;
        int Icon; // the caption button the form must allow; 0 = always
        bool Enabled;
        std::function<void()> Run;
    } items[] = {
        {WindowMenuRestore, kbiMaximize, maximized, [this] { SetWindowState(kwsNormal); }},
        {WindowMenuMinimize, kbiMinimize, true, [this] { SetWindowState(kwsMinimized); }},
        {WindowMenuMaximize, kbiMaximize, !maximized, [this] { SetWindowState(kwsMaximized); }},
        {nullptr, kbiClose, true, nullptr},
        {WindowMenuClose, kbiClose, true, [this] { m_form->close(); }},
    };
    for (const auto& item : items) {
        if (item.Icon && !(m_borderIcons & item.Icon)) continue;
        if (!item.Text) {
            if (!m_windowMenu->isEmpty()) m_windowMenu->addSeparator();
            continue;
        }
        QAction* action = m_windowMenu->addAction(QString::fromUtf8(item.Text));
        action->setEnabled(item.Enabled);
        connect(action, &QAction::triggered, this, [run = item.Run] { Guarded(run); });
    }
    return m_windowMenu;
}

bool TSkFrame::StartMove() {
    QWindow* window = m_form->windowHandle();
    return window && window->startSystemMove();
}

bool TSkFrame::StartResize(Qt::Edges edges) {
    QWindow* window = m_form->windowHandle();
    return window && window->startSystemResize(edges);
}

Qt::Edges TSkFrame::EdgesAt(const QPoint& pos) const {
    const int m = Margin();
    if (m == 0 || !m_sizeable) return {};
    const QRect inner = rect().adjusted(m, m, -m, -m);
    if (inner.contains(pos)) return {};
    // On the border: the sides within a corner's reach, so corners are easy to catch.
    Qt::Edges edges;
    if (pos.x() < CornerSize) edges |= Qt::LeftEdge;
    if (pos.x() >= width() - CornerSize) edges |= Qt::RightEdge;
    if (pos.y() < CornerSize) edges |= Qt::TopEdge;
    if (pos.y() >= height() - CornerSize) edges |= Qt::BottomEdge;
    return edges;
}

bool TSkFrame::eventFilter(QObject* watched, QEvent* event) {
    Guarded([&] {
        if (watched == m_form) {
            switch (event->type()) {
            case QEvent::WindowTitleChange:
                m_title->setText(m_form->windowTitle());
                break;
            case QEvent::WindowIconChange:
                UpdateIcon();
                break;
            case QEvent::WindowStateChange:
            // Code that resizes a maximised window ends the maximised state
            // without announcing it: the frame follows as if restored.
            case QEvent::Resize:
                SyncFromWindow();
                break;
            default:
                break;
            }
            return;
        }
        if (watched == m_caption) CaptionMouse(event);
    });
    return false;
}

void TSkFrame::CaptionMouse(QEvent* event) {
    // Presses on the title come up to the caption too. The move starts only
    // once the mouse moves: started on the press, the window system would
    // take the mouse, and the second click of a double click would be lost.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        m_moveFrom = mouse->button() == Qt::LeftButton && m_windowState != kwsMaximized
                         ? std::optional<QPoint>(at)
                         : std::nullopt;
        break;
    case QEvent::MouseMove:
        if (m_moveFrom && (mouse->buttons() & Qt::LeftButton) &&
            (at - *m_moveFrom).manhattanLength() >= QApplication::startDragDistance()) {
            m_moveFrom.reset();
            if (const auto startMove = OnStartMove)
                startMove();
            else
                StartMove();
        }
        break;
    case QEvent::MouseButtonDblClick:
        m_moveFrom.reset();
        if (mouse->button() == Qt::LeftButton && (m_borderIcons & kbiMaximize)) ToggleMaximized();
        break;
    default:
        m_moveFrom.reset();
        break;
    }
}

void TSkFrame::paintEvent(QPaintEvent*) {
    Guarded([this] {
        // Lets a style sheet paint the frame's background and border.
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    });
}

void TSkFrame::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QWidget::resizeEvent(event);
        Relayout();
    });
}

void TSkFrame::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && edges && m_windowState == kwsNormal) {
            StartResize(edges);
            event->accept();
        } else {
            event->ignore();
        }
    });
}

void TSkFrame::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        for (const auto& c : EdgeCursors)
            if (c.Edges == edges) {
                setCursor(c.Shape);
                return;
            }
        unsetCursor();
    });
}

void TSkFrame::leaveEvent(QEvent*) {
    Guarded([this] { unsetCursor(); });
}
