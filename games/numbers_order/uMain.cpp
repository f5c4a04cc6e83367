/*
 * Runs the numbers-in-order game on the shared board frame, with a TNumbersOrder in Game holding
 * the rules while this form shows them. SetUpGame finds the form's controls by name, and
 * LastStartUpStep then arms the answer box. NewGame shows a preview board numbered in order for
 * the level on the bar. StartGame locks the bar, draws the random numbers and starts the clock.
 * The "test_figur" command checks the typed answer and, when it is not blank, shows the end dialog
 * and returns to a new preview.
 */
#include "games/numbers_order/uMain.h"

#include "controls/skButton.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "games/hidden_words/uEndGame.h"
#include "games/numbers_order/uDrawNumber.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

TfrmMain::TfrmMain(QWidget* owner) : TBoardFrame(QStringLiteral("records3.txt"), owner) {
    setObjectName(QStringLiteral("frmMain")); // names its saved window position
}

QWidget* TfrmMain::WatchedControl() {
    return GamePanel;
}

void TfrmMain::SetUpBoard(TGamePole& pole) {
    pole.CellPainter = DrawNumber;
}

void TfrmMain::SetUpGame() {
    TSkStract& engine = *MainEngine;
    TimeLabel = GetLabel(engine, QStringLiteral("label_time"));
    GamePanel = GetPanel(engine, QStringLiteral("panel_game"));
    InfoLabel = GetLabel(engine, QStringLiteral("label_info"));
    StartPanel = GetPanel(engine, QStringLiteral("panel_start"));
    ResultPanel = GetPanel(engine, QStringLiteral("panel_result"));
    StartButton = GetSpeedButton(engine, QStringLiteral("but_start"));
    AnswerEdit = GetEditBox(engine, QStringLiteral("ed_figur"));
    // The bar runs from 0 to 5, one position per entry of CellCounts, and moving it calls
    // CountLevelChange.
    LevelBar = SetUpTrackBar(QStringLiteral("tr_levelt"), 0, 0,
                             static_cast<int>(TNumbersOrder::CellCounts.size()) - 1,
                             [this] { CountLevelChange(); });
}

void TfrmMain::LastStartUpStep() {
    // Shows the starting level's cell count before the bar is ever moved.
    CountLevelChange();
    if (AnswerEdit) {
        // Pasting goes past the key filter; letters must not get in that way either.
        AnswerEdit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]*")), AnswerEdit));
        // Key presses now reach eventFilter first; the destructor removes this filter again.
        AnswerEdit->installEventFilter(this);
    }
}

TfrmMain::~TfrmMain() {
    Timer.stop();
    // The filter is removed so the box no longer calls eventFilter on a form that is being torn
    // down.
    if (AnswerEdit) AnswerEdit->removeEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != AnswerEdit || event->type() != QEvent::KeyPress)
        return TBoardFrame::eventFilter(watched, event);
    bool discard = false;
    // If NumberKeyPress does not finish, discard stays false and the key goes through.
    Guarded([&] { discard = NumberKeyPress(*static_cast<QKeyEvent*>(event)); });
    return discard;
}

bool TfrmMain::NumberKeyPress(QKeyEvent& key) {
    // Keys without a character (the caret keys, F-keys) were never the
    // filter's business; Delete is one of them wherever the platform gives
    // it a character.
    if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) return false;
    const QString text = key.text();
    if (text.isEmpty()) return false;
    // A key that yields several characters at once is discarded.
    if (text.size() != 1 || !AnswerEdit) return true;
    // A typed key replaces a selection, so the character that will precede it is the one before
    // the selection start.
    const int caret =
        AnswerEdit->hasSelectedText() ? AnswerEdit->selectionStart() : AnswerEdit->cursorPosition();
    // With "12 3" and the caret at 3, the character before is a space, so a second space is
    // refused.
    return !TNumbersOrder::KeyKept(text[0], TNumbersOrder::CharBefore(AnswerEdit->text(), caret));
}

void TfrmMain::CountLevelChange() {
    // With no bar, position 0 is used, which gives 4 cells.
    const int position = LevelBar ? LevelBar->Position() : 0;
    if (InfoLabel)
        InfoLabel->SetText(
            Format(Value(QStringLiteral("label_info")), {TNumbersOrder::CellCountOf(position)}));
    // A new level waits for the next new game.
    if (StartButton) StartButton->hide();
}

void TfrmMain::FillBoard() {
    if (!Pole) return;
    Pole->Rows = Game.Rows;
    Pole->Cols = Game.Cols;
    Pole->CellCount = Game.CellCount;
    Pole->Codes = Game.Codes;
    Pole->BuildCells();
    Pole->update();
}

void TfrmMain::NewGame() {
    if (StartPanel) StartPanel->hide();
    if (ResultPanel) ResultPanel->hide();
    if (LevelBar) LevelBar->setEnabled(true);
    Timer.stop();
    Game.Start();
    if (TimeLabel) TimeLabel->SetText(GameTimeText(Game.Elapsed));
    if (StartButton) StartButton->show();
    // SetLevel sets Rows and Cols, and NumberBoard reads them, so this order matters.
    Game.SetLevel(LevelBar ? LevelBar->Position() : 0);
    if (GamePanel) GamePanel->show();
    Game.NumberBoard();
    FillBoard();
}

void TfrmMain::StartGame() {
    // Before the first new game there is no board to draw numbers for.
    if (Game.CellCount == 0) NewGame();
    // The bar stays locked for the running game; NewGame unlocks it.
    if (LevelBar) LevelBar->setEnabled(false);
    Game.Start();
    if (StartButton) StartButton->hide();
    if (ResultPanel) ResultPanel->show();
    if (AnswerEdit) {
        AnswerEdit->clear();
        AnswerEdit->setFocus();
    }
    // Draws as many numbers as the last preview had cells. Moving the bar hides the start button,
    // so the preview always matches the bar.
    Game.NewNumbers();
    FillBoard();
    Timer.start();
}

void TfrmMain::TimerTimer() {
    Game.Tick();
    if (TimeLabel) TimeLabel->SetText(GameTimeText(Game.Elapsed));
}

void TfrmMain::CheckOrder() {
    // A blank answer does nothing. Any other answer ends the game, whether right or wrong.
    if (!AnswerEdit || !Game.CheckOrder(AnswerEdit->text())) return;
    // The box now shows the numbers in the right order.
    AnswerEdit->setText(Game.RightAnswer);
    ShowEndGame();
    NewGame();
}

QString TfrmMain::EndGameTexts(TfrmEndGame& end) {
    end.TimeText = GameTimeText(Game.Elapsed);
    // WrongOrder decides which result text is shown and recorded.
    end.ResultText =
        Value(Game.WrongOrder ? QStringLiteral("query_false") : QStringLiteral("query_true"));
    return end.ResultText;
}

QString TfrmMain::RecordLine(const QString& name) const {
    // Reads the times and results that EndGameTexts put on the end dialog.
    return TNumbersOrder::RecordLine(name, EndDialog->TimeText, Game.CellCount,
                                     EndDialog->ResultText, DateText());
}

bool TfrmMain::GameCommand(const QString& name) {
    if (name != QLatin1String("test_figur")) return false;
    CheckOrder();
    return true;
}
