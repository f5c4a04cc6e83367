/*
 * Hosts what the games share. FormCreate builds the main window and the end dialog, then hands
 * over to the game's SetUpGame and LastStartUpStep. DoCommand sends each window action first to
 * exit, then to the frame's table, then to the game's GameCommand. ShowRecords runs the records
 * dialog; its list is made in CreateControl and filled from the file, and its clear and delete
 * commands work on that same file. m_shownRecords keeps the lines the list was filled from, so a
 * delete can tell whether the file still matches.
 */
#include "games/hidden_words/uGameFrame.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skListView.h"
#include "controls/skTrackBar.h"
#include "engine/skCommand.h"
#include "engine/skCommandArgs.h"
#include "engine/skStructDialogs.h"
#include "engine/skUtils.h"
#include "games/hidden_words/uEndGame.h"
#include "games/hidden_words/uRecords.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Random.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QDate>
#include <QDir>
#include <QLocale>

std::function<QString()> TGameFrame::DateText = [] {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
};

// For example, 90061 seconds gives "25:01:01". Any negative count is raised to zero first and
// gives "00:00:00".
QString GameTimeText(int seconds) {
    if (seconds >= 0 && seconds < 86400) return SecondsToTimeStr(seconds);
    const qint64 s = qMax(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

TGameFrame::TGameFrame(const QString& recordsFile, QWidget* owner)
    : TSkForm(owner), RecordsPath(RecordsFilePath(recordsFile)) {
    Timer.setInterval(1000);
    QObject::connect(&Timer, &QTimer::timeout, this, [this] { Guarded([this] { TimerTimer(); }); });
}

TGameFrame::~TGameFrame() {
    // The clock stops before anything is torn down, so no tick reaches a game whose dialog and
    // engine are already gone.
    Timer.stop();
    EndDialog.reset();
    MainEngine.reset();
    ClosePack();
}

void TGameFrame::FormCreate() {
    // ResetCounters runs before the window exists, so it can touch only the game's counters and
    // flags, not its controls.
    if (SeedsRandom()) Randomize();
    ResetCounters();
    // The programs drop every exception that reaches them, without a word.
    SetExceptionHandler([](const std::exception&) {});
    Guarded(
        [this] {
            StartMainForm(
                *this, MainEngine, [this](RHelpAction& action) { DoCommand(action); },
                [this](QWidget* parent, const QString& name, const QStringList& values,
                       const QString& type) { CreateControl(parent, name, values, type); });
            // The end dialog comes after the main window. If building the window throws, EndDialog
            // stays null, which ShowEndGame checks for.
            EndDialog = std::make_unique<TfrmEndGame>(*this);
            SetUpGame();
            LastStartUpStep();
        },
        this);
}

QString TGameFrame::Value(const QString& key) const {
    return ValueOf(Constants, key);
}

int TGameFrame::IntValue(const QString& key) const {
    return StrToInt(Value(key));
}

void TGameFrame::DoCommand(RHelpAction& action) {
    if (!AcceptsCommands()) return;
    const std::optional<RCommand> found = HostCommand(action.Command);
    if (!found) return;
    const RCommand& command = *found;

    static const QList<std::pair<const char*, void (TGameFrame::*)()>> frameCommands = {
        {"new_game", &TGameFrame::NewGame},
        {"start_game", &TGameFrame::StartGame},
        {"showdlgendgame", &TGameFrame::ShowEndGame},
        {"show_record", &TGameFrame::ShowRecords},
        {"clear_report_all", &TGameFrame::ClearRecords},
        {"del_record", &TGameFrame::DeleteRecord},
    };
    // "pr_exit" is tested ahead of the table and of GameCommand, so no game can take it over.
    if (command.Name == QLatin1String("pr_exit")) {
        // An open records dialog would keep the program running on its own.
        if (RecordsEngine) RecordsEngine->Form()->close();
        close();
        return;
    }
    for (const auto& [keyword, run] : frameCommands) {
        if (command.Name == QLatin1String(keyword)) {
            (this->*run)();
            return;
        }
    }
    if (!GameCommand(command.Name)) ShowMessage(command.Name);
}

void TGameFrame::ShowEndGame() {
    if (!EndDialog) return;
    EndDialog->ShowResult(EndGameTexts(*EndDialog));
}

TSkTrackBar* TGameFrame::SetUpTrackBar(const QString& name, std::optional<int> position,
                                       int minimum, int maximum, std::function<void()> onChange) {
    TSkTrackBar* bar = MainEngine ? GetTrackBar(*MainEngine, name) : nullptr;
    if (!bar) return nullptr;
    if (position) bar->SetPosition(*position);
    bar->setMinimum(minimum);
    bar->setMaximum(maximum);
    connect(bar, &QSlider::valueChanged, this,
            [change = std::move(onChange)] { Guarded([&] { change(); }); });
    return bar;
}

void TGameFrame::CreateControl(QWidget* parent, const QString& name, const QStringList& values,
                               const QString& type) {
    Q_UNUSED(values);
    // The board games' board is tried first. Only when CreateBoard makes nothing is the name
    // checked against the records list.
    if (CreateBoard(parent, name, type)) return;
    if (name != QLatin1String("lv_record")) {
        ShowMessage(GameFrameText::UnknownControl + name);
        return;
    }
    // Met in the main window, with no records dialog open, "lv_record" is skipped without a
    // message.
    if (!RecordsEngine) return; // the records list lives only in the records dialog
    auto* list = new TSkListView(parent);
    list->setObjectName(name);
    list->show();
    list->LoadListFile(GameFrameText::CaptionRecord);
    RecordsEngine->SetProperty(list, name, true, type);
    RecordsList = list;
    LoadRecordsList();
}

void TGameFrame::LoadRecordsList() {
    // The kept lines are cleared first, so a vanished list or a missing file never leaves old
    // lines for DeleteRecord to compare against.
    m_shownRecords.clear();
    const TRecordsFile records(RecordsPath);
    if (!RecordsList) return;
    RecordsList->ClearAll(false);
    if (!records.Exists()) return;
    // A file that cannot be read leaves the list empty under the header
    // list's columns, and the dialog opens all the same.
    if (!records.Read(m_shownRecords)) {
        ShowMessage(RecordsText::CannotRead + QDir::toNativeSeparators(RecordsPath));
        return;
    }
    // The lines shown are the lines read: a delete compares against them.
    RecordsList->FillFromList(m_shownRecords);
}

void TGameFrame::ShowRecords() {
    ShowStructForm(
        GameFrameText::StructRecord, RecordsEngine,
        [this](RHelpAction& action) { DoCommand(action); },
        [this](QWidget* parent, const QString& name, const QStringList& values,
               const QString& type) { CreateControl(parent, name, values, type); },
        this);
    RecordsEngine = nullptr;
}

void TGameFrame::ClearRecords() {
    if (!RecordsList) return;
    if (AskMessageBox(Value(QStringLiteral("mesage_clr"))) != mrYes) return;
    // RecordsList is a QPointer and is tested again after the question, in case the list went away
    // while it was asked.
    if (RecordsList) RecordsList->ClearAll(false);
    // The whole file goes, header included. The next AddName then finds no file and writes a fresh
    // header.
    TRecordsFile(RecordsPath).Remove();
    m_shownRecords.clear();
}

void TGameFrame::DeleteRecord() {
    if (!RecordsList || !RecordsList->currentItem()) return;
    if (AskMessageBox(Value(QStringLiteral("mesage_del"))) != mrYes || !RecordsList) return;
    QTreeWidgetItem* item = RecordsList->currentItem();
    if (!item) return;
    // Only the line the list showed is deleted; when the file changed since
    // it was read, the list just shows the file again.
    const int line = RecordsList->indexOfTopLevelItem(item) + 1;
    // The row index runs one behind the lines read, so row 0 pairs with m_shownRecords[1]. A row
    // with no matching line deletes nothing, and the list is reloaded either way.
    if (line < m_shownRecords.size())
        TRecordsFile(RecordsPath).DeleteLine(line, m_shownRecords[line]);
    LoadRecordsList();
}
