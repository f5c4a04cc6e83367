#pragma once
// The read-only INI file of the structure files, read through the archive.

#include "platform/MemIniFile.h"

class TPack;

class TPakIniFile : public TMemIniFile {
public:
    explicit TPakIniFile(const QString& fileName);
    void LoadFromPackFile(const QString& fileName);
    void LoadFromPack(TPack& pack);
};
