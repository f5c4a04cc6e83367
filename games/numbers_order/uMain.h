#pragma once
// The main form of vorn_2, the numbers-in-order game: the board shows
// distinct random numbers, and the player types them all in ascending order
// while the clock counts up. The rules are TNumbersOrder; this form shows
// them on the shared board.

#include "games/figure_count/uBoardFrame.h"
#include "games/numbers_order/uNumbersOrder.h"

#include <QPointer>

class TSkEditBox;
class TSkLabel;
class TSkPanel;
class TSkSpeedButton;
class TSkTrackBar;

class TfrmMain : public TBoardFrame {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    void NewGame() override;
    void StartGame() override;
    void TimerTimer() override;
    QString RecordLine(const QString& name) const override;

    void CountLevelChange();
    void CheckOrder();
    // The answer box's key filter: true when the key is discarded.
    bool NumberKeyPress(QKeyEvent& key);

    TNumbersOrder Game;

    QPointer<TSkTrackBar> LevelBar;
    QPointer<TSkLabel> TimeLabel;
    QPointer<TSkLabel> InfoLabel;
    QPointer<TSkPanel> GamePanel;
    QPointer<TSkPanel> StartPanel;
    QPointer<TSkPanel> ResultPanel;
    QPointer<TSkSpeedButton> StartButton;
    QPointer<TSkEditBox> AnswerEdit;

protected:
    QString EndGameTexts(TfrmEndGame& end) override;
    void ResetCounters() override { Game.WrongOrder = false; }
    void SetUpGame() override;
    void LastStartUpStep() override;
    bool GameCommand(const QString& name) override;
    QWidget* WatchedControl() override;
    void SetUpBoard(TGamePole& pole) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The board shows the game's numbers.
    void FillBoard();
};
