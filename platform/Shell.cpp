#include "platform/Shell.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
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

} // namespace

TShell& TShell::Current() {
    return g_shell.Current();
}

TShell* TShell::Install(TShell* shell) {
    return g_shell.Install(shell);
}
