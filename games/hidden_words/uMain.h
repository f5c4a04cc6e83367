#pragma once
// The main form of vorn_4, the hidden-words game: the player studies rows of
// random letters with real words hidden in them, then types back the words
// remembered. The rules are THiddenWords; this form shows them.

#include "games/hidden_words/uGameFrame.h"
#include "games/hidden_words/uHiddenWords.h"

#include <QPointer>

class QPlainTextEdit;
class TSkLabel;
class TSkPanel;
class TSkSpeedButton;
class TSkTrackBar;

class TfrmMain : public TGameFrame {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* owner = nullptr);
    // The game's own objects go before the end dialog and the engine.
    ~TfrmMain() override;

    void NewGame() override;
    void StartGame() override;
    void TimerTimer() override;
    QString RecordLine(const QString& name) const override;

    void CheckWords();
    void TimeLevelChange();
    void RowsLevelChange();

    // Rows of the current game (written into the record line).
    int CurrentRows = 0;
    int MissedCount = 0;
    THiddenWords Game; // the rows, the words and the study clock

    QPointer<TSkSpeedButton> CheckButton;
    QPointer<TSkPanel> Panel;
    QPointer<TSkLabel> RowsLabel;
    QPointer<TSkLabel> StartLabel;
    QPointer<TSkLabel> LevelLabel;
    QPointer<TSkLabel> TimeLabel;
    QPointer<TSkTrackBar> TimeBar;
    QPointer<TSkTrackBar> RowsBar;
    QPointer<QPlainTextEdit> AnswerEdit;

protected:
    QString EndGameTexts(TfrmEndGame& end) override;
    void ResetCounters() override { MissedCount = 0; }
    void SetUpGame() override;
    void LastStartUpStep() override { NewGame(); }
    bool SeedsRandom() const override { return false; }
    bool GameCommand(const QString& name) override;

private:
    int StudySeconds() const;
    void ShowLevel();
    void SetStartButtonEnabled(bool on);
};

namespace HiddenWordsText {
inline const QString EmptyWordList = QStringLiteral("Нет слов для игры: список слов пуст.");
}
