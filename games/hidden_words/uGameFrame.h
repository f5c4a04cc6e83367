#pragma once
// The frame of a game program's main form, shared by the four games: the
// start-up and tear-down, the host of the main window's structure engine,
// the commands every game knows, the records list of the records dialog, and
// the value keys read from the form's constants. Each game supplies its own
// start, clock, end of game and record line.

#include "engine/skForm.h"
#include "engine/skUseStract.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class TfrmEndGame;
class TSkListView;
class TSkTrackBar;

class TGameFrame : public TSkForm {
    Q_OBJECT

public:
    // recordsFile: the game's file name in the records folder ("records1.txt").
    explicit TGameFrame(const QString& recordsFile, QWidget* owner = nullptr);
    ~TGameFrame() override;

    // The start-up of the main form; an exception ends it silently where it
    // happened, and the window stays as far as it was made.
    void FormCreate();

    // The text of the current date, as the records show it; tests fix it.
    static std::function<QString()> DateText;

    QTimer Timer; // the game clock: 1000 ms, stopped until a game starts
    std::unique_ptr<TSkStract> MainEngine;
    std::unique_ptr<TfrmEndGame> EndDialog;
    TSkStract* RecordsEngine = nullptr; // only while the records dialog is open
    QPointer<TSkListView> RecordsList;  // only while the records dialog is open
    QString RecordsPath;

    // The value of the first constant of that name (any case); empty when none.
    QString Value(const QString& key) const;
    // The value as a whole number; throws EConvertError otherwise.
    int IntValue(const QString& key) const;

    void DoCommand(RHelpAction& action);
    void CreateControl(QWidget* parent, const QString& name, const QStringList& values,
                       const QString& type);
    void ShowRecords();
    void ClearRecords();
    void DeleteRecord();
    // The end dialog with the last game's result, modal. Nothing when there
    // is no dialog: a start-up cut short by bad data never made it.
    void ShowEndGame();

    // --- what each game supplies ------------------------------------------------------
    virtual void NewGame() = 0;
    virtual void StartGame() = 0;
    virtual void TimerTimer() = 0;
    // The record line of the last game, for a player name already cleaned.
    virtual QString RecordLine(const QString& name) const = 0;

protected:
    // The last game's result in the end dialog's texts and labels; gives the
    // text of its "label_time".
    virtual QString EndGameTexts(TfrmEndGame& end) = 0;
    // The track bar of that name: its position (when given) set before its
    // range, as each game's set-up has it, then onChange connected, guarded,
    // so the set-up itself runs no change. Null when the window lacks it.
    TSkTrackBar* SetUpTrackBar(const QString& name, std::optional<int> position, int minimum,
                               int maximum, std::function<void()> onChange);

    // Before the main window is built: the game's counters and flags.
    virtual void ResetCounters() {}
    // Once the main window and the end-of-game dialog exist: the controls
    // the game drives.
    virtual void SetUpGame() = 0;
    // The end of the start-up, once the game has its controls: its level
    // settings take effect, or its first game begins.
    virtual void LastStartUpStep() = 0;
    // The board games seed the generator again at start-up.
    virtual bool SeedsRandom() const { return true; }
    // A game's own command keywords; false for a name it does not know.
    virtual bool GameCommand(const QString& name) {
        Q_UNUSED(name);
        return false;
    }
    // The board of the board games ("game_pole"); null for any other name.
    virtual QWidget* CreateBoard(QWidget* parent, const QString& name, const QString& type) {
        Q_UNUSED(parent);
        Q_UNUSED(name);
        Q_UNUSED(type);
        return nullptr;
    }
    // False while the game takes no commands at all (not even the frame's,
    // and no message for an unknown name): DoCommand then drops them.
    virtual bool AcceptsCommands() const { return true; }

private:
    void LoadRecordsList();

    QStringList m_shownRecords; // the file's lines as the records list shows them
};

// A game's time as "hh:nn:ss"; past a day the hours go on counting instead
// of failing as a time of day would.
QString GameTimeText(int seconds);

// The frame's texts, as the user sees them.
namespace GameFrameText {
inline const QString UnknownControl = QStringLiteral("Неизвестный контрол:");
inline const QString CaptionRecord = QStringLiteral("caption_record.txt");
inline const QString StructMain = QStringLiteral("struct_main.txt");
inline const QString StructRecord = QStringLiteral("struct_record.txt");
} // namespace GameFrameText
