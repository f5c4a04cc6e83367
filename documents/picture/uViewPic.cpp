#include "documents/picture/uViewPic.h"

#include "archive/gPack.h"
#include "archive/gPackLoaders.h"
#include "archive/skUtils.h"
#include "archive/uUtils.h"
#include "controls/skImage.h"
#include "documents/html/skHTML.h"
#include "engine/skCommand.h"
#include "engine/skFrame.h"
#include "engine/skUseStract.h"
#include "platform/AlignLayout.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SaveFile.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTextDocument>

#include <functional>

namespace {

// Where the file-name part of a name starts: after its last separator.
qsizetype FileNameStart(const QString& name) {
    return std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
}

// The extension with its dot; empty when the file-name part has none.
QString FileExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= FileNameStart(name) ? name.mid(dot) : QString();
}

QString ChangeFileExt(const QString& name, const QString& extension) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot >= FileNameStart(name) ? name.left(dot) : name) + extension;
}

// A window never shown still has its resize events pending, and the align
// layer places the controls only as they run: the page's size is known once
// they have, parents first.
void SendPendingResizes(QWidget* widget) {
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
    if (QLayout* layout = widget->layout()) layout->activate();
    for (QObject* child : widget->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && !control->isWindow()) SendPendingResizes(control);
    }
}

} // namespace

TfrmViewPic::TfrmViewPic(QWidget* owner) : TSkForm(owner) {
    setObjectName(QStringLiteral("frmViewPic"));
    setWindowTitle(ViewPicText::Caption);
    // The close button stays: without it a window built without buttons
    // could not be left.
    SkinForm->SetBorderIcons(kbiSystemMenu | kbiMinimize | kbiMaximize | kbiClose);
    const int border = 2 * TSkFrame::BorderWidth;
    resize(DesignClientWidth + border, DesignClientHeight + TSkFrame::CaptionHeight + border);
    SkinForm->setGeometry(rect());
    SkinForm->Relayout();
    FormCreate();
}

TfrmViewPic::~TfrmViewPic() {
    // The engine and the controls it made go before the window.
    m_engine.reset();
}

void TfrmViewPic::FormCreate() {
    if (PackFileExists(ViewPicText::Structure)) {
        m_engine = std::make_unique<TSkStract>(this, ViewPicText::Structure);
        // Before the build, so that commands run while it builds reach the window.
        m_engine->OnAction = [this](RHelpAction& action) { DoCommand(action); };
        m_engine->BuildForm();
        m_engine->ActivateForm();
        const TQuietLookup quiet(*m_engine);
        m_html = GetHtml(*m_engine, ViewPicText::PageName);
    }
    if (!m_html) MakeOwnPage();
    m_html->SetDragScroll(true);
}

void TfrmViewPic::MakeOwnPage() {
    QWidget* parent = m_engine && m_engine->Page() ? m_engine->Page() : ClientArea();
    auto* page = new TSkHtml(parent);
    page->setObjectName(ViewPicText::PageName);
    AlignLayout::SetAlign(page, alClient);
    page->show();
    m_html = page;
}

void TfrmViewPic::ShowPicture(const QString& baseFile, const QString& pictureName) {
    const QString base = baseFile.isEmpty() ? GetProgramFolder() : baseFile;
    m_pictureName = pictureName;
    m_baseFile = base;
    const QString resolved = m_html->LoadPicture(base, pictureName);
    m_pictureFile = resolved;

    const QString captionFile = ChangeFileExt(resolved, ViewPicText::CaptionExtension);
    if (PackFileExists(captionFile)) {
        // An empty caption file keeps the caption the window has.
        const QStringList lines = LoadPackStrings(captionFile);
        if (!lines.isEmpty()) setWindowTitle(lines.first());
    }
    FitToPicture();
}

void TfrmViewPic::FitToPicture() {
    SendPendingResizes(this);
    // The page laid out at the page control's present width: its ideal
    // width and its height are what the picture needs, margins included.
    QTextDocument* document = m_html->document();
    document->setTextWidth(m_html->viewport()->width());
    const QSizeF content(document->idealWidth(),
                         document->documentLayout()->documentSize().height());
    const QRect client = m_html->contentsRect();
    const int w = qCeil(content.width()) - client.width() + width() + 1;
    const int h = qCeil(content.height()) - client.height() + height() + 1;

    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect workArea = shown ? shown->availableGeometry() : QRect();
    if (w <= workArea.width() && h <= workArea.height()) {
        SkinForm->SetPainting(false);
        // The page grows with its scroll bars off: a scroll area keeps bars
        // it showed as long as the page does not fit beside them.
        m_html->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_html->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SkinForm->SetWindowState(kwsNormal);
        SkinForm->SetMinHeight(h);
        SkinForm->SetMinWidth(w);
        SendPendingResizes(this);
        m_html->SyncScrollBars();
        SkinForm->SetPainting(true);
    } else {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        SkinForm->SetBorderStyle(kbsNone);
        SkinForm->SetPainting(false);
        SkinForm->SetWindowState(kwsMaximized);
        SkinForm->SetPainting(true);
    }
}

void TfrmViewPic::showEvent(QShowEvent* event) {
    TSkForm::showEvent(event);
    // The page, shown first, scrolled to keep its cursor in view: the
    // cursor's line is the whole picture, so the view went to its bottom.
    if (m_html) {
        m_html->SetHorzPosition(0);
        m_html->SetVertPosition(0);
    }
}

void TfrmViewPic::DoCommand(RHelpAction& action) {
    static const QHash<QString, void (TfrmViewPic::*)()> commands = {
        {ViewPicText::SaveAs, &TfrmViewPic::SavePictureAs},
        {ViewPicText::Wallpaper, &TfrmViewPic::SetAsWallpaper},
    };
    const std::optional<RCommand> command = HostCommand(action.Command);
    if (!command) return;
    if (const auto run = commands.value(command->Name))
        (this->*run)();
    else
        ShowMessage(command->Name);
}

void TfrmViewPic::SavePictureAs() {
    const QString extension = FileExtension(m_pictureFile);
    // The dialog offers the picture's own name, with its extension as the filter.
    const QString offered = m_pictureFile.mid(FileNameStart(m_pictureFile));
    const QString filter = extension.isEmpty() ? QString() : QStringLiteral("*") + extension;
    QString target = TDialogs::Current().SaveFileName(QString(), offered, filter);
    if (target.isEmpty()) return;
    target = NativePath(target);
    if (FileExtension(target).isEmpty()) target += extension;
    // A missing picture shows the archive's "not found" message, and the
    // chosen file stays as it was: nobody is asked to replace it for nothing.
    if (!PackFileExists(m_pictureFile)) {
        OpenPackFile(m_pictureFile);
        return;
    }
    if (!AskReplace(this, target)) return;
    const QByteArray bytes = OpenPackFile(m_pictureFile, ReadLimits::Picture)->Bytes();
    if (bytes.isEmpty()) return;
    if (!WriteFileSafely(target, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); }))
        ReportCannotWrite(this, target);
}

void TfrmViewPic::SetAsWallpaper() {
    if (!PackFileExists(m_pictureFile)) {
        // The archive's own "not found" message.
        OpenPackFile(m_pictureFile);
        return;
    }
    // By content: the pages link GIF and PNG pictures as well as JPEG and BMP.
    const TPackPicture picture = LoadPackPicture(m_pictureFile);
    if (picture.Image.isNull())
        throw EInvalidGraphic(
            QStringLiteral("Cannot decode the picture \"%1\"").arg(m_pictureFile));

    const QString folder = GetWindowsFolder();
    QDir().mkpath(folder);
    const QString bitmapFile = folder + ViewPicText::WallpaperFile;
    if (!WriteFileSafely(bitmapFile,
                         [&](QIODevice& out) { return picture.Image.save(&out, "BMP"); })) {
        ReportCannotWrite(this, bitmapFile);
        return;
    }
    SetWallpaper(bitmapFile, false);
}
