#pragma once
// The table control of structure files (type "html_grid"): a page view that
// shows a table of texts, read from a table file or sized by its keys, as
// one HTML table, optionally centred in the page. The engine builds it with
// rendering off and switches rendering on after its keys, so a section
// renders the table once.

#include "documents/grid/uGridHtml.h"
#include "documents/html/skHTML.h"

class TMemoryStream;

class TskHtmlGrid : public TSkHtml {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"html_grid"};

    explicit TskHtmlGrid(QWidget* parent = nullptr);
    ~TskHtmlGrid() override;

    TGridHtml& Table() { return m_table; }
    const TGridHtml& Table() const { return m_table; }

    bool Center() const { return m_center; }
    void SetCenter(bool on) { m_center = on; }
    bool RenderEnabled() const { return m_renderEnabled; }

    // Shows the table's HTML, unless rendering is off.
    void Render();
    void SetRenderEnabled(bool on);
    // Reads a table file from the stream, then renders; origin says where
    // the stream was read from.
    void LoadTable(TMemoryStream& stream, TValueOrigin origin);

private:
    bool m_renderEnabled = true;
    // Where the table's cells came from: the structure's keys, or a file.
    TValueOrigin m_origin = TValueOrigin::Own;
    bool m_center = false;
    TGridHtml m_table;
};
