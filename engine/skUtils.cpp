#include "engine/skUtils.h"

#include "archive/gPack.h"
#include "archive/skUtils.h"
#include "archive/uIniFiles.h"
#include "archive/uUtils.h"
#include "engine/skTypes.h"
#include "engine/uFORM.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Shell.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

namespace {

const QString kMainStructure = QStringLiteral("struct_main.txt");

QPointer<QWidget> g_mainForm;

// While it lives, only the first message box is shown; the later ones are
// answered with OK unseen. Everything else goes on to the dialogs it found.
class TFirstMessageOnly : public TDialogs {
public:
    TFirstMessageOnly() : m_next(TDialogs::Install(this)) {}
    ~TFirstMessageOnly() override { TDialogs::Install(m_next); }
    TFirstMessageOnly(const TFirstMessageOnly&) = delete;
    TFirstMessageOnly& operator=(const TFirstMessageOnly&) = delete;

    int MessageBox(const TMessageRequest& request) override {
        return m_shown++ == 0 ? m_next->MessageBox(request) : int(mrOk);
    }
    QString OpenFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return m_next->OpenFileName(caption, folder, filter);
    }
    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return m_next->SaveFileName(caption, folder, filter);
    }
    bool PrintDialog(TPrintRequest& request) override { return m_next->PrintDialog(request); }
    int RunModal(QWidget* window, const std::function<int()>& loop) override {
        return m_next->RunModal(window, loop);
    }

private:
    TDialogs* m_next;
    int m_shown = 0;
};

} // namespace

void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

QWidget* MainForm() {
    return g_mainForm ? g_mainForm.data() : QApplication::activeWindow();
}

bool MainStructureUsable(const QString& file) {
    // Reading it shows «Не найден файл» when neither the archive nor the
    // disk has it.
    const TPakIniFile structure(file);
    if (!structure.ReadSections().isEmpty()) return true;
    if (PackFileExists(file)) ShowMessage(SkStractText::NoData + file + SkStractText::NoDataEnd);
    return false;
}

void StartMainForm(TSkForm& form, std::unique_ptr<TSkStract>& engine,
                   TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject) {
    QDir::setCurrent(GetProgramFolder());
    SetMainForm(&form);
    bool usable = false;
    {
        // A damaged archive says so itself; that is the message to see, not
        // the missing structure that follows from it.
        const TFirstMessageOnly firstMessage;
        OpenPack(QStringLiteral("interface.dat"));
        usable = MainStructureUsable(kMainStructure);
    }
    // Without its main structure (no archive and no loose file, a damaged
    // archive, an archive without it, or an empty one) nothing of the program
    // can work: one message, then the program ends instead of showing a
    // message per missing control and an empty window. The exception ends
    // the rest of the caller's start-up.
    if (!usable) {
        TShell::Current().Exit(NoMainStructureExitCode);
        throw EInOutError(QStringLiteral("No structure to build in ") + kMainStructure);
    }
    engine = std::make_unique<TSkStract>(&form, kMainStructure);
    engine->OnAction = std::move(onAction);
    engine->OnUnknownObject = std::move(onUnknownObject);
    engine->BuildForm();
    engine->ActivateForm();
}
