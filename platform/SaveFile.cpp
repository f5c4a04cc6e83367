/*
 * Covers the three steps of saving a user's file: asking before an existing file is replaced,
 * writing through QSaveFile, and showing an error dialog through the current dialogs seam.
 */
#include "platform/SaveFile.h"

#include "platform/Dialogs.h"

#include <QFileInfo>
#include <QSaveFile>

bool AskReplace(QWidget* parent, const QString& file) {
    if (!QFileInfo::exists(file)) return true;
    TMessageRequest ask;
    ask.Kind = TMsgKind::Confirmation;
    ask.Text = SaveFileText::ReplaceFile.arg(file);
    ask.Buttons = mbYes | mbNo;
    ask.Parent = parent;
    return TDialogs::Current().MessageBox(ask) == mrYes;
}

bool WriteFileSafely(const QString& file, const std::function<bool(QIODevice&)>& write) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (!write(out)) {
        // After cancelWriting, the commit discards the temporary file and leaves the old file
        // untouched.
        out.cancelWriting();
        out.commit();
        return false;
    }
    return out.commit();
}

void ReportCannotWrite(QWidget* parent, const QString& file) {
    TMessageRequest request;
    request.Kind = TMsgKind::Error;
    request.Text = SaveFileText::CannotWrite + file;
    request.Buttons = mbOK;
    request.Parent = parent;
    TDialogs::Current().MessageBox(request);
}
