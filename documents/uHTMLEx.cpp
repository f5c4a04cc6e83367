/*
 * A text-browser base for the page controls: it loads HTML from one string or from joined lines,
 * and reads the title and default font from Qt's document. It keeps the default background, the
 * selection and scroll flags and the history limit as plain fields for its subclasses. Resources,
 * keys, the wheel and resizing pass through to QTextBrowser unchanged.
 */
#include "documents/uHTMLEx.h"

// Skeleton: the loading, history, bars and editor are being built.

THtmlEx::THtmlEx(QWidget* parent) : QTextBrowser(parent) {
    // The browser never follows a clicked link itself; it only emits anchorClicked, so each
    // subclass's own link protocol decides.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

THtmlEx::~THtmlEx() = default;

void THtmlEx::LoadFromString(const QString& html) { setHtml(html); }
// The lines are joined with newlines and replace the whole page; an empty list gives an empty
// page.
void THtmlEx::LoadStrings(const QStringList& lines) { setHtml(lines.join(u'\n')); }
void THtmlEx::LoadFile(const QString& name) { Q_UNUSED(name); }
QString THtmlEx::DocumentTitle() const { return documentTitle(); }
void THtmlEx::FollowLink(const QString& link) { Q_UNUSED(link); }
void THtmlEx::SetDefBackground(const QColor& colour) { m_defBackground = colour; }
QString THtmlEx::DefFontName() const { return document()->defaultFont().family(); }
void THtmlEx::SetDefFontName(const QString& name) { Q_UNUSED(name); }
// Qt's pointSize is -1 when the default font was set in pixels.
int THtmlEx::DefFontSize() const { return document()->defaultFont().pointSize(); }
void THtmlEx::SetDefFontSize(int points) { Q_UNUSED(points); }
void THtmlEx::SetNoSelect(bool on) { m_noSelect = on; }
void THtmlEx::SetHorzAllowed(bool on) { m_horzAllowed = on; }
void THtmlEx::SetVertAllowed(bool on) { m_vertAllowed = on; }
int THtmlEx::GetHorzPosition() const { return 0; }
void THtmlEx::SetHorzPosition(int position) { Q_UNUSED(position); }
int THtmlEx::GetVertPosition() const { return 0; }
void THtmlEx::SetVertPosition(int position) { Q_UNUSED(position); }
void THtmlEx::SetPosition(int position) { Q_UNUSED(position); }
void THtmlEx::SyncScrollBars() {}
void THtmlEx::SetHistoryMaxCount(int count) { m_historyMaxCount = count; }
int THtmlEx::HistoryCount() const { return int(m_history.size()); }
void THtmlEx::SetHistoryIndex(int index) { Q_UNUSED(index); }
QString THtmlEx::HistoryCaption(int index) const { Q_UNUSED(index); return {}; }
QString THtmlEx::HistoryFile(int index) const { Q_UNUSED(index); return {}; }
void THtmlEx::EditInEditor() {}
QVariant THtmlEx::loadResource(int type, const QUrl& name) { return QTextBrowser::loadResource(type, name); }
void THtmlEx::keyPressEvent(QKeyEvent* event) { QTextBrowser::keyPressEvent(event); }
void THtmlEx::keyReleaseEvent(QKeyEvent* event) { QTextBrowser::keyReleaseEvent(event); }
void THtmlEx::wheelEvent(QWheelEvent* event) { QTextBrowser::wheelEvent(event); }
void THtmlEx::resizeEvent(QResizeEvent* event) { QTextBrowser::resizeEvent(event); }
