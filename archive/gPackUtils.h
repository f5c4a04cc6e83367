#pragma once
// The low-level steps of the archive reader.

#include "archive/gPack.h"

#include <QIODevice>

#include <limits>

// The byte every scrambled entry is XORed with; the archive builder shares it.
inline constexpr quint8 PackScrambleByte = 0x5A;

// Reads the header and the directory of the open archive; the entries are
// read one by one from the directory's bytes (ReadDirEntry, in the unit).
void ReadPackDirectory();
// The entry's bytes, its first limit bytes at most.
void ExtractEntry(TMemoryStream& dest, int index,
                  qint64 limit = std::numeric_limits<qint64>::max());
void UnscrambleStream(TMemoryStream& dest, TMemoryStream& source);
void CopyStreamPart(QIODevice& source, TMemoryStream& dest, qint64 count);
