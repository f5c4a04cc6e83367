#include "FuzzSupport.h"

#include "archive/uUtils.h"
#include "platform/Application.h"
#include "platform/System.h"
#include "platform/testing/SeamDoubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Fuzz {

namespace {

struct TState {
    // None when VELMORA_FUZZ_HOME names the folder.
    std::unique_ptr<QTemporaryDir> Scratch;
    TRecordingDialogs Dialogs;
    TRecordingShell Shell;
    TFakeSystem System;
};

TState* g_state = nullptr;

// Qt's warnings about what the data asks for would fill the log and slow
// every input down; a harness reports through its own checks.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qUtf8Printable(message));
        std::abort();
    }
}

} // namespace

void Initialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    // The application outlives every input: it is made once and never freed.
    new TApplication(*argc, *argv);
    InstallFontSubstitutions();

    g_state = new TState;
    QString home = qEnvironmentVariable("VELMORA_FUZZ_HOME");
    if (!home.isEmpty()) {
        // A run that must repeat itself works in the same folder every time:
        // a temporary folder's random name would be part of every path.
        QDir(home).removeRecursively();
        if (!QDir().mkpath(home)) Fail("cannot make VELMORA_FUZZ_HOME");
        home = QDir(home).absolutePath();
    } else {
        g_state->Scratch = std::make_unique<QTemporaryDir>();
        if (!g_state->Scratch->isValid()) Fail("cannot make a temporary folder");
        std::atexit([] { g_state->Scratch->remove(); });
        home = g_state->Scratch->path();
    }
    for (const char* sub : {"config", "data", "program"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home).filePath("data").toUtf8());
    g_state->System.Folders.insert(CSIDL_APPDATA, QDir(home).filePath("data"));
    OverrideProgramFolder(QDir(home).filePath("program") + u'/');
    QDir::setCurrent(Folder());
}

QString Folder() {
    return GetProgramFolder();
}

QString WriteFile(const QString& relative, const QByteArray& bytes) {
    const QString path = Folder() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write a file of the program folder");
    return path;
}

QString WriteArchive(const QList<TPackEntry>& entries) {
    const QString path = Folder() + QStringLiteral("interface.dat");
    QString error;
    if (!WritePack(path, entries, &error)) Fail(qPrintable(error));
    return path;
}

void EndInput() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    g_state->Dialogs.Messages.clear();
    g_state->Dialogs.FileRequests.clear();
    g_state->Dialogs.ModalWindows.clear();
    g_state->Shell.Opened.clear();
    g_state->Shell.Started.clear();
    g_state->Shell.Exits.clear();
    g_state->System.Wallpapers.clear();
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void Fail(const char* what) {
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
