#include "support/GameFixture.h"

#include "archive/uUtils.h"
#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skEditBox.h"
#include "controls/skLabel.h"
#include "games/hidden_words/uEndGame.h"
#include "games/hidden_words/uGameFrame.h"
#include "games/hidden_words/uRecords.h"
#include "platform/Dialogs.h"
#include "platform/Random.h"
#include "platform/Win1251.h"
#include "tools/packdat/PackWriter.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

TScriptedRandom::TScriptedRandom(QList<int> numbers) : m_numbers(std::move(numbers)) {
    SetRandomScript([this](int n) {
        Asked << n;
        return m_numbers.isEmpty() ? 0 : m_numbers.takeFirst();
    });
}

TScriptedRandom::~TScriptedRandom() {
    SetRandomScript({});
}

TGameFolder::TGameFolder(const QString& interfaceFolder, const QString& recordsFile)
    : m_recordsFile(recordsFile), m_dateText(TGameFrame::DateText) {
    RegisterSkControls();
    QString error;
    EXPECT_TRUE(PackFolder(interfaceFolder, m_folder.filePath("interface.dat"), &error))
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
    return Win1251::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

std::function<int(QWidget*)> WriteNameAtTheEnd(const QString& name, QString* endLabel,
                                               std::function<void(QWidget*)> other,
                                               std::function<bool(QWidget*)> atEnd) {
    return [name, endLabel, other, atEnd](QWidget* window) {
        if (auto* end = qobject_cast<TfrmEndGame*>(window)) {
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
