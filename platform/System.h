#pragma once
// The seam for what the system reports: special folders, drive types,
// printers and the desktop wallpaper.

#include <QString>
#include <QStringList>

// Shell folder identifiers the programs ask for.
enum : int { CSIDL_APPDATA = 26 };

// Drive types as the programs number them.
enum TDriveType : int { dtFixed = 0, dtCdRom = 1, dtRemovable = 2, dtNetwork = 3, dtRamDisk = 4 };

class TSystem {
public:
    virtual ~TSystem() = default;
    // Without a trailing separator; empty when the system cannot give it.
    virtual QString SpecialFolder(int csidl) = 0;
    // Type of the drive (file system) that holds path.
    virtual int DriveType(const QString& path) = 0;
    // The installed printers: the CUPS printers and the PDF file printer.
    virtual QStringList Printers() = 0;
    // Empty when there is no default printer.
    virtual QString DefaultPrinter() = 0;
    // Asks the desktop to show the picture as its wallpaper.
    virtual void ApplyWallpaper(const QString& file) = 0;

    static TSystem& Current();
    static TSystem* Install(TSystem* system);
};

// Name of Qt's PDF file printer in the printer list.
inline constexpr const char* PdfPrinterName = "PDF";
