#pragma once
// One reading of a page's tags, the way Qt's HTML parser reads them: every
// bound walks the page through it, and so does the style sheet inliner.

#include <QList>
#include <QString>

#include <utility>

namespace Bounds {

// Characters of a tag name kept: more than any element's, and one over to
// tell a longer name, which matches no close (its end is not kept).
inline constexpr qsizetype TagNameKept = 17;

// A stand-in for a named reference in a style's text: one character that
// means nothing to CSS, counted where Qt might have read a ";" instead.
inline constexpr char16_t NamedReference = u'\uE000';

// A character reference after "&" (pos just past it), as Qt reads one: up to
// ";" within nine characters and no blank. Numeric ones decode; a name gives
// `named`; anything else is the "&" alone.
QString Reference(const QString& s, qsizetype& pos, const QString& named);

// The same, with the names Qt knows that matter to the bounds and the
// inliner decoded (the blanks, joiners and the characters markup escapes);
// other names give U+FFFD.
QString DecodedReference(const QString& s, qsizetype& pos);

// An attribute's value as Qt reads it, written from `from` to `to`: inside
// its quotes, references decoded but in single quotes. With `decodeNames`
// the names of DecodedReference are decoded too.
QString AttributeValue(const QString& s, qsizetype from, qsizetype to, bool decodeNames = false);

// A part of the page replaced as it reaches Qt (a tag cut, a name changed,
// a style rule left out).
struct TEdit {
    qsizetype From, To;
    QString Text;
};

// An attribute of a tag: its name as Qt reads it, where the name starts and
// where its value is written (quotes included; empty without a value).
struct TAttribute {
    QString Name;
    qsizetype NameStart, From, To;
};

// A tag as the walk read it.
struct TTagText {
    qsizetype Start = 0, NameStart = 0, NameEnd = 0, End = 0;
    QString Name; // lower case, at most TagNameKept characters
    bool Close = false;
    bool SelfClosed = false;
    QList<TAttribute> Attributes;
};

// What a walk of the page meets, in the page's order.
class TTagVisitor {
public:
    virtual ~TTagVisitor() = default;
    // Text between tags and comments, from `from` to `to`.
    virtual void Text(qsizetype from, qsizetype to) = 0;
    virtual void Tag(const TTagText& tag) = 0;
};

// Reads tags as Qt's parser does: "<" and blanks, "!--" comments to "-->",
// other "<!" to ">", a close tag to the next ">", an open tag's name and
// attributes (quoted values may hold ">"), then everything to the next ">".
// Qt reads no raw text: the text of <style>, <script> and <title> holds
// tags as any other.
void WalkTags(const QString& html, TTagVisitor& visitor);

} // namespace Bounds
