// Tree files: the input is an indented tree file on disk, loaded into an
// indented tree beside a real icon, then walked: every node selected, stepped
// from, looked up by its action and counted; the history moved through; and
// a second load, after which no history entry may remain.

#include "FuzzSupport.h"

#include "controls/skTreeView.h"

#include <QBuffer>
#include <QImage>
#include <QTreeWidgetItemIterator>

#include <exception>
#include <memory>

namespace {

QByteArray IconBytes() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(3, 3, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    Fuzz::WriteFile(QStringLiteral("i.bmp"), IconBytes());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("tree.txt"), Fuzz::Bytes(data, size));

    auto tree = std::make_unique<TSkTree>();
    tree->resize(200, 150);
    tree->Action = QStringLiteral("go");
    try {
        tree->LoadTreeFile(QStringLiteral("tree.txt"));
    } catch (const std::exception&) {
        // A picture that does not decode ends the load.
    }
    for (const auto& record : tree->Records()) {
        if (!record->Node || record->Node->treeWidget() != tree.get())
            Fuzz::Fail("record without its node");
        if (!tree->FindNodeByAction(record->Action)) Fuzz::Fail("action not found");
    }
    int count = 0;
    for (QTreeWidgetItemIterator it(tree.get()); *it && count < 200; ++it, ++count) {
        tree->setCurrentItem(*it);
        if (tree->AbsoluteIndex(*it) != count) Fuzz::Fail("absolute index");
        tree->SelectedAction();
        tree->SelectNext();
        tree->SelectPrev();
    }
    tree->SetOpenBlock(true);
    tree->GoToHistory(1);
    tree->GoToHistory(tree->HistoryCount());
    for (int i = -1; i <= tree->HistoryCount(); ++i)
        tree->HistoryNode(i);
    tree->GoToAction(QStringLiteral("nothing has this"));

    try {
        tree->LoadTreeFile(QStringLiteral("tree.txt"));
    } catch (const std::exception&) {
    }
    if (tree->HistoryCount() != 0 || tree->HistoryNode(0)) Fuzz::Fail("history after a load");

    tree.reset();
    Fuzz::EndInput();
    return 0;
}
