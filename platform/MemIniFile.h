#pragma once
// A read-only INI file held in memory, with these rules:
// lines starting with ";" are comments; lines before the first section are
// ignored; sections and keys compare without regard to case and the first
// match wins, while duplicate sections and keys are kept in order; names and
// values are trimmed around "="; nothing is ever written back.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile {
public:
    struct TKeyValue {
        QString Name;
        QString Value;
    };

    struct TSection {
        QString Name;
        QStringList Lines; // "key=value" lines (and lines without "=") in file order
    };

    TMemIniFile() = default;
    explicit TMemIniFile(const QStringList& lines) { SetStrings(lines); }
    virtual ~TMemIniFile() = default;

    void SetStrings(const QStringList& lines);
    void Clear() {
        m_sections.clear();
        m_index.clear();
    }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Unreadable numbers give the default, never an error.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // Every section name, duplicates included, in file order.
    QStringList ReadSections() const;
    // Key names of the first section of that name.
    QStringList ReadSection(const QString& section) const;
    // The keys of ReadSection, each with the value ReadString gives it (that
    // of the first line of its name), read in one pass over the section.
    QList<TKeyValue> ReadKeyValues(const QString& section) const;
    // "key=value" lines of the first section of that name.
    QStringList ReadSectionValues(const QString& section) const;

    // All sections in file order, duplicates included.
    const QList<TSection>& Sections() const { return m_sections; }

private:
    const TSection* Find(const QString& section) const;

    QList<TSection> m_sections;
    // Lower-cased section name -> the sections of that name, in file order,
    // so a lookup costs the same in a file of thousands of sections.
    QHash<QString, QList<qsizetype>> m_index;
};
