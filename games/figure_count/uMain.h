#pragma once
// The main form of vorn_1, the figure-counting game: the player sees one
// sample figure, studies a board of 36 figures for a few seconds, and then,
// with the board hidden, types how many of them equal the sample. The rules
// are TFigureCount; this form drives the windows and the board.

#include "games/figure_count/uBoardFrame.h"
#include "games/figure_count/uFigureCount.h"

#include <QPointer>

#include <functional>

class TSkCheckBox;
class TSkEditBox;
class TSkLabel;
class TSkPanel;
class TSkSpeedButton;
class TSkTrackBar;

class TfrmMain : public TBoardFrame {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* owner = nullptr);

    // The sleeps of the short pause after a start; tests replace them.
    static std::function<void(int ms)> Sleep;

    void NewGame() override;
    void StartGame() override;
    void TimerTimer() override;
    QString RecordLine(const QString& name) const override;

    void TimeLevelChange();
    // "if_sel_a" (1) and "if_sel_b" (2): one of the two boxes stays checked.
    void SelectOption(int option);
    void CheckCount();
    // The new-game button is off for count short pauses. The window goes on
    // painting and ticking through them; the player's clicks and keys wait
    // for the one pass of messages in the middle of each, and no command runs.
    void PauseNewGameButton(int count);

    bool Ready = false; // set when the start-up has finished
    TFigureCount Game;  // the board's figures, the check and the study clock
    QString InfoText;   // the caption above the sample

    QPointer<TSkTrackBar> TimeBar;
    QPointer<TSkLabel> TimeLabel;
    QPointer<TSkSpeedButton> NewGameButton;
    QPointer<TSkSpeedButton> StartButton;
    QPointer<TSkPanel> StartPanel;
    QPointer<TSkPanel> ResultPanel;
    QPointer<TSkEditBox> FigureEdit;
    QPointer<TSkCheckBox> FormBox;
    QPointer<TSkCheckBox> ColorBox;

protected:
    QString EndGameTexts(TfrmEndGame& end) override;
    void ResetCounters() override { Game.Difference = 0; }
    void SetUpGame() override;
    void LastStartUpStep() override;
    bool GameCommand(const QString& name) override;
    bool AcceptsCommands() const override { return Ready && !m_pausing; }
    void SetUpBoard(TGamePole& pole) override;

private:
    // Puts the game's codes on the board and builds its pictures.
    void FillBoard(bool shown);
    // The typed count keeps to digits; Backspace, Delete and the cursor keys
    // still edit it.
    void DigitKeyPress();

    bool m_pausing = false;
};

namespace FigureCountText {
// A count that is no whole number, or one too large to be a count.
inline const QString NotANumber =
    QStringLiteral("Введите количество фигур целым числом, например 3.");
} // namespace FigureCountText
