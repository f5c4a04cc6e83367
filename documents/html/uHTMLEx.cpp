#include "documents/html/uHTMLEx.h"

#include "archive/gPack.h"
#include "archive/gPackLoaders.h"
#include "archive/skUtils.h"
#include "archive/uUtils.h"
#include "documents/html/HtmlTrial.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Strings.h"
#include "platform/System.h"

#include <QAbstractTextDocumentLayout>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

namespace {

const QString EditorKey = QStringLiteral("\\Software\\Qvo\\Kestrowan");
const QString EditorValue = QStringLiteral("EditHtml");

const QStringList PageExtensions = {QStringLiteral(".htm"), QStringLiteral(".html")};
const QStringList PictureExtensions = {QStringLiteral(".bmp"), QStringLiteral(".gif"),
                                       QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                       QStringLiteral(".png")};

QString FolderOf(const QString& fileName) {
    const QString path = NativePath(fileName);
    return path.left(path.lastIndexOf(u'/') + 1);
}

// ".ext" lower-cased, or empty when a separator or ":" follows the last ".".
QString ExtensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return QString();
    const QString tail = name.mid(dot);
    if (tail.contains(u'\\') || tail.contains(u'/') || tail.contains(u':')) return QString();
    return tail.toLower();
}

// A link naming a scheme of its own ("http:", "mailto:") is no file here;
// "file:" links are turned into their local name.
bool LocalLinkName(const QString& link, QString& name) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(link);
    if (!match.hasMatch()) {
        name = link;
        return true;
    }
    if (match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return false;
    name = QUrl(link).toLocalFile();
    return !name.isEmpty();
}

bool SameFile(const QString& a, const QString& b) {
    return NativePath(a).compare(NativePath(b), Qt::CaseInsensitive) == 0;
}

// Qt re-spells names in URLs ("\" as %5C, blanks as %20); the archive
// wants them as written.
QString DecodedName(const QUrl& url) {
    return QUrl::fromPercentEncoding(url.toEncoded());
}

// The archive entry or disk file a picture name reads from, the way the
// archive looks it up; empty when it is found nowhere. A disk file is known
// by its device and inode, so that its hard links are one picture.
QString PictureSource(const QString& fileName) {
    const TPackSource source = FindPackSource(fileName);
    if (source.Entry >= 0) return QStringLiteral("pack:") + QString::number(source.Entry);
    const QString canonical = QFileInfo(source.File).canonicalFilePath();
    if (canonical.isEmpty()) return QString();
    struct stat status {};
    if (::stat(QFile::encodeName(canonical).constData(), &status) != 0)
        return QStringLiteral("file:") + canonical;
    return QStringLiteral("inode:%1:%2").arg(status.st_dev).arg(status.st_ino);
}

// The bytes of a "data:" URL of a picture type ("image/..."), base64 or
// percent-encoded; empty when it is no such URL or its base64 is bad.
QByteArray DataUrlPicture(const QUrl& url) {
    const QByteArray text = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) return QByteArray();
    QByteArray header = QByteArray::fromPercentEncoding(text.left(comma)).trimmed().toLower();
    const bool base64 = header.endsWith(";base64");
    if (base64) header.chop(7);
    const QByteArray type = header.split(';').first().trimmed();
    if (!type.startsWith("image/")) return QByteArray();
    QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (!base64) return data;
    data = data.simplified().replace(' ', QByteArray());
    const auto decoded =
        QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

[[noreturn]] void RefuseLargePage(const QString& name, qint64 size) {
    const QString sizes = QStringLiteral("(%1 КБ, не более %2 КБ)")
                              .arg((size + 1023) / 1024)
                              .arg(HtmlLimits::MaxPageChars / 1024);
    const QString message =
        QString::fromUtf16(HtmlPageTooLarge) + (name.isEmpty() ? sizes : name + u' ' + sizes);
    qWarning().noquote() << EscapedForLog(message);
    throw EInOutError(message);
}

// Says why the trial refused the page, to the user and in the log.
QString ReportComplexPage(const QString& name, const THtmlTrialResult& trial) {
    QString reason;
    switch (trial.Outcome) {
    case THtmlTrialOutcome::OverCpu:
        reason = QStringLiteral("(показ дольше %1 мс)").arg(trial.CpuLimitMs);
        break;
    case THtmlTrialOutcome::OverMemory:
        reason = QStringLiteral("(показ занял бы больше %1 МБ памяти)")
                     .arg(HtmlTrialSettings().MemoryBytes / (1024 * 1024));
        break;
    case THtmlTrialOutcome::OverTime:
        reason = QStringLiteral("(показ не закончился за %1 с)")
                     .arg(HtmlTrialSettings().Ceiling.count() / 1000.0);
        break;
    case THtmlTrialOutcome::NoHelper:
        reason = QStringLiteral("(показ не удался: программа проверки страниц %1 не работает)")
                     .arg(QLatin1String(HtmlTrialWire::HelperName));
        break;
    default:
        reason = QStringLiteral("(показ не удался)");
        break;
    }
    const QString message =
        QString::fromUtf16(HtmlPageTooComplex) + (name.isEmpty() ? reason : name + u' ' + reason);
    qWarning().noquote() << EscapedForLog(message)
                         << QStringLiteral("[trial: %1 ms of processor time, %2 MB more memory, "
                                           "%3 ms, status %4%5]")
                                .arg(qRound(trial.CpuMs))
                                .arg(trial.Growth / (1024 * 1024))
                                .arg(qRound(trial.WallMs))
                                .arg(trial.Status)
                                .arg(trial.Why.isEmpty()
                                         ? QString()
                                         : QStringLiteral(", helper ") + EscapedForLog(trial.Why));
    ShowMessage(message);
    return message;
}

// The same, and throws as a page too large does.
[[noreturn]] void RefuseComplexPage(const QString& name, const THtmlTrialResult& trial) {
    throw EInOutError(ReportComplexPage(name, trial));
}

} // namespace

THtmlEx::THtmlEx(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { Guarded([&] { LinkClicked(url); }); });
    connect(this, &QTextBrowser::highlighted, this,
            [this](const QUrl& url) { Guarded([&] { LinkCovered(url); }); });
    SetDefBackground(m_defBackground);
    SyncScrollBars();
}

THtmlEx::~THtmlEx() = default;

// --- loading ---------------------------------------------------------------------

void THtmlEx::LoadFromString(const QString& html, TValueOrigin origin) {
    ShowHtml(html, GetProgramFolder(), QString(), origin);
    SyncScrollBars();
}

void THtmlEx::LoadStrings(const QStringList& lines, TValueOrigin origin) {
    ShowHtml(lines.join(u'\n'), QString(), QString(), origin);
    SyncScrollBars();
}

void THtmlEx::LoadFile(const QString& name) {
    LoadDocument(name, false, true);
}

void THtmlEx::LoadDocument(const QString& name, bool picture, bool enterHistory,
                           const std::function<void()>& shown) {
    // The read stops at the limit: a page past it is never held in memory whole.
    const THtmlDocumentLoad load =
        LoadHtmlDocument(name, picture ? THtmlDocumentKind::Picture : THtmlDocumentKind::Html,
                         m_currentFile, HtmlLimits::MaxPageChars, &RefuseLargePage);
    // The picture page names the file as resolved: its own folder is no
    // longer the one a relative name was written against.
    const QString text =
        picture ? QStringLiteral("<img src=\"%1\">").arg(load.CurrentFile.toHtmlEscaped())
                : load.Text;
    QString file = load.CurrentFile;
    if (name.contains(u'#')) file += u'#' + load.Anchor;
    ShowHtml(text, load.CurrentFile, load.Anchor,
             load.FromArchive ? TValueOrigin::Own : TValueOrigin::Outside,
             name.left(name.indexOf(u'#')), [this, enterHistory, file, picture, shown] {
                 if (enterHistory) EnterHistory({file, DocumentTitle(), picture});
                 if (shown) shown();
             });
    SyncScrollBars();
}

void THtmlEx::ShowHtml(const QString& html, const QString& currentFile, const QString& anchor,
                       TValueOrigin origin, const QString& name,
                       const std::function<void()>& shown) {
    // A newer page takes the place of one still on trial.
    m_pending.reset();
    if (html.size() > HtmlLimits::MaxPageChars) RefuseLargePage(name, html.size());
    const QString page = InlineStyleSheets(html, currentFile);
    if (page.size() > HtmlLimits::MaxPageChars) RefuseLargePage(name, page.size());
    const QString bounded = BoundHtml(page);
    // Breaks the bound put into long runs of text are no text of the page.
    const QChar zeroWidthSpace(0x200B);
    const bool breaksAdded = bounded.count(zeroWidthSpace) > page.count(zeroWidthSpace);
    const auto show = [this, bounded, currentFile, anchor, shown, breaksAdded] {
        StartPage(currentFile);
        m_breaksAdded = breaksAdded;
        m_pageFont = m_defFont;
        document()->setDefaultFont(m_pageFont.resolve(font()));
        // Pictures are asked for while the text is laid out, so the current
        // file must be in place before.
        setHtml(bounded);
        if (!anchor.isEmpty()) scrollToAnchor(anchor);
        if (shown) shown();
    };
    if (origin != TValueOrigin::Outside || !HtmlTrialSettings().On) {
        show();
        return;
    }
    auto trial = std::make_unique<THtmlTrial>(TrialPage(bounded, currentFile));
    if (trial->Wait(trial->WaitBound())) {
        if (trial->Result().Outcome != THtmlTrialOutcome::Passed)
            RefuseComplexPage(name, trial->Result());
        show();
        return;
    }
    // The verdict comes later (a busy machine, a slow disk): the view keeps
    // its page meanwhile, and a newer page cancels this one.
    trial->OnDone = [this, show, name](const THtmlTrialResult& result) {
        m_pending.release()->deleteLater();
        if (result.Outcome == THtmlTrialOutcome::Passed) {
            Guarded([&] { show(); });
            SyncScrollBars();
        } else if (result.Outcome != THtmlTrialOutcome::Cancelled) {
            ReportComplexPage(name, result);
        }
    };
    m_pending = std::move(trial);
}

void THtmlEx::StartPage(const QString& currentFile) {
    m_currentFile = currentFile;
    m_missing.clear();
    m_pictures.clear();
    m_picturePixels = 0;
    m_picturesCut = false;
}

THtmlTrialPage THtmlEx::TrialPage(const QString& page, const QString& currentFile) const {
    THtmlTrialPage trial;
    trial.Html = page;
    trial.CurrentFile = currentFile;
    trial.ProgramFolder = GetProgramFolder();
    trial.PackFile = DatPack.FileName;
    trial.Font = m_defFont.resolve(font());
    const QTextDocument& shown = *document();
    const QTextOption option = shown.defaultTextOption();
    trial.WrapMode = int(option.wrapMode());
    trial.Alignment = int(option.alignment());
    trial.TextFlags = int(option.flags());
    trial.TabStop = option.tabStopDistance();
    trial.StyleSheet = shown.defaultStyleSheet();
    trial.Margin = shown.documentMargin();
    trial.IndentWidth = shown.indentWidth();
    trial.DesignMetrics = shown.useDesignMetrics();
    trial.BaseUrl = shown.baseUrl();
    trial.Palette = palette();
    trial.Background = m_defBackground;
    trial.VertAllowed = m_vertAllowed;
    trial.Dpi = viewport()->logicalDpiY();
    trial.BarWidth = verticalScrollBar()->sizeHint().width();
    // The widest the view may become: its window maximised on its screen.
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    trial.Widest = available.width();
    // A view not shown yet (a page its structure loads as the window is
    // built) has no size of its own to go by: it is tried at the largest it
    // can be shown at.
    trial.View = isVisible() ? viewport()->size().expandedTo(QSize(1, 1)) : available.size();
    return trial;
}

void THtmlEx::LayOutForTrial(const THtmlTrialPage& page,
                             const std::function<void(const QTextDocument&)>& parsed) {
    m_vertAllowed = page.VertAllowed;
    m_defBackground = page.Background;
    StartPage(page.CurrentFile);
    // A document of its own, with the view's settings and pictures.
    class TTrialDocument : public QTextDocument {
    public:
        explicit TTrialDocument(THtmlEx& view) : m_view(view) {}

    protected:
        QVariant loadResource(int type, const QUrl& name) override {
            return m_view.loadResource(type, name);
        }

    private:
        THtmlEx& m_view;
    };
    TTrialDocument document(*this);
    document.setDefaultFont(page.Font);
    QTextOption option(Qt::Alignment(page.Alignment));
    option.setWrapMode(QTextOption::WrapMode(page.WrapMode));
    option.setFlags(QTextOption::Flags(page.TextFlags));
    option.setTabStopDistance(page.TabStop);
    document.setDefaultTextOption(option);
    document.setDefaultStyleSheet(page.StyleSheet);
    document.setDocumentMargin(page.Margin);
    document.setIndentWidth(page.IndentWidth);
    document.setUseDesignMetrics(page.DesignMetrics);
    document.setBaseUrl(page.BaseUrl);
    // The view's own device, as the view lays its page out on its
    // viewport: Qt then reads every picture as it lays the page out, also
    // those the page gives a size, which it reads only when drawn otherwise.
    const QSize view = page.View.expandedTo(QSize(1, 1));
    QImage first(view, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(page.Dpi / 0.0254);
    first.setDotsPerMeterX(dotsPerMeter);
    first.setDotsPerMeterY(dotsPerMeter);
    document.documentLayout()->setPaintDevice(&first);
    document.setHtml(page.Html);
    if (parsed) parsed(document);
    // The whole page, as the view shows it: beside the vertical bar, or at
    // the view's whole width when it is no longer than the view. Laid out
    // once at the width it shows at: the allowance is the price of one
    // layout (the view lays a long page out twice, before and after its bar
    // appears, at about the same cost).
    const int besideBar = page.VertAllowed ? qMax(1, view.width() - page.BarWidth) : view.width();
    document.setTextWidth(besideBar);
    if (besideBar != view.width() &&
        document.documentLayout()->documentSize().height() <= view.height()) {
        document.setTextWidth(view.width());
        document.documentLayout()->documentSize();
    }
    first.fill(page.Background);
    QPainter painter(&first);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = page.Palette;
    context.clip = QRectF(QPointF(0, 0), view);
    document.documentLayout()->draw(&painter, context);
    painter.end();
    // And as the window will lay it out maximised: a page whose tables are
    // cheap at the view's width may cost many times that wider.
    if (page.Widest > view.width()) {
        document.setTextWidth(page.Widest - page.BarWidth);
        document.documentLayout()->documentSize();
    }
}

QString THtmlEx::InlineStyleSheets(const QString& html, const QString& currentFile) const {
    if (!html.contains(QLatin1String("link"), Qt::CaseInsensitive)) return html;
    static const QString open = QStringLiteral("<style type=\"text/css\">");
    static const QString close = QStringLiteral("</style>");
    QString result;
    qsizetype done = 0;
    QSet<QString> seen, read; // hrefs, and the files they name
    int unsaid = 0;           // missing sheets, the first of them reported
    // The page and its sheets together fit in MaxPageChars: each sheet is
    // read no further than what is left, and once one does not fit the
    // rest are left out unread.
    qsizetype left = HtmlLimits::MaxPageChars - html.size();
    int over = 0;
    QString firstOver;
    // The links Qt would read: the tags as the bounds walk them, so that
    // one in a comment is neither read nor reported.
    for (const THtmlStyleLink& link : StyleSheetLinks(html)) {
        const QString& href = link.Href;
        result += QStringView(html).mid(done, link.Start - done);
        done = link.End;
        // A sheet linked twice is read (and reported missing) once.
        if (seen.contains(href)) continue;
        seen.insert(href);
        const QString name = LinkedStyleSheetName(href, currentFile);
        if (name.isEmpty()) {
            // One missing sheet is said in a box, the rest in the log: a page
            // naming thousands would hold the user at one box after another.
            if (unsaid++ == 0) LoadLinkedStyleSheet(href, currentFile);
            continue;
        }
        // One file under many names ("s.css", "./s.css", a hard link) is
        // read once.
        const QString source = PictureSource(name);
        if (read.contains(source)) continue;
        read.insert(source);
        const qsizetype room = left - open.size() - close.size();
        bool tooLong = over > 0 || room <= 0;
        const QString sheet =
            tooLong ? QString()
                    : LoadStyleSheetFile(name, {room, TPastLimit::Refuse, nullptr}, &tooLong);
        if (tooLong || sheet.size() > room) {
            if (over++ == 0) firstOver = name;
            continue;
        }
        if (sheet.isEmpty()) continue;
        result += open + sheet + close;
        left -= open.size() + sheet.size() + close.size();
    }
    if (unsaid > 1) qWarning("HtmlView: %d further style sheets of the page not found", unsaid - 1);
    if (over > 0)
        qWarning("HtmlView: %d style sheets of the page left out, from \"%s\" (the page with "
                 "its sheets at most %lld KB)",
                 over, qUtf8Printable(EscapedForLog(firstOver)),
                 qint64(HtmlLimits::MaxPageChars / 1024));
    result += QStringView(html).mid(done);
    return result;
}

QString THtmlEx::DocumentTitle() const {
    return documentTitle();
}

QVariant THtmlEx::loadResource(int type, const QUrl& name) {
    // Style sheets reach Qt only inlined into the page, where their rules are
    // bounded: an imported one is not read (Qt would read it from the disk
    // itself when given nothing).
    if (type == QTextDocument::StyleSheetResource) return QString();
    if (type != QTextDocument::ImageResource) return QVariant();
    // A miss answers with an empty picture: given nothing, Qt would look for
    // the name on disk itself and draw its broken-file icon, while a picture
    // found nowhere is simply absent.
    static const QImage absent = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    const auto fits = [this, &name](QSize size) { return PictureFits(size, name); };
    QImage image;
    if (name.scheme() == QLatin1String("data")) {
        // Decoded here, not by Qt, so that it counts against the page's pixels.
        const QByteArray bytes = DataUrlPicture(name);
        const QString source =
            QStringLiteral("data:") +
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        if (const auto known = m_pictures.constFind(source); known != m_pictures.cend())
            return *known;
        if (!bytes.isEmpty()) image = DecodePicture(bytes, fits, nullptr, QStringLiteral("data:"));
        CountPicture(image);
        m_pictures.insert(source, image.isNull() ? absent : image);
        return image.isNull() ? absent : image;
    }
    const QString written = DecodedName(name);
    if (written.isEmpty() || m_missing.contains(written)) return absent;
    Guarded([&] {
        const QString file =
            m_currentFile.isEmpty() ? written : ResolvePath(written, FolderOf(m_currentFile));
        const QString source = PictureSource(file);
        if (source.isEmpty()) return;
        // The archive ignores case: the same entry may come under another
        // spelling, and Qt caches pictures by the name as written.
        if (const auto known = m_pictures.constFind(source); known != m_pictures.cend()) {
            image = *known;
            return;
        }
        if (ExtensionOf(file) == QLatin1String(".gif")) {
            // A still of the first frame: the text engine does not animate.
            image = LoadPackPicture(file, fits, "gif").Image;
        } else {
            image = LoadPackPicture(file, fits).Image;
        }
        CountPicture(image);
        m_pictures.insert(source, image.isNull() ? absent : image);
    });
    if (image.isNull()) {
        m_missing.insert(written);
        return absent;
    }
    return image;
}

// Qt's cap on one decode, set at start, is at most a page's pixels.
static_assert(qint64(MaxPictureMegabytes) * 1024 * 1024 / 4 <= HtmlLimits::MaxPagePicturePixels);

bool THtmlEx::PictureFits(QSize size, const QUrl& name) {
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    if (m_picturePixels + pixels <= HtmlLimits::MaxPagePicturePixels) return true;
    if (!m_picturesCut) {
        const QString shown =
            name.scheme() == QLatin1String("data") ? QStringLiteral("data:") : DecodedName(name);
        qWarning("HtmlView: pictures past %lld million pixels a page left out, from %s (%dx%d)",
                 HtmlLimits::MaxPagePicturePixels / (1024 * 1024),
                 qUtf8Printable(EscapedForLog(shown)), size.width(), size.height());
        m_picturesCut = true;
    }
    return false;
}

void THtmlEx::CountPicture(const QImage& image) {
    if (!image.isNull()) m_picturePixels += qint64(image.width()) * image.height();
}

// --- links -------------------------------------------------------------------------

QString THtmlEx::RawLink(const QUrl& url, const QPointF& at) const {
    const QString atMouse = anchorAt(at.toPoint());
    if (!atMouse.isEmpty() && QUrl(atMouse) == url) return atMouse;
    // Activated from the keyboard: the cursor holds the link.
    const QString atCursor = textCursor().charFormat().anchorHref();
    if (!atCursor.isEmpty() && QUrl(atCursor) == url) return atCursor;
    return DecodedName(url);
}

void THtmlEx::LinkClicked(const QUrl& url) {
    const QString link = RawLink(url, m_mousePos);
    bool handled = false;
    // A command sent from the link may close the window that holds the page.
    const QPointer<THtmlEx> alive(this);
    if (OnHotSpotClick) OnHotSpotClick(link, handled);
    if (alive && !handled) FollowLink(link);
}

void THtmlEx::LinkCovered(const QUrl& url) {
    const QString link = url.isEmpty() ? QString() : RawLink(url, m_mousePos);
    if (OnHotSpotCovered) OnHotSpotCovered(link);
}

void THtmlEx::FollowLink(const QString& link) {
    if (link.isEmpty()) return;
    if (link.startsWith(u'#')) {
        scrollToAnchor(link.mid(1));
        SyncScrollBars();
        return;
    }
    QString name;
    if (!LocalLinkName(link, name)) return;
    const qsizetype hash = name.indexOf(u'#');
    const QString head = hash < 0 ? name : name.left(hash);
    const QString extension = ExtensionOf(head);
    const bool page = PageExtensions.contains(extension);
    if (!page && !PictureExtensions.contains(extension)) return;

    // Links are written against the page's own folder; a name found nowhere
    // there goes to the load as written, which looks in the program folder.
    const QString beside =
        ResolvePath(head, m_currentFile.isEmpty() ? QString() : FolderOf(m_currentFile));
    const QString file = PackFileExists(beside) ? beside : head;
    if (!page) {
        LoadDocument(file, true, true);
        return;
    }
    if (!m_currentFile.isEmpty() && SameFile(beside, m_currentFile)) {
        if (hash >= 0) scrollToAnchor(name.mid(hash + 1));
        SyncScrollBars();
        return;
    }
    LoadDocument(hash < 0 ? file : file + name.mid(hash), false, true);
}

// --- defaults ------------------------------------------------------------------------

void THtmlEx::SetDefBackground(const QColor& colour) {
    m_defBackground = colour;
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, colour);
    viewport()->setPalette(palette);
    QPalette own = this->palette();
    own.setColor(QPalette::Base, colour);
    setPalette(own);
}

QString THtmlEx::DefFontName() const {
    return m_defFont.resolve(font()).family();
}

void THtmlEx::SetDefFontName(const QString& name) {
    m_defFont.setFamily(name);
}

int THtmlEx::DefFontSize() const {
    const QFont f = m_defFont.resolve(font());
    return f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
}

void THtmlEx::SetDefFontSize(int points) {
    if (points > 0) m_defFont.setPointSize(points);
}

void THtmlEx::SetNoSelect(bool on) {
    m_noSelect = on;
    setTextInteractionFlags(on ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                               : Qt::TextBrowserInteraction);
}

// --- scrolling -----------------------------------------------------------------------

void THtmlEx::SetHorzAllowed(bool on) {
    m_horzAllowed = on;
    SyncScrollBars();
}

void THtmlEx::SetVertAllowed(bool on) {
    m_vertAllowed = on;
    SyncScrollBars();
}

int THtmlEx::GetHorzPosition() const {
    return horizontalScrollBar()->value();
}

void THtmlEx::SetHorzPosition(int position) {
    horizontalScrollBar()->setValue(position);
    SyncScrollBars();
}

int THtmlEx::GetVertPosition() const {
    return verticalScrollBar()->value();
}

void THtmlEx::SetVertPosition(int position) {
    verticalScrollBar()->setValue(position);
    SyncScrollBars();
}

void THtmlEx::SetPosition(int position) {
    verticalScrollBar()->setValue(position);
    SyncScrollBars();
}

// Qt's own bars show while the page exceeds the view; a disallowed bar is
// hidden, yet still moves with keys and the wheel.
void THtmlEx::SyncScrollBars() {
    setHorizontalScrollBarPolicy(m_horzAllowed ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m_vertAllowed ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- history -------------------------------------------------------------------------

void THtmlEx::SetHistoryMaxCount(int count) {
    m_historyMaxCount = qMax(0, count);
    if (m_history.size() > m_historyMaxCount) {
        m_history.resize(m_historyMaxCount);
        m_historyIndex = qMin(m_historyIndex, qMax(0, int(m_history.size()) - 1));
        if (OnHistoryChange) OnHistoryChange();
    }
}

int THtmlEx::HistoryCount() const {
    return int(m_history.size());
}

void THtmlEx::EnterHistory(const THistoryEntry& entry) {
    if (m_historyMaxCount <= 0) return;
    // Moved back, a new page drops the pages ahead, as browsers do.
    m_history.remove(0, qMin<qsizetype>(m_historyIndex, m_history.size()));
    m_historyIndex = 0;
    const QString file = entry.File.left(entry.File.indexOf(u'#'));
    const QString shown = m_history.isEmpty()
                              ? QString()
                              : m_history.first().File.left(m_history.first().File.indexOf(u'#'));
    // The page shown again (another anchor of it) takes its own entry.
    if (!m_history.isEmpty() && SameFile(file, shown))
        m_history.first() = entry;
    else
        m_history.prepend(entry);
    if (m_history.size() > m_historyMaxCount) m_history.resize(m_historyMaxCount);
    if (OnHistoryChange) OnHistoryChange();
}

void THtmlEx::SetHistoryIndex(int index) {
    if (index < 0 || index >= m_history.size() || index == m_historyIndex) return;
    const THistoryEntry entry = m_history.at(index);
    LoadDocument(entry.File, entry.Picture, false, [this, index] {
        if (index >= m_history.size()) return;
        m_historyIndex = index;
        if (OnHistoryChange) OnHistoryChange();
    });
    SyncScrollBars();
}

QString THtmlEx::HistoryCaption(int index) const {
    return index >= 0 && index < m_history.size() ? m_history.at(index).Title : QString();
}

QString THtmlEx::HistoryFile(int index) const {
    return index >= 0 && index < m_history.size() ? m_history.at(index).File : QString();
}

// --- the editor ------------------------------------------------------------------------

void THtmlEx::EditInEditor() {
    if (DriveTypeOf(GetProgramFolder()) == dtCdRom) return;
    // Only a page that exists as a file can be edited: one inside the
    // archive (or a text) has nothing to hand out.
    const QString file = NativePath(m_currentFile);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;

    QString editor;
    bool named = false;
    {
        TRegistry registry;
        if (registry.OpenKey(EditorKey, false) && registry.ValueExists(EditorValue)) {
            named = true;
            editor = registry.ReadString(EditorValue);
        }
        registry.CloseKey();
    }
    // One argument, so a path with blanks reaches the editor whole.
    if (named)
        TShell::Current().StartDetached(editor, {file}, QString());
    else
        OpenDocumentFile(file, QString(), "edit");
}

// --- events ------------------------------------------------------------------------------

void THtmlEx::keyPressEvent(QKeyEvent* event) {
    const bool altE = event->key() == Qt::Key_E && event->modifiers() == Qt::AltModifier &&
                      QGuiApplication::mouseButtons() == Qt::NoButton;
    if (altE) {
        event->accept();
        // Held keys repeat: one editor per press.
        if (!event->isAutoRepeat()) Guarded([this] { EditInEditor(); });
    } else {
        QTextBrowser::keyPressEvent(event);
        SyncScrollBars();
    }
    if (OnKeyDown) Guarded([&] { OnKeyDown(event); });
}

void THtmlEx::keyReleaseEvent(QKeyEvent* event) {
    QTextBrowser::keyReleaseEvent(event);
    SyncScrollBars();
}

void THtmlEx::wheelEvent(QWheelEvent* event) {
    QTextBrowser::wheelEvent(event);
}

void THtmlEx::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    SyncScrollBars();
}

void THtmlEx::mouseMoveEvent(QMouseEvent* event) {
    m_mousePos = event->position();
    QTextBrowser::mouseMoveEvent(event);
}

void THtmlEx::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    // The view gives the page its new font; the page keeps what was set
    // over it when it was loaded, so it lays out as every load does.
    if (event->type() == QEvent::FontChange) document()->setDefaultFont(m_pageFont.resolve(font()));
}

QMimeData* THtmlEx::createMimeDataFromSelection() const {
    QMimeData* data = QTextBrowser::createMimeDataFromSelection();
    // A copy gives the page's own characters, not the breaks the bound put
    // into its long runs (with them, the page's own zero-width spaces: the
    // two cannot be told apart once Qt has read the page).
    if (!m_breaksAdded || !data) return data;
    const QChar zeroWidthSpace(0x200B);
    if (data->hasHtml()) data->setHtml(data->html().remove(zeroWidthSpace));
    if (data->hasText()) data->setText(data->text().remove(zeroWidthSpace));
    return data;
}

bool THtmlEx::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTextBrowser::viewportEvent(event);
    // A "title" of the page shows as written: Qt would take one that looks
    // like markup for rich text and lay it out beyond every bound of the page.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = cursorForPosition(help->pos()).charFormat().toolTip();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainToolTip(tip), viewport());
    return true;
}

void THtmlEx::mouseReleaseEvent(QMouseEvent* event) {
    m_mousePos = event->position();
    QTextBrowser::mouseReleaseEvent(event);
}
