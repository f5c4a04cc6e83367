#include "platform/Shell.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

class TDesktopShell : public TShell {
public:
    bool OpenDocument(const QString& file, const QString& parameters) override {
        // Documents go to the desktop's handler; a program named here is
        // started with its parameters as one argument list, never a shell line.
        const QFileInfo info(file);
        if (info.isFile() && info.isExecutable())
            return QProcess::startDetached(info.absoluteFilePath(),
                                           QProcess::splitCommand(parameters));
        const QUrl url = QUrl::fromUserInput(file, QString(), QUrl::AssumeLocalFile);
        return url.isValid() && QDesktopServices::openUrl(url);
    }

    bool StartDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    void Exit(int code) override { QCoreApplication::exit(code); }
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
