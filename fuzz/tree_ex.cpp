// Check-box tree files: the input is a tree file on disk, loaded with check
// boxes on and off into a tree laid out at a real size, then searched,
// stepped through, checked and unchecked as the commands do.

#include "FuzzSupport.h"

#include "controls/skTreeViewEx.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("tree.txt"), Fuzz::Bytes(data, size));

    for (const bool boxes : {true, false}) {
        auto tree = std::make_unique<TSkTreeEx>();
        tree->resize(200, 150);
        tree->ShowCheckboxes = boxes;
        try {
            tree->LoadTreeFile(QStringLiteral("tree.txt"));
        } catch (const std::exception&) {
        }
        for (const auto& record : tree->Records())
            if (tree->FindItemByAction(record.Action) == nullptr) __builtin_trap();
        tree->setCurrentItem(tree->topLevelItem(0));
        for (int i = 0; i < 64; ++i) {
            tree->SelectedAction();
            tree->ToggleSelectedCheck();
            tree->SelectNext();
        }
        tree->SelectPrev();
        tree->CheckAll();
        if (tree->topLevelItemCount() > 0) tree->expandItem(tree->topLevelItem(0));
        tree->UncheckAll();
        tree->LoadTreeFile(QStringLiteral("tree.txt"));
    }
    return 0;
}
