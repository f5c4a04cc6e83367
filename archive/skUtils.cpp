#include "archive/skUtils.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"

#include <QFileInfo>

namespace {

bool IsDiskFile(const QString& name) {
    return QFileInfo(NativePath(name)).isFile();
}

} // namespace

bool PackFileExists(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    if (IsAbsoluteName(fileName)) {
        if (IsDiskFile(fileName)) return true;
        const QString cut = CutBaseFolder(fileName, DatPack.BaseDir);
        return !IsAbsoluteName(cut) && FindPackEntry(cut) >= 0;
    }
    // A relative name is the archive key as written: a leading "\" stays in
    // it, while the disk test drops it and looks in the program folder only.
    return FindPackEntry(fileName) >= 0 || IsDiskFile(MakeFullPath(fileName));
}

QString CutProgramFolder(const QString& path) {
    return CutBaseFolder(path, GetProgramFolder());
}
