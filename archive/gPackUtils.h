#pragma once
// The low-level steps of the archive reader.

#include "archive/gPack.h"

#include <QIODevice>

// The byte every scrambled entry is XORed with; the archive builder shares it.
inline constexpr quint8 PackScrambleByte = 0x5A;

void ReadPackDirectory();
// True when the position after the entry has reached the end of the file.
bool ReadDirEntry(TData& entry);
void ExtractEntry(TMemoryStream& dest, int index);
void UnscrambleStream(TMemoryStream& dest, TMemoryStream& source);
void CopyStreamPart(QIODevice& source, TMemoryStream& dest, qint64 count);
