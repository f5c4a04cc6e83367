#include "platform/Dialogs.h"

#include "platform/Application.h"
#include "platform/Seam.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

// A dialog without a parent goes over the window running modally: one that
// stays on top (a picture filling the screen) would otherwise hide it.
QWidget* DialogParent(QWidget* given) {
    return given ? given : QApplication::activeModalWidget();
}

class TQtDialogs : public TDialogs {
public:
    int MessageBox(const TMessageRequest& request) override {
        static const struct {
            TMsgKind Kind;
            QMessageBox::Icon Icon;
        } icons[] = {
            {TMsgKind::Plain, QMessageBox::NoIcon},
            {TMsgKind::Information, QMessageBox::Information},
            {TMsgKind::Warning, QMessageBox::Warning},
            {TMsgKind::Error, QMessageBox::Critical},
            {TMsgKind::Confirmation, QMessageBox::Question},
        };
        static const struct {
            int Flag;
            QMessageBox::StandardButton Button;
            int Result;
        } buttons[] = {
            {mbOK, QMessageBox::Ok, mrOk},
            {mbYes, QMessageBox::Yes, mrYes},
            {mbNo, QMessageBox::No, mrNo},
            {mbCancel, QMessageBox::Cancel, mrCancel},
        };
        QMessageBox box(DialogParent(request.Parent));
        for (const auto& i : icons)
            if (i.Kind == request.Kind) box.setIcon(i.Icon);
        box.setWindowTitle(request.Caption.isEmpty() ? ApplicationTitle() : request.Caption);
        // Texts carry names from data: never markup whose pictures Qt would load.
        box.setTextFormat(Qt::PlainText);
        box.setText(request.Text);
        QMessageBox::StandardButtons set;
        for (const auto& b : buttons)
            if (request.Buttons & b.Flag) set |= b.Button;
        box.setStandardButtons(set ? set : QMessageBox::Ok);
        const int pressed = box.exec();
        for (const auto& b : buttons)
            if (b.Button == pressed) return b.Result;
        return mrCancel;
    }

    QString OpenFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(DialogParent(nullptr), caption, folder, filter);
    }

    QString SaveFileName(const QString& caption, const QString& folder,
                         const QString& filter) override {
        // The caller asks before replacing a file: it may add an extension
        // first, which makes a name the dialog never saw.
        return QFileDialog::getSaveFileName(DialogParent(nullptr), caption, folder, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }

    bool PrintDialog(TPrintRequest& request) override {
        if (!request.Printer) return false;
        QPrintDialog dialog(request.Printer, request.Parent);
        // Printing to a file is how the PDF file printer is offered; the
        // page size option brings the printer's properties, where paper and
        // orientation are picked.
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize);
        dialog.setMinMax(request.MinPage, request.MaxPage);
        dialog.setFromTo(request.FromPage, std::max(request.FromPage, request.ToPage));
        if (dialog.exec() != QDialog::Accepted) return false;
        request.Range = dialog.printRange() == QAbstractPrintDialog::PageRange;
        request.FromPage = dialog.fromPage();
        request.ToPage = dialog.toPage();
        return true;
    }

    int RunModal(QWidget*, const std::function<int()>& loop) override { return loop(); }
};

TQtDialogs g_qtDialogs;
TSeamSlot<TDialogs> g_dialogs(g_qtDialogs);

} // namespace

TDialogs& TDialogs::Current() {
    return g_dialogs.Current();
}

TDialogs* TDialogs::Install(TDialogs* dialogs) {
    return g_dialogs.Install(dialogs);
}

void ShowMessage(const QString& text) {
    TMessageRequest request;
    request.Text = text;
    TDialogs::Current().MessageBox(request);
}
