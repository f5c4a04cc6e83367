#pragma once
// The low-level steps of the archive reader.

#include "archive/gPack.h"

#include <QIODevice>

// The byte every scrambled entry is XORed with; the archive builder shares it.
inline constexpr quint8 PackScrambleByte = 0x5A;

// Reads the header and the directory of the open archive; the entries are
// read one by one from the directory's bytes (ReadDirEntry, in the unit).
void ReadPackDirectory();
void ExtractEntry(TMemoryStream& dest, int index);
void UnscrambleStream(TMemoryStream& dest, TMemoryStream& source);
void CopyStreamPart(QIODevice& source, TMemoryStream& dest, qint64 count);
