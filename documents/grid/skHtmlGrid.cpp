/*
 * Registers the "html_grid" type and ties each structure key to a field of the view or of its
 * TGridHtml; the key "line" sets the row count and "row" the column count. Create turns rendering
 * off, so a "load" key or a size key only changes the table while the section is read. AfterKeys
 * turns rendering on, and SetRenderEnabled(true) then renders once.
 */
#include "documents/grid/skHtmlGrid.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "documents/skDocuments.h"
#include "engine/skTypes.h"
#include "platform/SysUtils.h"

TskHtmlGrid::TskHtmlGrid(QWidget* parent) : TSkHtml(parent) {
    SetDefBackground(QColor(Qt::white));
}

TskHtmlGrid::~TskHtmlGrid() = default;

void TskHtmlGrid::Render() {
    // While off, keys and loads still change the table and settings; only the page is left as it
    // was.
    if (!m_renderEnabled) return;
    // A reference to the table's own list, rebuilt by each BuildHtml call.
    const QStringList& lines = m_table.BuildHtml();
    if (m_center)
        LoadCentered(lines.join(u'\n'), QStringLiteral("center"), m_origin);
    else
        LoadStrings(lines, m_origin);
}

void TskHtmlGrid::SetRenderEnabled(bool on) {
    m_renderEnabled = on;
    Render();
}

void TskHtmlGrid::LoadTable(TMemoryStream& stream, TValueOrigin origin) {
    m_table.LoadFromStream(stream);
    m_origin = origin;
    Render();
}

namespace {

using G = TskHtmlGrid;

// A whole-number key stored in a field of the table.
TKeySetter IntKey(int TGridHtml::*field) {
    // Pointer-to-member lets one helper serve every whole-number field of the table.
    return SkTypes::Key<G>([field](G& g, const QString& v) { g.Table().*field = StrToInt(v); });
}

TKeySetter TextKey(QString TGridHtml::*field) {
    return SkTypes::Key<G>([field](G& g, const QString& v) { g.Table().*field = v; });
}

} // namespace

void RegisterHtmlGrid() {
    TSkType type;
    type.Keyword = G::TypeKeyword;
    type.Create = SkTypes::Make<G>([](TSkStract&, G& grid) { grid.SetRenderEnabled(false); });
    // One render for the whole section, after its last key.
    type.AfterKeys =
        SkTypes::AfterKeys<G>([](TSkStract&, G& grid) { grid.SetRenderEnabled(true); });
    // Only its own keys: none of the page control's.
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"width_table", IntKey(&TGridHtml::TableWidth)},
        {"height_table", IntKey(&TGridHtml::TableHeight)},
        {"size_bordur", IntKey(&TGridHtml::CellSpacing)},
        {"width_one_row", IntKey(&TGridHtml::FirstColWidth)},
        {"width_row", IntKey(&TGridHtml::ColWidth)},
        {"color_bordur", TextKey(&TGridHtml::BorderColor)},
        {"color_even", TextKey(&TGridHtml::EvenColor)},
        {"color_noteven", TextKey(&TGridHtml::OddColor)},
        {"color_line", SkTypes::Key<G>([](G& g, const QString& v) {
             // The second argument passed to TextToBool differs per key: true here, false for
             // "center".
             g.Table().ColorByRow = TextToBool(v, true);
         })},
        {"center",
         SkTypes::Key<G>([](G& g, const QString& v) { g.SetCenter(TextToBool(v, false)); })},
        {"line",
         SkTypes::Key<G>([](G& g, const QString& v) { g.Table().SetRowCount(StrToInt(v)); })},
        {"row",
         SkTypes::Key<G>([](G& g, const QString& v) { g.Table().SetColCount(StrToInt(v)); })},
        {"font_name", SkTypes::Key<G>([](G& g, const QString& v) { g.SetDefFontName(v); })},
        {"font_size",
         SkTypes::Key<G>([](G& g, const QString& v) { g.SetDefFontSize(StrToInt(v)); })},
        {"load", SkTypes::Key<G>([](G& g, const QString& v) {
             // The key's value is the file name: it is read under the list-file limits, and
             // OriginOfFile records where the cells came from for the render.
             TPack pack(v, ReadLimits::ListFile);
             g.LoadTable(pack, OriginOfFile(v));
         })},
    };
    // The type is handed over by move and is not used again here.
    SkTypes::Register(std::move(type));
}
