#include "platform/Shell.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

class TDesktopShell : public TShell {
public:
    bool OpenDocument(const QString& file, const QString&) override {
        // Only the desktop's handler: a document named by data may well be an
        // executable, and opening it must not run it.
        const QUrl url = QUrl::fromUserInput(file, QString(), QUrl::AssumeLocalFile);
        return url.isValid() && QDesktopServices::openUrl(url);
    }

    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    bool RunAndWait(const QString& program, const QStringList& arguments,
                    const QString& workingFolder) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        if (!process.waitForStarted()) return false;
        // The loop only waits for the program, however it ends; a crash is
        // an error and an end at once, so both end the wait.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning) loop.exec();
        if (process.state() != QProcess::NotRunning) process.waitForFinished(-1);
        return true;
    }

    void Exit(int code) override {
        QCoreApplication::exit(code);
        // Before the event loop runs, exit() has nothing to end: the loop
        // ends as soon as it starts instead.
        if (QThread::currentThread()->loopLevel() == 0)
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [code] { QCoreApplication::exit(code); });
    }
};

TDesktopShell g_desktopShell;
TSeamSlot<TShell> g_shell(g_desktopShell);

// The kinds the opener may be given: documents it shows or plays. A folder
// opens in the file manager; a movie is the programs' own kind of document.
const char* const DocumentTypes[] = {
    "text/plain",
    "text/html",
    "text/csv",
    "text/markdown",
    "application/xhtml+xml",
    "application/rtf",
    "application/pdf",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "application/vnd.adobe.flash.movie",
    "inode/directory",
};
const char* const DocumentFamilies[] = {
    "image/",
    "audio/",
    "video/",
    "application/vnd.oasis.opendocument.",
    "application/vnd.openxmlformats-officedocument.",
};
// What runs when opened, whatever its name says: the content alone must not
// be one of these either, since some openers judge by content only.
const char* const RunningTypes[] = {
    "application/x-executable", // programs and scripts of every interpreter
    "application/x-sharedlib",         "application/x-desktop", "application/x-java-archive",
    "application/x-ms-dos-executable", "application/x-msi",     "application/vnd.appimage",
};

bool Runs(const QMimeType& type) {
    for (const char* name : RunningTypes)
        if (type.inherits(QLatin1String(name))) return true;
    return false;
}

bool IsDocumentType(const QMimeType& type) {
    const QString name = type.name();
    for (const char* document : DocumentTypes)
        if (name == QLatin1String(document)) return true;
    for (const char* family : DocumentFamilies)
        if (name.startsWith(QLatin1String(family))) return true;
    return false;
}

} // namespace

QString DocumentRefusal(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return QStringLiteral("no such file");
    // A program named like a document is still a program to some openers.
    if (info.isFile() && info.isExecutable()) return QStringLiteral("an executable file");
    const QMimeDatabase mimes;
    const QMimeType byNameAndContent = mimes.mimeTypeForFile(info, QMimeDatabase::MatchDefault);
    const QMimeType byContent = mimes.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    for (const QMimeType& type : {byNameAndContent, byContent})
        if (Runs(type)) return type.name() + QStringLiteral(" runs as a program");
    if (!IsDocumentType(byNameAndContent))
        return byNameAndContent.name() + QStringLiteral(" is no document");
    return {};
}

bool OpenDocumentFile(const QString& file, const QString& parameters, const char* asker) {
    const QString refusal = DocumentRefusal(file);
    if (!refusal.isEmpty()) {
        qWarning("%s: \"%s\" not opened: %s", asker, qUtf8Printable(file), qUtf8Printable(refusal));
        return false;
    }
    return TShell::Current().OpenDocument(file, parameters);
}

TShell& TShell::Current() {
    return g_shell.Current();
}

TShell* TShell::Install(TShell* shell) {
    return g_shell.Install(shell);
}
