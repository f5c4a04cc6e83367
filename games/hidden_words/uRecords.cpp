#include "games/hidden_words/uRecords.h"

#include "archive/uUtils.h"
#include "platform/Strings.h"
#include "platform/System.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString RecordsFilePath(const QString& fileName) {
    return AddSlash(GetSpecialFolder(CSIDL_APPDATA)) + QStringLiteral("Velmora/") + fileName;
}

QString CleanRecordField(const QString& field) {
    QString clean = field;
    for (QChar& c : clean)
        if (c.unicode() < 0x20) c = u' ';
    // Repeated until none is left: "&&&" must not give a new "&&".
    while (clean.contains(QLatin1String("&&")))
        clean.replace(QLatin1String("&&"), QLatin1String("& &"));
    while (clean.contains(QLatin1String("#:#")))
        clean.replace(QLatin1String("#:#"), QLatin1String("#: #"));
    return clean;
}

bool TRecordsFile::Exists() const {
    return QFileInfo(m_path).isFile();
}

bool TRecordsFile::Read(QStringList& lines) const {
    lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    lines = StringsFromBytes(file.readAll());
    return true;
}

bool TRecordsFile::Write(const QStringList& lines) const {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(Win1251::Encode(StringsText(lines)));
    return file.commit();
}

bool TRecordsFile::Append(const QString& record, const QStringList& header) const {
    QStringList lines;
    if (Exists()) {
        if (!Read(lines)) return false;
    } else {
        lines = header;
    }
    lines << record;
    return Write(lines);
}

bool TRecordsFile::DeleteLine(int index, const QString& expected) const {
    QStringList lines;
    if (!Read(lines) || index < 0 || index >= lines.size() || lines[index] != expected)
        return false;
    lines.removeAt(index);
    return Write(lines);
}

bool TRecordsFile::Remove() const {
    return !Exists() || QFile::remove(m_path);
}
