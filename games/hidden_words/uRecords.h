#pragma once
// The records file of a game: Windows-1251 text, every line ending in CR LF;
// the header lines first, then one "&&"-separated line per result. Every
// game uses this one unit.

#include <QString>
#include <QStringList>

// The records file of a game under the application-data folder, e.g.
// "records1.txt" -> ~/.local/share/Velmora/records1.txt.
QString RecordsFilePath(const QString& fileName);

// A field as it may be written: "&&" and "#:#" broken up and control
// characters turned into blanks, so that one field never shifts the columns.
QString CleanRecordField(const QString& field);

class TRecordsFile {
public:
    explicit TRecordsFile(QString path) : m_path(std::move(path)) {}

    const QString& Path() const { return m_path; }
    bool Exists() const;
    // False when the file exists but cannot be read (lines then empty).
    bool Read(QStringList& lines) const;
    // Replaces the file as a whole: a crash while writing leaves the old one.
    bool Write(const QStringList& lines) const;
    // Appends one record; a file that does not exist yet starts with the
    // header lines. A file that exists but cannot be read is left alone.
    bool Append(const QString& record, const QStringList& header) const;
    // Deletes record line index (1 = the first record after one header
    // line) only when it still reads expected; false otherwise.
    bool DeleteLine(int index, const QString& expected) const;
    bool Remove() const;

private:
    QString m_path;
};
