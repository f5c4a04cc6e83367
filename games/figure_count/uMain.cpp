#include "games/figure_count/uMain.h"

#include "controls/skButton.h"
#include "controls/skCheckBox.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "engine/skDocumentRights.h"
#include "engine/skStructDialogs.h"
#include "games/figure_count/uFigures.h"
#include "games/hidden_words/uEndGame.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>

// A pause holds back the player's clicks and keys, as a window asleep would,
// but goes on painting and ticking, so the window never looks hung. It waits
// in the running loop: a loop of its own would drop a quit already posted.
std::function<void(int)> TfrmMain::Sleep = [](int ms) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    while (wake.isActive())
        RunPendingEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
};

TfrmMain::TfrmMain(QWidget* owner) : TBoardFrame(QStringLiteral("records2.txt"), owner) {
    setObjectName(QStringLiteral("frmMain")); // names its saved window position
}

void TfrmMain::SetUpBoard(TGamePole& pole) {
    pole.hide();
    InfoText = Value(QStringLiteral("inform_text"));
    pole.CellPainter = [](const QString& code) { return DrawFigure(code); };
    pole.PaintCells = [&pole](QPainter& canvas) { pole.Cells.DrawAll(canvas, true); };
    // While the first cell is hidden the board shows it as the sample.
    pole.PaintOver = [this, &pole](QPainter& canvas) {
        if (pole.Cells.Count() == 0 || pole.Cells.Items(0).Shown) return;
        PaintSample(canvas, pole.size(), pole.Picture(0), InfoText);
    };
}

void TfrmMain::SetUpGame() {
    TSkStract& engine = *MainEngine;
    NewGameButton = GetSpeedButton(engine, QStringLiteral("but_new_game"));
    TimeLabel = GetLabel(engine, QStringLiteral("label_time"));
    StartButton = GetSpeedButton(engine, QStringLiteral("but_start"));
    StartPanel = GetPanel(engine, QStringLiteral("panel_start"));
    ResultPanel = GetPanel(engine, QStringLiteral("panel_result"));
    FigureEdit = GetEditBox(engine, QStringLiteral("ed_figur"));
    FormBox = GetCheckBox(engine, QStringLiteral("cb_select_form"));
    ColorBox = GetCheckBox(engine, QStringLiteral("cb_select_color"));
    TimeBar = SetUpTrackBar(QStringLiteral("tr_levelt"), 2, 1, 10, [this] { TimeLevelChange(); });
}

void TfrmMain::LastStartUpStep() {
    TimeLevelChange();
    DigitKeyPress();
    // There is nothing to study before a new game has shown a sample.
    if (StartButton) StartButton->hide();
    Ready = true;
}

void TfrmMain::DigitKeyPress() {
    if (FigureEdit) FigureEdit->SetNumberOnly(true);
}

void TfrmMain::TimeLevelChange() {
    Game.SecondsLeft = TimeBar ? TimeBar->Position() : 0;
    if (TimeLabel) TimeLabel->SetText(GameTimeText(Game.SecondsLeft));
}

void TfrmMain::FillBoard(bool shown) {
    Pole->Rows = TFigureCount::Rows;
    Pole->Cols = TFigureCount::Cols;
    Pole->CellCount = Pole->Rows * Pole->Cols;
    Pole->Codes = Game.Codes;
    Pole->BuildCells();
    Pole->Cells.SetAllShown(shown);
    // Painted now: the pause after a start would otherwise hold the board
    // back behind it.
    Pole->repaint();
}

void TfrmMain::NewGame() {
    if (StartPanel) StartPanel->hide();
    if (ResultPanel) ResultPanel->hide();
    if (TimeBar) TimeBar->setEnabled(true);
    Timer.stop();
    Game.Difference = 0;
    TimeLevelChange();
    if (StartButton) StartButton->show();
    Game.VaryForm = FormBox && FormBox->isChecked();
    Game.VaryColor = ColorBox && ColorBox->isChecked();
    if (!Pole) return;
    Pole->show();
    Game.NewBoard(TFigureCount::Rows * TFigureCount::Cols);
    FillBoard(false);
}

void TfrmMain::StartGame() {
    // Only a sample shown by a new game can be counted: before that there is
    // nothing to start.
    if (!Pole || Game.Codes.isEmpty()) return;
    // Started again from the answer, the board comes back for the new study time.
    if (ResultPanel) ResultPanel->hide();
    Pole->show();
    if (TimeBar) TimeBar->setEnabled(false);
    Game.StartStudy(TimeBar ? TimeBar->Position() : 0);
    if (StartButton) StartButton->hide();
    Game.Shuffle();
    FillBoard(true);
    if (TimeLabel) TimeLabel->SetText(GameTimeText(Game.SecondsLeft));
    Timer.start();
    PauseNewGameButton(1);
}

void TfrmMain::PauseNewGameButton(int count) {
    if (NewGameButton) NewGameButton->setEnabled(false);
    m_pausing = true;
    for (int i = 0; i < count; ++i) {
        Sleep(700);
        RunPendingEvents();
        Sleep(500);
    }
    m_pausing = false;
    if (NewGameButton) NewGameButton->setEnabled(true);
}

void TfrmMain::TimerTimer() {
    const bool over = Game.Tick();
    if (TimeLabel) TimeLabel->SetText(GameTimeText(Game.SecondsShown()));
    if (!over) return;
    Timer.stop();
    if (Pole) Pole->hide();
    if (ResultPanel) {
        // Centred against the board's size now: the size it was centred in
        // while the window was built may not be the board's any more.
        ResultPanel->CenterInParent();
        ResultPanel->show();
    }
    if (FigureEdit) FigureEdit->setFocus();
}

void TfrmMain::CheckCount() {
    if (!FigureEdit) return;
    switch (Game.CheckCount(FigureEdit->text())) {
    case TFigureCount::TCheck::Empty:
        return;
    case TFigureCount::TCheck::NotANumber:
        ShowMessageBox(FigureCountText::NotANumber);
        FigureEdit->setFocus();
        return;
    case TFigureCount::TCheck::Done:
        // No tick may change the windows behind the end dialog.
        Timer.stop();
        ShowEndGame();
        NewGame();
        return;
    }
}

QString TfrmMain::EndGameTexts(TfrmEndGame& end) {
    end.TimeText = GameTimeText(TimeBar ? TimeBar->Position() : 0);
    end.ResultText = Game.ResultText();
    TSkStract& engine = *end.EndEngine;
    if (TSkLabel* message = GetLabel(engine, QStringLiteral("label_message")))
        message->SetText(Value(Game.MessageKey()));
    QString countText;
    if (TSkLabel* count = GetLabel(engine, QStringLiteral("label_time"))) {
        count->setVisible(Game.Difference != 0);
        if (Game.Difference != 0)
            countText = Format(Value(TFigureCount::KeyCount), {Game.MissCount()});
    }
    return countText;
}

QString TfrmMain::RecordLine(const QString& name) const {
    return Format(QStringLiteral("%s&&%s&&%s&&%s"),
                  {name, EndDialog->TimeText, EndDialog->ResultText, DateText()});
}

void TfrmMain::SelectOption(int option) {
    if (FormBox && ColorBox) {
        if (option == 1) {
            if (!FormBox->isChecked()) ColorBox->setChecked(true);
        } else if (!ColorBox->isChecked()) {
            FormBox->setChecked(true);
        }
    }
    // A changed option takes effect with the next new game.
    if (StartButton) StartButton->hide();
}

bool TfrmMain::GameCommand(const QString& name) {
    static const QList<std::pair<const char*, std::function<void(TfrmMain&)>>> commands = {
        {"if_sel_a", [](TfrmMain& f) { f.SelectOption(1); }},
        {"if_sel_b", [](TfrmMain& f) { f.SelectOption(2); }},
        {"test_figur", [](TfrmMain& f) { f.CheckCount(); }},
    };
    for (const auto& [keyword, run] : commands) {
        if (name == QLatin1String(keyword)) {
            run(*this);
            return true;
        }
    }
    return false;
}
