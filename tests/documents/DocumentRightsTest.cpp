// A document's rights: what a page link or a movie's frame command causes
// acts with a document's rights to its end, one command away from the guard
// and further (windows it shows, buttons it clicks, menus it opens), while
// the structure file's own commands keep theirs. Programs and the desktop
// opener are fakes of the shell seam: nothing here ever starts.

#include "support/StractFixture.h"

#include "support/LogCapture.h"
#include "support/MediaFiles.h"
#include "support/Wait.h"

#include "controls/skControls.h"
#include "documents/flash/skFlash.h"
#include "documents/html/skHTML.h"
#include "documents/skDocuments.h"
#include "engine/skDocumentRights.h"
#include "engine/skPopMenu.h"
#include "platform/Win1251.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

void WriteProgram(TArchiveFixture& fx, const QString& relative) {
    fx.WriteFile(relative, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(fx.Path(relative),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A structure that would run a shell line if it had a structure's rights.
const QByteArray kEvilStructure = "[f]\ntype=form\naction=run*/bin/sh*-c \"touch marker\"\n"
                                  "[b]\ntype=button\naction=run*bin/tool*-x\n";

class DocumentRightsTest : public StractTest {
protected:
    DocumentRightsTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        WriteProgram(fx, "bin/tool");
        fx.WriteFile("evil.txt", kEvilStructure);
        fx.WriteFile("sub/evil.txt", kEvilStructure);
        // The program ships one dialog whose start action runs a program
        // with arguments, as the program's own windows may.
        EXPECT_TRUE(
            fx.Open({TextEntry("struct_dlg.txt", "[dlg]\ntype=form\naction=run*bin/tool*-a\n"
                                                 "[ok]\ntype=button\naction=run*bin/tool*-b\n")}));
        // Notes the structure of each window as its modal run begins.
        dialogs.OnModal = [this](QWidget* window) {
            modal << static_cast<TSkForm*>(window)->StructFile;
            if (onModal) onModal(window);
            return int(mrOk);
        };
    }

    TSkStract& Window(const QString& extra = {}) {
        TSkStract& engine = Build(
            "[main]\ntype=form\nwidth=640\nheight=480\n"
            "[page]\ntype=html\nleft=0\ntop=0\nwidth=640\nheight=300\n"
            "[go]\ntype=button\nleft=0\ntop=310\nwidth=80\nheight=24\naction=run*bin/tool*-g\n"
            "[m]\ntype=pop_menu\ncaption=Tool\naction=run*bin/tool*-m\n" +
            extra);
        form->show();
        QApplication::processEvents();
        return engine;
    }

    // What a page's link sends.
    void Link(const QString& link) {
        bool handled = false;
        GetHtml(Engine(), "page")->HotSpotClick(link, handled);
    }

    QStringList Programs() const {
        QStringList started;
        for (const auto& s : shell.Started)
            started << QFileInfo(s.Program).fileName() + u'|' + s.Arguments.join(u' ');
        return started;
    }

    TRecordingShell shell;
    QStringList modal; // the structure of each window shown modally
    std::function<void(QWidget*)> onModal;
};

} // namespace

TEST_F(DocumentRightsTest, EveryKeywordTheDispatcherKnowsHasARuleAndRunsFromADocumentAsItSays) {
    TSkStract& engine = Window();
    QSet<QString> ruled;
    for (const TDocumentRule& rule : DocumentRules()) {
        EXPECT_FALSE(ruled.contains(rule.Keyword)) << rule.Keyword << " has two rules";
        ruled.insert(rule.Keyword);
    }
    // Every keyword registered here, none left out: this suite registers no
    // stand-in keyword of its own that the table need not know, so each one
    // the dispatcher knows is the programs'.
    for (const QString& keyword : TSkStract::CommandKeywords())
        EXPECT_TRUE(ruled.contains(keyword)) << keyword.toStdString();

    // Each keyword once from a document and once from the structure, with
    // a stand-in handler where one is registered and the host otherwise.
    for (const TDocumentRule& rule : DocumentRules()) {
        const QString keyword = rule.Keyword;
        SCOPED_TRACE(rule.Keyword);
        const TSkStract::TCommandHandler real = TSkStract::CommandHandler(keyword);
        QList<TActionOrigin> ran;
        if (real)
            TSkStract::RegisterCommand(keyword,
                                       [&](TSkStract&, RHelpAction& work, const QString&,
                                           const QString&, const QString&) { ran << work.Origin; });
        hostCommands.clear();
        const TLogCapture log;
        for (const TActionOrigin origin : {aoDocument, aoStructure}) {
            RHelpAction action;
            action.Command = keyword + "*a*b";
            action.Origin = origin;
            engine.ExecAction(action);
        }
        if (real) TSkStract::RegisterCommand(keyword, real);
        const bool runs = rule.Right != TDocumentRight::Refused;
        if (real) {
            EXPECT_EQ(ran, runs ? QList<TActionOrigin>({aoDocument, aoStructure})
                                : QList<TActionOrigin>({aoStructure}));
        } else if (keyword != "nil") {
            EXPECT_EQ(hostCommands.size(), runs ? 2 : 1);
        }
        // A refused command is said.
        EXPECT_EQ(log.With("\"" + keyword + "\" from a document refused").size(), runs ? 0 : 1);
    }
    // A keyword no rule knows reaches no host from a document.
    hostCommands.clear();
    RHelpAction unknown;
    unknown.Command = "no_such_keyword*x";
    unknown.Origin = aoDocument;
    engine.ExecAction(unknown);
    EXPECT_THAT(hostCommands, IsEmpty());
}

TEST_F(DocumentRightsTest, AStructureFileOnDiskNamedByADocumentIsNeverBuilt) {
    Window();
    fx.WriteFile("pages/page.htm", "<html><body><p>[x]</p><p>type=form</p></body></html>");
    const TLogCapture log;
    for (const QString& name : {QString("evil.txt"), fx.Path("sub/evil.txt"),
                                QString("pages/page.htm"), QString("../evil.txt")})
        Link("$form_show*" + name);
    EXPECT_THAT(modal, IsEmpty());
    EXPECT_THAT(shell.Started, IsEmpty());
    EXPECT_EQ(log.With("a document shows only the structures in the program's archive").size(), 4);
    // The structure's own command builds it, as the program's code may.
    Engine().ExecCommand("form_show*evil.txt");
    EXPECT_EQ(modal.size(), 1);
}

TEST_F(DocumentRightsTest, AMoviesFrameCommandShowsNoFileOnDisk) {
    TMovieSpec spec;
    spec.Frames = 4;
    spec.Calls = {{1, "FSCommand:form_show", "sub/evil.txt"},
                  {2, "FSCommand:form_show", "struct_dlg.txt"}};
    fx.WriteFile("movie.swf", Fws(spec));
    Window("[movie]\ntype=flash\nleft=0\ntop=340\nwidth=200\nheight=100\nload=movie.swf\n");
    auto* movie = Get<TSkFlash>("movie");
    ASSERT_NE(movie, nullptr);
    // The movie plays to its end on its own, however fast.
    ASSERT_TRUE(WaitUntil([&] { return !movie->Player().Playing(); }, 10000));
    // Only the shipped dialog showed, and its start action ran with a
    // document's rights: without its arguments.
    EXPECT_THAT(modal, ElementsAre("struct_dlg.txt"));
    EXPECT_THAT(Programs(), ElementsAre("tool|"));
}

TEST_F(DocumentRightsTest, AShippedWindowShownFromAPageActsWithADocumentsRightsToItsEnd) {
    Window();
    // The user clicks the dialog's button while it is open.
    onModal = [this](QWidget* window) {
        if (auto* ok = window->findChild<QAbstractButton*>("ok")) ok->click();
    };
    Link("$form_show*struct_dlg.txt");
    ASSERT_EQ(modal.size(), 1);
    // Its start action and its button started the program without arguments.
    EXPECT_THAT(Programs(), ElementsAre("tool|", "tool|"));

    // The same window shown by the structure file keeps the program's rights.
    shell.Started.clear();
    Engine().ExecCommand("form_show*struct_dlg.txt");
    EXPECT_THAT(Programs(), ElementsAre("tool|-a", "tool|-b"));
    // The page's own window kept its rights throughout.
    Engine().ExecCommand("click_but*go");
    EXPECT_THAT(Programs(), ElementsAre("tool|-a", "tool|-b", "tool|-g"));
}

TEST_F(DocumentRightsTest, AButtonClickedOrAMenuOpenedByAPageActsWithADocumentsRights) {
    Window();
    Link("$click_but*go");
    EXPECT_THAT(Programs(), ElementsAre("tool|"));

    auto* menu = qobject_cast<TSkPopMenu*>(Engine().GetControl("m"));
    ASSERT_NE(menu, nullptr);
    Link("$menu_show*m");
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    // The item is picked later, after the page's command has ended.
    menu->ItemAt(0)->trigger();
    EXPECT_THAT(Programs(), ElementsAre("tool|", "tool|"));

    // Opened by the structure, the same menu and button keep their rights.
    Engine().ExecCommand("menu_show*m");
    menu->hide();
    menu->ItemAt(0)->trigger();
    Engine().ExecCommand("click_but*go");
    EXPECT_THAT(Programs(), ElementsAre("tool|", "tool|", "tool|-m", "tool|-g"));
}

TEST_F(DocumentRightsTest, AModalLoopInsideADocumentsCommandRunsOtherWindowsWithTheirOwnRights) {
    TSkStract& engine = Window();
    // The dialog a page shows waits in a loop of its own, as a modal window
    // does; a command of the structure's window runs meanwhile.
    onModal = [&](QWidget*) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            engine.ExecCommand("click_but*go");
            loop.quit();
        });
        loop.exec();
        // Back in the page's command: a document's rights again.
        engine.ExecCommand("run*bin/tool*-after");
    };
    Link("$form_show*struct_dlg.txt");
    EXPECT_THAT(Programs(), ElementsAre("tool|", "tool|-g", "tool|"));
}

// A document's command that waits for its pages (a print laying them out)
// runs the events waiting meanwhile: other windows' events keep their own
// rights there, as in a modal loop, and the document's command goes on with
// a document's.
TEST_F(DocumentRightsTest, OtherWindowsKeepTheirRightsWhileADocumentsPrintWaits) {
    TSkStract& engine = Window();
    GetHtml(engine, "page")
        ->LoadFromString("<html><body><p>printed</p></body></html>", TValueOrigin::Own);
    // The user's click on the structure's button, waiting to run.
    QMetaObject::invokeMethod(
        form.get(), [&] { engine.ExecCommand("click_but*go"); }, Qt::QueuedConnection);
    Link("$html_print*page//run*bin/tool*-after");
    EXPECT_EQ(dialogs.PrintRequests.size(), 1);
    EXPECT_THAT(Programs(), ElementsAre("tool|-g", "tool|"));

    // The structure's own print: the click keeps its rights there too.
    shell.Started.clear();
    QMetaObject::invokeMethod(
        form.get(), [&] { engine.ExecCommand("click_but*go"); }, Qt::QueuedConnection);
    engine.ExecCommand("html_print*page//run*bin/tool*-after");
    EXPECT_THAT(Programs(), ElementsAre("tool|-g", "tool|-after"));
}

// "help" from a document opens only a help file the structure names, never
// any document, folder or page it likes; the structure's own help opens any.
TEST_F(DocumentRightsTest, ADocumentOpensOnlyAHelpFileTheStructureNames) {
    fx.WriteFile("help/guide.htm", "<html><body>guide</body></html>");
    fx.WriteFile("help/other.htm", "<html><body>other</body></html>");
    fx.WriteFile("docs/notes.txt", "notes");
    ASSERT_TRUE(QDir(fx.Path("docs")).mkdir("folder"));
    Build("[main]\ntype=form\nbut_help=help*help/guide.htm\n"
          "[page]\ntype=html\nleft=0\ntop=0\nwidth=640\nheight=300\n");
    form->show();
    const QString guide = QFileInfo(fx.Path("help/guide.htm")).canonicalFilePath();
    const QString notes = QFileInfo(fx.Path("docs/notes.txt")).canonicalFilePath();
    const TLogCapture log;
    for (const char* other : {"$help*help/other.htm", "$help*docs/notes.txt", "$help*docs/folder",
                              "$help*docs/missing.htm"})
        Link(other);
    EXPECT_THAT(shell.Opened, IsEmpty());
    EXPECT_EQ(log.With("a document opens only the help file the structure names").size(), 4);

    // The help button's file, however the page names it.
    Link("$help*help/guide.htm*intro");
    Link("$help*docs/../help/guide.htm");
    EXPECT_THAT(shell.Opened, ElementsAre(guide + "|intro", guide + "|"));

    // The structure's own help opens what it names, and that is the
    // program's help file a page may open then.
    shell.Opened.clear();
    Engine().ExecCommand("help*docs/notes.txt");
    Link("$help*docs/notes.txt");
    EXPECT_THAT(shell.Opened, ElementsAre(notes + "|", notes + "|"));
}
