#include "documents/chart/skDiagram.h"

#include "archive/uLooseFiles.h"
#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "documents/skDocuments.h"
#include "engine/skTypes.h"
#include "platform/AlignLayout.h"
#include "platform/BoundedRead.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/SysUtils.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

TskDiagram::TskDiagram(QWidget* parent) : QWidget(parent) {
    resize(300, 200);
}

TskDiagram::~TskDiagram() {
    // Rows borrow the fonts: they go first.
    ClearRows();
}

void TskDiagram::ClearRows() {
    // First to last: each row is then the first of the chart's children, so
    // taking it out of the child list is no search.
    const QList<QPointer<TPoloska>> rows = std::exchange(m_rows, {});
    for (const QPointer<TPoloska>& row : rows)
        delete row.data();
    m_max = 0;
}

void TskDiagram::UpdateHeight() {
    const qint64 height = qint64(m_rows.size()) * m_rowHeight;
    AlignLayout::SetBounds(
        this, QRect(pos(), QSize(width(), int(std::clamp<qint64>(height, 0, QWIDGETSIZE_MAX)))));
}

void TskDiagram::LoadFromFile(const QString& name) {
    const QString full = MakeFullPath(name);
    const QString path = FindLooseFile(full);
    if (path.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file").arg(full));
    const TBoundedRead read = ReadBoundedFile(path, FileLimit);
    if (!read.Read())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, read.Error));
    LoadFromList(StringsFromBytes(read.Bytes));
}

void TskDiagram::LoadFromList(const QStringList& all) {
    hide();
    ClearRows();
    m_max = 0;

    if (all.size() > MaxRows)
        qWarning("diagram \"%s\": %lld lines, only the first %d are shown",
                 qUtf8Printable(EscapedForLog(objectName())), qlonglong(all.size()), MaxRows);
    const QStringList lines = all.mid(0, MaxRows);

    // A caption's value is that of the first line of that name, names
    // compared ignoring case; a line without "=" has the empty name.
    QHash<QString, double> firstValue;
    for (const QString& line : lines) {
        if (!HasName(line)) continue;
        const QString key = NameOf(line).toLower();
        if (!firstValue.contains(key)) firstValue.insert(key, ParseValue(ValueFromLine(line)));
    }
    const auto captionOf = [](const QString& line) {
        return HasName(line) ? NameOf(line) : QString();
    };
    double largest = 0;
    for (const QString& line : lines)
        largest = std::max(largest, firstValue.value(captionOf(line).toLower(), 0.0));
    SetMax(largest);
    for (const QString& line : lines) {
        const QString caption = captionOf(line);
        AddRow(caption, firstValue.value(caption.toLower(), 0.0));
    }

    UpdateHeight();
    show();
}

void TskDiagram::SetRowHeight(int height) {
    // A widget is never higher than Qt allows, and a row placed below
    // others must not reach past the int range.
    m_rowHeight = std::clamp(height, 0, QWIDGETSIZE_MAX);
    for (TPoloska* row : std::as_const(m_rows))
        if (row) row->resize(row->width(), m_rowHeight);
    StackRows();
    // Loaded rows and the chart keep agreeing: no row cut off, no gap left.
    if (!m_rows.isEmpty()) UpdateHeight();
}

void TskDiagram::SetMax(double maximum) {
    // Every row holds the maximum already: the same one again walks none of
    // them, or a chart of equal rows would walk them all once per row.
    if (!(maximum > m_max)) return;
    m_max = maximum;
    for (TPoloska* row : std::as_const(m_rows))
        if (row) row->Maximum = maximum;
}

void TskDiagram::AddRow(const QString& caption, double value) {
    SetMax(value);
    auto* row = new TPoloska(this);
    row->Color = RowColor;
    row->Maximum = m_max;
    row->SetValue(value);
    row->Caption = caption;
    row->BarColor = BarColor;
    row->StripColor = StripColor;
    row->CaptionFont = &CaptionFont;
    row->ValueFont = &ValueFont;
    row->StripHeight = StripHeight;
    row->Margin = Margin;
    // A row made here is as high as the chart counts it.
    const TPoloska* last = m_rows.isEmpty() ? nullptr : m_rows.last().data();
    const int top = last ? NextTop(last->y(), last->height()) : 0;
    row->setGeometry(0, top, width(), std::max(0, m_rowHeight));
    m_rows.append(row);
    // Under a hidden chart the row shows with it, polished with all the others
    // at once; a chart on view shows it now.
    if (isVisible()) row->show();
    row->UpdateLayout();
}

double TskDiagram::ParseValue(const QString& text) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

void TskDiagram::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StackRows();
}

void TskDiagram::StackRows() {
    // Stacked here rather than through the align layer, which lays out all
    // siblings on each change: a long chart stays linear to build.
    int top = 0;
    for (TPoloska* row : std::as_const(m_rows)) {
        if (!row) continue;
        row->setGeometry(0, top, width(), row->height());
        top = NextTop(top, row->height());
    }
}

int TskDiagram::NextTop(int top, int height) {
    return int(std::min<qint64>(qint64(top) + height, QWIDGETSIZE_MAX));
}

// --- engine ----------------------------------------------------------------------------

namespace {

using T = TskDiagram;

// The fonts are shared: rows that exist show the change too.
void RepaintRows(T& chart) {
    for (TPoloska* row : chart.Rows())
        if (row) row->update();
}

} // namespace

void RegisterDiagram() {
    TSkType type;
    type.Keyword = T::TypeKeyword;
    type.Create = SkTypes::Make<T>();
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"hint", SkKeys::Hint},
        {"max", SkTypes::Key<T>([](T& d, const QString& v) { d.SetMax(StrToInt(v)); })},
        {"height_line",
         SkTypes::Key<T>([](T& d, const QString& v) { d.SetRowHeight(StrToInt(v)); })},
        {"color_separat",
         SkTypes::Key<T>([](T& d, const QString& v) { d.StripColor = TextToColor(v); })},
        {"color_polosa",
         SkTypes::Key<T>([](T& d, const QString& v) { d.BarColor = TextToColor(v); })},
        {"font_caption", SkTypes::Key<T>([](T& d, const QString& v) {
             ApplyFontSpec(d.CaptionFont, v);
             RepaintRows(d);
         })},
        {"font_number", SkTypes::Key<T>([](T& d, const QString& v) {
             ApplyFontSpec(d.ValueFont, v);
             RepaintRows(d);
         })},
        {"margin", SkTypes::Key<T>([](T& d, const QString& v) { d.Margin = StrToInt(v); })},
        {"separate", SkTypes::Key<T>([](T& d, const QString& v) { d.StripHeight = StrToInt(v); })},
        {"load", SkTypes::Key<T>([](T& d, const QString& v) { d.LoadFromFile(v); })},
    };
    SkTypes::Register(std::move(type));
}
