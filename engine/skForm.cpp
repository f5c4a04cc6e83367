#include "engine/skForm.h"

#include "archive/uUtils.h"
#include "platform/Exceptions.h"
#include "platform/Shell.h"
#include "platform/System.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr int EffectTime = 500; // milliseconds

// An event filter that hands the events to a function of the form.
class TFormFilter : public QObject {
public:
    TFormFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(parent), m_filter(std::move(filter)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        bool eaten = false;
        Guarded([&] { eaten = m_filter(watched, event); });
        return eaten;
    }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

} // namespace

// The key preview of every form, installed in the application once. One
// filter per form would not do: a form made while a key is being filtered
// (a hot key's command opening a dialog) moves the other filters along the
// application's list, and the same key then reaches a form's filter twice.
class TKeyPreview : public QObject {
public:
    static void Install() {
        static QPointer<TKeyPreview> preview;
        if (preview) return;
        preview = new TKeyPreview(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(preview);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The press previewed last, travelling up from the control that got
        // it first to its parents: the same press, not a new one, whatever
        // focus its command moved meanwhile.
        if (event == m_onItsWay && m_at && watched == m_at->parent()) {
            m_at = watched;
            return false;
        }
        m_onItsWay = nullptr;
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* form = qobject_cast<TSkForm*>(static_cast<QWidget*>(watched)->window());
        if (!form) return false;
        bool eaten = false;
        bool seen = false;
        Guarded([&] { eaten = form->PreviewKey(watched, static_cast<QKeyEvent*>(event), seen); });
        if (seen && !eaten) {
            m_onItsWay = event;
            m_at = watched;
        }
        return eaten;
    }

private:
    using QObject::QObject;

    const QEvent* m_onItsWay = nullptr;
    QPointer<QObject> m_at;
};

TModalResultField& TModalResultField::operator=(int value) {
    m_value = value;
    if (value != mrNone) m_form.EndModal();
    return *this;
}

TSkForm::TSkForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    MessageFont.Font = QFont(QStringLiteral("MS Sans Serif"));
    MessageFont.Font.setPixelSize(11);

    SystemMenu = new QMenu(this);
    SkinForm = new TSkFrame(this);
    SkinForm->SetSystemMenuLink(SystemMenu);
    SkinForm->OnHelp = [this] { HelpButtonClick(); };
    // The caption and the body move the window the same way.
    SkinForm->OnStartMove = [this] { return StartSystemMove(); };
    SkinForm->FillForm();

    m_dragFilter = new TFormFilter(
        this, [this](QObject* control, QEvent* event) { return DragPress(control, event); });
    // A press on the client area is a press on the form's body.
    AddDragHandle(ClientArea());

    // Key preview: the form sees every key of its window before the focused
    // control does, and never takes it away from it.
    TKeyPreview::Install();
    m_keyPreviewOn = true;
}

TSkForm::~TSkForm() {
    // No key or mouse may reach a half-destroyed form.
    m_keyPreviewOn = false;
    delete m_dragFilter;
    SkinForm->OnHelp = nullptr;
    SkinForm->OnStartMove = nullptr;
    EndModal();
}

void TSkForm::AddHotKey(const QString& spec) {
    HotKeys.AddHotKey(spec, Notebook ? Notebook->currentIndex() : -1);
}

void TSkForm::SetSizeable(bool on) {
    SkinForm->SetSizeable(on);
    const int icons = SkinForm->BorderIcons();
    SkinForm->SetBorderIcons(on ? icons | kbiMaximize : icons & ~kbiMaximize);
}

void TSkForm::SetDialog(bool on) {
    SkinForm->SetSizeable(!on);
    const int icons = SkinForm->BorderIcons();
    SkinForm->SetBorderIcons(on ? icons & ~(kbiMaximize | kbiMinimize)
                                : icons | kbiMaximize | kbiMinimize);
    EscClose = on;
}

void TSkForm::SetHelpButton(bool on) {
    const int icons = SkinForm->BorderIcons();
    SkinForm->SetBorderIcons(on ? icons | kbiHelp : icons & ~kbiHelp);
    HelpButton = on;
}

void TSkForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    // A command may close or destroy the form: nothing of it is touched
    // once it is gone.
    QPointer<TSkForm> self(this);

    const int index = HotKeys.Find(TSkHotKey::ShortCutOfKey(key, shift),
                                   Notebook ? Notebook->currentIndex() : -1);
    if (index >= 0 && OnAction) {
        RHelpAction action;
        action.Command = HotKeys.CommandOf(index);
        const auto onAction = OnAction; // the handler may replace itself
        onAction(action);
        if (!self) return;
    }

    if (key == TSkHotKey::vkEscape && EscClose) {
        close();
        if (!self) return;
    }

    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held != (Qt::ControlModifier | Qt::AltModifier)) return;
    if (key == TSkHotKey::vkQ) {
        // Restart: a new copy first, then an orderly end of this one.
        TShell::Current().StartDetached(QCoreApplication::applicationFilePath(), {},
                                        GetProgramFolder());
        TShell::Current().Exit(0);
        return;
    }
    if (key == TSkHotKey::vkE && ProgramDriveType() != dtCdRom) {
        // Only a file on disk: a structure inside the archive has nothing to open.
        const QFileInfo file(NativePath(StructFile));
        if (!StructFile.isEmpty() && file.isFile())
            OpenDocumentFile(file.absoluteFilePath(), QString(), "edit");
    }
}

bool TSkForm::PreviewKey(QObject* receiver, QKeyEvent* key, bool& seen) {
    // The key is seen where the keyboard delivers it first: the focused
    // control of this window, or the window itself.
    QWidget* first = focusWidget();
    if (!m_keyPreviewOn || receiver != (first ? first : this)) return false;
    seen = true;
    QPointer<TSkForm> self(this);
    Guarded([&] { FormKeyDown(TSkHotKey::VirtualKeyOf(*key), key->modifiers()); }, this);
    if (self) return false;
    // The receiver went with the form: the delivery must stop here.
    key->accept();
    return true;
}

void TSkForm::ShowEffect(QObject*) {
    if (EffectName.isEmpty()) return;
    if (m_effect) m_effect->stop();
    auto* effect = new QPropertyAnimation(this, "windowOpacity", this);
    effect->setObjectName(QStringLiteral("effect"));
    effect->setDuration(EffectTime);
    effect->setStartValue(0.0);
    effect->setEndValue(1.0);
    m_effect = effect;
    effect->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSkForm::FormDragMouseDown(QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (SkinForm->WindowState() == kwsMaximized || !Moving || button != Qt::LeftButton) return;
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    StartSystemMove();
}

bool TSkForm::StartSystemMove() {
    return SkinForm->StartMove();
}

void TSkForm::AddDragHandle(QWidget* control) {
    if (control) control->installEventFilter(m_dragFilter);
}

bool TSkForm::DragPress(QObject* control, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    // A press that a child passed up is the child's, not this control's.
    if (const auto* widget = qobject_cast<QWidget*>(control); widget && widget->childAt(pos))
        return false;
    FormDragMouseDown(control, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
    return false;
}

void TSkForm::HelpButtonClick() {
    if (!HelpButton) return;
    const QPoint pos = QCursor::pos();
    RHelpAction action;
    action.Command = HelpCommand;
    action.X = pos.x();
    action.Y = pos.y();
    if (const auto onAction = OnAction) onAction(action);
}

int TSkForm::ShowModal() {
    ModalResult = mrNone;
    // Modality is taken when the window is mapped.
    if (isVisible()) hide();
    const Qt::WindowModality previous = windowModality();
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();

    QPointer<TSkForm> self(this);
    const int result = TDialogs::Current().RunModal(this, [self]() -> int {
        if (!self) return mrCancel;
        if (self->ModalResult != mrNone) return self->ModalResult;
        QEventLoop loop;
        QObject::connect(self, &QObject::destroyed, &loop, &QEventLoop::quit);
        self->m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        if (!self) return mrCancel;
        self->m_modalLoop = nullptr;
        return self->ModalResult;
    });
    if (!self) return result;
    m_modalLoop = nullptr;
    ModalResult = result;
    hide();
    setWindowModality(previous);
    return result;
}

void TSkForm::EndModal() {
    if (m_modalLoop) m_modalLoop->quit();
}

void TSkForm::setVisible(bool visible) {
    // Centred on the screen when first shown, unless the program placed it.
    if (visible && !testAttribute(Qt::WA_Moved)) {
        if (const QScreen* area = screen())
            move(area->availableGeometry().center() - rect().center());
    }
    QWidget::setVisible(visible);
}

void TSkForm::resizeEvent(QResizeEvent* event) {
    Guarded(
        [&] {
            QWidget::resizeEvent(event);
            // The frame's callback sees the controls at the size the user
            // left them, before the new size is laid out.
            QPointer<TSkForm> self(this);
            if (const auto onResize = SkinForm->OnResize) {
                onResize();
                if (!self) return;
            }
            SkinForm->FillForm();
            ReportFormSize();
        },
        this);
}

void TSkForm::ReportFormSize() {
    m_reportedSize = ClientArea()->size();
    if (const auto onFormSize = OnFormSize)
        onFormSize(m_reportedSize.width(), m_reportedSize.height());
}

void TSkForm::showEvent(QShowEvent* event) {
    Guarded([&] {
        QWidget::showEvent(event);
        // Coming back from the task bar is no new showing.
        if (event->spontaneous()) return;
        ShowEffect(this);
        // The window system may size the window as it maps it: a size not
        // reported yet is reported once that is done.
        QTimer::singleShot(0, this, [this] {
            Guarded([this] {
                if (ClientArea()->size() != m_reportedSize) ReportFormSize();
            });
        });
    });
}

void TSkForm::hideEvent(QHideEvent* event) {
    Guarded([&] {
        QWidget::hideEvent(event);
        // A modal form hidden by the program would otherwise wait unseen forever.
        if (!event->spontaneous() && m_modalLoop && ModalResult == mrNone) ModalResult = mrCancel;
    });
}

void TSkForm::closeEvent(QCloseEvent* event) {
    Guarded([&] {
        QWidget::closeEvent(event);
        if (event->isAccepted() && m_modalLoop) ModalResult = mrCancel;
    });
}
