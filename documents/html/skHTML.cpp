#include "documents/html/skHTML.h"

#include "archive/skUtils.h"
#include "archive/uUtils.h"
#include "controls/skKeySetters.h"
#include "controls/skLabel.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "documents/skDocuments.h"
#include "engine/skCommandArgs.h"
#include "engine/skForm.h"
#include "engine/skPopMenu.h"
#include "engine/skTypes.h"
#include "engine/skUseStract.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/Shell.h"
#include "platform/SysUtils.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>

namespace {

// Shows a history entry; the items of a history menu run it.
constexpr char kGoHistory[] = "html_go_history";

TPictureWindowOpener& PictureWindowOpener() {
    static TPictureWindowOpener opener;
    return opener;
}

// The folder part of a file name, with its trailing "/"; empty without one.
QString FolderOf(const QString& file) {
    const QString path = NativePath(file);
    return path.left(path.lastIndexOf(u'/') + 1);
}

// The extension from the last "." on, lower-cased; empty when a separator
// or a drive colon follows that ".".
QString LinkExtension(const QString& head) {
    const qsizetype dot = head.lastIndexOf(u'.');
    if (dot < 0) return {};
    const QString ext = head.mid(dot);
    if (ext.contains(u'\\') || ext.contains(u'/') || ext.contains(u':')) return {};
    return ext.toLower();
}

bool IsPictureExtension(const QString& ext) {
    static const QStringList pictures{".jpg", ".gif", ".bmp", ".png"};
    return pictures.contains(ext);
}

bool IsPageExtension(const QString& ext) {
    return ext == QLatin1String(".htm") || ext == QLatin1String(".html");
}

// The scheme of a URL ("http" in "http://..."), lower-cased; empty for a
// plain name. One letter before ":" is a drive, not a scheme.
QString SchemeOf(const QString& link) {
    const qsizetype colon = link.indexOf(u':');
    if (colon < 2) return {};
    const QString scheme = link.left(colon).toLower();
    for (qsizetype i = 0; i < scheme.size(); ++i) {
        const QChar c = scheme.at(i);
        const bool letter = c >= u'a' && c <= u'z';
        if (!letter && (i == 0 || !(c.isDigit() || c == u'+' || c == u'-' || c == u'.'))) return {};
    }
    return scheme;
}

// Tree actions are written with either separator; pages compare as paths.
bool SameAction(const QString& action, const QString& page) {
    return SameName(NativePath(action), NativePath(page));
}

// Made absolute against the program folder, "." and ".." taken out.
QString FullName(const QString& name) {
    if (name.isEmpty()) return {};
    return QDir::cleanPath(MakeFullPath(NativePath(name)));
}

QTreeWidgetItem* FindItem(const TSkTreeEx& tree, const QString& page) {
    for (const TSkTreeEx::TData& record : tree.Records())
        if (SameAction(record.Action, page)) return record.Item;
    return nullptr;
}

QTreeWidgetItem* FindNode(const TSkTree& tree, const QString& page) {
    for (const auto& record : tree.Records())
        if (SameAction(record->Action, page)) return record->Node;
    return nullptr;
}

// The file a link that is no command, picture or page names: a local name
// (relative names are taken against the program folder) or a file: URL, as
// an absolute path; empty for a web address or any other scheme.
QString FileOfLink(const QString& link, const QString& scheme) {
    if (scheme == QLatin1String("file")) return QUrl(link).toLocalFile();
    if (!scheme.isEmpty()) return {};
    QString rest = link, head;
    SplitFirst(rest, QStringLiteral("#"), head);
    return FullName(head);
}

// A web address (http, https, mailto) goes to the desktop as written; a
// file only when its content is a document, since the desktop would start
// a program or a launcher it is given, whatever its name says.
void OpenLink(const QString& link) {
    static const QStringList webSchemes{"http", "https", "mailto"};
    const QString scheme = SchemeOf(link);
    if (webSchemes.contains(scheme)) {
        OpenAddress(link, "link");
        return;
    }
    const QString file = FileOfLink(link, scheme);
    if (!file.isEmpty()) OpenDocumentFile(QFileInfo(file).absoluteFilePath(), QString(), "link");
}

} // namespace

TPictureWindowOpener SetPictureWindowOpener(TPictureWindowOpener opener) {
    return std::exchange(PictureWindowOpener(), std::move(opener));
}

// The entry is shown, then the menu's action runs with its file: the name
// and anchor a page's link gave, so one value from outside.
QString TSkHtml::HistoryCommand(const QString& name, int index, const QString& action) const {
    return QStringLiteral("%1*%2*%3//").arg(QLatin1String(kGoHistory), name).arg(index) +
           InsertCommandValue(action, HistoryFile(index), true, TValueOrigin::Outside);
}

TSkHtml::TSkHtml(QWidget* parent) : THtmlEx(parent) {
    SetDefBackground(Qt::white);
    SetHistoryMaxCount(MaxHistory);
    OnHotSpotClick = [this](const QString& link, bool& handled) { HotSpotClick(link, handled); };
    OnHotSpotCovered = [this](const QString&) { SyncScrollBars(); };
    OnHistoryChange = [this] { HistoryChange(); };
}

TSkHtml::~TSkHtml() = default;

void TSkHtml::SendCommand(const QString& text) {
    // The command may close the window and this page with it.
    const auto onCommand = OnCommand;
    if (!onCommand) return;
    RHelpAction action;
    action.Command = text;
    action.Origin = aoDocument;
    onCommand(action);
}

void TSkHtml::HotSpotClick(const QString& link, bool& handled) {
    handled = false;
    QString rest = link, head;
    SplitFirst(rest, QStringLiteral("#"), head);
    const QString ext = LinkExtension(head);
    if (link.startsWith(u'$')) {
        // The text after "$" is the page's own command, sent with a
        // document's rights.
        const QString text = link.mid(1);
        SendCommand(Action.isEmpty() ? text : Action + u'*' + text);
    } else if (ext == QLatin1String(".swf")) {
        // A movie's name is one value, whatever characters it holds.
        SendCommand(InsertCommandValue(QStringLiteral("swf"),
                                       ResolvePath(link, FolderOf(CurrentFile())), true,
                                       TValueOrigin::Outside));
    } else if (IsPictureExtension(ext)) {
        handled = true;
        if (!PictureZoom) {
            // The picture's name goes to whoever takes the report (a thumbnail
            // strip takes it as a name); into an action it goes as one value.
            SendCommand(Action.isEmpty()
                            ? link
                            : InsertCommandValue(Action, link, true, TValueOrigin::Outside));
        } else if (const auto open = PictureWindowOpener()) {
            open(CurrentFile(), link);
        }
    } else if (IsPageExtension(ext)) {
        // The viewer loads the page afterwards; the tree follows it here.
        SyncTree(head);
    } else {
        OpenLink(link);
    }
}

void TSkHtml::SyncTree(const QString& fileName) {
    if (TSkTreeEx* tree = LinkedTreeEx) {
        // No fallback to the page's folder here: the check tree's actions
        // are always written from the program folder.
        const QString page = CutProgramFolder(FullName(fileName));
        if (SameAction(tree->SelectedAction(), page)) return;
        QTreeWidgetItem* item = FindItem(*tree, page);
        if (!item) {
            tree->clearSelection();
            tree->setCurrentItem(nullptr);
            return;
        }
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            tree->expandItem(up);
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
        return;
    }
    if (TSkTree* tree = LinkedTree) {
        QString page = FullName(fileName);
        if (!PackFileExists(page)) page = ResolvePath(fileName, FolderOf(CurrentFile()));
        page = CutProgramFolder(page);
        if (SameAction(tree->SelectedAction(), page)) return;
        QTreeWidgetItem* node = FindNode(*tree, page);
        tree->setCurrentItem(node);
        if (!node) tree->clearSelection();
    }
}

QString TSkHtml::LoadPicture(const QString& baseFile, const QString& pictureName) {
    const QString resolved = ResolvePath(pictureName, FolderOf(baseFile));
    LoadStrings({QStringLiteral("<img src=\"") + resolved.toHtmlEscaped() + QStringLiteral("\">")},
                OriginOfFile(resolved));
    return resolved;
}

void TSkHtml::LoadCentered(const QString& content, const QString& alignment, TValueOrigin origin) {
    const QString align = alignment.isEmpty() ? QStringLiteral("center") : alignment;
    LoadStrings({QStringLiteral("<table width=\"100%\" height=\"100%\" border=\"0\"><tr><td>"
                                "<div align=\"") +
                     align.toHtmlEscaped() + QStringLiteral("\">"),
                 content, QStringLiteral("</div></td></tr></table>")},
                origin);
}

void TSkHtml::SetDragScroll(bool on) {
    m_dragScroll = on;
    SetNoSelect(on);
}

void TSkHtml::SetMoveForm(TSkForm* form) {
    m_moveForm = form;
}

void TSkHtml::SetPopupMenu(QMenu* menu, std::function<void(QMenu*)> beforePopup) {
    m_popupMenu = menu;
    m_beforePopup = std::move(beforePopup);
}

void TSkHtml::HistoryChange() {
    // The label's own text, not its caption: a title is shown whole, never cut.
    if (TitleLabel) TitleLabel->setText(HistoryCaption(HistoryIndex()));
    SyncScrollBars();
}

void TSkHtml::mousePressEvent(QMouseEvent* event) {
    if (m_moveForm) {
        const QPoint pos = event->position().toPoint();
        m_moveForm->FormDragMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
    } else if (m_dragScroll) {
        m_dragStart = event->position().toPoint();
        m_dragging = true;
    }
    THtmlEx::mousePressEvent(event);
}

void TSkHtml::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragScroll && m_dragging) {
        // Each move shifts by a tenth of the distance from where the drag
        // began (truncated toward zero), so the farther, the faster.
        const QPoint pos = event->position().toPoint();
        SetHorzPosition(GetHorzPosition() + (m_dragStart.x() - pos.x()) / 10);
        SetVertPosition(GetVertPosition() + (m_dragStart.y() - pos.y()) / 10);
        SyncScrollBars();
    }
    THtmlEx::mouseMoveEvent(event);
}

void TSkHtml::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    THtmlEx::mouseReleaseEvent(event);
}

void TSkHtml::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_popupMenu) {
        THtmlEx::contextMenuEvent(event);
        return;
    }
    const QPointer<QMenu> menu = m_popupMenu;
    if (m_beforePopup) Guarded([&] { m_beforePopup(menu); });
    // A history menu with nothing to offer shows no empty box, which would
    // hold the mouse until the next click.
    if (menu && !menu->isEmpty()) menu->popup(event->globalPos());
    event->accept();
}

TSkHtml* GetHtml(TSkStract& engine, const QString& name) {
    return engine.GetComponent<TSkHtml>(name);
}

namespace {

// A command on the page that p1 names; a missing one is reported by the
// lookup and the rest of the command text goes on.
TSkStract::TCommandHandler PageCommand(void (*run)(TSkHtml&, const QString& p2)) {
    return [run](TSkStract& engine, RHelpAction&, const QString& p1, const QString& p2,
                 const QString&) {
        if (TSkHtml* page = GetHtml(engine, p1)) run(*page, p2);
    };
}

void RegisterHtmlType() {
    TSkType type;
    using P = TSkHtml;
    type.Keyword = P::TypeKeyword;
    type.Roles = srHistorySource;
    type.Create = SkTypes::Make<P>([](TSkStract& engine, P& page) {
        SkKeys::DefaultSkin(engine, page);
        page.OnCommand = SkKeys::ActionHook(engine);
    });
    type.Keys = {
        {"anchor", SkKeys::Anchor},
        {"action", SkKeys::Action},
        {"move_cursor",
         SkTypes::Key<P>([](P& p, const QString& v) { p.SetDragScroll(TextToBool(v, false)); })},
        {"load", SkTypes::Key<P>([](P& p, const QString& v) { p.LoadFile(v); })},
        {"menu", SkTypes::Key<P>([](TSkStract& engine, P& p, const QString& v) {
             TSkPopMenu* menu = engine.GetPopMenu(v);
             if (!menu) return;
             p.SetPopupMenu(menu, [self = engine.Self()](QMenu* shown) {
                 if (*self) (*self)->FillHistoryMenu(qobject_cast<TSkPopMenu*>(shown));
             });
         })},
        {"color", SkTypes::Key<P>([](P& p, const QString& v) {
             p.SetDefBackground(ColorToQColor(TextToColor(v)));
         })},
        {"link_tree_ex", SkTypes::Key<P>([](TSkStract& engine, P& p, const QString& v) {
             p.LinkedTreeEx = GetTreeEx(engine, v);
         })},
        {"link_tree", SkTypes::Key<P>([](TSkStract& engine, P& p, const QString& v) {
             p.LinkedTree = GetTree(engine, v);
         })},
        {"label_title", SkTypes::Key<P>([](TSkStract& engine, P& p, const QString& v) {
             p.TitleLabel = GetLabel(engine, v);
         })},
        {"font_name", SkTypes::Key<P>([](P& p, const QString& v) { p.SetDefFontName(v); })},
        {"font_size",
         SkTypes::Key<P>([](P& p, const QString& v) { p.SetDefFontSize(StrToInt(v)); })},
        {"min_width", SkTypes::Key<P>([](P& p, const QString& v) { p.MinWidth = StrToInt(v); })},
        {"min_height", SkTypes::Key<P>([](P& p, const QString& v) { p.MinHeight = StrToInt(v); })},
        {"move", SkTypes::Key<P>([](TSkStract& engine, P& p, const QString& v) {
             if (TextToBool(v, false)) p.SetMoveForm(engine.Form());
         })},
    };
    SkTypes::Register(std::move(type));
}

// The keys by which a label and the trees link themselves to a page.
void RegisterLinkKeys() {
    SkTypes::AddKey(TSkLabel::TypeKeyword, QStringLiteral("html_title"),
                    [](TSkStract& engine, QWidget* c, const QString& v, const QString&) {
                        if (TSkHtml* page = GetHtml(engine, v))
                            page->TitleLabel = qobject_cast<TSkLabel*>(c);
                    });
    SkTypes::AddKey(TSkTree::TypeKeyword, QStringLiteral("link_html"),
                    [](TSkStract& engine, QWidget* c, const QString& v, const QString&) {
                        if (TSkHtml* page = GetHtml(engine, v))
                            page->LinkedTree = qobject_cast<TSkTree*>(c);
                    });
    SkTypes::AddKey(TSkTreeEx::TypeKeyword, QStringLiteral("link_html"),
                    [](TSkStract& engine, QWidget* c, const QString& v, const QString&) {
                        if (TSkHtml* page = GetHtml(engine, v))
                            page->LinkedTreeEx = qobject_cast<TSkTreeEx*>(c);
                    });
}

void RegisterHtmlCommands() {
    const struct {
        const char* Keyword;
        void (*Run)(TSkHtml&, const QString& p2);
    } commands[] = {
        {"html_back",
         [](TSkHtml& p, const QString&) {
             if (p.isHidden()) return;
             p.SetHistoryIndex(p.HistoryIndex() + 1);
             p.SyncTree(p.CurrentFile());
         }},
        {"html_forward",
         [](TSkHtml& p, const QString&) {
             if (p.isHidden()) return;
             p.SetHistoryIndex(p.HistoryIndex() - 1);
             p.SyncTree(p.CurrentFile());
         }},
        {"html_copy",
         [](TSkHtml& p, const QString&) {
             if (!p.isHidden()) p.copy();
         }},
        {"html_sel_all",
         [](TSkHtml& p, const QString&) {
             if (p.isHidden()) return;
             p.setFocus();
             if (!p.NoSelect()) p.selectAll();
         }},
        {"html_load",
         [](TSkHtml& p, const QString& p2) {
             p.SyncTree(p2);
             p.LoadFile(p2);
         }},
        {"html_go_top", [](TSkHtml& p, const QString&) { p.SetPosition(0); }},
        {kGoHistory, [](TSkHtml& p, const QString& p2) { p.SetHistoryIndex(StrToInt(p2)); }},
    };
    for (const auto& c : commands)
        TSkStract::RegisterCommand(QString::fromLatin1(c.Keyword), PageCommand(c.Run));
}

} // namespace

void RegisterHtml() {
    RegisterHtmlType();
    RegisterLinkKeys();
    RegisterHtmlCommands();
}
