// List files: the input is a list file on disk, loaded into a list box
// (captions and hidden values), a combo box (captions and values) and a
// records table (header with column widths, rows with hidden data), all laid
// out at a real size.

#include "FuzzSupport.h"

#include "controls/skComboBox.h"
#include "controls/skListBox.h"
#include "controls/skListView.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("list.txt"), Fuzz::Bytes(data, size));

    auto box = std::make_unique<TSkListBox>();
    box->resize(200, 150);
    try {
        box->LoadListFile(QStringLiteral("list.txt"));
    } catch (const std::exception&) {
    }
    for (int i = -1; i <= box->count(); ++i)
        box->ValueAt(i);

    auto combo = std::make_unique<TSkComboBox>();
    combo->resize(200, 25);
    try {
        combo->LoadListFile(QStringLiteral("list.txt"));
    } catch (const std::exception&) {
    }
    for (int i = -1; i <= combo->count(); ++i) {
        combo->setCurrentIndex(i);
        combo->SelectedValue();
    }
    ComboSetReadOnly(combo.get(), true);
    combo->SelectedValue();

    auto view = std::make_unique<TSkListView>();
    view->resize(300, 200);
    try {
        view->LoadListFile(QStringLiteral("list.txt"));
    } catch (const std::exception&) {
        // A bad column width is the table's documented error.
    }
    view->FitLastColumn();
    const int rows = static_cast<int>(view->RowRecords().size());
    for (int i = -1; i <= rows; ++i)
        view->RowData(i);
    view->ClearAll(true);

    box.reset();
    combo.reset();
    view.reset();
    Fuzz::EndInput();
    return 0;
}
