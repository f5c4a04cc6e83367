#include "games/hidden_words/uRecords.h"

#include "archive/uUtils.h"
#include "platform/Strings.h"
#include "platform/System.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
    // The separator that follows the field would join a last "&" ("a&" +
    // "&&" reads as "a", "&...").
    if (clean.endsWith(u'&')) clean += u' ';
    return clean;
}

bool TRecordsFile::Exists() const {
    return QFileInfo::exists(m_path);
}

bool TRecordsFile::Read(QStringList& lines) const {
    lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    lines = StringsFromBytes(bytes);
    return true;
}

bool TRecordsFile::Write(const QStringList& lines) const {
    // A text the code page cannot hold would come back as other characters.
    bool encoded = false;
    const QByteArray bytes = Win1251::Encode(StringsText(lines), &encoded);
    if (!encoded) return false;

    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    QSaveFile file(m_path);
    // Unbuffered, so that a disk that fills up shows in the write itself.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    RemoveLeftovers();
    return true;
}

void TRecordsFile::RemoveLeftovers() const {
    // The temporary copies ("records1.txt.Ab3xYz") that a write killed
    // half-way left beside the file.
    const QFileInfo info(m_path);
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    QDir dir = info.absoluteDir();
    const QStringList candidates =
        dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : candidates)
        if (leftover.match(name).hasMatch()) dir.remove(name);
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
