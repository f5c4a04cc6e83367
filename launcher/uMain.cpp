#include "launcher/uMain.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "engine/skCommand.h"
#include "engine/skCommandArgs.h"
#include "engine/skUtils.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Shell.h"
#include "platform/Strings.h"

#include <QDir>

namespace {

// The four task commands and the constants that name their programs.
const struct {
    const char* Command;
    const char* Key;
} g_tasks[] = {
    {"task1", "prog_1"},
    {"task2", "prog_2"},
    {"task3", "prog_3"},
    {"task4", "prog_4"},
};

// A program name from the archive names one folder beside the launcher; it
// never reaches anywhere else.
bool IsPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           name != QLatin1String(".") && !name.contains(QLatin1String(".."));
}

} // namespace

TfrmMain::TfrmMain(QWidget* owner) : TSkForm(owner) {
    setObjectName(QStringLiteral("frmMain")); // names its saved window position
}

TfrmMain::~TfrmMain() {
    MainEngine.reset();
    ClosePack();
}

void TfrmMain::FormCreate() {
    SetExceptionHandler([](const std::exception&) {});
    Guarded(
        [this] {
            StartMainForm(
                *this, MainEngine, [this](RHelpAction& action) { DoCommand(action); },
                [this](QWidget*, const QString& name, const QStringList&, const QString&) {
                    CreateControl(name);
                });
        },
        this);
}

void TfrmMain::CreateControl(const QString& name) {
    ShowMessage(LauncherText::UnknownControl + name);
}

void TfrmMain::DoCommand(RHelpAction& action) {
    const std::optional<RCommand> command = HostCommand(action.Command);
    if (!command) return;
    // One game at a time: a task arriving while one runs is dropped.
    if (m_running) return;
    for (const auto& task : g_tasks) {
        if (command->Name != QLatin1String(task.Command)) continue;
        const QString name = ValueOf(Constants, QString::fromLatin1(task.Key));
        hide();
        if (IsPlainName(name))
            RunProgram(name + u'/' + name);
        else
            ShowMessage(LauncherText::StartFailed);
        show();
        raise();
        activateWindow();
        return;
    }
}

bool TfrmMain::RunProgram(const QString& path) {
    // The window is hidden meanwhile; tasks that arrive while the game runs
    // are dropped.
    m_running = true;
    const bool started = TShell::Current().RunAndWait(MakeFullPath(path), {}, QDir::currentPath());
    m_running = false;
    if (!started) ShowMessage(LauncherText::StartFailed);
    return started;
}
