/*
 * Gives the system seam its Linux answers and holds the slot through which callers reach the
 * current one. TLinuxSystem asks Qt for each answer: standard paths for folders, storage info for
 * drive types and printer info for printers. It starts a detached gsettings run for the wallpaper.
 * g_system starts out holding g_linuxSystem. Current and Install only hand the call on to that
 * slot, and the test doubles keep what Install returns so they can put it back later.
 */
#include "platform/System.h"

#include "platform/Seam.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

namespace {

// File systems of optical discs count as CD-ROM drives.
const struct {
    const char* FileSystem;
    int Type;
} g_driveTypes[] = {
    {"iso9660", dtCdRom}, {"udf", dtCdRom},    {"tmpfs", dtRamDisk}, {"ramfs", dtRamDisk},
    {"nfs", dtNetwork},   {"nfs4", dtNetwork}, {"cifs", dtNetwork},  {"smbfs", dtNetwork},
    {"sshfs", dtNetwork}, {"vfat", dtFixed},
};

class TLinuxSystem : public TSystem {
public:
    QString SpecialFolder(int csidl) override {
        // Only the application-data identifier has an answer; any other identifier gives an empty
        // string.
        if (csidl != CSIDL_APPDATA) return {};
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }

    int DriveType(const QString& path) override {
        const QStorageInfo storage(path);
        if (!storage.isValid()) return dtFixed;
        // Lower-cased for an exact match against the table: "ISO9660" finds dtCdRom, while a type
        // not listed, such as "ext4", falls through to dtFixed.
        const QByteArray fs = storage.fileSystemType().toLower();
        for (const auto& d : g_driveTypes)
            if (fs == d.FileSystem) return d.Type;
        return dtFixed;
    }

    QStringList Printers() override {
        // The PDF file printer is always there, so preview and printing to a
        // file work on a machine without printers.
        QStringList names = QPrinterInfo::availablePrinterNames();
        names << QString::fromLatin1(PdfPrinterName);
        return names;
    }

    QString DefaultPrinter() override {
        const QString name = QPrinterInfo::defaultPrinterName();
        // With no system default the PDF printer stands in, so this never returns an empty name.
        return name.isEmpty() ? QString::fromLatin1(PdfPrinterName) : name;
    }

    void ApplyWallpaper(const QString& file) override {
        const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (gsettings.isEmpty()) return;
        const QString uri = QUrl::fromLocalFile(file).toString();
        // Both the light and the dark key are set, each by its own detached run whose outcome is
        // not checked.
        for (const char* key : {"picture-uri", "picture-uri-dark"})
            QProcess::startDetached(gsettings, {QStringLiteral("set"),
                                                QStringLiteral("org.gnome.desktop.background"),
                                                QString::fromLatin1(key), uri});
    }
};

TLinuxSystem g_linuxSystem;
TSeamSlot<TSystem> g_system(g_linuxSystem);

} // namespace

TSystem& TSystem::Current() {
    return g_system.Current();
}

TSystem* TSystem::Install(TSystem* system) {
    return g_system.Install(system);
}
