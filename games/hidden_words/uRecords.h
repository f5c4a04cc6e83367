#pragma once
// The records file of a game: Windows-1251 text, every line ending in CR LF;
// the header lines first, then one "&&"-separated line per result. Every
// game uses this one unit.

#include <QString>
#include <QStringList>

// What the player is told when the records file fails; the path follows.
namespace RecordsText {
inline const QString CannotRead = QStringLiteral("Не удалось прочитать файл рекордов: ");
inline const QString CannotWrite = QStringLiteral("Не удалось записать файл рекордов: ");
} // namespace RecordsText

// The records file of a game under the application-data folder, e.g.
// "records1.txt" -> ~/.local/share/Velmora/records1.txt.
QString RecordsFilePath(const QString& fileName);

// A field as it may be written: "&&" and "#:#" broken up, a last "&" kept
// apart from the separator after it, and control characters turned into
// blanks, so that one field never shifts the columns.
QString CleanRecordField(const QString& field);

class TRecordsFile {
public:
    explicit TRecordsFile(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }
    // Whether anything is at the path: a folder there is a file that
    // cannot be read, never one to make anew.
    bool Exists() const;
    // False when the file exists but cannot be read (lines then empty).
    bool Read(QStringList& lines) const;
    // Replaces the file as a whole, or not at all: a crash, a full disk or a
    // text that Windows-1251 cannot hold leaves the old file and gives false.
    // A success also removes the temporary copies that killed writes left.
    bool Write(const QStringList& lines) const;
    // Appends one record; a file that does not exist yet starts with the
    // header lines. A file that exists but cannot be read is left alone.
    bool Append(const QString& record, const QStringList& header) const;
    // Deletes record line index (1 = the first record after one header
    // line) only when it still reads expected; false otherwise.
    bool DeleteLine(int index, const QString& expected) const;
    bool Remove() const;

private:
    void RemoveLeftovers() const;

    QString m_path;
};
