/*
 * Runs the end-of-game window and its name dialog. The constructor builds the window from
 * "struct_end.txt" and routes its actions to DoCommand. ShowResult fills the time label and shows
 * the window modally. "write" opens the name dialog, whose "add_name" reaches AddName, which
 * appends the line the game frame builds to the records file. NameEngine is set only while the
 * name dialog runs, and AddName depends on that.
 */
#include "games/hidden_words/uEndGame.h"

#include "archive/gPack.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "engine/skCommand.h"
#include "engine/skCommandArgs.h"
#include "engine/skStructDialogs.h"
#include "games/hidden_words/uGameFrame.h"
#include "games/hidden_words/uRecords.h"
#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

#include <QDir>

TfrmEndGame::TfrmEndGame(TGameFrame& game) : TSkForm(&game), m_game(game) {
    // A window of its own, owned by the main form.
    setWindowFlag(Qt::Window);
    EndEngine = std::make_unique<TSkStract>(this, QStringLiteral("struct_end.txt"));
    EndEngine->OnAction = [this](RHelpAction& action) { DoCommand(action); };
    EndEngine->OnUnknownObject = [this](QWidget*, const QString& name, const QStringList&,
                                        const QString&) { UnknownControl(name); };
    EndEngine->BuildForm();
    EndEngine->ActivateForm();
}

TfrmEndGame::~TfrmEndGame() {
    EndEngine.reset();
}

// Commands the host does not resolve are dropped. A resolved name other than the two known ones is
// shown to the player as it is.
void TfrmEndGame::DoCommand(RHelpAction& action) {
    const std::optional<RCommand> command = HostCommand(action.Command);
    if (!command) return;
    if (command->Name == QLatin1String("write"))
        ShowNameDialog();
    else if (command->Name == QLatin1String("add_name"))
        AddName();
    else
        ShowMessage(command->Name);
}

void TfrmEndGame::UnknownControl(const QString& name) {
    ShowMessage(GameFrameText::UnknownControl + name);
}

void TfrmEndGame::ShowNameDialog() {
    ShowStructForm(
        QStringLiteral("struct_name.txt"), NameEngine,
        [this](RHelpAction& action) { DoCommand(action); }, {}, this);
    // Clearing the engine after the dialog returns keeps a later "add_name" from reaching a dialog
    // that is already closed.
    NameEngine = nullptr;
}

void TfrmEndGame::ShowResult(const QString& labelText) {
    if (TSkLabel* label = GetLabel(*EndEngine, QStringLiteral("label_time")))
        label->SetText(labelText);
    ShowModal();
}

void TfrmEndGame::AddName() {
    if (!NameEngine) return; // no name dialog open
    TSkEditBox* edit = GetEditBox(*NameEngine, QStringLiteral("ed_name"));
    if (!edit) return;
    const QString name = Trim(edit->text());
    // A blank or all-space name writes nothing, and both dialogs stay open for another try.
    if (name.isEmpty()) return;

    // Both dialogs end their modal loops once this command is done.
    NameEngine->Form()->close();
    close();

    const TRecordsFile records(m_game.RecordsPath);
    // Only a file that does not exist yet gets the header lines from the caption list. An existing
    // file is appended to as it is.
    const QStringList header =
        records.Exists() ? QStringList() : LoadPackStrings(GameFrameText::CaptionRecord);
    if (!records.Append(m_game.RecordLine(CleanRecordField(name)), header))
        ShowMessage(RecordsText::CannotWrite + QDir::toNativeSeparators(records.Path()));
}
