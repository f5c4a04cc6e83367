// Thumbnail lists: the input is a strip's list file on disk
// ("thumbnail=target;hint" a line), loaded into a thumbnail strip with both
// arrows, whose page is then checked, walked from end to end and clicked.

#include "FuzzSupport.h"

#include "documents/html/HtmlTrial.h"
#include "documents/picture/skListImg.h"

#include <QTextBlock>
#include <QTextDocument>

#include <exception>
#include <memory>

namespace {

// Pictures in the page, and those of them that are links.
void CountPictures(const QTextDocument* document, int& pictures, int& linked) {
    pictures = linked = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const int n = it.fragment().length();
            pictures += n;
            if (format.isAnchor()) linked += n;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    // The harness finds slow pages itself: no trial refuses them first.
    THtmlTrialSettings noTrial;
    noTrial.On = false;
    SetHtmlTrialSettings(noTrial);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("list.txt"), Fuzz::Bytes(data, size));

    auto strip = std::make_unique<TListImg>();
    strip->resize(300, 70);
    strip->PrevImage = QStringLiteral("prev.gif");
    strip->NextImage = QStringLiteral("next.gif");
    strip->NextDisabledImage = QStringLiteral("next_off.gif");
    try {
        strip->LoadList(QStringLiteral("list.txt"));
    } catch (const std::exception&) {
    }
    const auto& items = strip->Items();
    // Lower case below the program folder, which keeps its own case.
    const auto below = [](const QString& path) {
        return path.startsWith(Fuzz::Folder()) ? path.mid(Fuzz::Folder().size()) : path;
    };
    for (const TListImg::TItem& item : items)
        if (below(item.Name) != below(item.Name).toLower() ||
            below(item.Value) != below(item.Value).toLower())
            Fuzz::Fail("names and thumbnails are lower case");

    // Every name reaches the page whole: each item is one picture, linked
    // unless it has no target (none is current yet), and the arrows are two
    // more, linked but for the next one at the last item.
    if (!items.isEmpty()) {
        int pictures = 0, linked = 0;
        CountPictures(strip->View()->document(), pictures, linked);
        qsizetype targets = 0;
        for (const TListImg::TItem& item : items)
            targets += item.Name.isEmpty() ? 0 : 1;
        if (pictures != items.size() + 2) Fuzz::Fail("one picture per item and arrow");
        const qsizetype arrows = strip->CurrentIndex() == items.size() - 1 ? 1 : 2;
        if (linked != targets + arrows) Fuzz::Fail("one link per target and active arrow");
    }

    RHelpAction next;
    for (qsizetype i = 0; i <= items.size(); ++i) {
        next.Command = QStringLiteral("next");
        strip->DoAction(next);
        if (strip->CurrentIndex() < 0 ||
            (!items.isEmpty() && strip->CurrentIndex() >= items.size()))
            Fuzz::Fail("the current item is one of the list");
    }
    for (const TListImg::TItem& item : items) {
        RHelpAction click;
        click.Command = item.Name;
        strip->DoAction(click);
        strip->HotSpotCovered(item.Name);
    }
    strip->HotSpotCovered(QString());
    next.Command = QStringLiteral("prev");
    strip->DoAction(next);

    strip.reset();
    Fuzz::EndInput();
    return 0;
}
