#include "engine/skStructDialogs.h"

#include "archive/skUtils.h"
#include "engine/skTypes.h"
#include "engine/skUtils.h"
#include "engine/uFORM.h"
#include "platform/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

const QString kMessageStructure = QStringLiteral("struct_message.txt");
const QString kQuestionStructure = QStringLiteral("struct_messageex.txt");
const QString kMessageLabel = QStringLiteral("label_messge");

// A dialog window that lives for one call: deleted when the call ends, after
// its engine, unless it already went with its owner.
class TDialogWindow {
public:
    explicit TDialogWindow(QWidget* owner) : m_window(new TfrmFORM(owner)) {}
    ~TDialogWindow() { delete m_window.data(); }
    TDialogWindow(const TDialogWindow&) = delete;
    TDialogWindow& operator=(const TDialogWindow&) = delete;

    TfrmFORM* Get() const { return m_window; }

private:
    QPointer<TfrmFORM> m_window;
};

// Clears the caller's engine variable when the dialog's engine is gone.
class TClearOnExit {
public:
    explicit TClearOnExit(TSkStract*& variable) : m_variable(variable) {}
    ~TClearOnExit() { m_variable = nullptr; }
    TClearOnExit(const TClearOnExit&) = delete;
    TClearOnExit& operator=(const TClearOnExit&) = delete;

private:
    TSkStract*& m_variable;
};

// The label gets its text the way its type's "caption" key gives it.
void SetLabelText(TSkStract& engine, QWidget* label, const QString& keyword, const QString& text) {
    const TSkType* type = SkTypes::Find(keyword);
    if (!type) return;
    const auto caption = type->Keys.constFind(QStringLiteral("caption"));
    if (caption != type->Keys.cend()) (*caption)(engine, label, text, kMessageLabel);
}

// Shows the text in the label of a message structure, modally. False, with
// nothing shown, when the structure has no such label (the lookup reports
// it); tag receives the window's Tag when it closes.
bool RunMessageStructure(const QString& file, const QString& text, int& tag) {
    const TDialogWindow window(MainForm());
    const auto engine = std::make_unique<TSkStract>(window.Get(), file);
    engine->BuildForm();
    engine->ActivateForm();
    QString keyword;
    auto* label =
        qobject_cast<QWidget*>(engine->GetComponentByRole(kMessageLabel, srMessageLabel, &keyword));
    if (!label || !window.Get()) return false;
    SetLabelText(*engine, label, keyword, text);
    window.Get()->ShowModal();
    if (window.Get()) tag = window.Get()->Tag;
    return true;
}

int PlainBox(const QString& text, int buttons) {
    TMessageRequest request;
    request.Text = text;
    request.Buttons = buttons;
    request.Parent = MainForm();
    return TDialogs::Current().MessageBox(request);
}

QString WithLineBreaks(const QString& text) {
    return QString(text).replace(QStringLiteral("#13#10"), QStringLiteral("\r\n"));
}

} // namespace

int ShowStructForm(const QString& file, TSkStract*& engine, TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject, QWidget* owner) {
    // Declared in this order so that the engine goes first, then the
    // variable is cleared, then the window goes.
    const TDialogWindow window(owner ? owner : MainForm());
    const TClearOnExit clear(engine);
    const auto dialog = std::make_unique<TSkStract>(window.Get(), file);
    engine = dialog.get();
    dialog->OnAction = std::move(onAction);
    dialog->OnUnknownObject = std::move(onUnknownObject);
    dialog->BuildForm();
    dialog->ActivateForm();
    return window.Get() ? window.Get()->ShowModal() : int(mrCancel);
}

void ShowMessageBox(const QString& text) {
    const QString message = WithLineBreaks(text);
    int tag = 0;
    if (PackFileExists(kMessageStructure) && RunMessageStructure(kMessageStructure, message, tag))
        return;
    PlainBox(message, mbOK);
}

int AskMessageBox(const QString& text) {
    const QString question = WithLineBreaks(text);
    int tag = 0;
    if (PackFileExists(kQuestionStructure) &&
        RunMessageStructure(kQuestionStructure, question, tag))
        return tag;
    // Without the question window the text is only shown: nothing is confirmed.
    PlainBox(question, mbOK);
    return 0;
}
