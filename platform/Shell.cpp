#include "platform/Shell.h"

#include "platform/Seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>

namespace {

class TDesktopShell : public TShell {
public:
    bool OpenDocument(const QString& file, const QString&) override {
        // Only the desktop's handler: a document named by data may well be an
        // executable, and opening it must not run it. A path goes exactly as
        // given, blanks and all: the file judged is the file opened.
        const QUrl url =
            file.startsWith(u'/') ? QUrl::fromLocalFile(file) : QUrl(file, QUrl::TolerantMode);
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

// Content that runs, whatever else it also is: a file may carry a document's
// header beside a program's (an ELF program that is also a PDF), and the
// content matcher names only one of the two.
bool StartsAsProgram(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = in.read(4);
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!") || head.startsWith("MZ");
}

// An ELF file that is a library: loaded by programs, never run itself. A
// program asks for its interpreter (or is not position-independent at all).
bool IsElfLibrary(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // The header and the program headers lie near the start of the file.
    const QByteArray bytes = in.read(64 * 1024);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 52 || !bytes.startsWith("\x7f"
                                               "ELF"))
        return false;
    const bool wide = data[4] == 2, little = data[5] == 1;
    const auto number = [&](qsizetype at, int size) -> quint64 {
        if (at < 0 || at + size > bytes.size()) return 0;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint64(data[at + (little ? i : size - 1 - i)]) << (8 * i);
        return value;
    };
    constexpr quint64 SharedObject = 3, Interpreter = 3;
    if (number(16, 2) != SharedObject) return false;
    const quint64 tableAt = wide ? number(32, 8) : number(28, 4);
    const quint64 entrySize = number(wide ? 54 : 42, 2);
    const quint64 entries = number(wide ? 56 : 44, 2);
    if (entrySize < 4 || tableAt >= quint64(bytes.size())) return true;
    for (quint64 i = 0; i < entries; ++i) {
        const quint64 at = tableAt + i * entrySize;
        if (at + 4 > quint64(bytes.size())) break;
        if (number(qsizetype(at), 4) == Interpreter) return false;
    }
    return true;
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
    if (info.isFile() && StartsAsProgram(file))
        return QStringLiteral("its content runs as a program");
    if (!IsDocumentType(byNameAndContent))
        return byNameAndContent.name() + QStringLiteral(" is no document");
    return {};
}

QString ResolvedFile(const QString& file) {
    return QFileInfo(file).canonicalFilePath();
}

bool IsProgramFile(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() && info.isExecutable() && !IsElfLibrary(file);
}

bool OpenDocumentFile(const QString& file, const QString& parameters, const char* asker) {
    // Judged and handed on as one resolved path: nothing the opener does to
    // a name (trimming it, following a link) may reach another file.
    const QString resolved = ResolvedFile(file);
    const QString refusal =
        resolved.isEmpty() ? QStringLiteral("no such file") : DocumentRefusal(resolved);
    if (!refusal.isEmpty()) {
        qWarning("%s: \"%s\" not opened: %s", asker, qUtf8Printable(file), qUtf8Printable(refusal));
        return false;
    }
    return TShell::Current().OpenDocument(resolved, parameters);
}

QString AddressRefusal(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid()) return QStringLiteral("not a valid address");
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) return {};
    // Mail programs attach the local files such a parameter names.
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        if (key.trimmed().toLower().startsWith(QLatin1String("attach")))
            return QStringLiteral("a mail address may not attach files");
    return {};
}

bool OpenAddress(const QString& address, const char* asker) {
    const QString refusal = AddressRefusal(address);
    if (!refusal.isEmpty()) {
        qWarning("%s: \"%s\" not opened: %s", asker, qUtf8Printable(address),
                 qUtf8Printable(refusal));
        return false;
    }
    return TShell::Current().OpenDocument(address, QString());
}

TShell& TShell::Current() {
    return g_shell.Current();
}

TShell* TShell::Install(TShell* shell) {
    return g_shell.Install(shell);
}
