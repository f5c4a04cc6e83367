/*
 * Walks a window and every widget inside it, apart from the page view and any class listed as its
 * own markup, and reports each way a widget would let Qt's rich-text detection read a text: labels
 * not set to plain text, widget, item and header tips, "what's this" texts, visible menu tips,
 * splash messages and any text edit. MarkupReaders gathers the findings and ReadsNoMarkup turns
 * them into a gtest result. MarkedUp and MarkedUpCopy make the input for such tests: structure
 * files whose captions, titles and hints begin with "<b>".
 */
#include "support/PlainTexts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSplashScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace {

// Widgets that show markup of the program's own on purpose, with why. None:
// every text from outside shows plain.
struct TOwnMarkup {
    const char* ClassName;
    const char* Why;
};
// Empty, so Exempt never excuses a widget.
const QList<TOwnMarkup> OwnMarkup = {};

// The page view, and all inside it (its viewport, its scroll bars): the one
// way in for pages.
bool InPageView(const QWidget* w) {
    // The walk stops at the widget's own window, so a page view in a parent window does not cover
    // a dialog opened over it.
    for (; w; w = w->parentWidget()) {
        if (w->inherits("THtmlEx")) return true;
        if (w->isWindow()) break;
    }
    return false;
}

bool Exempt(const QWidget* w) {
    for (const TOwnMarkup& own : OwnMarkup)
        if (w->inherits(own.ClassName)) return true;
    return false;
}

// For example: QLabel "title".
QString Name(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") +
           w->objectName() + u'"';
}

void CheckItems(const QAbstractItemModel* model, const QModelIndex& parent, const QString& who,
                QStringList& found) {
    if (!model) return;
    // Children are followed from column 0 only, where trees keep them; each cell's tool tip and
    // "what's this" are checked.
    for (int row = 0; row < model->rowCount(parent); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (int role : {int(Qt::ToolTipRole), int(Qt::WhatsThisRole)})
                if (Qt::mightBeRichText(index.data(role).toString()))
                    found << who + QStringLiteral(": the tip of item ") + QString::number(row) +
                                 u',' + QString::number(column);
            if (column == 0 && model->hasChildren(index)) CheckItems(model, index, who, found);
        }
}

void CheckHeader(const QHeaderView* header, Qt::Orientation orientation, const QString& who,
                 QStringList& found) {
    if (!header || !header->model()) return;
    // A horizontal header's sections are the model's columns, a vertical one's its rows.
    const int n = orientation == Qt::Horizontal ? header->model()->columnCount()
                                                : header->model()->rowCount();
    for (int section = 0; section < n; ++section)
        if (Qt::mightBeRichText(
                header->model()->headerData(section, orientation, Qt::ToolTipRole).toString()))
            found << who + QStringLiteral(": the tip of header ") + QString::number(section);
}

} // namespace

QStringList MarkupReaders(QWidget* window) {
    QStringList found;
    if (!window) return found;
    // The search is recursive, and the window itself goes first so its own tips count too.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (InPageView(w) || Exempt(w)) continue;
        const QString who = Name(w);
        // Anything but PlainText counts, AutoText included, since Qt then guesses from the text.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->textFormat() != Qt::PlainText)
            found << who + QStringLiteral(": a label that takes markup for rich text");
        if (Qt::mightBeRichText(w->toolTip()))
            found << who + QStringLiteral(": a tip read as markup");
        if (Qt::mightBeRichText(w->whatsThis()))
            found << who + QStringLiteral(": \"what's this\" read as markup");
        // Every text edit counts whatever it holds, for it lays out rich text by nature.
        if (qobject_cast<QTextEdit*>(w)) found << who + QStringLiteral(": a rich text box");
        if (auto* splash = qobject_cast<QSplashScreen*>(w);
            splash && Qt::mightBeRichText(splash->message()))
            found << who + QStringLiteral(": a splash message read as markup");
        // A menu shows its items' tips only when toolTipsVisible is set, so only then are they
        // checked.
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->toolTipsVisible())
            for (const QAction* action : menu->actions())
                if (Qt::mightBeRichText(action->toolTip()))
                    found << who + QStringLiteral(": the tip of item \"") + action->text() + u'"';
        // A header is an item view too, so it is caught first and its sections checked rather than
        // its model's cells.
        if (auto* header = qobject_cast<QHeaderView*>(w))
            CheckHeader(header, header->orientation(), who, found);
        else if (auto* view = qobject_cast<QAbstractItemView*>(w))
            CheckItems(view->model(), view->rootIndex(), who, found);
    }
    return found;
}

::testing::AssertionResult ReadsNoMarkup(QWidget* window) {
    const QStringList found = MarkupReaders(window);
    if (found.isEmpty()) return ::testing::AssertionSuccess();
    // The window's name, then each finding on an indented line of its own.
    return ::testing::AssertionFailure()
           << Name(window).toStdString() << " reads text as markup in:\n  "
           << found.join(QStringLiteral("\n  ")).toStdString();
}

QString MarkedUp(const QString& structure) {
    // Multiline anchors the pattern at each line's start; the alternation backtracks, so
    // "hint_up=" matches although "hint" comes first. "Title=Start" becomes "Title=<b>Start", the
    // key kept as written.
    static const QRegularExpression keys(QStringLiteral("^(caption|title|hint|hint_up|hint_down)="),
                                         QRegularExpression::MultilineOption |
                                             QRegularExpression::CaseInsensitiveOption);
    // replace works in place, so it needs a copy of the const input.
    QString text = structure;
    return text.replace(keys, QStringLiteral("\\1=<b>"));
}

QString MarkedUpCopy(const QString& folder, const QString& dir) {
    const QString copy = dir + QStringLiteral("/interface");
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The path relative to the folder keeps subfolders, and mkpath makes them in the copy.
        const QString target = copy + u'/' + QDir(folder).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        QFile from(path);
        QFile to(target);
        // A file that fails to open on either side is left out of the copy.
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly)) continue;
        QByteArray bytes = from.readAll();
        // Only files named from "struct_" are rewritten, read and written as UTF-8; all others are
        // copied byte for byte.
        if (QFileInfo(path).fileName().startsWith(QLatin1String("struct_")))
            bytes = MarkedUp(QString::fromUtf8(bytes)).toUtf8();
        to.write(bytes);
    }
    return copy;
}
