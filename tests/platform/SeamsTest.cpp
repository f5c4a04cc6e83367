#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/testing/SeamDoubles.h"
#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Registry, KeepsValuesPerKeyInOneIniFile) {
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey("\\Software\\Qvo\\Test", false));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Qvo\\Test", true));
        reg.WriteString("EditHtml", QString::fromUtf8("/usr/bin/редактор"));
        reg.WriteInteger("Left", -12);
        reg.CloseKey();
    }
    EXPECT_TRUE(QFile::exists(TRegistry::FileName()));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software/Qvo/Test", false));
    EXPECT_EQ(reg.ReadString("EditHtml"), QString::fromUtf8("/usr/bin/редактор"));
    EXPECT_EQ(reg.ReadInteger("Left"), -12);
    EXPECT_EQ(reg.ReadInteger("Missing", 7), 7);
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_EQ(reg.GetValueNames().size(), 2);
    EXPECT_TRUE(reg.DeleteValue("Left"));
    EXPECT_FALSE(reg.ValueExists("Left"));
    reg.CloseKey();
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Qvo\\Test"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Qvo\\Test"));
}

TEST(Registry, AFileThatCannotBeWrittenIsSaidOnceUntilWritingWorksAgain) {
    TRecordingDialogs dialogs;
    TDialogs* previous = TDialogs::Install(&dialogs);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Qvo\\Full", true));
        reg.WriteString("a", "1");
    }
    // The folder of the file turns into a plain file: nothing can be written there.
    const QString folder = dir.filePath("Velmora");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (int i = 0; i < 3; ++i) {
        TRegistry reg;
        reg.OpenKey("Software\\Qvo\\Full", true);
        reg.WriteString("b", QString::number(i));
        reg.CloseKey();
    }
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].Text,
              QString::fromUtf8("Не удалось записать файл ") + TRegistry::FileName());
    {
        TRegistry reader; // reading says nothing
        reader.OpenKey("Software\\Qvo\\Full", false);
    }
    EXPECT_EQ(dialogs.Messages.size(), 1);

    // Writable again: the values go, and the next failure is said again.
    ASSERT_TRUE(QFile::remove(folder));
    {
        TRegistry reg;
        reg.OpenKey("Software\\Qvo\\Full", true);
        reg.WriteString("c", "3");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Qvo\\Full", false));
    EXPECT_EQ(reg.ReadString("c"), "3");
    reg.CloseKey();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reg.OpenKey("Software\\Qvo\\Full", true);
    reg.WriteString("d", "4");
    reg.CloseKey();
    EXPECT_EQ(dialogs.Messages.size(), 2);

    qputenv("XDG_CONFIG_HOME", config);
    TDialogs::Install(previous);
}

TEST(Guard, HandsExceptionsToTheHandlerAndRestoresPainting) {
    QStringList seen;
    const TExceptionHandler previous =
        SetExceptionHandler([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    QWidget widget;
    widget.setUpdatesEnabled(false);
    EXPECT_FALSE(Guarded([&] { throw EConvertError("bad number"); }, &widget));
    EXPECT_TRUE(widget.updatesEnabled());
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_FALSE(Guarded([] { throw 42; }));
    EXPECT_EQ(seen, QStringList({"bad number", "unknown exception"}));
    SetExceptionHandler(previous);
}

TEST(Guard, AnExceptionFromATimerNeverLeavesTheEventLoop) {
    int handled = 0;
    const TExceptionHandler previous =
        SetExceptionHandler([&](const std::exception&) { ++handled; });
    QTimer::singleShot(0, [] { throw EInOutError("lost file"); });
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_EQ(handled, 1);
    SetExceptionHandler(previous);
}

TEST(Seams, DoublesRecordAndPutTheRealOnesBack) {
    TDialogs* real = &TDialogs::Current();
    {
        TRecordingDialogs dialogs;
        dialogs.Answers = {mrYes};
        TMessageRequest ask;
        ask.Text = "?";
        ask.Buttons = mbYes | mbNo;
        EXPECT_EQ(TDialogs::Current().MessageBox(ask), mrYes);
        ShowMessage(QString::fromUtf8("Готово"));
        EXPECT_EQ(dialogs.Texts(), QStringList({"?", QString::fromUtf8("Готово")}));
        EXPECT_EQ(dialogs.Messages[1].Buttons, int(mbOK));
    }
    EXPECT_EQ(&TDialogs::Current(), real);
}

// The real print dialog, played as a user would: the properties button
// opens the page setup, where A5 landscape is picked, then Print. The
// windows are found by Qt's own object names; where one is not, the
// watchdog closes what is open and the test fails in seconds.
TEST(Seams, ThePrintDialogOffersPaperAndOrientationAndThePrinterTakesThem) {
    const TModalWatchdog watchdog;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    TPrintRequest request;
    request.Printer = &printer;
    request.ToPage = 3;

    bool propertiesShown = false, paperOffered = false, orientationOffered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* properties = dialog->findChild<QPushButton*>("properties");
        propertiesShown = properties && properties->isVisible() && properties->isEnabled();
        if (propertiesShown) {
            QTimer::singleShot(0, [&] {
                auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!setup || setup == dialog) return;
                auto* paper = setup->findChild<QComboBox*>("pageSizeCombo");
                auto* landscape = setup->findChild<QRadioButton*>("landscape");
                paperOffered = paper && paper->isVisible() && paper->isEnabled();
                orientationOffered = landscape && landscape->isVisible() && landscape->isEnabled();
                if (paperOffered)
                    paper->setCurrentIndex(paper->findText("A5", Qt::MatchStartsWith));
                if (orientationOffered) landscape->click();
                setup->accept();
            });
            properties->click();
        }
        dialog->accept();
    });
    ASSERT_TRUE(TDialogs::Current().PrintDialog(request));
    EXPECT_TRUE(propertiesShown);
    EXPECT_TRUE(paperOffered);
    EXPECT_TRUE(orientationOffered);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

namespace {

// Takes what the desktop would open instead of the desktop.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    TUrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }

    Q_INVOKABLE void Open(const QUrl& url) { Urls << url; }

    QList<QUrl> Urls;
};

// A shell script in a temporary folder that leaves a mark when it runs.
class TScript {
public:
    explicit TScript(const QByteArray& body) {
        QFile file(Path());
        if (file.open(QIODevice::WriteOnly)) file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("MARK", Mark().toUtf8());
    }
    QString Path() const { return m_dir.filePath("program"); }
    QString Mark() const { return m_dir.filePath("mark.txt"); }
    QString Folder() const { return m_dir.path(); }
    QString Marked() const {
        QFile file(Mark());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(Shell, OpeningADocumentNeverStartsAProgram) {
    TUrlRecorder desktop;
    const TScript script("echo ran > \"$MARK\"\n");
    for (const QString& file : {script.Path(), script.Folder() + "/missing.txt"})
        EXPECT_TRUE(TShell::Current().OpenDocument(file, "-x")) << file.toStdString();
    // Whatever had been started would have had its time to leave the mark.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.Urls, QList<QUrl>({QUrl::fromLocalFile(script.Path()),
                                         QUrl::fromLocalFile(script.Folder() + "/missing.txt")}));
    EXPECT_FALSE(QFile::exists(script.Mark()));
}

TEST(Shell, OnlyDocumentsReachTheOpenerAndTheirContentDecides) {
    QTemporaryDir dir;
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray program = self.read(4096);
    const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=sh -c \"touch x\"\nName=x\n";
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        const char* Name; // a name ending in "/" is a folder
        QByteArray Bytes;
        bool Executable;
        bool Opens;
    } cases[] = {
        {"notes.txt", "plain words\n", false, true},
        {"page.htm", "<html><body>x</body></html>", false, true},
        {"manual.pdf", "%PDF-1.4\n%%EOF\n", false, true},
        {"picture.png", png, false, true},
        {"letter.odt", "", false, true},
        {"movie.swf", "FWS\x08\0\0\0\0", false, true},
        {"docs/", "", false, true},
        // What runs, by its content whatever its name, or by its name.
        {"readme", entry, false, false},
        {"readme.txt", entry, false, false},
        {"launch.desktop", entry, false, false},
        {"script.txt", "#!/bin/sh\necho\n", false, false},
        {"tool.py", "print(1)\n", false, false},
        {"game.jar", "PK\x03\x04", false, false},
        {"photo.png", program, false, false},
        {"program", program, false, false},
        {"marked.txt", "plain words\n", true, false},
        {"archive.zip", "PK\x03\x04", false, false},
        {"missing.pdf", {}, false, false},
        // A program that also carries a document's header is still a program.
        {"polyglot.pdf", program + "%PDF-1.4\n%%EOF\n", false, false},
        {"setup.txt", "MZ\x90\0\x03\0\0\0", false, false},
    };
    TRecordingShell shell;
    QStringList expected;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.Name);
        if (path.endsWith(u'/')) {
            QDir().mkpath(path);
        } else if (!path.startsWith(dir.filePath("missing"))) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Bytes);
            file.close();
            if (c.Executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
        EXPECT_EQ(DocumentRefusal(path).isEmpty(), c.Opens)
            << c.Name << ": " << qPrintable(DocumentRefusal(path));
        EXPECT_EQ(OpenDocumentFile(path, "-p", "test"), c.Opens) << c.Name;
        if (c.Opens) expected << QFileInfo(path).canonicalFilePath() + "|-p";
    }
    EXPECT_EQ(shell.Opened, expected);
}

// The file judged is the file handed on: "prog " is a text, "prog" beside it
// a program, and the desktop must get the name with its blank.
TEST(Shell, TheOpenerGetsExactlyTheFileThatWasJudged) {
    TUrlRecorder desktop;
    QTemporaryDir dir;
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("prog", self.read(4096));
    write("prog ", "plain words\n");
    write("x.desktop", "[Desktop Entry]\nType=Application\nExec=sh\nName=x\n");
    write("x.desktop ", "plain words\n");
    QFile::link(dir.filePath("prog "), dir.filePath("alias.txt"));
    for (const char* name : {"prog ", "x.desktop ", "alias.txt"})
        EXPECT_TRUE(OpenDocumentFile(dir.filePath(name), QString(), "test")) << name;
    const QString folder = QDir(dir.path()).canonicalPath();
    EXPECT_EQ(desktop.Urls, QList<QUrl>({QUrl::fromLocalFile(folder + "/prog "),
                                         QUrl::fromLocalFile(folder + "/x.desktop "),
                                         QUrl::fromLocalFile(folder + "/prog ")}));
}

TEST(Shell, AProgramIsAnExecutableThatIsNoLibrary) {
    QTemporaryDir dir;
    const auto copy = [&](const QString& from, const QString& name, bool executable) {
        const QString to = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(from, to)) << qPrintable(from);
        EXPECT_TRUE(QFileInfo(to).isFile()) << qPrintable(to);
        QFile::setPermissions(to,
                              executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        return to;
    };
    ASSERT_TRUE(QFileInfo(TEST_SHARED_LIBRARY).isFile()) << TEST_SHARED_LIBRARY;
    const QString library = TEST_SHARED_LIBRARY;
    EXPECT_TRUE(IsProgramFile(copy(QCoreApplication::applicationFilePath(), "tool", true)));
    EXPECT_FALSE(IsProgramFile(copy(QCoreApplication::applicationFilePath(), "plain", false)));
    EXPECT_FALSE(IsProgramFile(copy(library, "libshared.so", true)));
    EXPECT_FALSE(IsProgramFile(dir.filePath("missing")));
}

TEST(Shell, AMailAddressThatWouldAttachFilesIsRefused) {
    const struct {
        const char* Address;
        bool Opens;
    } cases[] = {
        {"mailto:someone@example.org?subject=Hello", true},
        {"https://example.org/?attach=x", true},
        {"mailto:someone@example.org?attach=/etc/passwd", false},
        {"mailto:someone@example.org?subject=x&Attachment=~/.ssh/id_rsa", false},
        {"MAILTO:someone@example.org?%61ttach=/etc/passwd", false},
    };
    TRecordingShell shell;
    QStringList expected;
    for (const auto& c : cases) {
        EXPECT_EQ(OpenAddress(c.Address, "test"), c.Opens) << c.Address;
        if (c.Opens) expected << QString::fromLatin1(c.Address) + u'|';
    }
    EXPECT_EQ(shell.Opened, expected);
}

TEST(Shell, RunAndWaitReturnsOnceTheProgramHasEndedEvenByACrash) {
    const TScript script("sleep 0.2\necho \"$(pwd)|$1\" > \"$MARK\"\nkill -SEGV $$\n");
    EXPECT_TRUE(TShell::Current().RunAndWait(script.Path(), {"one two"}, script.Folder()));
    EXPECT_EQ(script.Marked(), QDir(script.Folder()).canonicalPath() + "|one two");
    EXPECT_FALSE(TShell::Current().RunAndWait(script.Folder() + "/missing", {}, script.Folder()));
}

TEST(Shell, ExitBeforeTheLoopRunsEndsTheLoopAsItStarts) {
    QTimer hang; // ends a loop that the exit failed to end
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    hang.start(3000);
    TShell::Current().Exit(3);
    EXPECT_EQ(QCoreApplication::exec(), 3);
}

#include "SeamsTest.moc"
