#pragma once
// The one HTML viewer of the programs: every page, table, thumbnail strip,
// picture page and print is shown in one. It reads documents, pictures and
// style sheets through the archive (or the disk beside it), keeps its own
// navigation history (entry 0 the newest), shows its scroll bars only while
// the page exceeds the view and the bar is allowed, and hands the page shown
// to an HTML editor on Alt+E.
//
// Links are never followed by Qt: a click goes to OnHotSpotClick with the
// link's raw text, and the viewer then follows it by its own rules
// (FollowLink) unless the handler marked it handled.

#include "documents/html/HtmlBounds.h"
#include "documents/html/HtmlTrial.h"
#include "engine/skCommandArgs.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextBrowser>

#include <functional>
#include <memory>

inline constexpr char16_t HtmlPageTooLarge[] = u"Страница слишком велика (HtmlView): ";
inline constexpr char16_t HtmlPageTooComplex[] = u"Страница слишком сложна (HtmlView): ";

// A page's text of the program's own (its archive, its code, what the user
// typed) is shown as it is; one read from outside it (a page or a picture on
// disk, a page made from a list or table file on disk) is tried first, laid
// out and painted in a child process under limits (documents/html/HtmlTrial.h),
// and refused when it passes them: TValueOrigin (engine/skCommandArgs.h) says which.

class THtmlEx : public QTextBrowser {
    Q_OBJECT

public:
    explicit THtmlEx(QWidget* parent = nullptr);
    ~THtmlEx() override;

    // --- loading --------------------------------------------------------------
    // The text, with the program folder as the reference for its links and
    // pictures; the caller says where the text came from.
    void LoadFromString(const QString& html, TValueOrigin origin);
    // The lines as one document, with no reference: names are looked up as
    // written (absolute ones, or archive keys).
    void LoadStrings(const QStringList& lines, TValueOrigin origin);
    // The file ("name#anchor") as the current document, entered in the
    // history. A missing file throws EInOutError and the page shown stays;
    // so does a page from disk that fails its trial (HtmlPageTooComplex,
    // said in a message box and the log), which enters no history.
    void LoadFile(const QString& name);
    // What relative links and pictures resolve against; empty after a
    // string load without reference.
    const QString& CurrentFile() const { return m_currentFile; }
    QString DocumentTitle() const;

    // The viewer's own link rules: "#anchor" jumps in the page, a ".htm" or
    // ".html" file loads (or only jumps when it is the page shown), a
    // picture is shown as the page; anything else, web addresses included,
    // is left alone. A missing file throws as LoadFile does.
    void FollowLink(const QString& link);

    // --- defaults for pages loaded afterwards ---------------------------------
    QColor DefBackground() const { return m_defBackground; }
    void SetDefBackground(const QColor& colour);
    // A page takes the view's font with the name and size set here over it,
    // and keeps them when the view's font changes (a skin reaching it).
    QString DefFontName() const;
    void SetDefFontName(const QString& name);
    int DefFontSize() const;
    void SetDefFontSize(int points);
    // No text selection (pages dragged, thumbnail strips).
    bool NoSelect() const { return m_noSelect; }
    void SetNoSelect(bool on);

    // --- scrolling ---------------------------------------------------------------
    bool HorzAllowed() const { return m_horzAllowed; }
    bool VertAllowed() const { return m_vertAllowed; }
    void SetHorzAllowed(bool on);
    void SetVertAllowed(bool on);
    int GetHorzPosition() const;
    void SetHorzPosition(int position);
    int GetVertPosition() const;
    void SetVertPosition(int position);
    // The document position; 0 is the top.
    void SetPosition(int position);
    // Each bar shows only while allowed and the page exceeds the view.
    void SyncScrollBars();

    // --- history (entry 0 the newest) ------------------------------------------
    int HistoryMaxCount() const { return m_historyMaxCount; }
    void SetHistoryMaxCount(int count);
    int HistoryCount() const;
    int HistoryIndex() const { return m_historyIndex; }
    // Shows that entry; an index outside the history is ignored.
    void SetHistoryIndex(int index);
    // The entry's title.
    QString HistoryCaption(int index) const;
    QString HistoryFile(int index) const;

    // --- the editor --------------------------------------------------------------
    // Alt+E: the page shown goes to the "EditHtml" editor or the desktop.
    void EditInEditor();

    // A page from outside whose trial's verdict is still out (the view shows
    // the page before it meanwhile).
    bool PagePending() const { return m_pending != nullptr; }
    // The pixels of the pictures decoded for the page so far.
    qint64 PicturePixels() const { return m_picturePixels; }
    // The trial's work, in the helper's child: lays the page out and paints
    // its first view as this view would, with its pictures read as it reads
    // them; parsed sees the page once Qt has read it, before its layout.
    void LayOutForTrial(const THtmlTrialPage& page,
                        const std::function<void(const QTextDocument&)>& parsed = {});

    // --- events --------------------------------------------------------------------
    // A link was clicked: its raw text; set handled to stop FollowLink.
    std::function<void(const QString& link, bool& handled)> OnHotSpotClick;
    // The mouse entered a link (its text) or left all links (empty).
    std::function<void(const QString& link)> OnHotSpotCovered;
    // The history changed (a load, a move in the history).
    std::function<void()> OnHistoryChange;
    // A key went down in the viewer (after the viewer's own handling).
    std::function<void(QKeyEvent* event)> OnKeyDown;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Both note where the mouse is, so that a link's raw text can be read
    // from the page; a subclass that overrides them calls them.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    struct THistoryEntry {
        QString File; // resolved, with "#anchor" when there was one
        QString Title;
        bool Picture = false; // a picture shown as the page
    };

    // Loads a page or a picture file and shows it; throws before anything
    // changes when it is missing.
    // shown runs once the page shows (at once, or when a trial's late
    // verdict lets it).
    void LoadDocument(const QString& name, bool picture, bool enterHistory,
                      const std::function<void()>& shown = {});
    // Throws EInOutError (HtmlPageTooLarge) before anything changes when the
    // page, with its style sheets, passes MaxPageChars, and (HtmlPageTooComplex)
    // when a page from outside fails its trial.
    // A verdict that is late comes from the event loop: the page then shows
    // (and shown runs), or is refused with a message, and nothing throws.
    void ShowHtml(const QString& html, const QString& currentFile, const QString& anchor,
                  TValueOrigin origin, const QString& name = QString(),
                  const std::function<void()>& shown = {});
    // What a page's pictures are read against and counted in, for a new page.
    void StartPage(const QString& currentFile);
    // What the trial of the page needs of this view.
    THtmlTrialPage TrialPage(const QString& page, const QString& currentFile) const;
    void EnterHistory(const THistoryEntry& entry);
    QString InlineStyleSheets(const QString& html, const QString& currentFile) const;
    // Whether a picture of the size its header gives fits in what is left
    // of the page's MaxPagePicturePixels; the first that does not is said in
    // the log.
    bool PictureFits(QSize size, const QUrl& name);
    void CountPicture(const QImage& image);
    // The link as written in the page, not as QUrl re-spells it.
    QString RawLink(const QUrl& url, const QPointF& at) const;
    void LinkClicked(const QUrl& url);
    void LinkCovered(const QUrl& url);

    QString m_currentFile;
    QColor m_defBackground{Qt::white};
    // Only the name and size that were set: the rest is the view's font.
    QFont m_defFont;
    // What m_defFont was when the page shown was loaded.
    QFont m_pageFont;
    QPointF m_mousePos;
    bool m_noSelect = false;
    bool m_horzAllowed = true;
    bool m_vertAllowed = true;
    int m_historyMaxCount = 0;
    int m_historyIndex = 0;
    QList<THistoryEntry> m_history;
    // Pictures found nowhere during the present load: asked once only.
    QSet<QString> m_missing;
    // Pictures decoded during the present load, by the archive entry, disk
    // file or data they come from: one picture named in many spellings (or
    // hard links) is decoded and kept once; one left out stays out.
    QHash<QString, QImage> m_pictures;
    // The pixels they decoded to, and whether one was left out for them.
    qint64 m_picturePixels = 0;
    bool m_picturesCut = false;
    std::unique_ptr<THtmlTrial> m_pending;
    // The page shown holds breaks the bound put into its long runs of text.
    bool m_breaksAdded = false;
};
