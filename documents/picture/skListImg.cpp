#include "documents/picture/skListImg.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "documents/html/skHtmlPage.h"
#include "documents/skDocuments.h"
#include "engine/skCommandArgs.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {

// The engine's cursor "ZOOM_IN": a thumbnail link enlarges the picture.
constexpr int ZoomInCursor = 141;

const QString CurrentFrame = QStringLiteral(
    "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\" "
    "bordercolor=\"#FF0000\"><tr><td>");
// Two blanks before bordercolor, on purpose: the lines of the page are
// compared as they stand.
const QString OtherFrame = QStringLiteral(
    "<table width=\"52\" height=\"52\" border=\"1\" cellpadding=\"0\" cellspacing=\"0\"  "
    "bordercolor=\"#FFFFFF\"><tr><td>");
const QString FrameEnd = QStringLiteral("</td></tr></table>");

// Names go into attributes: a quote, "<" or "&" in one must not end the
// attribute or start markup.
QString Img(const QString& source) {
    return QStringLiteral("<img src=\"") + source.toHtmlEscaped() + QStringLiteral("\">");
}

QString Arrow(const QString& image, const QString& disabledImage, bool atEnd, const QString& link) {
    if (atEnd && !disabledImage.isEmpty())
        return QStringLiteral("<td>") + Img(disabledImage) + QStringLiteral("</td>");
    return QStringLiteral("<td><a href=\"") + link + QStringLiteral("\"><img src=\"") +
           image.toHtmlEscaped() + QStringLiteral("\" Active></a></td>");
}

// Absolute against the program folder, lower case below it, as the archive
// keys are. The folder itself keeps its case: a disk file is looked up
// through it.
QString ListPath(const QString& name) {
    const QString folder = GetProgramFolder();
    const QString path = ResolvePath(name, folder);
    if (path.startsWith(folder)) return folder + path.mid(folder.size()).toLower();
    return path.toLower();
}

// The viewer is switched off while the page is rebuilt and comes back on
// whatever happens meanwhile.
class TViewerOff {
public:
    explicit TViewerOff(QWidget* viewer) : m_viewer(viewer) { m_viewer->setEnabled(false); }
    ~TViewerOff() { m_viewer->setEnabled(true); }
    TViewerOff(const TViewerOff&) = delete;
    TViewerOff& operator=(const TViewerOff&) = delete;

private:
    QWidget* m_viewer;
};

} // namespace

TListImg::TListImg(QWidget* parent) : QWidget(parent) {
    m_view = new TSkHtml(this);
    AlignLayout::SetAlign(m_view, alClient);
    m_view->show();
    // A thumbnail's link is reported, not opened in the picture window.
    m_view->PictureZoom = false;
    m_view->OnCommand = [this](RHelpAction& action) { DoAction(action); };
    m_view->OnHotSpotCovered = [this](const QString& link) { HotSpotCovered(link); };
    m_view->SetNoSelect(true);
    m_view->SetHorzAllowed(true);
    m_view->SetVertAllowed(false);
    m_view->OnKeyDown = [this](QKeyEvent* event) { ViewerKeyDown(event); };
    // Whatever else changes the page (a link that opened another one) makes
    // the next selection build it again.
    connect(m_view->document(), &QTextDocument::contentsChanged, this,
            [this] { m_pageBuilt = false; });
}

TListImg::~TListImg() {
    // The view outlives this object by a moment (QWidget deletes children
    // last): nothing it fires may reach the strip any more.
    m_view->OnCommand = nullptr;
    m_view->OnHotSpotCovered = nullptr;
    m_view->OnKeyDown = nullptr;
}

void TListImg::LoadList(const QString& name) {
    PrepareList(LoadPackStrings(name, ReadLimits::ListFile), OriginOfFile(name));
    BuildHtml();
}

void TListImg::PrepareList(const QStringList& lines, TValueOrigin origin) {
    m_items.clear();
    m_origin = origin;
    m_pageBuilt = false;
    if (lines.isEmpty()) return;
    m_hints.clear();
    if (lines.size() > MaxItems)
        qWarning("list_img \"%s\": %lld lines, only the first %d are shown",
                 qUtf8Printable(EscapedForLog(objectName())), qlonglong(lines.size()), MaxItems);
    for (const QString& line : lines.mid(0, MaxItems)) {
        const qsizetype equals = line.indexOf(u'=');
        const QString thumbnail = equals < 0 ? line : line.left(equals);
        const QString rest = equals < 0 ? QString() : line.mid(equals + 1);
        const qsizetype semicolon = rest.indexOf(u';');
        const QString target = semicolon < 0 ? rest : rest.left(semicolon);
        const QString hint = semicolon < 0 ? QString() : rest.mid(semicolon + 1);
        const QString name = ListPath(target);
        m_items.append({name, ListPath(thumbnail)});
        m_hints.append({name, hint});
    }
}

QStringList TListImg::HtmlLines() const {
    QStringList lines;
    if (Center) lines << QStringLiteral("<center>");
    lines << QStringLiteral("<table border=\"0\"><tr>");
    if (!PrevImage.isEmpty())
        lines << Arrow(PrevImage, PrevDisabledImage, m_currentIndex == 0, QStringLiteral("$prev"));
    for (const TItem& item : m_items) {
        lines << QStringLiteral("<td>");
        // An item without a target is a picture only: never current, never a link.
        if (item.Name.isEmpty())
            lines << Img(item.Value);
        else if (item.Name == m_currentName)
            lines << CurrentFrame + Img(item.Value) + FrameEnd;
        else
            lines << OtherFrame + QStringLiteral("<a href=\"") + item.Name.toHtmlEscaped() +
                         QStringLiteral("\">") + Img(item.Value) + QStringLiteral("</a>") +
                         FrameEnd;
        lines << QStringLiteral("</td>");
    }
    if (!NextImage.isEmpty())
        lines << Arrow(NextImage, NextDisabledImage, m_currentIndex == m_items.size() - 1,
                       QStringLiteral("$next"));
    lines << QStringLiteral("</tr></table>");
    if (Center) lines << QStringLiteral("</center>");
    // "rigthMargin" is spelt so on purpose; no viewer reads it either way.
    InsertHtmlHead(lines, QStringLiteral("Link=FFFFFF leftMargin=%1 topMargin=%2 rigthMargin=%3")
                              .arg(LeftMargin)
                              .arg(TopMargin)
                              .arg(RightMargin));
    AppendHtmlTail(lines);
    return lines;
}

void TListImg::BuildHtml() {
    if (m_items.isEmpty()) return;
    m_view->LoadFromString(HtmlLines().join(u'\n'), m_origin);
    m_pageBuilt = true;
    m_pageShape = Shape();
    m_pageName = m_currentName;
    m_pageIndex = m_currentIndex;
}

TListImg::TPageShape TListImg::Shape() const {
    return {Center,    TopMargin,         LeftMargin, RightMargin,
            NextImage, NextDisabledImage, PrevImage,  PrevDisabledImage};
}

void TListImg::ShowSelection() {
    if (m_items.isEmpty()) return;
    // A page still on trial is not the one shown: it is built again.
    if (m_pageBuilt && m_pageShape == Shape() && !m_view->PagePending()) {
        if (m_pageName == m_currentName && m_pageIndex == m_currentIndex) return;
        if (MoveFrameInPlace()) {
            m_pageBuilt = true;
            m_pageName = m_currentName;
            m_pageIndex = m_currentIndex;
            return;
        }
    }
    BuildHtml();
}

namespace {

// What a link adds to a picture's characters as the page is read.
const int LinkProperties[] = {QTextFormat::ForegroundBrush, QTextFormat::FontUnderline,
                              QTextFormat::TextUnderlineStyle, QTextFormat::IsAnchor,
                              QTextFormat::AnchorHref};

// The picture that opens a table cell, or none.
bool PictureAt(const QTextTableCell& cell, QTextCursor& cursor) {
    if (!cell.isValid()) return false;
    cursor.setPosition(cell.firstCursorPosition().position());
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.selectedText() == QString(QChar::ObjectReplacementCharacter) &&
           cursor.charFormat().isImageFormat();
}

// Sets that picture's name and link (none for an empty link) as reading the
// page would have; linkBrush is the colour the page gave its links.
void SetPicture(QTextCursor& cursor, const QString& name, const QString& link,
                const QBrush& linkBrush) {
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    format.setName(name);
    for (const int property : LinkProperties)
        format.clearProperty(property);
    if (!link.isEmpty()) {
        format.setForeground(linkBrush);
        format.setProperty(QTextFormat::FontUnderline, true);
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setAnchor(true);
        format.setAnchorHref(link);
    }
    cursor.setCharFormat(format);
}

void SetFrameColour(QTextTable* table, const QColor& colour) {
    QTextTableFormat format = table->format();
    format.setBorderBrush(colour);
    table->setFormat(format);
}

} // namespace

bool TListImg::MoveFrameInPlace() {
    QTextDocument* document = m_view->document();
    // The page's one outer table; in it the thumbnail tables of the named
    // items, in list order.
    const QList<QTextFrame*> top = document->rootFrame()->childFrames();
    auto* outer = top.size() == 1 ? qobject_cast<QTextTable*>(top.first()) : nullptr;
    const int arrows = int(!PrevImage.isEmpty()) + int(!NextImage.isEmpty());
    if (!outer || outer->rows() != 1 || outer->columns() != m_items.size() + arrows) return false;
    // A cell holding a picture alone may bring a plain frame of its own.
    std::vector<QTextTable*> tables;
    for (QTextFrame* frame : outer->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) tables.push_back(table);
    const qsizetype named = std::count_if(m_items.cbegin(), m_items.cend(),
                                          [](const TItem& item) { return !item.Name.isEmpty(); });
    if (qsizetype(tables.size()) != named) return false;

    QTextCursor cursor(document);
    // The colour of links as the page was read: a named item not framed
    // carries it, else the arrow does, else it is the application's.
    QBrush linkBrush = QGuiApplication::palette().brush(QPalette::Link);
    bool linkFound = false;
    struct TChange {
        QTextTable* Table;
        int Item;
        bool Current;
    };
    std::vector<TChange> changes;
    for (qsizetype i = 0, frame = 0; i < m_items.size(); ++i) {
        const QString& name = m_items.at(i).Name;
        if (name.isEmpty()) continue;
        QTextTable* table = tables[size_t(frame++)];
        const bool was = name == m_pageName, now = name == m_currentName;
        // Only the thumbnails that change are looked at, and one linked one
        // for the colour.
        if (was == now && (linkFound || was)) continue;
        if (!PictureAt(table->cellAt(0, 0), cursor)) return false;
        if (!was && cursor.charFormat().isAnchor()) {
            linkBrush = cursor.charFormat().foreground();
            linkFound = true;
        }
        if (was != now) changes.push_back({table, int(i), now});
    }
    struct TArrow {
        int Column;
        QString Image, Disabled, Link;
        bool AtEnd;
    };
    std::vector<TArrow> arrowChanges;
    const auto arrow = [&](int column, const QString& image, const QString& disabled,
                           const char* link, bool wasAtEnd, bool atEnd) {
        if (image.isEmpty() || disabled.isEmpty() || wasAtEnd == atEnd) return true;
        if (!PictureAt(outer->cellAt(0, column), cursor)) return false;
        arrowChanges.push_back({column, image, disabled, QLatin1String(link), atEnd});
        return true;
    };
    const int last = int(m_items.size()) - 1;
    if (!arrow(0, PrevImage, PrevDisabledImage, "$prev", m_pageIndex == 0, m_currentIndex == 0) ||
        !arrow(outer->columns() - 1, NextImage, NextDisabledImage, "$next", m_pageIndex == last,
               m_currentIndex == last))
        return false;

    // One edit: the page is laid out once, and keeps no undo steps.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    cursor.beginEditBlock();
    for (const TChange& change : changes) {
        SetFrameColour(change.Table,
                       change.Current ? QColor(0xFF, 0, 0) : QColor(0xFF, 0xFF, 0xFF));
        PictureAt(change.Table->cellAt(0, 0), cursor);
        const TItem& item = m_items.at(change.Item);
        SetPicture(cursor, item.Value, change.Current ? QString() : item.Name, linkBrush);
    }
    for (const TArrow& a : arrowChanges) {
        PictureAt(outer->cellAt(0, a.Column), cursor);
        SetPicture(cursor, a.AtEnd ? a.Disabled : a.Image, a.AtEnd ? QString() : a.Link, linkBrush);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    return true;
}

int TListImg::IndexOfName(const QString& name) const {
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        if (m_items.at(i).Name == name) return int(i);
    return -1;
}

void TListImg::SelectName(const QString& name) {
    const int index = IndexOfName(name);
    if (index < 0) return;
    m_currentName = name;
    m_currentIndex = index;
    const int position = m_view->GetHorzPosition();
    ShowSelection();
    UpdateButtons();
    m_view->SetHorzPosition(position);
}

void TListImg::SelectIndex(int index) {
    if (index < 0 || index >= m_items.size()) return;
    m_currentIndex = index;
    SelectName(m_items.at(index).Name);
}

void TListImg::UpdateButtons() {
    if (m_prevButton) m_prevButton->setEnabled(m_currentIndex != 0);
    if (m_nextButton) m_nextButton->setEnabled(m_currentIndex < m_items.size() - 1);
}

void TListImg::SetNextButton(TSkButton* button) {
    if (!button) return;
    m_nextButton = button;
    button->OnClick = [strip = QPointer<TListImg>(this)](QObject* sender) {
        if (strip) strip->ButtonClick(sender);
    };
}

void TListImg::SetPrevButton(TSkButton* button) {
    if (!button) return;
    m_prevButton = button;
    button->OnClick = [strip = QPointer<TListImg>(this)](QObject* sender) {
        if (strip) strip->ButtonClick(sender);
    };
}

void TListImg::ButtonClick(QObject* sender) {
    if (sender && sender == m_nextButton)
        SelectIndex(m_currentIndex + 1);
    else if (sender && sender == m_prevButton)
        SelectIndex(m_currentIndex - 1);
    RHelpAction action;
    action.Command = m_currentName;
    DoAction(action);
}

void TListImg::ViewerKeyDown(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    if (step != 0) {
        SelectIndex(m_currentIndex + step);
        RHelpAction action;
        action.Command = m_currentName;
        DoAction(action);
    }
    if (m_view->isVisible()) m_view->setFocus();
}

void TListImg::DoAction(RHelpAction& action) {
    if (action.Command == QLatin1String("prev")) {
        SelectIndex(m_currentIndex - 1);
        action.Command = m_currentName;
    } else if (action.Command == QLatin1String("next")) {
        SelectIndex(m_currentIndex + 1);
        action.Command = m_currentName;
    }
    // The item's name is a value: it becomes no further command, and from a
    // list on disk no further argument either.
    const QString text = Action.isEmpty()
                             ? CommandValue(action.Command, ValueOrigin())
                             : InsertCommandValue(Action, action.Command, true, ValueOrigin());
    {
        TViewerOff off(m_view);
        SelectName(action.Command);
        if (OnCommand) {
            RHelpAction report;
            report.Command = text;
            // The item's name comes from the list file.
            report.Origin = aoDocument;
            OnCommand(report);
        }
    }
    if (m_view->isVisible()) m_view->setFocus();
}

void TListImg::HotSpotCovered(const QString& link) {
    // The viewer puts its own link cursor up as the mouse enters a link;
    // this comes after it and replaces it.
    if (!link.isEmpty()) {
        m_view->viewport()->setCursor(EngineCursor(ZoomInCursor));
        m_view->setToolTip(PlainToolTip(HintOf(link)));
    } else {
        m_view->viewport()->unsetCursor();
        m_view->setToolTip(QString());
    }
}

QString TListImg::HintOf(const QString& name) const {
    for (const TItem& hint : m_hints)
        if (hint.Name == name) return hint.Value;
    return {};
}

void TListImg::SetScroll(bool on) {
    m_scroll = on;
    m_view->SetHorzAllowed(on);
}

void TListImg::SetBackground(const QColor& colour) {
    m_view->SetDefBackground(colour);
}

// --- engine ----------------------------------------------------------------------------

void RegisterListImg() {
    using T = TListImg;
    TSkType type;
    type.Keyword = T::TypeKeyword;
    type.Create = SkTypes::Make<T>();
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"color", SkTypes::Key<T>([](T& s, const QString& v) {
             s.SetBackground(ColorToQColor(TextToColor(v)));
         })},
        {"center",
         SkTypes::Key<T>([](T& s, const QString& v) { s.Center = TextToBool(v, false); })},
        {"scroll",
         SkTypes::Key<T>([](T& s, const QString& v) { s.SetScroll(TextToBool(v, false)); })},
        {"load", SkTypes::Key<T>([](T& s, const QString& v) { s.LoadList(v); })},
        {"next_button", SkTypes::Key<T>([](TSkStract& engine, T& s, const QString& v) {
             s.SetNextButton(engine.GetComponent<TSkButton>(v));
         })},
        {"prev_button", SkTypes::Key<T>([](TSkStract& engine, T& s, const QString& v) {
             s.SetPrevButton(engine.GetComponent<TSkButton>(v));
         })},
        {"next_gif", SkTypes::Key<T>([](T& s, const QString& v) {
             s.NextImage = GetField(v, 1);
             s.NextDisabledImage = GetField(v, 2);
         })},
        {"prev_gif", SkTypes::Key<T>([](T& s, const QString& v) {
             s.PrevImage = GetField(v, 1);
             s.PrevDisabledImage = GetField(v, 2);
         })},
    };
    SkTypes::Register(std::move(type));
}
