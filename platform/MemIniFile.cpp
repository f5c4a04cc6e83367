/*
 * Parses INI lines into sections and answers lookups from them. SetStrings fills m_sections in
 * file order and m_index with the positions of each lower-cased section name. Every read goes
 * through Find, which takes the first section that matches without regard to case. The key is then
 * sought among that section's lines with IndexOfName and read with ValueFromLine.
 */
#include "platform/MemIniFile.h"

#include "platform/Strings.h"
#include "platform/SysUtils.h"

void TMemIniFile::SetStrings(const QStringList& lines) {
    // Clearing first makes a second call replace the contents rather than add to them.
    Clear();
    TSection* current = nullptr;
    for (const QString& raw : lines) {
        const QString s = Trim(raw);
        if (s.isEmpty() || s[0] == u';') continue;
        // The size test keeps a lone "[" from counting as a section header, since it both starts
        // and ends with the bracket; it is read as a key line instead.
        if (s.size() >= 2 && s.front() == u'[' && s.back() == u']') {
            m_sections.append({Trim(s.mid(1, s.size() - 2)), {}});
            // current is taken again after each append, because appending may move the list's
            // elements; only the newest section ever receives lines.
            current = &m_sections.back();
            // The index holds positions rather than pointers for the same reason.
            m_index[current->Name.toLower()].append(m_sections.size() - 1);
        } else if (current) {
            const qsizetype eq = s.indexOf(u'=');
            // "  Key = val " is stored as "Key=val"; a line without "=" is kept whole.
            current->Lines << (eq < 0 ? s : Trim(s.left(eq)) + u'=' + Trim(s.mid(eq + 1)));
        }
    }
}

const TMemIniFile::TSection* TMemIniFile::Find(const QString& section) const {
    const auto it = m_index.constFind(section.toLower());
    if (it == m_index.cend()) return nullptr;
    // The same test as AnsiSameText: lower-cased alike, and of one length.
    for (const qsizetype i : *it)
        if (m_sections[i].Name.size() == section.size()) return &m_sections[i];
    return nullptr;
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident,
                                const QString& def) const {
    const TSection* s = Find(section);
    if (!s) return def;
    const int i = IndexOfName(s->Lines, ident);
    return i < 0 ? def : ValueFromLine(s->Lines[i]);
}

int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
    // An empty default sends a missing key through StrToIntDef too, so a missing value and an
    // unreadable one both end in def.
    return StrToIntDef(ReadString(section, ident, QString()), def);
}

bool TMemIniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
    // Any nonzero integer reads as true; text such as "yes" is not a number and gives the default.
    return StrToIntDef(ReadString(section, ident, QString()), def ? 1 : 0) != 0;
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const {
    const TSection* s = Find(section);
    return s && IndexOfName(s->Lines, ident) >= 0;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList names;
    for (const TSection& s : m_sections)
        names << s.Name;
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const TSection* s = Find(section))
        for (const QString& line : s->Lines)
            if (HasName(line)) keys << NameOf(line);
    return keys;
}

QList<TMemIniFile::TKeyValue> TMemIniFile::ReadKeyValues(const QString& section) const {
    QList<TKeyValue> pairs;
    const TSection* s = Find(section);
    if (!s) return pairs;
    pairs.reserve(s->Lines.size());
    // Sections hold a handful of keys, where a walk back beats hashing; a
    // long one gets an index of the first pair of each lower-cased name.
    constexpr qsizetype WalkLimit = 32;
    QHash<QString, qsizetype> first;
    for (const QString& line : s->Lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        TKeyValue pair{line.left(eq), line.mid(eq + 1)};
        qsizetype same = -1;
        if (pairs.size() < WalkLimit) {
            for (qsizetype j = 0; j < pairs.size() && same < 0; ++j)
                if (AnsiSameText(pairs[j].Name, pair.Name)) same = j;
        } else {
            // Built once, at the 33rd pair, walking backward so that earlier pairs overwrite later
            // ones and each name maps to its first pair.
            if (first.isEmpty())
                for (qsizetype j = pairs.size() - 1; j >= 0; --j)
                    first.insert(pairs[j].Name.toLower(), j);
            const QString lower = pair.Name.toLower();
            const auto it = first.constFind(lower);
            if (it == first.cend())
                first.insert(lower, pairs.size());
            else if (pairs[*it].Name.size() == pair.Name.size())
                same = *it;
            else // lower-casing changed a length: ReadString's own search decides
                same = -2;
        }
        // Copying the first pair's value makes a repeated key report what ReadString gives it.
        if (same >= 0)
            pair.Value = pairs[same].Value;
        else if (same == -2)
            pair.Value = ValueFromLine(s->Lines[IndexOfName(s->Lines, pair.Name)]);
        pairs.append(pair);
    }
    return pairs;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const {
    const TSection* s = Find(section);
    return s ? s->Lines : QStringList();
}
