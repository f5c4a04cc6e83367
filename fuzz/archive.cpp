// The archive: its directory and every entry through each typed loader. The
// input is the whole archive file.

#include "FuzzSupport.h"

#include "archive/gPack.h"
#include "archive/gPackLoaders.h"
#include "archive/uIniFiles.h"

#include <exception>

namespace {

// Runs one loader; an exception derived from std::exception ends only that attempt, while a crash
// or abort still reaches libFuzzer as a finding.
template <class F> void Try(F&& load) {
    try {
        load();
    } catch (const std::exception&) {
        // A loader's own error for bad content is an answer, not a finding.
    }
}

// Each loader gets its own Try, so one loader rejecting the entry does not keep the later loaders
// from reading it.
void LoadEveryWay(const QString& name) {
    Try([&] {
        TPack pack(name);
        QString text;
        ReadThemeText(pack.Bytes(), text);
    });
    Try([&] { LoadPackText(name); });
    Try([&] { LoadPackStrings(name); });
    Try([&] { LoadPackBitmap(name); });
    Try([&] { PackPictureFormat(name); });
    Try([&] { LoadPackPicture(name); });
    Try([&] { LoadPackGif(name); });
    Try([&] {
        TPakIniFile ini(name);
        for (const QString& section : ini.ReadSections())
            ini.ReadSectionValues(section);
    });
    Try([&] {
        QString theme;
        LoadPackTheme(name, theme);
    });
    // Each document kind is a separate attempt over the same entry.
    for (THtmlDocumentKind kind :
         {THtmlDocumentKind::Html, THtmlDocumentKind::PlainText, THtmlDocumentKind::Picture})
        Try([&] { LoadHtmlDocument(name, kind, QString()); });
    Try([&] { LoadLinkedStyleSheet(name, QString()); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = Fuzz::WriteFile(QStringLiteral("interface.dat"), Fuzz::Bytes(data, size));
    // A file that does not open, or has no directory, still closes the pack below.
    if (OpenPack(path) && DatPack.Items) {
        // The loop walks a copy, so loaders touching DatPack cannot disturb it.
        const QList<TData> items = *DatPack.Items;
        for (const TData& item : items)
            LoadEveryWay(item.Name);
    }
    // Closing here leaves no archive open for the next input's file.
    ClosePack();
    Fuzz::EndInput();
    return 0;
}
