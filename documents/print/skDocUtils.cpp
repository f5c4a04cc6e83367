/*
 * Entry points that preview or print HTML views and pictures, plus the busy cursor and the command
 * registration. Each modal run or pending-event pass may destroy the widgets involved, so the code
 * holds them in QPointer and checks them afterwards. PrintHtml counts the pages under the
 * hour-glass, offers that range in the print dialog and prints the chosen pages. RegisterPreview
 * binds the command keywords and the grid's preview hook to these functions.
 */
#include "documents/print/skDocUtils.h"

#include "archive/uUtils.h"
#include "controls/skImage.h"
#include "documents/grid/skGrid.h"
#include "documents/html/skHTML.h"
#include "documents/print/MetaFilePrinter.h"
#include "documents/print/PreviewForm.h"
#include "documents/skDocuments.h"
#include "engine/skDocumentRights.h"
#include "engine/skUseStract.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTextDocument>

void PreviewHtml(QWidget* owner, THtmlEx* viewer, bool popupPrint) {
    if (!viewer || PrinterMissing(PrinterNotFound)) return;
    // The form moves into a QPointer, which becomes null if the owner deletes it during the modal
    // run.
    QPointer<TfrmPreviewForm> preview = TfrmPreviewForm::Create(owner, viewer).release();
    if (!preview) return;
    preview->PopupPrint = popupPrint;
    // If the owner already deleted the form, preview.data() is null and the delete below does
    // nothing.
    preview->ShowModal();
    // The owner may have taken it along while it ran.
    delete preview.data();
}

void PrintHtml(THtmlEx* viewer) {
    if (!viewer) return;
    QPointer<THtmlEx> source(viewer);
    // busy records whether the hour-glass is on, so that a catch restores it only when the throw
    // came between setting it and clearing it.
    bool busy = false;
    try {
        TMetaFilePrinter printer;
        TPrintRequest request;
        request.Printer = &printer.Printer();
        request.MinPage = 1;
        request.FromPage = 1;
        SetBusyCursor(busy = true);
        // The count comes before the dialog so that the dialog can offer pages 1 to count.
        const int count = printer.CountPages(*viewer->document(), printer.Printer());
        // The pending events run here: the viewer may go with them.
        SetBusyCursor(busy = false);
        if (!source) return;
        request.Parent = source;
        request.MaxPage = count;
        request.ToPage = count;
        // The dialog runs its own loop, so the viewer is checked again afterwards.
        if (!TDialogs::Current().PrintDialog(request) || !source) return;
        const int from = request.Range ? request.FromPage : 1;
        // Without a chosen range, the print runs from page 1 to page 9999.
        const int to = request.Range ? request.ToPage : 9999;
        printer.Print(*source->document(), printer.Printer(), from, to);
    } catch (const EPrinter& e) {
        if (busy) SetBusyCursor(false);
        ShowMessage(e.Message());
    } catch (const std::exception&) {
        if (busy) SetBusyCursor(false);
    }
}

void SetBusyCursor(bool on) {
    // Balanced here, whatever the callers do.
    static bool busy = false;
    if (on) {
        if (!busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
        return;
    }
    // Pending events run on every off call, even when no hour-glass is shown.
    RunPendingEvents();
    if (busy) QGuiApplication::restoreOverrideCursor();
    busy = false;
}

void RegisterPreview() {
    // Each command treats its first parameter as a component name. When GetHtml or GetImage finds
    // nothing, the command does nothing.
    TSkStract::RegisterCommand(
        QStringLiteral("html_print"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
            if (TSkHtml* page = GetHtml(engine, p1)) PrintHtml(page);
        });
    TSkStract::RegisterCommand(
        QStringLiteral("html_preview"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
            if (TSkHtml* page = GetHtml(engine, p1)) PreviewHtml(engine.Form(), page, false);
        });
    TSkGrid::ShowPreview = [](QWidget* owner, THtmlEx& viewer) {
        PreviewHtml(owner, &viewer, false);
    };
    TSkStract::RegisterCommand(
        QStringLiteral("img_print"),
        [](TSkStract& engine, RHelpAction&, const QString& p1, const QString&, const QString&) {
            if (TSkImage* image = GetImage(engine, p1)) PrintPicture(*image);
        });
}

void PrintPicture(TSkImage& image) {
    // The hidden page is a child of the image's parent and is removed after the preview.
    QWidget* parent = image.parentWidget();
    // A hidden page shows the picture; a relative name is the program folder's.
    // The parent owns it too, and may go while the preview runs.
    const QPointer<TSkHtml> view = new TSkHtml(parent);
    view->hide();
    view->LoadPicture(GetProgramFolder(), image.PictureName());
    PreviewHtml(parent, view, false);
    // If the parent took the page along during the preview, the QPointer is null and nothing is
    // deleted.
    delete view.data();
}
