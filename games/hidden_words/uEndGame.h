#pragma once
// The end-of-game dialog that every game shows after a game: the result, and
// the way to the name dialog that writes the result to the game's records.

#include "engine/skForm.h"
#include "engine/skUseStract.h"

#include <memory>

class TGameFrame;

class TfrmEndGame : public TSkForm {
    Q_OBJECT

public:
    // Builds "struct_end.txt" on itself; the game's main form owns it.
    explicit TfrmEndGame(TGameFrame& game);
    ~TfrmEndGame() override;

    QString ResultText;
    QString TimeText;
    std::unique_ptr<TSkStract> EndEngine;
    TSkStract* NameEngine = nullptr; // only while the name dialog is open

    void DoCommand(RHelpAction& action);
    void UnknownControl(const QString& name);
    void ShowNameDialog();
    // Shows the result in "label_time" and the dialog modally.
    void ShowResult(const QString& labelText);
    // Writes the record of the name typed in "ed_name" and closes both
    // dialogs; a record that cannot be written is said to the player.
    void AddName();

private:
    TGameFrame& m_game;
};
