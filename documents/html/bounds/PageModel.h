#pragma once
// The page as Qt's parser builds it: what each element is to it, the
// elements it holds open (and so nests the next one in), and the tests of
// elements its style matching makes, counted for the style bound.

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <utility>

namespace Bounds {

// What the table and picture caps see of an element.
enum class TTag { Other, Table, Row, Cell, Section, Caption, Image, Block };

// What Qt's parser does with an element when it places it.
enum class TRole : quint8 {
    Other,
    P,
    Li,
    Dl,
    Dd,
    Dt,
    Table,
    Section,
    Row,
    DataCell,
    HeadCell,
    Caption,
    Head,
    Body,
};

struct TElement {
    TTag Tag = TTag::Other;
    TRole Role = TRole::Other;
    bool Block = false;     // shown as a block: what a new paragraph looks for
    bool Childless = false; // never holds what follows it
};

const TElement& ElementOf(const QString& name);

// --- what the page's style rules are tested against ----------------------------------
//
// As Qt adds an element it tests the page's rules against the element and
// again against each of its ancestors, so an element is tested once for
// itself and once for every element added inside it. A rule whose last
// part names an element is tested only against elements of that name; a
// test of a class, an id or an attribute looks the attribute up among the
// element's attributes and walks its value; a rule with a descendant
// selector walks up from the element to the page.

// What a test walks: nothing, the attributes as cut (classes and ids), or
// every attribute, pictures' and links' long values included.
enum TWalk { Plain, CutAttributes, AnyAttribute, Walks };
using TWeights = std::array<double, Walks>;

struct TVisits {
    double Count = 0;   // tests of an element
    TWeights Weighed{}; // the same, each weighed by what it walks
    TWeights Climbed{}; // the ancestors above each test, weighed likewise
};

struct TPageShape {
    double Elements = 0;
    TVisits All;
    // By the element's name, for the first names of a page; the rest together.
    QHash<QString, TVisits> ByName;
    TVisits OtherNames;

    const TVisits& Named(const QString& name) const {
        const auto it = ByName.constFind(name);
        if (it != ByName.cend()) return *it;
        static const TVisits none;
        return ByName.size() < KeptNames ? none : OtherNames;
    }

    // Tests of elements that have attributes: only those may match a part
    // that names a class, an id or an attribute.
    TVisits Attributed;

    void Add(const QString& name, double tests, const TWeights& weight, const TWeights& above) {
        TVisits& named =
            ByName.contains(name) || ByName.size() < KeptNames ? ByName[name] : OtherNames;
        TVisits none;
        for (TVisits* v : {&All, &named, weight[AnyAttribute] > 1 ? &Attributed : &none}) {
            v->Count += tests;
            for (int k = 0; k < Walks; ++k) {
                v->Weighed[k] += tests * weight[k];
                v->Climbed[k] += tests * above[k];
            }
        }
    }

    static constexpr qsizetype KeptNames = 1024;
};

// --- the elements Qt holds open ----------------------------------------------------
//
// Qt's parser puts each element inside the innermost open one, except that a
// paragraph closes the paragraph that holds it through inline elements, an
// item closes the item it is directly in, and the parts of tables and lists
// go into the nearest element that may hold them (a cell outside any row
// gets a table and a row of its own, a row outside any table a table). A
// close closes everything from the innermost element of its name in; one
// that finds none is ignored.

class TOpenElements {
public:
    explicit TOpenElements(TPageShape& page) : m_page(page) {}

    struct TPlace {
        int Parent = -1;  // the element it goes into; -1 for the page itself
        int Implicit = 0; // elements Qt adds around it: a table, and a row
        int Tables = 0;   // the tables it is then in, its own included
        int Depth() const { return Parent + 1 + Implicit; }
    };

    TPlace Place(const TElement& element) const {
        TPlace place;
        int p = Size() - 1;
        const auto nearest = [&](TRole role) {
            int n = p;
            while (n >= 0 && m_open.at(n).Role != role)
                --n;
            return n;
        };
        if (element.Role == TRole::DataCell && nearest(TRole::Row) < 0) {
            place.Implicit = 2;
        } else if (element.Role == TRole::Row && nearest(TRole::Table) < 0) {
            place.Implicit = 1;
        } else {
            if (element.Role == TRole::P) {
                int block = p;
                while (block >= 0 && !m_open.at(block).Block)
                    --block;
                if (block >= 0 && m_open.at(block).Role == TRole::P) p = block;
            }
            if ((element.Role == TRole::P || element.Role == TRole::Li) && p >= 0 &&
                m_open.at(p).Role == element.Role)
                --p;
            while (p >= 0 && !Allowed(element.Role, m_open.at(p).Role))
                --p;
        }
        place.Parent = p;
        place.Tables = (p >= 0 ? m_open.at(p).Tables : 0) +
                       (place.Implicit > 0 || element.Role == TRole::Table ? 1 : 0);
        return place;
    }

    // The element at its place: what that closes is closed, what Qt adds
    // around it is added, and the element stays open when `stays`.
    // `weight` is what a test of the element walks.
    void Enter(const TPlace& place, const QString& written, const QString& name,
               const TElement& element, bool stays, const TWeights& weight) {
        Retire(place.Parent + 1);
        const int tables = place.Parent >= 0 ? m_open.at(place.Parent).Tables : 0;
        static const TWeights bare{1, 1, 1};
        if (place.Implicit > 0)
            Push({QString(), QStringLiteral("table"), TRole::Table, false, tables + 1}, false,
                 bare);
        if (place.Implicit > 1)
            Push({QString(), QStringLiteral("tr"), TRole::Row, false, tables + 1}, false, bare);
        m_page.Elements += 1;
        Push({written, name, element.Role, element.Block, place.Tables}, true, weight);
        if (!stays) Retire(Size() - 1);
    }

    // The innermost element as the page wrote it, and the name it has in Qt.
    int FindWritten(const QString& written) const {
        int i = Size() - 1;
        while (i >= 0 && m_open.at(i).Written != written)
            --i;
        return i;
    }
    const QString& NameAt(int index) const { return m_open.at(index).Name; }

    void Close(const QString& name) {
        int i = Size() - 1;
        while (i >= 0 && m_open.at(i).Name != name)
            --i;
        if (i >= 0) Retire(i);
    }

    // The page's end: what is open is counted.
    void CloseAll() { Retire(0); }

    int Size() const { return int(m_open.size()); }

    // Whether a "nobr" is open: Qt makes its blanks ones that join.
    bool NoBreak() const { return m_noBreaks > 0; }

private:
    static bool Allowed(TRole role, TRole parent) {
        switch (role) {
        case TRole::Dd:
        case TRole::Dt:
            return parent == TRole::Dl;
        case TRole::Row:
            return parent == TRole::Table || parent == TRole::Section;
        case TRole::DataCell:
        case TRole::HeadCell:
            return parent == TRole::Row;
        case TRole::Section:
        case TRole::Caption:
            return parent == TRole::Table;
        case TRole::Body:
            return parent != TRole::Head;
        default:
            return true;
        }
    }

    struct TEntry {
        QString Written; // empty for what Qt adds
        QString Name;    // as Qt reads it: "div" for a table flattened
        TRole Role;
        bool Block;
        int Tables;
        // Counted once closed: the elements added before it opened (less
        // itself, when Qt tests it), what a test of it walks, and what the
        // tests of it and its ancestors walk together.
        double Before = 0;
        TWeights Weight{}, Chain{};
    };

    void Push(TEntry entry, bool tested, const TWeights& weight) {
        entry.Before = m_page.Elements - (tested ? 1 : 0);
        entry.Weight = weight;
        entry.Chain = weight;
        if (!m_open.isEmpty())
            for (int k = 0; k < Walks; ++k)
                entry.Chain[k] += m_open.last().Chain[k];
        if (entry.Name == QLatin1String("nobr")) ++m_noBreaks;
        m_open.append(std::move(entry));
    }

    // The elements from `from` on are closed: each was tested once for
    // every element added since it opened.
    void Retire(int from) {
        while (Size() > from) {
            const TEntry& e = m_open.last();
            TWeights above;
            for (int k = 0; k < Walks; ++k)
                above[k] = e.Chain[k] - e.Weight[k];
            m_page.Add(e.Name, m_page.Elements - e.Before, e.Weight, above);
            if (e.Name == QLatin1String("nobr")) --m_noBreaks;
            m_open.removeLast();
        }
    }

    TPageShape& m_page;
    QList<TEntry> m_open;
    int m_noBreaks = 0;
};

} // namespace Bounds
