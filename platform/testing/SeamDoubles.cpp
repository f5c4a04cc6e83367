/*
 * Implements the recording doubles behind the seams. Each constructor installs its object through
 * the seam's Install and keeps the one returned; the destructor installs that one back. Doubles of
 * one seam must therefore be destroyed in the reverse order of their making, as locals are. Calls
 * are appended to public lists in call order and answered from scripted queues or fields, never
 * from the real system.
 */
#include "platform/testing/SeamDoubles.h"

#include <QPrinter>

TRecordingDialogs::TRecordingDialogs() : m_previous(TDialogs::Install(this)) {}
TRecordingDialogs::~TRecordingDialogs() {
    TDialogs::Install(m_previous);
}

int TRecordingDialogs::MessageBox(const TMessageRequest& request) {
    Messages << request;
    // Answers are used front first: with Answers {mrYes}, the first box gets mrYes and every later
    // one gets DefaultAnswer.
    return Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
}

// Open and save share FileRequests and FileAnswers, so one queue scripts both kinds in call order;
// folder and filter are not looked at.
QString TRecordingDialogs::OpenFileName(const QString& caption, const QString&, const QString&) {
    FileRequests << caption;
    return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
}

QString TRecordingDialogs::SaveFileName(const QString& caption, const QString&, const QString&) {
    FileRequests << caption;
    return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
}

bool TRecordingDialogs::PrintDialog(TPrintRequest& request) {
    PrintRequests << request;
    const TPrintAnswer answer =
        PrintAnswers.isEmpty() ? TPrintAnswer::Cancel() : PrintAnswers.takeFirst();
    // A cancel leaves both the request and its printer as they were.
    if (!answer.Accept) return false;
    request.Range = answer.Range;
    if (answer.Range) {
        request.FromPage = answer.FromPage;
        request.ToPage = answer.ToPage;
    }
    if (request.Printer) {
        if (!answer.PdfFile.isEmpty()) {
            request.Printer->setOutputFormat(QPrinter::PdfFormat);
            request.Printer->setOutputFileName(answer.PdfFile);
        }
        // Set on every accepted answer, so an all-pages answer also clears a range the printer
        // held before.
        request.Printer->setPrintRange(answer.Range ? QPrinter::PageRange : QPrinter::AllPages);
        if (answer.Range) request.Printer->setFromTo(answer.FromPage, answer.ToPage);
        if (answer.Paper) request.Printer->setPageSize(QPageSize(*answer.Paper));
        if (answer.Orientation) request.Printer->setPageOrientation(*answer.Orientation);
    }
    return true;
}

int TRecordingDialogs::RunModal(QWidget* window, const std::function<int()>&) {
    ModalWindows << window;
    return OnModal ? OnModal(window) : ModalAnswer;
}

QStringList TRecordingDialogs::Texts() const {
    QStringList texts;
    for (const TMessageRequest& m : Messages)
        texts << m.Text;
    return texts;
}

TRecordingShell::TRecordingShell() : m_previous(TShell::Install(this)) {}
TRecordingShell::~TRecordingShell() {
    TShell::Install(m_previous);
}

bool TRecordingShell::OpenDocument(const QString& file, const QString& parameters) {
    Opened << file + u'|' + parameters;
    return true;
}

bool TRecordingShell::StartDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder) {
    Started << TStart{program, arguments, workingFolder};
    return StartResult;
}

bool TRecordingShell::RunAndWait(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder) {
    Runs << TStart{program, arguments, workingFolder};
    // A failed start plays nothing of WhileRunning.
    if (StartResult && WhileRunning) WhileRunning();
    return StartResult;
}

void TRecordingShell::Exit(int code) {
    Exits << code;
}

TFakeSystem::TFakeSystem() : m_previous(TSystem::Install(this)) {}
TFakeSystem::~TFakeSystem() {
    TSystem::Install(m_previous);
}

int TFakeSystem::DriveType(const QString& path) {
    // A plain, case-sensitive text prefix: a key "/media" also covers "/media/cd/x".
    for (auto it = Drives.cbegin(); it != Drives.cend(); ++it)
        if (path.startsWith(it.key())) return it.value();
    return dtFixed;
}
