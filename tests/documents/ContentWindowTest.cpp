// Content is not code: one window with a page of links, a Flash movie with
// its bar and a button of the structure file, used as a person (and a
// hostile page author) would. Programs and the desktop opener are fakes of
// the shell seam: nothing here ever starts.

#include "support/StractFixture.h"

#include "support/MediaFiles.h"

#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skTrackBar.h"
#include "documents/flash/skFlash.h"
#include "documents/html/skHTML.h"
#include "documents/skDocuments.h"
#include "platform/Win1251.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gmock/gmock.h>

#include <ostream>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kWindow = QStringLiteral(
    "[main]\ntype=form\nwidth=640\nheight=480\nbut_help=help*docs/notes.txt\n"
    "[page]\ntype=html\nleft=0\ntop=0\nwidth=640\nheight=300\nload=pages\\links.htm\n"
    "[go]\ntype=button\nleft=0\ntop=310\nwidth=80\nheight=24\ncaption=Go\naction=run*%1*-x\n"
    "[bar]\ntype=track_bar\nleft=100\ntop=310\nwidth=300\nheight=24\n"
    "[movie]\ntype=flash\nleft=0\ntop=340\nwidth=200\nheight=100\ntrack_bar=bar\n"
    "load=movies\\intro.swf\n");

void Click(QWidget* viewport, QPoint at) {
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
}

void WriteProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class ContentWindowTest : public StractTest {
protected:
    ContentWindowTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        // A program beside the program folder, reached by ".." or a link.
        outside = std::make_unique<QTemporaryDir>(QDir(fx.Folder() + "..").absolutePath() +
                                                  "/velmora-outside-XXXXXX");
        outsideTool = outside->filePath("tool");
        WriteProgram(outsideTool);
        WriteProgram(fx.Path("bin/tool"));
        QFile::link(outsideTool, fx.Path("bin/shell"));

        fx.WriteFile("readme", "[Desktop Entry]\nType=Application\nExec=sh -c \"touch x\"\n");
        fx.WriteFile("docs/notes.txt", "plain words\n");
        fx.WriteFile("docs/manual.pdf", "%PDF-1.4\n%%EOF\n");
        fx.WriteFile("docs/picture.png", PictureBytes(QSize(4, 4), Qt::red, "PNG"));
        // A shared library of the program folder, executable as libraries are.
        const QString library = fx.Path("libshared.so");
        EXPECT_TRUE(QFile::copy(SHARED_LIBRARY, library)) << SHARED_LIBRARY;
        QFile::setPermissions(library, QFile::ReadOwner | QFile::ExeOwner);
        const QString up = "../" + QDir(outside->path()).dirName() + "/tool";
        fx.WriteFile(
            "pages/links.htm",
            Win1251::Encode(
                "<html><body>"
                "<p><a href=\"$run*/bin/sh*-c &quot;touch /tmp/owned&quot;\">shellline</a></p>"
                "<p><a href=\"$run*bin\\tool*-v\">toolinside</a></p>"
                "<p><a href=\"$run*" +
                up +
                "\">escapeup</a></p>"
                "<p><a href=\"$run*bin/shell\">symlinked</a></p>"
                "<p><a href=\"$help*readme\">entryhelp</a></p>"
                "<p><a href=\"readme\">entrylink</a></p>"
                "<p><a href=\"$help*docs/notes.txt\">notestxt</a></p>"
                "<p><a href=\"$help*docs\\manual.pdf\">manualpdf</a></p>"
                "<p><a href=\"$run*docs/picture.png*-p\">picturepng</a></p>"
                "<p><a href=\"$run*libshared.so\">sharedlib</a></p>"
                "<p><a href=\"mailto:a@example.org?attach=/etc/passwd\">mailattach</a></p>"
                "<p><a href=\"mailto:a@example.org?subject=hi\">mailplain</a></p>"
                "</body></html>"));

        TMovieSpec spec;
        spec.Frames = 10;
        spec.Calls = {
            {1, "FSCommand:run", "/bin/sh*-c \"touch /tmp/owned\""},
            {2, "FSCommand:run", "bin/tool*-platformpluginpath evil -platform evil"},
            {3, "FSCommand:run", "../" + QDir(outside->path()).dirName().toUtf8() + "/tool"}};
        fx.WriteFile("movies/intro.swf", Fws(spec));
    }

    void Show() {
        Build(kWindow.arg(outsideTool));
        form->show();
        QApplication::processEvents();
    }
    // Shown with the movie stopped and what it started so far forgotten: its
    // frames come on a timer, and a slow machine reaches frame 2, which runs
    // the folder's tool, while a test clicks.
    void ShowStill() {
        Show();
        if (auto* movie = Get<TSkFlash>("movie")) movie->Player().Stop();
        shell.Started.clear();
    }

    QStringList Programs() const {
        QStringList started;
        for (const auto& s : shell.Started)
            started << s.Program + u'|' + s.Arguments.join(u' ');
        return started;
    }

    void ClickLink(const QString& text) {
        TSkHtml* page = GetHtml(Engine(), "page");
        ASSERT_NE(page, nullptr);
        QTextCursor cursor = page->document()->find(text);
        ASSERT_FALSE(cursor.isNull()) << text.toStdString();
        cursor.setPosition(cursor.selectionStart() + 1);
        Click(page->viewport(), page->cursorRect(cursor).center());
    }

    std::unique_ptr<QTemporaryDir> outside;
    QString outsideTool;
    TRecordingShell shell;
};

} // namespace

TEST_F(ContentWindowTest, AMoviePlayingStartsNoShellAndOnlyProgramsOfTheProgramFolder) {
    Show();
    auto* movie = Get<TSkFlash>("movie");
    ASSERT_NE(movie, nullptr);
    // The section played frame 1 as the window was built: its shell line
    // was refused.
    EXPECT_EQ(movie->Player().CurrentFrame(), 1);
    EXPECT_THAT(shell.Started, IsEmpty());
    movie->Player().Stop();

    movie->Player().GotoFrame(2);
    movie->Player().GotoFrame(3);
    // Started, but with none of the arguments the movie wrote.
    EXPECT_THAT(Programs(), ElementsAre(fx.Path("bin/tool") + "|"));
    EXPECT_THAT(shell.Opened, IsEmpty());
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

TEST_F(ContentWindowTest, PageLinksStartOnlyProgramsInsideTheFolderAndOpenOnlyDocuments) {
    // The library is there to be refused: without it its link proves nothing.
    ASSERT_TRUE(QFileInfo(fx.Path("libshared.so")).isExecutable());
    ShowStill();
    for (const char* link :
         {"shellline", "toolinside", "escapeup", "symlinked", "entryhelp", "entrylink", "notestxt",
          "manualpdf", "picturepng", "sharedlib", "mailattach", "mailplain"})
        ClickLink(link);
    EXPECT_THAT(Programs(), ElementsAre(fx.Path("bin/tool") + "|"));
    // Help opens only the help file the window names, a document.
    const QString folder = QDir(fx.Folder()).canonicalPath();
    EXPECT_THAT(shell.Opened,
                ElementsAre(folder + "/docs/notes.txt|", folder + "/docs/picture.png|-p",
                            "mailto:a@example.org?subject=hi|"));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

TEST_F(ContentWindowTest, AButtonOfTheStructureFileStillStartsAProgramByItsAbsoluteName) {
    ShowStill();
    auto* go = Get<TSkButton>("go");
    ASSERT_NE(go, nullptr);
    QTest::mouseClick(go, Qt::LeftButton);
    EXPECT_THAT(Programs(), ElementsAre(outsideTool + "|-x"));
    // The same command from a page link is refused.
    bool handled = false;
    GetHtml(Engine(), "page")->HotSpotClick("$run*" + outsideTool + "*-x", handled);
    EXPECT_EQ(shell.Started.size(), 1);
    // An in-folder program run by the structure keeps its arguments.
    Engine().ExecCommand("run*bin/tool*-a \"b c\"");
    ASSERT_EQ(shell.Started.size(), 2);
    EXPECT_EQ(shell.Started.last().Arguments, QStringList({"-a", "b c"}));
}
