#include "documents/html/HtmlBounds.h"

#include "documents/html/bounds/AttributeBound.h"
#include "documents/html/bounds/FontFamilyBound.h"
#include "documents/html/bounds/OpenElementBound.h"
#include "documents/html/bounds/PageModel.h"
#include "documents/html/bounds/PictureBound.h"
#include "documents/html/bounds/RunBound.h"
#include "documents/html/bounds/StyleBound.h"
#include "documents/html/bounds/TableBound.h"
#include "documents/html/bounds/TagWalk.h"

#include <QStringView>

#include <algorithm>

namespace {

using namespace Bounds;

// Characters of text Qt lays out again in a nested table at the cost of an
// element.
constexpr double CharactersAnElement = 32;

// The scan of a page: one walk of its tags, each bound told what it
// needs, and the edits they make applied once at the end.
class TPageScan final : public TTagVisitor {
public:
    explicit TPageScan(const QString& html) : m_html(html) {}

    QString Bound() {
        WalkTags(m_html, *this);
        m_open.CloseAll();
        m_tables.Finish();
        m_style.Finish();
        Report();
        if (m_edits.isEmpty()) return m_html;
        std::stable_sort(m_edits.begin(), m_edits.end(),
                         [](const TEdit& a, const TEdit& b) { return a.From < b.From; });
        QString out;
        out.reserve(m_html.size());
        qsizetype copied = 0;
        for (const TEdit& edit : m_edits) {
            // A tag inside a style rule left out goes with it; what is put
            // in where a cut ends stays.
            if (edit.To < copied || (edit.To == copied && edit.From < edit.To)) continue;
            const qsizetype from = std::max(edit.From, copied);
            out += QStringView(m_html).mid(copied, from - copied);
            out += edit.Text;
            copied = edit.To;
        }
        out += QStringView(m_html).mid(copied);
        return out;
    }

private:
    void Text(qsizetype from, qsizetype to) override {
        if (m_style.SheetOpen()) {
            m_style.SheetText(from, to);
            return;
        }
        if (from >= to) return;
        m_runs.Text(from, to, m_open.NoBreak());
        m_tables.Content(double(to - from) / CharactersAnElement);
    }

    void Tag(const TTagText& tag) override {
        QList<TEdit> cuts; // its class list, values and font families cut
        TWeights weight{1, 1, 1};
        TCellSpans spans;
        for (const TAttribute& attribute : tag.Attributes) {
            if (attribute.Name == QLatin1String("face") && tag.Name == QLatin1String("font"))
                m_fonts.Face(attribute, cuts);
            if (attribute.Name == QLatin1String("style")) m_fonts.Style(attribute, cuts);
            const auto [from, keep] = m_attributes.Attribute(attribute, cuts, weight);
            TTableBound::Attribute(m_html, attribute, from, keep, spans);
        }
        bool opensStyle = false;
        if (!(tag.Close ? CloseTag(tag) : OpenTag(tag, weight, spans, opensStyle))) {
            m_edits.append({tag.Start, tag.End, QString()});
            return;
        }
        m_edits.append(cuts);
        m_style.Tag(tag, opensStyle);
    }

    // A table, a part of one or a block starts a new paragraph.
    static bool StartsParagraph(TTag kind) {
        return kind == TTag::Table || kind == TTag::Row || kind == TTag::Cell ||
               kind == TTag::Caption || kind == TTag::Block;
    }

    // Whether the opening reaches Qt.
    bool OpenTag(const TTagText& tag, const TWeights& weight, const TCellSpans& spans,
                 bool& opensStyle) {
        static const TElement& div = ElementOf(QStringLiteral("div"));
        const TElement& element = ElementOf(tag.Name);
        if (element.Tag == TTag::Image && !m_pictures.Admit()) return false;
        if (StartsParagraph(element.Tag)) m_pictures.BlockEnds();
        bool flatten = m_tables.Written(element.Tag, tag, spans);
        // The tables as Qt builds them, with those it adds around cells and
        // rows written outside one.
        TOpenElements::TPlace place = m_open.Place(flatten ? div : element);
        if (!flatten && m_tables.TooDeep(place.Tables)) {
            flatten = true;
            place = m_open.Place(div);
        }
        const TElement& shown = flatten ? div : element;
        const bool stays = !tag.Name.isEmpty() && !tag.SelfClosed && !shown.Childless;
        if (!m_openBound.AdmitOpening(place, stays, tag.Name)) return false;
        m_open.Enter(place, tag.Name, flatten ? QStringLiteral("div") : tag.Name, shown, stays,
                     weight);
        m_tables.Content(1);
        // A block or a line break ends the line, and with it a run of text.
        if (shown.Block || element.Tag != TTag::Other || tag.Name == QLatin1String("br"))
            m_runs.LineEnds();
        if (flatten) m_edits.append({tag.NameStart, tag.NameEnd, QStringLiteral("div")});
        opensStyle = stays && tag.Name == QLatin1String("style");
        return true;
    }

    // Whether the close reaches Qt.
    bool CloseTag(const TTagText& tag) {
        const TElement& element = ElementOf(tag.Name);
        if (StartsParagraph(element.Tag)) m_pictures.BlockEnds();
        bool flatten = m_tables.Written(element.Tag, tag, {});
        if (tag.Name.isEmpty()) return true;
        if (!m_openBound.AdmitClose(tag.Name)) return false;
        // A name cut short matches nothing that Qt could close.
        if (tag.Name.size() >= TagNameKept) return true;
        const int written = m_open.FindWritten(tag.Name);
        if (written >= 0 && m_open.NameAt(written) != tag.Name) flatten = true;
        m_open.Close(flatten ? QStringLiteral("div") : tag.Name);
        if (flatten) m_edits.append({tag.NameStart, tag.NameEnd, QStringLiteral("div")});
        return true;
    }

    void Report() const {
        m_tables.Report();
        m_openBound.Report();
        m_pictures.Report();
        m_attributes.Report();
        m_style.Report();
        m_fonts.Report();
        m_runs.Report();
    }

    const QString& m_html;
    QList<TEdit> m_edits;
    TPageShape m_page;
    TOpenElements m_open{m_page};
    TOpenElementBound m_openBound;
    TPictureBound m_pictures;
    TTableBound m_tables{m_edits};
    TAttributeBound m_attributes{m_html};
    TFontFamilyBound m_fonts{m_html};
    TRunBound m_runs{m_html, m_edits};
    TStyleBound m_style{m_html, m_page, m_edits};
};

// The links of a page to style sheets, from the same walk.
class TStyleLinks final : public TTagVisitor {
public:
    explicit TStyleLinks(const QString& html) : m_html(html) {}

    QList<THtmlStyleLink> Links;

private:
    void Text(qsizetype, qsizetype) override {}

    void Tag(const TTagText& tag) override {
        if (tag.Close || tag.Name != QLatin1String("link")) return;
        QString rel, href;
        for (const TAttribute& attribute : tag.Attributes) {
            if (attribute.Name == QLatin1String("rel"))
                rel = AttributeValue(m_html, attribute.From, attribute.To, true);
            else if (attribute.Name == QLatin1String("href"))
                href = AttributeValue(m_html, attribute.From, attribute.To, true);
        }
        if (rel.compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) != 0 || href.isEmpty())
            return;
        Links.append({tag.Start, tag.End, href});
    }

    const QString& m_html;
};

} // namespace

QString BoundHtml(const QString& html) {
    return TPageScan(html).Bound();
}

QList<THtmlStyleLink> StyleSheetLinks(const QString& html) {
    TStyleLinks links(html);
    WalkTags(html, links);
    return links.Links;
}
