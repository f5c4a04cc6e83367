#pragma once
// The base of every window of the system: a frameless top-level window in
// our skinned frame, with hot keys whose commands go to the form's command
// callback, Esc closing where the structure asks for it, the two developer
// keys (Ctrl+Alt+Q restarts the program, Ctrl+Alt+E opens the structure file),
// dragging by the body, the help button, a show effect and a size callback.
// The form knows nothing of structure files: the structure engine fills its
// fields and hooks its callbacks.

#include "engine/skAction.h"
#include "engine/skFrame.h"
#include "engine/skHotKey.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QEventLoop;
class QKeyEvent;
class QMenu;
class QPropertyAnimation;
class QStackedWidget;
class TSkForm;

// A form's modal result: reads as an int; assigning a non-zero value while
// the form runs modally ends its ShowModal.
class TModalResultField {
public:
    explicit TModalResultField(TSkForm& form) : m_form(form) {}
    TModalResultField(const TModalResultField&) = delete;
    TModalResultField& operator=(const TModalResultField& other) { return *this = int(other); }

    operator int() const { return m_value; }
    TModalResultField& operator=(int value);

private:
    TSkForm& m_form;
    int m_value = mrNone;
};

class TSkForm : public QWidget {
    Q_OBJECT

public:
    explicit TSkForm(QWidget* owner = nullptr);
    ~TSkForm() override;

    QString EffectName;      // show effect; empty = none
    bool EscClose = false;   // Esc closes the form
    bool Moving = false;     // the body and the controls marked "moving" drag the window
    QString StructFile;      // the structure file that built the form (the last one)
    QString StartAction;     // command run by the engine after building
    bool HelpButton = false; // the caption shows the help button
    std::function<void(RHelpAction&)> OnAction; // the form's command callback
    std::function<void(int, int)> OnFormSize;   // after every size change: client width, height
    QStringList Constants;                      // name=value constants of the form
    QMenu* SystemMenu;                 // the caption icon's menu unless the data links another
    TFont MessageFont;                 // font of the form's messages and small dialogs
    QString ShownMaximized;            // ";"-terminated control names shown while maximised
    QString ShownNormal;               // ... and while not maximised
    QPointer<QStackedWidget> Notebook; // one page per structure; made by the first engine
    TSkHotKey HotKeys;
    TSkFrame* SkinForm;   // the frame: icons, sizing, maximised state, skin
    TColor PageColor = 0; // background of notebook pages; 0 = not set
    QString HelpCommand;  // command the help button sends
    TModalResultField ModalResult{*this};
    int Tag = 0;

    // The area below the caption where the notebook goes.
    QWidget* ClientArea() const { return SkinForm->ClientArea(); }

    // A hot key for the current notebook page (every page without a notebook).
    void AddHotKey(const QString& spec);
    void SetSizeable(bool on);
    // A dialog cannot be sized, minimised or maximised, and Esc closes it.
    void SetDialog(bool on);
    void SetHelpButton(bool on);

    // The form's key preview: key is the virtual-key code. Never consumes
    // the key; it may close or even destroy the form.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // Plays the show effect (on every showing).
    void ShowEffect(QObject* sender);
    // Mouse-down on the body or on a "moving" control: drags the window.
    virtual void FormDragMouseDown(QObject* sender, Qt::MouseButton button,
                                   Qt::KeyboardModifiers shift, int x, int y);
    // Makes a press on control (on its own surface, not one a child passed
    // up) call FormDragMouseDown.
    void AddDragHandle(QWidget* control);
    // The help button's click: HelpCommand with the mouse position.
    void HelpButtonClick();

    // Application-modal: runs until ModalResult becomes non-zero or the
    // form closes (closing gives mrCancel); returns ModalResult.
    int ShowModal();

    void setVisible(bool visible) override;

protected:
    // Where a body drag starts: the window system moves the window.
    virtual bool StartSystemMove();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TModalResultField;

    friend class TKeyPreview;

    // A key press on its way to receiver, in this form's window: seen is set
    // when receiver is the first to get it. True: the form went, and with it
    // the receiver, so the delivery must stop.
    bool PreviewKey(QObject* receiver, QKeyEvent* key, bool& seen);
    bool DragPress(QObject* control, QEvent* event);
    void EndModal();
    // The size callback with the client's size, remembered.
    void ReportFormSize();

    bool m_keyPreviewOn = false; // off while the form is being destroyed
    QObject* m_dragFilter;
    QPointer<QEventLoop> m_modalLoop;
    QPointer<QPropertyAnimation> m_effect;
    QSize m_reportedSize; // the client size last given to OnFormSize
};
