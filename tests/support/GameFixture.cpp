/*
 * Sets up and drives whole-game tests. TGameFolder copies the interface folder with any damage
 * applied, packs it into interface.dat in a temporary folder, points the program folder there,
 * fixes the date text and removes the records file; its destructor restores the date function and
 * the program folder. The driving helpers answer each modal window through a TRecordingDialogs
 * hook, and ShowEveryWindow records the structure file of each window in the order they show.
 */
#include "support/GameFixture.h"

#include "support/PlainTexts.h"

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "engine/skStructDialogs.h"
#include "games/hidden_words/uEndGame.h"
#include "games/hidden_words/uGameFrame.h"
#include "games/hidden_words/uRecords.h"
#include "platform/Dialogs.h"
#include "platform/Random.h"
#include "platform/Win1251.h"
#include "platform/testing/SeamDoubles.h"
#include "tools/packdat/PackWriter.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The interface folder copied into copy, with the damage done to it.
void CopyDamaged(const QString& source, const QString& copy, const QList<TDamage>& damage) {
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = copy + u'/' + QDir(source).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
    }
    for (const TDamage& d : damage) {
        QFile file(copy + u'/' + d.File);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << d.File.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // An empty From means the end of the text; otherwise the first occurrence. An ASSERT here
        // returns only from this helper, not from the test.
        const qsizetype at = d.From.isEmpty() ? text.size() : text.indexOf(d.From);
        ASSERT_GE(at, 0) << d.From.toStdString() << " in " << d.File.toStdString();
        // With an empty From the length is 0, so the replace is a pure insertion: for "ab" it puts
        // To at index 2.
        text.replace(at, d.From.size(), d.To);
        // The file is reopened with Truncate so that a shorter text leaves no old bytes behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
}

} // namespace

TGameFolder::TGameFolder(const QString& interfaceFolder, const QString& recordsFile,
                         const QList<TDamage>& damage)
    : m_recordsFile(recordsFile), m_dateText(TGameFrame::DateText) {
    RegisterSkControls();
    QString source = interfaceFolder;
    // Damage goes into a copy inside the temporary folder, so the given interface folder is never
    // changed.
    if (!damage.isEmpty()) {
        source = m_folder.filePath("interface");
        CopyDamaged(interfaceFolder, source, damage);
    }
    QString error;
    EXPECT_TRUE(PackFolder(source, m_folder.filePath("interface.dat"), &error))
        << error.toStdString();
    OverrideProgramFolder(m_folder.path());
    TGameFrame::DateText = [] { return QStringLiteral("12.12.2026"); };
    QFile::remove(RecordsFilePath(m_recordsFile));
}

TGameFolder::~TGameFolder() {
    TGameFrame::DateText = m_dateText;
    OverrideProgramFolder(QString());
}

QStringList TGameFolder::RecordLines() const {
    QFile file(RecordsFilePath(m_recordsFile));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The file is Windows-1251 with CRLF line ends; empty lines are dropped.
    return Win1251::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void PrintTo(const TDamage& damage, std::ostream* out) {
    *out << damage.File.toStdString() << ": \"" << damage.From.toStdString() << "\" -> \""
         << damage.To.toStdString() << '"';
}

// Each inner list is one start-up case with one change; "4OO" uses letter O, so the width no
// longer converts.
QList<QList<TDamage>> StartUpDamages(const QString& endWidth) {
    return {
        {{"struct_end.txt", endWidth, "width=4OO"}},
        {{"struct_main.txt", "", "\n[label_broken]\ntype=label\nmaster=panel_side\nheight=3x\n"}},
    };
}

std::string StartUpDamageName(const ::testing::TestParamInfo<QList<TDamage>>& info) {
    // value(0) gives an empty TDamage for an empty list, which then gets the BadMainWindow name.
    return info.param.value(0).File == QLatin1String("struct_end.txt") ? "BadEndDialog"
                                                                       : "BadMainWindow";
}

void TryEverything(TGameFrame& form, const QStringList& buttons, const QStringList& commands) {
    for (const QString& name : buttons)
        if (auto* button = form.findChild<QAbstractButton*>(name); button && !button->isHidden())
            QTest::mouseClick(button, Qt::LeftButton);
    for (const QString& command : commands) {
        RHelpAction action;
        action.Command = command;
        form.DoCommand(action);
    }
    for (int tick = 0; tick < 60; ++tick)
        form.TimerTimer();
}

std::function<int(QWidget*)> WriteNameAtTheEnd(const QString& name, QString* endLabel,
                                               std::function<void(QWidget*)> other,
                                               std::function<bool(QWidget*)> atEnd) {
    // Windows are told apart in order: the end dialog by type, the name dialog by its ed_name
    // child, anything else by other; mrCancel is returned in every case.
    return [name, endLabel, other, atEnd](QWidget* window) {
        if (auto* end = qobject_cast<TfrmEndGame*>(window)) {
            // The label is read before the write click.
            if (endLabel) *endLabel = Child<TSkLabel>(end, "label_time")->text();
            if (!atEnd || atEnd(end))
                QTest::mouseClick(Child<TSkButton>(end, "but_write"), Qt::LeftButton);
        } else if (auto* edit = Child<TSkEditBox>(window, "ed_name")) {
            edit->setText(name);
            QTest::mouseClick(Child<TSkButton>(window, "but_ok"), Qt::LeftButton);
        } else if (other) {
            other(window);
        }
        return mrCancel;
    };
}

void ExpectEveryWindowShowsItsTextsAsWritten(
    const QString& interface, const QString& records,
    const std::function<std::unique_ptr<TGameFrame>()>& make) {
    // marked is declared first, so it is removed only after the folder and the form that use the
    // copy.
    QTemporaryDir marked;
    const TGameFolder folder(MarkedUpCopy(interface, marked.path()), records);
    TRecordingDialogs dialogs;
    const std::unique_ptr<TGameFrame> form = make();
    form->FormCreate();
    form->show();
    const QStringList shown = ShowEveryWindow(
        *form, dialogs, [](QWidget* window) { EXPECT_TRUE(ReadsNoMarkup(window)); });
    // The expected order traces the calls below: main, end, then name from ShowEndGame; record,
    // then messageex for the question asked before deleting; message from ShowMessageBox;
    // messageex again from AskMessageBox.
    EXPECT_EQ(shown, QStringList({"struct_main.txt", "struct_end.txt", "struct_name.txt",
                                  "struct_record.txt", "struct_messageex.txt", "struct_message.txt",
                                  "struct_messageex.txt"}));
}

QStringList ShowEveryWindow(TGameFrame& form, TRecordingDialogs& dialogs,
                            const std::function<void(QWidget*)>& check) {
    QStringList shown;
    const auto see = [&](QWidget* window) {
        const auto* form = qobject_cast<TSkForm*>(window);
        // Forms report their structure file; any other window reports its object name.
        shown << (form ? form->StructFile : window->objectName());
        check(window);
    };
    see(&form);
    const auto writeName =
        WriteNameAtTheEnd(QStringLiteral("<b>Аня</b>"), nullptr, [&](QWidget* window) {
            // The records dialog: its result deleted after the question.
            auto* list = Child<QTreeWidget>(window, "lv_record");
            auto* remove = Child<QAbstractButton>(window, "but_del");
            if (list && remove && list->topLevelItemCount() > 0) {
                list->setCurrentItem(list->topLevelItem(0));
                QTest::mouseClick(remove, Qt::LeftButton);
            }
        });
    dialogs.OnModal = [&](QWidget* window) {
        see(window);
        return writeName(window);
    };
    form.ShowEndGame();
    form.MainEngine->ExecCommand(QStringLiteral("show_record"));
    ShowMessageBox(QStringLiteral("<b>Сообщение</b>"));
    AskMessageBox(QStringLiteral("<b>Вопрос</b>"));
    // The hook is cleared before returning, since it refers to locals of this function by
    // reference.
    dialogs.OnModal = nullptr;
    return shown;
}
