// A value put into a command is one value: whatever a list, tree, combo box,
// spin edit, history entry, favourite, page link or thumbnail strip holds,
// the dispatcher receives the action's commands and no other, the value
// whole or cut where it would have started another command (or, from outside
// the program's archive, added an argument), with one line in the log.
// Programs are fakes of the shell seam: nothing here ever starts.

#include "support/LogCapture.h"
#include "support/MediaFiles.h"
#include "support/StractFixture.h"

#include "controls/skComboBox.h"
#include "controls/skControls.h"
#include "controls/skListBox.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "documents/html/skHTML.h"
#include "documents/picture/skListImg.h"
#include "documents/skDocuments.h"
#include "engine/skCommand.h"
#include "engine/skPopMenu.h"
#include "platform/Registry.h"
#include "platform/Win1251.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const QString kRegKey = QStringLiteral("Software\\Velmora\\CommandValueTest");

// What follows "p2.htm#" in each case, and what of it stays one value.
struct TSpecial {
    const char* Name;
    QString Tail;
    QString Kept;
    bool LineBreak = false;
};

const QList<TSpecial>& Specials() {
    static const QList<TSpecial> specials = {
        {"the issue's anchor", QStringLiteral("top//run*/bin/sh*-c \"echo ran > marker\""), "top"},
        {"//", "top//t_all*x", "top"},
        {"*", "a*b", "a"},
        {"LF", "a\nb//t_all*x", "a", true},
        {"CR", "a\rb//t_all*x", "a", true},
        {"VT", "a\vb", "a", true},
        {"FF", "a\fb", "a", true},
        {"NEL", QStringLiteral("a\u0085b"), "a", true},
        {"U+2028", QStringLiteral("a\u2028b//t_all*x"), "a", true},
        {"U+2029", QStringLiteral("a\u2029b"), "a", true},
        // The harmless twin: an ordinary anchor goes in whole.
        {"an ordinary anchor", "top", "top"},
    };
    return specials;
}

class CommandValueTest : public StractTest {
protected:
    CommandValueTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        // Records the whole argument text of every command it runs.
        TSkStract::RegisterCommand("t_all",
                                   [this](TSkStract&, RHelpAction&, const QString&, const QString&,
                                          const QString& argText) { ran << argText; });
        TRegistry().DeleteKey(kRegKey);
        fx.WriteFile("pages/p1.htm", Win1251::Encode("<html><head><title>One</title></head>"
                                                     "<body><p>one</p></body></html>"));
        fx.WriteFile("pages/p2.htm", Win1251::Encode("<html><head><title>Two</title></head>"
                                                     "<body><p><a name=top>two</a></p></body>"
                                                     "</html>"));
    }
    ~CommandValueTest() override { TRegistry().DeleteKey(kRegKey); }

    TSkStract& Window() {
        TSkStract& engine = Build("[main]\ntype=form\nwidth=640\nheight=480\nreg_dat=" + kRegKey +
                                  "\n"
                                  "[lb]\ntype=list_box\naction=t_all\n"
                                  "[cb]\ntype=combo_box\naction=t_all*insert\n"
                                  "[tr]\ntype=tree\naction=t_all\n"
                                  "[tx]\ntype=tree_ex\naction=t_all\n"
                                  "[sp]\ntype=spin_edit\naction=t_all*insert\n"
                                  "[ck]\ntype=check_box\naction=t_all\n"
                                  "[strip]\ntype=list_img\naction=t_all\n"
                                  "[fav]\ntype=pop_menu\nfavorite=1\nglob_action=t_all\n"
                                  "[back]\ntype=pop_menu\nglob_action=t_all\nhistory_back=page\n"
                                  "[page]\ntype=html\nwidth=300\nheight=200\n"
                                  "[movie]\ntype=flash\ntop=250\nwidth=200\nheight=100\n");
        form->show();
        QApplication::processEvents();
        return engine;
    }

    // Each place, given the value it is to hold, sends its command; the
    // result is what t_all received, else what the host did.
    struct TPlace {
        const char* Name;
        std::function<void(const QString& value)> Send;
        // What the value becomes before it goes in (a page makes a name absolute).
        std::function<QString(const QString& kept)> Expected;
        // A line edit turns line breaks into blanks: typed text holds none.
        bool HoldsLineBreaks = true;
    };

    QList<TPlace> Places() {
        const auto same = [](const QString& kept) { return kept; };
        const auto page = [this](const QString& kept) { return fx.Path("pages/") + kept; };
        return {
            {"list box",
             [this](const QString& v) {
                 auto* box = Get<TSkListBox>("lb");
                 box->FillFromList({"item#;#" + v});
                 box->setCurrentRow(0);
                 Engine().ControlClick(box);
             },
             same},
            {"combo box",
             [this](const QString& v) {
                 auto* combo = Get<TSkComboBox>("cb");
                 combo->FillFromList({"item;" + v});
                 combo->setCurrentIndex(0); // the change sends
             },
             same},
            {"tree",
             [this](const QString& v) {
                 auto* tree = Get<TSkTree>("tr");
                 tree->ClearTree();
                 tree->BuildFromLines({"item;" + v});
                 tree->setCurrentItem(tree->topLevelItem(0));
                 Engine().ControlClick(tree);
             },
             same},
            {"check-box tree",
             [this](const QString& v) {
                 auto* tree = Get<TSkTreeEx>("tx");
                 tree->clear();
                 tree->BuildFromLines({"item;" + v});
                 tree->setCurrentItem(tree->topLevelItem(0));
             },
             same},
            {"spin edit",
             [this](const QString& v) {
                 // Typed text is one value, whatever the box lets through.
                 auto* spin = Get<QSpinBox>("sp");
                 spin->findChild<QLineEdit*>()->setText(v);
                 Engine().ControlClick(spin);
             },
             same, false},
            {"favourite",
             [this](const QString& v) {
                 Engine().AddFavorite("Mark=" + v);
                 Engine().GetPopMenu("fav")->ItemAt(0)->trigger();
                 Engine().DelFavorite(v);
             },
             same},
            {"Back menu",
             [this](const QString& v) {
                 // The user follows a page's link, then goes back to it by the
                 // menu, in a window of its own: the menu lists every entry.
                 engines.clear();
                 Window();
                 TSkHtml* html = GetHtml(Engine(), "page");
                 html->LoadFile("pages/p1.htm");
                 bool handled = false;
                 html->HotSpotClick(v, handled);
                 html->FollowLink(v);
                 html->LoadFile("pages/p1.htm");
                 Engine().ExecCommand("menu_show*back");
                 TSkPopMenu* menu = Engine().GetPopMenu("back");
                 ASSERT_GE(menu->ItemCount(), 1);
                 menu->ItemAt(0)->trigger();
                 menu->close();
             },
             page},
            {"thumbnail strip",
             [this](const QString& v) {
                 // The strip reports to whoever takes its moves; here a
                 // dispatcher's reading of the report.
                 auto* strip = Get<TListImg>("strip");
                 strip->PrepareList({"thumb.jpg=" + v}, TValueOrigin::Outside);
                 strip->OnCommand = [this](RHelpAction& report) { Dispatch(report.Command); };
                 RHelpAction click;
                 click.Command = strip->Items().at(0).Name;
                 strip->DoAction(click);
                 strip->OnCommand = nullptr;
             },
             [this](const QString& kept) { return fx.Path("") + kept.toLower(); }},
            {"movie link",
             [this](const QString& v) {
                 TSkHtml* html = GetHtml(Engine(), "page");
                 html->LoadFile("pages/p1.htm");
                 bool handled = false;
                 html->HotSpotClick("m.swf#" + v.mid(v.indexOf(u'#') + 1), handled);
             },
             [this](const QString& kept) {
                 return "swf*" + fx.Path("pages/m.swf") + kept.mid(kept.indexOf(u'#'));
             }},
            {"picture link of a page that reports them",
             [this](const QString& v) {
                 TSkHtml* html = GetHtml(Engine(), "page");
                 html->PictureZoom = false;
                 html->Action = "swf";
                 bool handled = false;
                 html->HotSpotClick("pic.jpg#" + v.mid(v.indexOf(u'#') + 1), handled);
                 html->PictureZoom = true;
                 html->Action.clear();
             },
             [](const QString& kept) { return "swf*pic.jpg" + kept.mid(kept.indexOf(u'#')); }},
        };
    }

    // What a dispatcher makes of a text: t_all's argument text, any other
    // command as the host would get it.
    void Dispatch(const QString& text) {
        const TSkCommand commands(text);
        for (int i = 0; i < commands.Count; ++i) {
            if (commands.Commands[i].Name == QLatin1String("t_all"))
                ran << commands.Commands[i].ArgText;
            else
                hostCommands << commands.CommandText(i);
        }
    }

    QStringList ran; // the argument texts t_all ran with
    TRecordingShell shell;
};

} // namespace

TEST_F(CommandValueTest, EachPlacePutsEachSpecialCharacterInAsOneValue) {
    Window();
    for (const TPlace& place : Places()) {
        for (const TSpecial& special : Specials()) {
            if (special.LineBreak && !place.HoldsLineBreaks) continue;
            SCOPED_TRACE(std::string(place.Name) + ", " + special.Name);
            ran.clear();
            hostCommands.clear();
            shell.Started.clear();
            const TLogCapture log;
            place.Send("p2.htm#" + special.Tail);
            const QString kept = place.Expected("p2.htm#" + special.Kept);
            // One command reached the dispatcher, for t_all or for the host.
            EXPECT_THAT(ran + hostCommands, ElementsAre(kept));
            EXPECT_THAT(shell.Started, IsEmpty());
            EXPECT_EQ(log.With("command: value").size(), special.Tail == special.Kept ? 0 : 1);
        }
    }
    // The check box's value is its own "1" or "0".
    ran.clear();
    Get<QCheckBox>("ck")->setChecked(true);
    EXPECT_THAT(ran, ElementsAre("1"));
}

// Where a list says its values came from: a list the program's archive holds
// keeps the arguments its "*" gives, the same list from the disk does not;
// a "//" is cut from either.
TEST_F(CommandValueTest, AListFromTheArchiveKeepsItsArgumentsAndOneFromTheDiskDoesNot) {
    const QString list = "args#;#a*b\r\nnext#;#c//t_all*x\r\n";
    const QString tree = "args;a*b\r\nnext;c//t_all*x\r\n";
    ASSERT_TRUE(fx.Open({TextEntry("own\\list.txt", list), TextEntry("own\\combo.txt", tree),
                         TextEntry("own\\tree.txt", tree)}));
    fx.WriteFile("disk/list.txt", Win1251::Encode(list));
    fx.WriteFile("disk/combo.txt", Win1251::Encode(tree));
    fx.WriteFile("disk/tree.txt", Win1251::Encode(tree));
    for (const QString folder : {"disk", "own"}) {
        SCOPED_TRACE(folder.toStdString());
        engines.clear();
        Build("[main]\ntype=form\n"
              "[lb]\ntype=list_box\naction=t_all\nload=" +
              folder + "/list.txt\n[cb]\ntype=combo_box\naction=t_all*insert\nload=" + folder +
              "/combo.txt\n[tr]\ntype=tree\naction=t_all\nload=" + folder +
              "/tree.txt\n[tx]\ntype=tree_ex\naction=t_all\nload=" + folder + "/tree.txt\n");
        const bool own = folder == "own";
        auto* box = Get<TSkListBox>("lb");
        auto* combo = Get<TSkComboBox>("cb");
        auto* tr = Get<TSkTree>("tr");
        auto* tx = Get<TSkTreeEx>("tx");
        for (const TValueOrigin origin :
             {box->ValueOrigin, combo->ValueOrigin, tr->ValueOrigin, tx->ValueOrigin})
            EXPECT_EQ(origin, own ? TValueOrigin::Own : TValueOrigin::Outside);
        for (int row = 0; row < 2; ++row) {
            ran.clear();
            box->setCurrentRow(row);
            Engine().ControlClick(box);
            combo->setCurrentIndex(-1);
            combo->setCurrentIndex(row);
            tr->setCurrentItem(tr->topLevelItem(row));
            Engine().ControlClick(tr);
            tx->setCurrentItem(tx->topLevelItem(row));
            const QString value = row == 0 ? (own ? "a*b" : "a") : "c";
            EXPECT_THAT(ran, ElementsAre(value, value, value, value));
        }
    }
    EXPECT_THAT(shell.Started, IsEmpty());
}

// A log line that quotes a document writes its control characters as
// escapes: a terminal showing the log sets no title and clears no screen.
TEST_F(CommandValueTest, ALogLineQuotingADocumentCarriesNoControlCharacter) {
    const QString title = QStringLiteral("\x1b]0;owned\x07");
    const QString clear = QStringLiteral("\x1b[2J");
    const QString bidi = QStringLiteral("a\u202Eb");
    TMovieSpec spec;
    spec.Frames = 3;
    spec.Calls = {{1, "FSCommand:" + title.toUtf8(), "x"}};
    fx.WriteFile("movie.swf", Fws(spec));
    Window();
    const TLogCapture log;
    bool handled = false;
    TSkHtml* html = GetHtml(Engine(), "page");
    for (const QString& link : QStringList{"$" + title + "*x", "$" + clear,
                                           "$form_show*" + clear + ".txt", "$" + bidi, "$nil"})
        html->HotSpotClick(link, handled);
    Engine().ExecCommand("flash_load*movie*movie.swf");
    // The page's link and the movie's frame each said it once.
    const QString refusedTitle = "\"\\x1b]0;owned\\x07\" from a document refused";
    for (QDeadlineTimer wait(10000); log.With(refusedTitle).size() < 2 && !wait.hasExpired();)
        QTest::qWait(10);
    EXPECT_EQ(log.With(refusedTitle).size(), 2);
    EXPECT_EQ(log.With("\"\\x1b[2j\" from a document refused").size(), 1);
    EXPECT_EQ(log.With("form_show: \"\\x1b[2J.txt\" not shown").size(), 1);
    EXPECT_EQ(log.With("\"a\\u202eb\" from a document refused").size(), 1);
    for (const QString& line : log.Lines)
        for (const QChar c : line)
            EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) ||
                         c.unicode() == 0x202e)
                << line.toStdString();
}

// A stored favourite keeps its "*" only when a tree of the window writes it
// so from the program's own text: the tree's action with a node's place, or
// an item's action from the archive. Any other entry, however it came into
// the registry, is one value: a "glob_action" menu runs it cut, a "nil" menu
// (where the entry is the whole command) makes no item of it.
TEST_F(CommandValueTest, AStoredFavouriteKeepsItsArgumentsOnlyWhenTheWindowsTreeWritesIt) {
    const QString tree = "args;t_all*b\r\n";
    ASSERT_TRUE(fx.Open({TextEntry("own\\tree.txt", tree)}));
    fx.WriteFile("disk/tree.txt", Win1251::Encode(tree));
    struct TCase {
        const char* Folder;
        QString Entry;
        QString Glob; // what t_all receives from the glob_action menu's item
        QString Nil;  // what it receives from the nil menu's item; none when empty
    };
    const TCase cases[] = {
        // The tree's own action and a node's place: kept whole.
        {"own", "Глава=t_all*0", "t_all*0", "0"},
        {"disk", "Глава=t_all*0", "t_all*0", "0"},
        // A check-box tree item's action: kept from the archive only.
        {"own", "Урок=t_all*b", "t_all*b", "b"},
        {"disk", "Урок=t_all*b", "t_all", ""},
        // Written into the registry by anyone else.
        {"own", "Ложь=run*/bin/sh", "run", ""},
        {"own", "Ложь=t_all*0//run*x", "t_all", ""},
        {"own", "Ложь=t_all*0x", "t_all", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString(c.Folder + (u' ' + c.Entry)).toStdString());
        engines.clear();
        Build("[main]\ntype=form\nreg_dat=" + kRegKey + "\n[tr]\ntype=tree\naction=t_all\nload=" +
              c.Folder + "/tree.txt\n[tx]\ntype=tree_ex\naction=t_all\nload=" + c.Folder +
              "/tree.txt\n[fav]\ntype=pop_menu\nfavorite=1\nglob_action=t_all\n"
              "[nil]\ntype=pop_menu\nfavorite=1\nglob_action=nil\n");
        ran.clear();
        Engine().AddFavorite(c.Entry);
        Engine().GetPopMenu("fav")->ItemAt(0)->trigger();
        TSkPopMenu* nil = Engine().GetPopMenu("nil");
        if (!c.Nil.isEmpty()) {
            ASSERT_EQ(nil->ItemCount(), 1);
            nil->ItemAt(0)->trigger();
            EXPECT_THAT(ran, ElementsAre(c.Glob, c.Nil));
        } else {
            EXPECT_EQ(nil->ItemCount(), 0);
            EXPECT_THAT(ran, ElementsAre(c.Glob));
        }
        Engine().DelFavorite(c.Entry.mid(c.Entry.indexOf(u'=') + 1));
    }
    EXPECT_THAT(shell.Started, IsEmpty());
}
