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

TfrmMain::TfrmMain(QWidget* owner) : TGameFrame(QStringLiteral("records1.txt"), owner) {}

int TfrmMain::StudySeconds() const {
    return TimeBar ? TimeBar->Position() * 5 : 0;
}

void TfrmMain::SetUpGame() {
    TSkStract& engine = *MainEngine;
    Panel = GetPanel(engine, QStringLiteral("panel_pole"));
    TimeLabel = GetLabel(engine, QStringLiteral("label_time"));
    LevelLabel = GetLabel(engine, QStringLiteral("label_mes"));
    RowsLabel = GetLabel(engine, QStringLiteral("label_words"));
    StartLabel = GetLabel(engine, QStringLiteral("label_start"));
    if (RowsLabel) RowsLabel->setWordWrap(true);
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

    TimeBar = GetTrackBar(engine, QStringLiteral("tr_levelt"));
    RowsBar = GetTrackBar(engine, QStringLiteral("tr_level"));
    if (TimeBar) {
        TimeBar->SetPosition(2);
        TimeBar->setMinimum(1);
        TimeBar->setMaximum(6);
        connect(TimeBar, &QSlider::valueChanged, this,
                [this] { Guarded([this] { TimeLevelChange(); }); });
    }
    if (RowsBar) {
        RowsBar->setMinimum(1);
        RowsBar->setMaximum(5);
        connect(RowsBar, &QSlider::valueChanged, this,
                [this] { Guarded([this] { RowsLevelChange(); }); });
        RowsBar->SetPosition(IntValue(QStringLiteral("iNum_figur")));
    }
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
    Seconds = StudySeconds();
    if (TimeLabel) TimeLabel->SetText(SecondsToTimeStr(Seconds));
    SetStartButtonEnabled(true);
    if (RowsBar) CurrentRows = RowCountOf(RowsBar->Position());
}

void TfrmMain::StartGame() {
    // With nothing to hide the game cannot start; it stays ready for another try.
    if (Game.WordList.isEmpty()) {
        ShowMessage(HiddenWordsText::EmptyWordList);
        return;
    }
    if (!RowsLabel || !Panel) return;
    if (StartLabel) StartLabel->hide();
    RowsLabel->show();
    if (TimeBar) TimeBar->setEnabled(false);
    if (RowsBar) RowsBar->setEnabled(false);
    Seconds = StudySeconds();
    MissedCount = 0;
    SetStartButtonEnabled(false);

    const QFontMetrics metrics(RowsLabel->font());
    RowsLabel->SetText(QString());
    Game.Build(CurrentRows, [&](const QString& row) { return metrics.horizontalAdvance(row); });

    QString text;
    for (const QString& row : Game.Rows)
        text += row + QStringLiteral("\r\n");
    RowsLabel->SetText(text);
    const int height = metrics.height() * CurrentRows;
    AlignLayout::SetBounds(RowsLabel,
                           QRect(5, (Panel->height() - height) / 2, Panel->width() - 10, height));
    Timer.start();
}

void TfrmMain::TimerTimer() {
    --Seconds;
    if (TimeLabel) TimeLabel->SetText(SecondsToTimeStr(qMax(Seconds, 0)));
    if (Seconds > 0) return;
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
    Seconds = StudySeconds();
    ShowEndGame();
    NewGame();
}

void TfrmMain::ShowEndGame() {
    EndDialog->TimeText = SecondsToTimeStr(Seconds);
    EndDialog->ResultText = QString::number(MissedCount);
    EndDialog->ShowResult(EndDialog->ResultText);
}

QString TfrmMain::RecordLine(const QString& name) const {
    return Format(QStringLiteral("%s&&%s&&%d&&%s&&%s"),
                  {name, EndDialog->TimeText, CurrentRows, EndDialog->ResultText, DateText()});
}

bool TfrmMain::GameCommand(const QString& name) {
    if (name != QLatin1String("pr_test")) return false;
    CheckWords();
    return true;
}

void TfrmMain::TimeLevelChange() {
    Seconds = StudySeconds();
    if (TimeLabel) TimeLabel->SetText(SecondsToTimeStr(Seconds));
}

void TfrmMain::RowsLevelChange() {
    ShowLevel();
    NewGame();
}
