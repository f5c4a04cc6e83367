#pragma once
// Writes archives in the format the programs read. The programs themselves
// never write one: the build packs each program's interface/ folder, and the
// tests make their fixtures with it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TPackEntry {
    QString Name;     // written as given (Windows-1251); PackFolder lower-cases its keys
    QByteArray Bytes; // the plain content; written XORed when Flag is 1
    quint8 Flag = 0;  // 1 = scrambled, any other value = stored as is
};

// Writes the header, the data and the directory. False with a message in
// error when the file cannot be written or a name cannot be encoded.
bool WritePack(const QString& fileName, const QList<TPackEntry>& entries, QString* error);

// Packs every file under folder: key = path relative to folder, lower case,
// "\" as separator; text files converted from UTF-8 to Windows-1251.
bool PackFolder(const QString& folder, const QString& fileName, QString* error);
// The same over several folders into one archive; a key found in two of
// them is an error, not a silent choice.
bool PackFolders(const QStringList& folders, const QString& fileName, QString* error);

// Which entries the builder scrambles, and which it converts as text.
bool IsScrambledKey(const QString& key);
bool IsTextKey(const QString& key);
