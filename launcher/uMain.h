#pragma once
// The launcher's main form: the start window of the set. "task1" to "task4"
// start the game programs named in its constants, one at a time; the window
// hides while a game runs and comes back when it ends.

#include "engine/skForm.h"
#include "engine/skUseStract.h"

#include <memory>

class TfrmMain : public TSkForm {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    void FormCreate();
    void DoCommand(RHelpAction& action);
    void CreateControl(const QString& name);
    // Starts the program at the path (relative to the launcher's folder) in
    // the current folder and waits until it has ended. False, after the
    // message, when it could not be started.
    bool RunProgram(const QString& path);

    std::unique_ptr<TSkStract> MainEngine;
    bool Running() const { return m_running; }

private:
    bool m_running = false;
};

namespace LauncherText {
inline const QString StartFailed = QStringLiteral("CreateProcess failed.");
inline const QString UnknownControl = QStringLiteral("Неизвестный контрол:");
} // namespace LauncherText
