/*
 * Drives one round of the matching-word game on a form. SetUpGame fetches the labels, panels,
 * button and track bars from the engine by name, and SetUpBoard hooks a TWordPole to the board and
 * filters its presses. NewGame returns to the start panel with the bars free. StartGame asks Game
 * for a board from the word list, builds the cells, locks the bars and starts the timer, whose
 * ticks run the study until Game reveals the renderings. Presses then reach PoleMouseDown through
 * eventFilter, and a right answer ends the round through the end dialog.
 */
#include "games/matching_word/uMain.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "engine/skDocumentRights.h"
#include "games/hidden_words/uEndGame.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QThread>

// The disk file is read only when the archive's lines hold no usable word. When it cannot be read,
// the archive's lines come back and NewBoard then answers NoWords.
QStringList LoadWordList(const QString& listName) {
    const QStringList packed = LoadPackStrings(listName);
    if (!TMatchingWord::UsableWords(packed).isEmpty()) return packed;
    const TBoundedRead read =
        ReadBoundedFile(GetProgramFolder() + NativePath(listName), ReadLimits::Text);
    if (!read.Read()) return packed;
    return StringsFromBytes(read.Bytes);
}

TfrmMain::TfrmMain(QWidget* owner) : TBoardFrame(QStringLiteral("records4.txt"), owner) {
    setObjectName(QStringLiteral("frmMain")); // names its saved window position
}

// The filter sends every press on the board to eventFilter before the board sees it.
void TfrmMain::SetUpBoard(TGamePole& pole) {
    Game.WordFolder = QStringLiteral("data\\");
    WordPole = std::make_unique<TWordPole>(pole, Game);
    pole.installEventFilter(this);
}

void TfrmMain::SetUpGame() {
    TSkStract& engine = *MainEngine;
    TimeLabel = GetLabel(engine, QStringLiteral("label_time"));
    ErrorsLabel = GetLabel(engine, QStringLiteral("label_er"));
    GamePanel = GetPanel(engine, QStringLiteral("panel_game"));
    MesLabel = GetLabel(engine, QStringLiteral("label_mes"));
    StartPanel = GetPanel(engine, QStringLiteral("panel_start"));
    StartButton = GetSpeedButton(engine, QStringLiteral("but_start"));
    TaskLabel = GetLabel(engine, QStringLiteral("label_task"));
    HintLabel = GetLabel(engine, QStringLiteral("label_hint"));

    // Both bars share one handler, so moving either resets the shown seconds and hides the start
    // button.
    const auto changed = [this] { TimeLevelChange(); };
    LevelsBar = SetUpTrackBar(QStringLiteral("tr_levels"), 3, 3, 11, changed);
    if (LevelsBar) Game.WordLength = LevelsBar->Position();
    TimeBar = SetUpTrackBar(QStringLiteral("tr_levelt"), 5, 1, 10, changed);
}

QWidget* TfrmMain::WatchedControl() {
    return GamePanel;
}

// The timer is stopped and the filter removed first, so ticks and presses cannot reach a form
// being torn down. Resetting WordPole unhooks the painters the board holds.
TfrmMain::~TfrmMain() {
    Timer.stop();
    if (Pole) Pole->removeEventFilter(this);
    WordPole.reset();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The second press of a double click is a press as well.
    if (watched == Pole && (event->type() == QEvent::MouseButtonPress ||
                            event->type() == QEvent::MouseButtonDblClick)) {
        // Returning true keeps presses from the board itself; every other event goes on to the
        // base filter.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        Guarded([&] { PoleMouseDown(at.x(), at.y()); });
        return true;
    }
    return TBoardFrame::eventFilter(watched, event);
}

void TfrmMain::ShowErrors() {
    if (ErrorsLabel)
        ErrorsLabel->SetText(Format(Value(QStringLiteral("label_er_caption")), {Game.Errors}));
}

void TfrmMain::ShowStateTexts() {
    if (TaskLabel) TaskLabel->setVisible(!Game.Revealed);
    if (HintLabel) HintLabel->setVisible(Game.Revealed);
}

void TfrmMain::ShowSecondsLeft() {
    if (TimeLabel) TimeLabel->SetText(GameTimeText(Game.SecondsLeft));
}

void TfrmMain::TimeLevelChange() {
    Game.SecondsLeft = TimeBar ? TimeBar->Position() : 0;
    ShowSecondsLeft();
    if (MesLabel && LevelsBar)
        MesLabel->SetText(Format(Value(QStringLiteral("label_mes")), {LevelsBar->Position()}));
    // The new settings wait for the next "new_game".
    if (StartButton) StartButton->hide();
}

void TfrmMain::NewGame() {
    if (StartPanel) StartPanel->show();
    if (GamePanel) GamePanel->hide();
    if (TimeBar) TimeBar->setEnabled(true);
    if (LevelsBar) LevelsBar->setEnabled(true);
    // A round left running must not keep ticking behind the start panel.
    Timer.stop();
    Game.Errors = 0;
    ShowErrors();
    Game.SecondsLeft = TimeBar ? TimeBar->Position() : 0;
    ShowSecondsLeft();
    if (StartButton) StartButton->show();
}

void TfrmMain::StartGame() {
    if (!GamePanel || !WordPole || !TimeBar || !LevelsBar) return;
    // Read before NewBoard, since ListName builds the file name from it.
    Game.WordLength = LevelsBar->Position();
    // A list without a word, or a word without seven renderings, leaves the
    // game ready for other settings instead of half started.
    switch (Game.NewBoard(LoadWordList(Game.ListName()))) {
    case TMatchingWord::TBoard::Ready:
        break;
    case TMatchingWord::TBoard::NoWords:
        ShowMessage(Format(MatchingWordText::NoWords, {Game.ListName()}));
        NewGame();
        return;
    case TMatchingWord::TBoard::NoVariants:
        ShowMessage(Format(MatchingWordText::NoVariants, {Game.Word}));
        NewGame();
        return;
    }
    ShowStateTexts();
    GamePanel->show();
    WordPole->Build();
    if (StartPanel) StartPanel->hide();
    TimeBar->setEnabled(false);
    LevelsBar->setEnabled(false);
    // StartStudy also zeroes Errors, and the timer starts only once the board is built and shown.
    Game.StartStudy(TimeBar->Position());
    ShowSecondsLeft();
    ShowErrors();
    if (StartButton) StartButton->hide();
    if (Pole) Pole->update();
    Timer.start();
}

void TfrmMain::TimerTimer() {
    // Tick is true once, on the tick that brings SecondsLeft below 1: with 3 seconds, the third
    // tick reveals. Repaint draws the seven renderings at once instead of on a later pass.
    if (Game.Tick()) {
        Timer.stop();
        ShowStateTexts();
        if (Pole) Pole->repaint();
    }
    ShowSecondsLeft();
}

void TfrmMain::ShortPause(int ms) {
    // The rollback clears m_pausing on leaving, even by an exception, so AcceptsCommands is false
    // only for the pause.
    const QScopedValueRollback<bool> pausing(m_pausing, true);
    QThread::msleep(ms);
    RunPendingEvents();
}

void TfrmMain::PoleMouseDown(int x, int y) {
    if (!WordPole) return;
    const int cell = WordPole->CellAt(x, y);
    // Click answers Ignored for -1, before the reveal or while an answer is shown. Otherwise it
    // blocks further clicks until AnswerShown.
    const TMatchingWord::TAnswer answer = Game.Click(cell);
    if (answer == TMatchingWord::TAnswer::Ignored) return;
    if (answer == TMatchingWord::TAnswer::Right) {
        WordPole->FrameCell(cell, 0x008000);
        ShortPause(RightPause);
        WordPole->FrameCell(cell, clWhite);
        Timer.stop();
        ShowEndGame();
        NewGame();
    } else {
        WordPole->FrameCell(cell, clRed);
        ShortPause(WrongPause);
        WordPole->FrameCell(cell, clWhite);
    }
    // AnswerShown counts a wrong answer and lets clicks through again, so ShowErrors must come
    // after it.
    Game.AnswerShown(answer);
    if (answer == TMatchingWord::TAnswer::Wrong) ShowErrors();
}

QString TfrmMain::EndGameTexts(TfrmEndGame& end) {
    // The time text is the study seconds chosen on the bar, not the time taken.
    end.TimeText = GameTimeText(TimeBar ? TimeBar->Position() : 0);
    end.ResultText = QString::number(Game.Errors);
    return Format(Value(QStringLiteral("label_er_caption")), {Game.Errors});
}

QString TfrmMain::RecordLine(const QString& name) const {
    // Five fields split by "&&": name, study time, word length, errors and date.
    return Format(QStringLiteral("%s&&%s&&%d&&%s&&%s"),
                  {name, EndDialog->TimeText, Game.WordLength, EndDialog->ResultText, DateText()});
}
