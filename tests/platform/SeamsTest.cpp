#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/testing/SeamDoubles.h"
#include "support/LogCapture.h"
#include "support/ModalWatchdog.h"
#include "support/OpenWatch.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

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
    explicit TUrlRecorder(const QString& scheme = "file") : m_scheme(scheme) {
        QDesktopServices::setUrlHandler(m_scheme, this, "Open");
    }
    ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    Q_INVOKABLE void Open(const QUrl& url) { Urls << url; }

    QList<QUrl> Urls;

private:
    QString m_scheme;
};

// Runs check on a thread of its own and fails the test when it has not
// ended within seconds; release then lets a check held in a read go.
template <class F>
auto WithinSeconds(F check, const std::function<void()>& release) -> decltype(check()) {
    auto checking = std::async(std::launch::async, check);
    if (checking.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the check waited";
        while (checking.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            release();
    }
    return checking.get();
}

// A file that is ELF bytes as the loader reads them: the header, the
// program headers, and the dynamic segment after them.
struct TElfShape {
    bool Wide = true;
    bool Little = true;
    quint16 Type = 3; // a shared object or position-independent program
    bool Interpreter = false;
    std::optional<quint64> Flags1 = {}; // DT_FLAGS_1 in a dynamic segment
    quint64 DynamicSize = 0;            // what the dynamic segment says; 0: its true size
    qsizetype CutTo = -1;               // the file ends there
};

QByteArray ElfBytes(const TElfShape& shape) {
    const int word = shape.Wide ? 8 : 4;
    const int headerSize = shape.Wide ? 64 : 52, entrySize = shape.Wide ? 56 : 32;
    const int entries = 1 + int(shape.Interpreter) + int(shape.Flags1.has_value());
    const int dynamicAt = headerSize + entries * entrySize, dynamicSize = 4 * word;
    QByteArray bytes(dynamicAt + dynamicSize + 16, '\0');
    const auto put = [&](qsizetype at, quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + (shape.Little ? i : size - 1 - i)] = char((value >> (8 * i)) & 0xff);
    };
    bytes.replace(0, 4,
                  "\x7f"
                  "ELF");
    bytes[4] = shape.Wide ? 2 : 1;
    bytes[5] = shape.Little ? 1 : 2;
    bytes[6] = 1;
    put(16, shape.Type, 2);
    put(shape.Wide ? 32 : 28, headerSize, word); // where the program headers lie
    put(shape.Wide ? 54 : 42, entrySize, 2);     // the size of one
    put(shape.Wide ? 56 : 44, entries, 2);       // how many
    put(headerSize, 1, 4);                       // something to load
    qsizetype entry = headerSize + entrySize;
    if (shape.Interpreter) {
        put(entry, 3, 4);
        entry += entrySize;
    }
    if (shape.Flags1) {
        put(entry, 2, 4);
        put(entry + (shape.Wide ? 8 : 4), dynamicAt, word);
        put(entry + (shape.Wide ? 32 : 16), shape.DynamicSize ? shape.DynamicSize : dynamicSize,
            word);
        put(dynamicAt, 0x6ffffffb, word);
        put(dynamicAt + word, *shape.Flags1, word);
    }
    if (shape.CutTo >= 0) bytes.truncate(shape.CutTo);
    return bytes;
}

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
    ASSERT_TRUE(QFileInfo(SHARED_LIBRARY).isFile()) << SHARED_LIBRARY;
    EXPECT_TRUE(IsProgramFile(copy(QCoreApplication::applicationFilePath(), "tool", true)));
    EXPECT_FALSE(IsProgramFile(copy(QCoreApplication::applicationFilePath(), "plain", false)));
    EXPECT_FALSE(IsProgramFile(copy(SHARED_LIBRARY, "libshared.so", true)));
    EXPECT_FALSE(IsProgramFile(dir.filePath("missing")));
    // Linked statically and position-independent: no interpreter, and a
    // program all the same, which runs.
    const QString staticPie = copy(STATIC_PIE_PROGRAM, "static-pie", true);
    EXPECT_TRUE(IsProgramFile(staticPie));
    EXPECT_EQ(QProcess::execute(staticPie, {}), 7);
}

// What an ELF file says it is decides, in either width and byte order; a
// file cut short or past the sizes a linker writes is no program.
TEST(Shell, AnElfFileIsAProgramByItsTypeItsInterpreterOrItsPieFlag) {
    constexpr quint64 Pie = 0x08000000, BindNow = 0x1;
    const struct {
        const char* Name;
        TElfShape Shape;
        bool Program;
    } cases[] = {
        {"fixed-address executable", {.Type = 2}, true},
        {"with an interpreter", {.Interpreter = true}, true},
        {"static PIE", {.Flags1 = Pie}, true},
        {"static PIE, 32-bit", {.Wide = false, .Flags1 = Pie | BindNow}, true},
        {"static PIE, big-endian", {.Little = false, .Flags1 = Pie}, true},
        {"static PIE, 32-bit big-endian", {.Wide = false, .Little = false, .Flags1 = Pie}, true},
        {"library", {}, false},
        {"library with flags", {.Flags1 = BindNow}, false},
        {"library, 32-bit big-endian", {.Wide = false, .Little = false, .Flags1 = BindNow}, false},
        {"relocatable object", {.Type = 1}, false},
        {"cut in its header", {.Type = 2, .CutTo = 40}, false},
        {"cut in its program headers", {.Type = 2, .CutTo = 80}, false},
        {"cut in its dynamic segment", {.Flags1 = Pie, .CutTo = 190}, false},
        {"a dynamic segment past any sane size", {.Flags1 = Pie, .DynamicSize = 1 << 30}, false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ElfBytes(c.Shape));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(IsProgramFile(path), c.Program) << c.Name;
    }
}

// A FIFO where a program or a document is looked for is refused at once,
// without being opened, and so is one put in the place of a file while it
// is being judged.
TEST(Shell, AFifoIsNeitherProgramNorDocumentAndIsNeverWaitedFor) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0700), 0);
    const auto release = [&] {
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    };
    TRecordingShell shell;
    TOpenWatch opens(fifo);
    ASSERT_TRUE(opens.Watching());
    EXPECT_FALSE(WithinSeconds([&] { return IsProgramFile(fifo); }, release));
    EXPECT_FALSE(WithinSeconds([&] { return OpenDocumentFile(fifo, {}, "test"); }, release));
    EXPECT_FALSE(DocumentRefusal(fifo).isEmpty());
    EXPECT_EQ(opens.Opens(), 0);
    // A document is opened to be judged by its content.
    const QString text = dir.filePath("text.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words\n");
    }
    TOpenWatch textOpens(text);
    EXPECT_EQ(DocumentRefusal(text), QString());
    EXPECT_EQ(textOpens.Opens(), 1);

    // The name stands for a program, then for the FIFO, over and over.
    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QString program = dir.filePath("program"), place = dir.filePath("place.txt");
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(self.read(4096));
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    std::atomic<bool> swapping = true;
    std::thread swapper([&] {
        const QByteArray into = QFile::encodeName(place), step = into + ".new";
        for (int i = 0; swapping; ++i) {
            ::link(QFile::encodeName(i % 2 ? fifo : program).constData(), step.constData());
            ::rename(step.constData(), into.constData());
        }
    });
    const int judged = WithinSeconds(
        [&] {
            int n = 0;
            for (; n < 2000; ++n) {
                IsProgramFile(place);
                DocumentRefusal(place);
            }
            return n;
        },
        release);
    swapping = false;
    swapper.join();
    EXPECT_EQ(judged, 2000);
    EXPECT_TRUE(shell.Opened.isEmpty());
    // Found under the name, or there when the program was looked at: the
    // FIFO was never opened.
    EXPECT_EQ(opens.Opens(), 0);
}

// Of a mail link only addresses and the fields to, cc, bcc, subject and body
// reach the desktop, whatever else the link hides and however encoded, with
// no line break but in the body; the desktop gets a link made of exactly
// those parts, each encoded but its unreserved characters.
TEST(Shell, AMailLinkReachesTheDesktopOnlyAsAddressesAndMailFields) {
    const struct {
        const char* Address;
        const char* Link; // what the desktop gets; null: refused
    } cases[] = {
        {"https://example.org/?attach=x", "https://example.org/?attach=x"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"mailto:a@b.c?subject=Hello%20there&body=x", "mailto:a@b.c?subject=Hello%20there&body=x"},
        {"mailto:a@b.c?cc=d@e.f&BCC=g@h.i,j@k.l&Subject=x",
         "mailto:a@b.c?cc=d@e.f&bcc=g@h.i,j@k.l&subject=x"},
        {"mailto:first.last+tag@example.org,other@example.org",
         "mailto:first.last%2Btag@example.org,other@example.org"},
        {"mailto:a@b.c?subject=50%25%20off&body=a%3Db%26c",
         "mailto:a@b.c?subject=50%25%20off&body=a%3Db%26c"},
        // Written loosely, sent strictly: what the mail program reads is
        // what was checked.
        {"mailto:a@b.c?subject=it's (1+1)!&body=x?y;z",
         "mailto:a@b.c?subject=it%27s%20%281%2B1%29%21&body=x%3Fy%3Bz"},
        {"mailto:a@b.c?subject=%D0%BF%D1%80%D0%B8", "mailto:a@b.c?subject=%D0%BF%D1%80%D0%B8"},
        // Lines only in the body.
        {"mailto:a@b.c?body=one%0D%0Atwo", "mailto:a@b.c?body=one%0D%0Atwo"},
        {"mailto:a@b.c?subject=x%0D%0Aattach:%20/etc/passwd", nullptr},
        {"mailto:a@b.c?subject=x%0Abcc:%20e@f.g", nullptr},
        {"mailto:a@b.c?subject=x%0Dbcc:%20e@f.g", nullptr},
        {"mailto:a@b.c?subject=x%E2%80%A8bcc:%20e@f.g", nullptr},
        {"mailto:a@b.c?subject=x%C2%85bcc:%20e@f.g", nullptr},
        {"mailto:a@b.c?subject=x%0Bbcc:%20e@f.g", nullptr},
        {"mailto:a@b.c?to=d@e.f%0D%0Abcc:%20e@f.g", nullptr},
        {"mailto:a@b.c?cc=%0Ad@e.f", nullptr},
        // Valid shapes: the address in a field, an empty query, a "&" at
        // the end.
        {"mailto:?to=a@b.c", "mailto:?to=a@b.c"},
        {"mailto:?cc=a@b.c&subject=x", "mailto:?cc=a@b.c&subject=x"},
        {"mailto:a@b.c?", "mailto:a@b.c"},
        {"mailto:a@b.c?subject=x&", "mailto:a@b.c?subject=x"},
        {"mailto:someone@example.org?attach=/etc/passwd", nullptr},
        {"mailto:someone@example.org?subject=x&Attachment=~/.ssh/id_rsa", nullptr},
        {"MAILTO:someone@example.org?%61ttach=/etc/passwd", nullptr},
        {"mailto:a@b.c?ATTACH=/etc/passwd", nullptr},
        {"mailto:a@b.c&attach=/etc/passwd", nullptr},
        {"mailto:a@b.c?subject=x#&attach=/etc/passwd", nullptr},
        {"mailto:a@b.c#", nullptr},
        {"mailto:%3Fattach=/etc/passwd@b.c", nullptr},
        {"mailto:%253Fattach=/etc/passwd@b.c", nullptr},
        {"mailto:a@b.c%253Fattach%253D/etc/passwd", nullptr},
        {"mailto:a@b.c?subject=%2526attach%253D/etc/passwd", nullptr},
        {"mailto:a@b.c?sub%20ject=x", nullptr},
        {"mailto:a@b.c?%20subject=x", nullptr},
        {"mailto:a@b.c?subject", nullptr},
        {"mailto:a@b.c?to=d@e.f%3Fattach%3D/etc/passwd", nullptr},
        {"mailto:?attach=x", nullptr},
        {"mailto:?subject=x", nullptr},
        {"mailto:?", nullptr},
        {"mailto:", nullptr},
        {"mailto:a@b.c,", nullptr},
        {"mailto:nobody", nullptr},
    };
    TUrlRecorder mail("mailto"), web("https");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        mail.Urls.clear();
        web.Urls.clear();
        TLogCapture log;
        EXPECT_EQ(OpenAddress(c.Address, "test"), c.Link != nullptr);
        const QList<QUrl> got = web.Urls + mail.Urls;
        if (c.Link) {
            ASSERT_EQ(got.size(), 1);
            EXPECT_EQ(got[0].toString(QUrl::FullyEncoded).toStdString(), c.Link);
        } else {
            EXPECT_TRUE(got.isEmpty());
        }
        EXPECT_EQ(log.Warnings.size(), c.Link ? 0 : 1);
    }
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
