/*
 * Shows a grid table as a page: the keys of a structure section set the table's sizes, colours,
 * row and column counts and font, and each render turns the table's built lines into the page,
 * plain or centred in a full-size table. Rendering is off from creation until the section's last
 * key, so all the keys cost one render.
 */
#include "documents/skHtmlGrid.h"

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

// Returns at once while rendering is off; otherwise the whole page is replaced from the table each
// time.
void TskHtmlGrid::Render() {
    if (!m_renderEnabled) return;
    const QStringList& lines = m_table.BuildHtml();
    if (m_center)
        LoadCentered(lines.join(u'\n'), QStringLiteral("center"));
    else
        LoadStrings(lines);
}

// Turning it on renders at once; turning it off also calls Render, which then returns at its first
// line.
void TskHtmlGrid::SetRenderEnabled(bool on) {
    m_renderEnabled = on;
    Render();
}

void TskHtmlGrid::LoadTable(TMemoryStream& stream) {
    m_table.LoadFromStream(stream);
    Render();
}

namespace {

// A static_cast with no check: the widget must be a TskHtmlGrid, as this type's Create makes.
TskHtmlGrid* Grid(QWidget* control) {
    return static_cast<TskHtmlGrid*>(control);
}

// A whole-number key stored in a field of the table.
TKeySetter IntKey(int TGridHtml::*field) {
    return [field](TSkStract&, QWidget* c, const QString& v, const QString&) {
        Grid(c)->Table().*field = StrToInt(v);
    };
}

// Same for text keys: the value is stored as written.
TKeySetter TextKey(QString TGridHtml::*field) {
    return [field](TSkStract&, QWidget* c, const QString& v, const QString&) {
        Grid(c)->Table().*field = v;
    };
}

} // namespace

void RegisterHtmlGrid() {
    TSkType type;
    type.Keyword = TskHtmlGrid::TypeKeyword;
    type.Create = [](TSkStract&, QWidget* parent, const QString& name) -> QWidget* {
        auto* grid = new TskHtmlGrid(parent);
        grid->setObjectName(name);
        // The keys that follow change the table without rendering it; AfterKeys turns rendering
        // on.
        grid->SetRenderEnabled(false);
        return grid;
    };
    // One render for the whole section, after its last key.
    type.AfterKeys = [](TSkStract&, QWidget* c) { Grid(c)->SetRenderEnabled(true); };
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
        {"color_line", [](TSkStract&, QWidget* c, const QString& v,
                          const QString&) { Grid(c)->Table().ColorByRow = TextToBool(v, true); }},
        {"center", [](TSkStract&, QWidget* c, const QString& v,
                      const QString&) { Grid(c)->SetCenter(TextToBool(v, false)); }},
        {"line", [](TSkStract&, QWidget* c, const QString& v,
                    const QString&) { Grid(c)->Table().SetRowCount(StrToInt(v)); }},
        {"row", [](TSkStract&, QWidget* c, const QString& v,
                   const QString&) { Grid(c)->Table().SetColCount(StrToInt(v)); }},
        {"font_name", [](TSkStract&, QWidget* c, const QString& v,
                         const QString&) { Grid(c)->SetDefFontName(v); }},
        {"font_size", [](TSkStract&, QWidget* c, const QString& v,
                         const QString&) { Grid(c)->SetDefFontSize(StrToInt(v)); }},
        {"load",
         [](TSkStract&, QWidget* c, const QString& v, const QString&) {
             // The value names what the pack reads. While the section's keys run, rendering is
             // off, so this only fills the table and AfterKeys shows it.
             TPack pack(v);
             Grid(c)->LoadTable(pack);
         }},
    };
    SkTypes::Register(std::move(type));
}
