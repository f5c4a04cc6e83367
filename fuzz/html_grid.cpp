// Table files: the input is a table file on disk, loaded into an html_grid
// control (which renders it as a page) and into a bare table model that is
// then resized, cleared and written out again.

#include "FuzzSupport.h"

#include "archive/gPack.h"
#include "documents/grid/skHtmlGrid.h"
#include "documents/grid/uGridHtml.h"
#include "documents/html/HtmlTrial.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Fuzz::Initialize(argc, argv);
    // The harness finds slow pages itself: no trial refuses them first.
    THtmlTrialSettings noTrial;
    noTrial.On = false;
    SetHtmlTrialSettings(noTrial);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::WriteFile(QStringLiteral("table.txt"), Fuzz::Bytes(data, size));

    auto grid = std::make_unique<TskHtmlGrid>();
    grid->resize(300, 200);
    try {
        TPack pack(QStringLiteral("table.txt"));
        grid->LoadTable(pack, TValueOrigin::Outside);
    } catch (const std::exception&) {
        // A header that is not a number, or a size no page shows.
    }
    TGridHtml& table = grid->Table();
    const qsizetype cells = qsizetype(table.RowCount()) * table.ColCount();
    const QStringList& html = table.BuildHtml();
    if (cells > 0 && html.size() != 2 + table.RowCount() * 2 + cells)
        Fuzz::Fail("the HTML has one line per tag and per cell");
    if (cells == 0 && !html.isEmpty()) Fuzz::Fail("an empty table writes nothing");

    // Rows without cells, then fewer columns and rows, and a centred render.
    try {
        table.SetRowCount(table.RowCount() + 2);
        table.BuildHtml();
        table.SetColCount(table.ColCount() / 2);
        table.SetRowCount(table.RowCount() / 2);
        table.ClearCells();
        grid->SetCenter(true);
        grid->Render();
    } catch (const std::exception&) {
    }

    grid.reset();
    Fuzz::EndInput();
    return 0;
}
