#pragma once
// The bar chart of structure files (type "diagram"): one row per line of a
// chart file on disk ("caption=value"), stacked from the top, every bar a
// share of one common maximum. The chart owns its rows and the two fonts
// they all draw with.

#include "documents/chart/uPoloska.h"
#include "platform/BoundedRead.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class TskDiagram : public QWidget {
    Q_OBJECT

public:
    static constexpr QLatin1String TypeKeyword{"diagram"};
    // Rows a load makes at most: each row is a widget, and past this a chart
    // is no longer read by anyone while its window takes seconds to come up.
    // The lines after it are left out, with a line in the log.
    static constexpr int MaxRows = 10000;
    // A chart file is read no further: 200 bytes for each row shown, while
    // a row is a caption and a number.
    static constexpr TReadLimit FileLimit{2 << 20, TPastLimit::CutAtLine, "diagram"};

    explicit TskDiagram(QWidget* parent = nullptr);
    ~TskDiagram() override;

    // Shared by every row, also rows that exist already.
    TFont CaptionFont = DefaultChartFont();
    TFont ValueFont = DefaultChartFont();
    // Given to each row as it is made.
    TColor RowColor = 0x808080;
    TColor BarColor = clRed;
    TColor StripColor = 0xC0C0C0;
    int StripHeight = 2;
    int Margin = 2;

    // Frees every row in one pass; the maximum goes back to 0.
    void ClearRows();
    // Height := rows x row height.
    void UpdateHeight();
    // Reads the file (the program folder, then ignoring case; Windows-1251)
    // in place of all rows. A file that is missing or unreadable raises
    // EFOpenError or EReadError.
    void LoadFromFile(const QString& name);
    // The first MaxRows lines, as if the file held no more.
    void LoadFromList(const QStringList& lines);
    // Every row takes the height, and after a load so does the chart.
    void SetRowHeight(int height);
    int RowHeight() const { return m_rowHeight; }
    // Raises the maximum of the chart and of every row; a smaller one is
    // ignored. The rows take it at their next layout.
    void SetMax(double maximum);
    double Max() const { return m_max; }
    void AddRow(const QString& caption, double value);

    const QList<QPointer<TPoloska>>& Rows() const { return m_rows; }

    // A chart value: a number in the system's form; anything else, and any
    // value that is not finite, counts as 0.
    static double ParseValue(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rows stacked from the top, full width, each its own height.
    void StackRows();
    // The top of a row below one at top with that height, held within what
    // a widget's place can be.
    static int NextTop(int top, int height);

    int m_rowHeight = 20;
    double m_max = 0;
    QList<QPointer<TPoloska>> m_rows;
};
