#include "archive/uIniFiles.h"

#include "archive/gPack.h"
#include "platform/Strings.h"

// No file name of its own: nothing is ever written back.
TPakIniFile::TPakIniFile(const QString& fileName) {
    LoadFromPackFile(fileName);
}

void TPakIniFile::LoadFromPackFile(const QString& fileName) {
    const auto pack = OpenPackFile(fileName);
    LoadFromPack(*pack);
}

void TPakIniFile::LoadFromPack(TPack& pack) {
    SetStrings(StringsFromBytes(pack.Bytes()));
}
