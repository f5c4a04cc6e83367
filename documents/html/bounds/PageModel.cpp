/*
 * Maps a tag name to what the table and picture caps and the open-element model take the element
 * to be, with one shared default for names not listed.
 */
#include "documents/html/bounds/PageModel.h"

namespace Bounds {

const TElement& ElementOf(const QString& name) {
    using enum TTag;
    // Each entry gives tag, role, then Block and Childless, both false when left out. Lookup is by
    // exact name, so the caller must pass it in the case used here. "th" shares td's Cell tag but
    // has the HeadCell role, which Place never wraps in an implicit table and row.
    static const QHash<QString, TElement> elements = {
        {"table", {Table, TRole::Table}},
        {"tr", {Row, TRole::Row}},
        {"td", {Cell, TRole::DataCell, true}},
        {"th", {Cell, TRole::HeadCell, true}},
        {"thead", {Section, TRole::Section}},
        {"tbody", {Section, TRole::Section}},
        {"tfoot", {Section, TRole::Section}},
        {"caption", {Caption, TRole::Caption, true}},
        {"img", {Image, TRole::Other, false, true}},
        {"p", {Block, TRole::P, true}},
        {"li", {Block, TRole::Li, true}},
        {"dt", {Block, TRole::Dt, true}},
        {"dd", {Block, TRole::Dd, true}},
        {"hr", {Block, TRole::Other, true, true}},
        {"div", {Block, TRole::Other, true}},
        {"h1", {Block, TRole::Other, true}},
        {"h2", {Block, TRole::Other, true}},
        {"h3", {Block, TRole::Other, true}},
        {"h4", {Block, TRole::Other, true}},
        {"h5", {Block, TRole::Other, true}},
        {"h6", {Block, TRole::Other, true}},
        {"pre", {Block, TRole::Other, true}},
        {"blockquote", {Block, TRole::Other, true}},
        {"ul", {Block, TRole::Other, true}},
        {"ol", {Block, TRole::Other, true}},
        {"dl", {Other, TRole::Dl, true}},
        {"center", {Other, TRole::Other, true}},
        {"body", {Other, TRole::Body, true}},
        {"qt", {Other, TRole::Body, true}},
        {"head", {Other, TRole::Head}},
        {"br", {Other, TRole::Other, false, true}},
        {"meta", {Other, TRole::Other, false, true}},
    };
    // Any name not listed, such as "span", gets this: Other tag and role, not a block, able to
    // hold what follows. The returned reference stays valid because both this and the table are
    // static.
    static const TElement other;
    const auto it = elements.constFind(name);
    return it == elements.cend() ? other : *it;
}

} // namespace Bounds
