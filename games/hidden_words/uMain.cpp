/*
 * Plays the hidden-words game in the frame's window. SetUpGame finds the controls and adds the
 * answer box. NewGame returns the window to waiting, and StartGame draws the rows and starts the
 * clock. TimerTimer counts the study down, then swaps the rows for the answer box. "pr_test" runs
 * CheckWords, which scores the answer, shows the end dialog and starts a new game. CurrentRows,
 * set by NewGame, feeds both the draw and the record line.
 */
#include "games/hidden_words/uMain.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skLabel.h"
#include "controls/skPanel.h"
#include "controls/skTrackBar.h"
#include "games/hidden_words/uEndGame.h"
#include "platform/AlignLayout.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

#include <QFontMetrics>
#include <QPlainTextEdit>

TfrmMain::TfrmMain(QWidget* owner) : TGameFrame(QStringLiteral("records1.txt"), owner) {
    setObjectName(QStringLiteral("frmMain")); // names its saved window position
}

int TfrmMain::StudySeconds() const {
    // Time position 2, for example, gives a 10-second study; with no bar there is no study time.
    return TimeBar ? THiddenWords::StudySecondsOf(TimeBar->Position()) : 0;
}

void TfrmMain::SetUpGame() {
    TSkStract& engine = *MainEngine;
    Panel = GetPanel(engine, QStringLiteral("panel_pole"));
    TimeLabel = GetLabel(engine, QStringLiteral("label_time"));
    LevelLabel = GetLabel(engine, QStringLiteral("label_mes"));
    RowsLabel = GetLabel(engine, QStringLiteral("label_words"));
    StartLabel = GetLabel(engine, QStringLiteral("label_start"));
    if (RowsLabel) {
        RowsLabel->setWordWrap(true);
        // The rows span the panel and keep their middle in it, so a window
        // restored, resized or maximised during the study still shows them whole.
        AlignLayout::SetAnchors(RowsLabel, akLeft | akRight);
    }
    if (StartLabel) {
        StartLabel->setWordWrap(true);
        StartLabel->SetText(Value(QStringLiteral("start_info")));
    }
    CheckButton = GetSpeedButton(engine, QStringLiteral("but_test"));
    if (CheckButton) CheckButton->hide();

    if (Panel) {
        auto* edit = new QPlainTextEdit(Panel);
        edit->setObjectName(QStringLiteral("answer"));
        AlignLayout::SetBounds(
            edit, QRect((Panel->width() - 330) / 2, (Panel->height() - 370) / 2, 330, 370));
        AlignLayout::SetAnchors(edit, 0); // keeps its centre in the panel
        edit->setFont(QFont(QStringLiteral("Tahoma"), 12));
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->hide();
        AnswerEdit = edit;
    }

    // The time bar starts at 2, that is 10 seconds, within 1 to 6, that is 5 to 30 seconds.
    TimeBar = SetUpTrackBar(QStringLiteral("tr_levelt"), 2, 1, 6, [this] { TimeLevelChange(); });
    // The rows bar takes its position after its change is connected: the
    // clamped position runs the change.
    RowsBar = SetUpTrackBar(QStringLiteral("tr_level"), std::nullopt, 1, 5,
                            [this] { RowsLevelChange(); });
    // A value that is not a whole number throws here and, with the set-up guarded, cuts the
    // start-up short.
    if (RowsBar) RowsBar->SetPosition(IntValue(QStringLiteral("iNum_figur")));
    ShowLevel();
    Game.WordList = LoadPackStrings(Value(QStringLiteral("file_words")));
    NewGame();
}

TfrmMain::~TfrmMain() {
    Timer.stop();
    delete AnswerEdit.data();
}

void TfrmMain::ShowLevel() {
    if (LevelLabel && RowsBar)
        LevelLabel->SetText(
            Format(Value(QStringLiteral("label_mes_caption")), {RowCountOf(RowsBar->Position())}));
}

void TfrmMain::SetStartButtonEnabled(bool on) {
    if (MainEngine)
        if (TSkSpeedButton* start = GetSpeedButton(*MainEngine, QStringLiteral("but_start")))
            start->setEnabled(on);
}

void TfrmMain::NewGame() {
    if (StartLabel) StartLabel->show();
    if (RowsLabel) RowsLabel->hide();
    if (TimeBar) TimeBar->setEnabled(true);
    if (RowsBar) RowsBar->setEnabled(true);
    if (AnswerEdit) {
        AnswerEdit->hide();
        AnswerEdit->clear();
    }
    if (CheckButton) CheckButton->hide();
    Timer.stop();
    MissedCount = 0;
    // Resetting the clock and seconds here means a new game asked for during a study ends that
    // study.
    Game.Seconds = StudySeconds();
    if (TimeLabel) TimeLabel->SetText(SecondsToTimeStr(Game.Seconds));
    SetStartButtonEnabled(true);
    // Each move of the rows bar calls NewGame, which fixes the count here. StartGame and
    // RecordLine both read it.
    if (RowsBar) CurrentRows = RowCountOf(RowsBar->Position());
}

void TfrmMain::StartGame() {
    if (!RowsLabel || !Panel) return;
    // With nothing to hide the game cannot start; it stays ready for another try.
    if (Game.WordList.isEmpty()) {
        ShowMessage(HiddenWordsText::EmptyWordList);
        return;
    }
    if (StartLabel) StartLabel->hide();
    RowsLabel->show();
    if (TimeBar) TimeBar->setEnabled(false);
    if (RowsBar) RowsBar->setEnabled(false);
    Game.Seconds = StudySeconds();
    MissedCount = 0;
    SetStartButtonEnabled(false);

    const QFontMetrics metrics(RowsLabel->font());
    RowsLabel->SetText(QString());
    // Widths are pixel advances in the rows label's font, so the padding evens the rows as they
    // are drawn.
    Game.Build(CurrentRows, [&](const QString& row) { return metrics.horizontalAdvance(row); });

    QString text;
    for (const QString& row : Game.Rows)
        text += row + QStringLiteral("\r\n");
    RowsLabel->SetText(text);
    // One font line per row; the label sits centred vertically in the panel with a 5-pixel margin
    // at each side.
    const int height = metrics.height() * CurrentRows;
    AlignLayout::SetBounds(RowsLabel,
                           QRect(5, (Panel->height() - height) / 2, Panel->width() - 10, height));
    Timer.start();
}

void TfrmMain::TimerTimer() {
    const bool over = Game.Tick();
    if (TimeLabel) TimeLabel->SetText(SecondsToTimeStr(Game.SecondsShown()));
    if (!over) return;
    Timer.stop();
    if (RowsLabel) RowsLabel->hide();
    if (AnswerEdit) {
        AnswerEdit->show();
        AnswerEdit->setFocus();
    }
    if (CheckButton) CheckButton->show();
}

void TfrmMain::CheckWords() {
    // Asked early, the check ends the study time as well.
    Timer.stop();
    const QStringList typed = AnswerEdit ? AnswerEdit->toPlainText().split(u'\n') : QStringList();
    MissedCount = Game.CountMissed(typed);
    // The seconds are reset before the end dialog reads them, so its time text is the level's full
    // study time, not the time left.
    Game.Seconds = StudySeconds();
    ShowEndGame();
    // This runs only after the modal end dialog closes, and clears the answer box for the next
    // game.
    NewGame();
}

QString TfrmMain::EndGameTexts(TfrmEndGame& end) {
    end.TimeText = SecondsToTimeStr(Game.Seconds);
    end.ResultText = QString::number(MissedCount);
    return end.ResultText;
}

QString TfrmMain::RecordLine(const QString& name) const {
    // Fields are joined by "&&": name, study time, row count, missed words, date. The time and the
    // missed count come from the last EndGameTexts.
    return Format(QStringLiteral("%s&&%s&&%d&&%s&&%s"),
                  {name, EndDialog->TimeText, CurrentRows, EndDialog->ResultText, DateText()});
}

bool TfrmMain::GameCommand(const QString& name) {
    if (name != QLatin1String("pr_test")) return false;
    CheckWords();
    return true;
}

void TfrmMain::TimeLevelChange() {
    Game.Seconds = StudySeconds();
    if (TimeLabel) TimeLabel->SetText(SecondsToTimeStr(Game.Seconds));
}

void TfrmMain::RowsLevelChange() {
    ShowLevel();
    NewGame();
}
