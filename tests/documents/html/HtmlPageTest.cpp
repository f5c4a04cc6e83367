// The page control as structure files make it: what a clicked link does,
// the linked tree and title label, drag scrolling, the keys and the html_*
// commands.

#include "controls/skControls.h"
#include "controls/skLabel.h"
#include "controls/skTreeView.h"
#include "controls/skTreeViewEx.h"
#include "documents/html/skHTML.h"
#include "documents/skDocuments.h"
#include "engine/skFrame.h"
#include "engine/skPopMenu.h"
#include "platform/Win1251.h"
#include "support/ShippedSkins.h"
#include "support/StractFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

QByteArray Page(const QString& title, const QString& body) {
    return Win1251::Encode("<html><head><title>" + title + "</title></head><body>" + body +
                           "</body></html>");
}

class HtmlPageTest : public StractTest {
protected:
    HtmlPageTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        form = std::make_unique<TDragForm>();
        form->setObjectName("form");
        m_oldOpener = SetPictureWindowOpener([this](const QString& base, const QString& picture) {
            pictures << base + u'|' + picture;
        });
        fx.WriteFile("pages/p1.htm", Page("Первая", "<p>one <a href=\"p2.htm\">next</a></p>"));
        fx.WriteFile("pages/p2.htm", Page("Вторая", "<p>two</p>"));
        fx.WriteFile("pages/p3.htm", Page("Третья", "<p>three</p>"));
        const QByteArray tree = Win1251::Encode("Страницы\r\n\tПервая;pages\\p1.htm\r\n"
                                                "\tВторая;pages\\p2.htm\r\n"
                                                "\tТретья;pages/p3.htm\r\n");
        fx.WriteFile("tree.txt", tree);
    }
    ~HtmlPageTest() override { SetPictureWindowOpener(m_oldOpener); }

    TSkHtml* Html(const QString& name = "page") { return GetHtml(Engine(), name); }
    void Show() {
        form->show();
        QApplication::processEvents();
    }
    TDragForm& DragForm() { return static_cast<TDragForm&>(*form); }

    TRecordingShell shell;
    QStringList pictures; // "base|picture" asked of the picture window

private:
    TPictureWindowOpener m_oldOpener;
};

// --- the link protocol --------------------------------------------------------------------------

TEST_F(HtmlPageTest, EachLinkGoesWhereItsKindSays) {
    fx.WriteFile("manual.pdf", "%PDF-1.4\n");
    fx.WriteFile("photo.jpeg", PictureBytes(QSize(4, 4), Qt::red, "JPG"));
    fx.WriteFile("launch.desktop", "[Desktop Entry]\nExec=/bin/true\n");
    fx.WriteFile("tool", "#!/bin/sh\nexit 0\n");
    QFile(fx.Path("tool")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Build("[main]\ntype=form\n[tree]\ntype=tree\nload=tree.txt\n"
          "[act]\ntype=html\naction=show\nlink_tree=tree\nload=pages\\p1.htm\n"
          "[bare]\ntype=html\nlink_tree=tree\nload=pages\\p1.htm\n");
    ASSERT_EQ(Html("act")->CurrentFile(), fx.Path("pages/p1.htm"));
    auto* tree = Engine().GetComponent<TSkTree>("tree");
    ASSERT_NE(tree, nullptr);

    // "%1" stands for the program folder.
    const struct {
        const char* Page;
        const char* Link;
        bool Zoom;
        const char* Command; // sent to the engine; null: none
        const char* Picture; // asked of the picture window; null: none
        const char* Marked;  // the tree's selected action afterwards
        const char* Shell;   // handed to the desktop; null: none
        bool Handled;
    } cases[] = {
        {"act", "$page2", true, "show*page2", nullptr, "", nullptr, false},
        {"bare", "$page2", true, "page2", nullptr, "", nullptr, false},
        {"act", "$", true, "show*", nullptr, "", nullptr, false},
        {"bare", "$", true, "", nullptr, "", nullptr, false},
        {"act", "Photo.JPG", true, nullptr, "%1pages/p1.htm|Photo.JPG", "", nullptr, true},
        {"act", "Photo.JPG", false, "show*Photo.JPG", nullptr, "", nullptr, true},
        {"bare", "pics\\b.png#x", false, "pics\\b.png#x", nullptr, "", nullptr, true},
        {"act", "photo.jpeg", true, nullptr, nullptr, "", "%1photo.jpeg", false},
        {"act", "clip.swf#3", true, "swf*%1pages/clip.swf#3", nullptr, "", nullptr, false},
        {"act", "p2.htm#part", true, nullptr, nullptr, "pages\\p2.htm", nullptr, false},
        {"act", "../pages/P3.HTM", true, nullptr, nullptr, "pages/p3.htm", nullptr, false},
        {"act", "manual.pdf", true, nullptr, nullptr, "", "%1manual.pdf", false},
        {"act", "file://%1manual.pdf#page=2", true, nullptr, nullptr, "", "%1manual.pdf", false},
        {"act", "http://example.org/a b", true, nullptr, nullptr, "", "http://example.org/a b",
         false},
        {"act", "HTTPS://example.org/#x", true, nullptr, nullptr, "", "HTTPS://example.org/#x",
         false},
        {"act", "mailto:someone@example.org", true, nullptr, nullptr, "",
         "mailto:someone@example.org", false},
        // Never started, whatever the file is: programs and launchers.
        {"act", "tool", true, nullptr, nullptr, "", nullptr, false},
        {"act", "file://%1tool", true, nullptr, nullptr, "", nullptr, false},
        {"act", "launch.desktop", true, nullptr, nullptr, "", nullptr, false},
        {"act", "missing.pdf", true, nullptr, nullptr, "", nullptr, false},
        {"act", "ftp://example.org/f", true, nullptr, nullptr, "", nullptr, false},
        {"act", "#top", true, nullptr, nullptr, "", nullptr, false},
    };
    const auto expand = [this](const char* text) {
        return QString::fromUtf8(text).replace("%1", fx.Folder());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Page) + " " + c.Link + (c.Zoom ? "" : " (no zoom)"));
        TSkHtml* page = Html(c.Page);
        page->PictureZoom = c.Zoom;
        QList<RHelpAction> sent;
        page->OnCommand = [&sent](RHelpAction& a) { sent << a; };
        tree->setCurrentItem(nullptr);
        pictures.clear();
        shell.Opened.clear();

        bool handled = !c.Handled;
        page->HotSpotClick(expand(c.Link), handled);

        EXPECT_EQ(handled, c.Handled);
        if (c.Command) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].Command, expand(c.Command));
            EXPECT_EQ(sent[0].Height + sent[0].X + sent[0].Y, 0);
            EXPECT_EQ(sent[0].Sender, nullptr);
        } else {
            EXPECT_THAT(sent, IsEmpty());
        }
        EXPECT_EQ(pictures, c.Picture ? QStringList{expand(c.Picture)} : QStringList());
        EXPECT_EQ(tree->SelectedAction(), QString::fromUtf8(c.Marked));
        EXPECT_EQ(shell.Opened, c.Shell ? QStringList{expand(c.Shell) + u'|'} : QStringList());
        EXPECT_THAT(shell.Started, IsEmpty());
    }
}

TEST_F(HtmlPageTest, ACommandLinkRunsThroughTheEngineAndAPageLinkLoadsAndMarksTheTree) {
    Build("[main]\ntype=form\n[tree]\ntype=tree\nload=tree.txt\n"
          "[page]\ntype=html\naction=new_game\nlink_tree=tree\nload=pages\\p1.htm\n");
    hostCommands.clear();
    emit Html()->anchorClicked(QUrl("$page2"));
    EXPECT_THAT(hostCommands, ElementsAre("new_game*page2"));

    emit Html()->anchorClicked(QUrl("p2.htm"));
    EXPECT_EQ(Html()->CurrentFile(), fx.Path("pages/p2.htm"));
    EXPECT_EQ(Engine().GetComponent<TSkTree>("tree")->SelectedAction(), "pages\\p2.htm");
}

// --- the linked tree ----------------------------------------------------------------------------

TEST_F(HtmlPageTest, SyncTreeFindsThePageByRelativeOrAbsoluteNameOrClearsTheTree) {
    Build("[main]\ntype=form\n[tree]\ntype=tree\nload=tree.txt\n"
          "[page]\ntype=html\nlink_tree=tree\nload=pages\\p1.htm\n");
    TSkHtml* page = Html();
    auto* tree = Engine().GetComponent<TSkTree>("tree");
    const struct {
        QString Name;
        const char* Marked;
    } cases[] = {
        {"p2.htm", "pages\\p2.htm"},                // beside the page shown
        {"pages/p3.htm", "pages/p3.htm"},           // from the program folder
        {fx.Path("pages/p1.htm"), "pages\\p1.htm"}, // absolute
        {"pages\\p2.htm", "pages\\p2.htm"},         // either separator
        {"other.htm", ""},                          // no such node: nothing stays selected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        page->SyncTree(c.Name);
        EXPECT_EQ(tree->SelectedAction(), QString::fromUtf8(c.Marked));
    }
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST_F(HtmlPageTest, OnlyTheCheckTreeFollowsWhenBothAreLinked) {
    fx.WriteFile("checks.txt", Win1251::Encode("Раздел\r\n\tПервая;pages\\p1.htm\r\n"
                                               "\tВторая;pages\\p2.htm\r\n"));
    Build("[main]\ntype=form\n[tree]\ntype=tree\nload=tree.txt\n"
          "[checks]\ntype=tree_ex\nload=checks.txt\n"
          "[page]\ntype=html\nlink_tree=tree\nlink_tree_ex=checks\nload=pages\\p1.htm\n");
    TSkHtml* page = Html();
    auto* tree = Engine().GetComponent<TSkTree>("tree");
    auto* checks = Engine().GetComponent<TSkTreeEx>("checks");
    checks->collapseAll();

    page->SyncTree("pages\\p2.htm");
    EXPECT_EQ(checks->SelectedAction(), "pages\\p2.htm");
    EXPECT_TRUE(checks->currentItem()->parent()->isExpanded());
    EXPECT_EQ(tree->SelectedAction(), "");

    // No fallback to the page's folder for the check tree.
    page->SyncTree("p1.htm");
    EXPECT_TRUE(checks->selectedItems().isEmpty());
    EXPECT_EQ(checks->currentItem(), nullptr);
}

// --- history and title --------------------------------------------------------------------------

TEST_F(HtmlPageTest, BackForwardAndHistoryIndexMoveThePageTreeAndTitle) {
    Build("[main]\ntype=form\nwidth=400\nheight=300\n[tree]\ntype=tree\nload=tree.txt\n"
          "[title]\ntype=label\nwidth=30\ncut_length=1\n"
          "[page]\ntype=html\ntop=40\nwidth=300\nheight=200\nlink_tree=tree\nlabel_title=title\n");
    Show();
    TSkHtml* page = Html();
    auto* tree = Engine().GetComponent<TSkTree>("tree");
    auto* title = Engine().GetComponent<TSkLabel>("title");
    for (const char* file : {"pages\\p1.htm", "pages\\p2.htm", "pages\\p3.htm"})
        Engine().ExecCommand(QString("html_load*page*") + file);
    ASSERT_EQ(page->HistoryCount(), 3);
    EXPECT_EQ(tree->SelectedAction(), "pages/p3.htm");
    EXPECT_EQ(title->text(), "Третья");

    Engine().ExecCommand("html_back*page//html_back*page");
    EXPECT_EQ(page->HistoryIndex(), 2);
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p1.htm"));
    EXPECT_EQ(tree->SelectedAction(), "pages\\p1.htm");
    EXPECT_EQ(title->text(), "Первая");

    Engine().ExecCommand("html_back*page"); // the oldest already
    EXPECT_EQ(page->HistoryIndex(), 2);
    Engine().ExecCommand("html_forward*page");
    EXPECT_EQ(page->HistoryIndex(), 1);
    EXPECT_EQ(tree->SelectedAction(), "pages\\p2.htm");
    EXPECT_EQ(title->text(), "Вторая");

    for (const char* outside : {"3", "-1", "20"}) {
        Engine().ExecCommand(QString("html_go_history*page*") + outside);
        EXPECT_EQ(page->HistoryIndex(), 1) << outside;
        EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p2.htm"));
    }
    Engine().ExecCommand("html_go_history*page*0");
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p3.htm"));
    EXPECT_EQ(title->text(), "Третья");

    // Hidden, the page keeps its place.
    page->hide();
    Engine().ExecCommand("html_back*page");
    EXPECT_EQ(page->HistoryIndex(), 0);
}

// Every skin gives all widgets a font when the window is polished, which
// reaches the view after its first page is loaded: a page still lays out
// alike on that first load and on every later one, in the keys' font, or
// without such keys in the view's.
TEST_F(HtmlPageTest, APageLaysOutAlikeOnEveryLoadUnderEveryShippedSkin) {
    QString list = "<p>Абзац, строки которого переносятся по ширине страницы, так что их место "
                   "зависит от шрифта.</p><ul>";
    for (int i = 1; i <= 3; ++i)
        list += QString("<li><a href=\"#p%1\">Ссылка %1</a></li>").arg(i);
    fx.WriteFile("pages/list.htm", Page("Список", list + "</ul>"));
    // Where the page's lines stand, and the font they are set in.
    const auto layout = [](TSkHtml* page) {
        QTextDocument* doc = page->document();
        QStringList lines{QString::number(QFontInfo(doc->defaultFont()).pixelSize()),
                          doc->defaultFont().family()};
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QRectF r = doc->documentLayout()->blockBoundingRect(b);
            lines << QString("%1 %2x%3").arg(r.top()).arg(r.width()).arg(r.height());
        }
        return lines;
    };
    QFont keys("DejaVu Serif");
    keys.setPointSize(11);
    const QStringList skins = ShippedSkins();
    const QStringList names = ShippedSkinNames();
    for (int i = 0; i < skins.size(); ++i) {
        for (const bool withKeys : {true, false}) {
            SCOPED_TRACE((names[i] + (withKeys ? " with font keys" : " without")).toStdString());
            engines.clear();
            form = std::make_unique<TDragForm>();
            form->SkinForm->SetThemeObject("main");
            form->SkinForm->SetThemeLink(skins[i]);
            Build(QString("[main]\ntype=form\nwidth=400\nheight=300\n"
                          "[page]\ntype=html\nleft=0\ntop=0\nwidth=260\nheight=200\n") +
                  (withKeys ? "font_name=DejaVu Serif\nfont_size=11\n" : "") +
                  "load=pages\\list.htm\n");
            Show();
            TSkHtml* page = Html();
            const QStringList first = layout(page);
            const QFont expected = withKeys ? keys : page->font();
            EXPECT_EQ(first.at(0), QString::number(QFontInfo(expected).pixelSize()));
            EXPECT_EQ(first.at(1), expected.family());

            Engine().ExecCommand("html_load*page*pages\\p2.htm//html_back*page");
            EXPECT_EQ(page->CurrentFile(), fx.Path("pages/list.htm"));
            EXPECT_EQ(layout(page), first) << "after html_back";
            Engine().ExecCommand("html_load*page*pages\\p2.htm//html_load*page*pages\\list.htm");
            EXPECT_EQ(layout(page), first) << "after html_load";
        }
    }
}

TEST_F(HtmlPageTest, ALongTitleIsShownWholeAlsoAfterAResize) {
    const QString longTitle = "Очень длинный заголовок страницы, который не помещается в метку";
    fx.WriteFile("long.htm", Page(longTitle, "<p>x</p>"));
    Build("[main]\ntype=form\n[page]\ntype=html\n"
          "[title]\ntype=label\nwidth=40\ncut_length=1\ncaption=старое название\n"
          "html_title=page\n");
    Show();
    auto* title = Engine().GetComponent<TSkLabel>("title");
    ASSERT_TRUE(title->text().endsWith("...")); // the label's own caption is cut
    Engine().ExecCommand("html_load*page*long.htm");
    EXPECT_EQ(title->text(), longTitle);
    title->resize(30, title->height());
    EXPECT_EQ(title->text(), longTitle);
}

// --- drag scrolling and the window drag ---------------------------------------------------------

TEST_F(HtmlPageTest, DragScrollStepsATenthOfTheDistanceTowardZero) {
    fx.WriteFile("big.png", PictureBytes(QSize(2000, 2000), Qt::green, "PNG"));
    Build("[main]\ntype=form\nwidth=400\nheight=300\n"
          "[page]\ntype=html\nwidth=200\nheight=150\nmove_cursor=1\n");
    Show();
    TSkHtml* page = Html();
    EXPECT_TRUE(page->DragScroll());
    EXPECT_TRUE(page->NoSelect());
    page->LoadPicture(QString(), fx.Path("big.png"));
    QApplication::processEvents();
    ASSERT_GT(page->horizontalScrollBar()->maximum(), 200);
    ASSERT_GT(page->verticalScrollBar()->maximum(), 200);

    const auto mouse = [page](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, page->viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(page->viewport(), &e);
    };
    const QPoint start(100, 70);
    // (mouse offset from the start, step of each move): the page follows the mouse.
    const struct {
        int Dx, Dy, Step;
    } cases[] = {{-35, -35, 3}, {-9, -9, 0}, {9, 9, 0}, {35, 35, -3}, {-19, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dx);
        page->SetHorzPosition(100);
        page->SetVertPosition(100);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int move = 1; move <= 2; ++move) {
            mouse(QEvent::MouseMove, start + QPoint(c.Dx, c.Dy), Qt::LeftButton);
            EXPECT_EQ(page->GetHorzPosition(), 100 + move * c.Step);
            EXPECT_EQ(page->GetVertPosition(), 100 + move * (c.Dy ? c.Step : 0));
        }
        mouse(QEvent::MouseButtonRelease, start + QPoint(c.Dx, c.Dy), Qt::NoButton);
        mouse(QEvent::MouseMove, start + QPoint(c.Dx, c.Dy), Qt::NoButton);
        EXPECT_EQ(page->GetHorzPosition(), 100 + 2 * c.Step);
    }

    // Off, a press and a move scroll nothing.
    page->SetDragScroll(false);
    EXPECT_FALSE(page->NoSelect());
    page->SetHorzPosition(100);
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(QEvent::MouseMove, start - QPoint(50, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start - QPoint(50, 0), Qt::NoButton);
    EXPECT_EQ(page->GetHorzPosition(), 100);
    EXPECT_THAT(DragForm().Dragged, IsEmpty());
}

TEST_F(HtmlPageTest, MoveMakesAPressDragTheWindowInsteadOfThePage) {
    Build("[main]\ntype=form\nmoving=1\n"
          "[page]\ntype=html\nwidth=200\nheight=150\nmove_cursor=1\nmove=1\n"
          "[still]\ntype=html\nwidth=200\nheight=150\nmove=0\n");
    Show();
    for (const char* name : {"page", "still"}) {
        QWidget* viewport = Html(name)->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10),
                          viewport->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10),
                            viewport->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    EXPECT_THAT(DragForm().Dragged, ElementsAre("page"));
}

// --- keys, builders and commands ----------------------------------------------------------------

TEST_F(HtmlPageTest, KeysSetTheViewAndItsLinks) {
    Build("[main]\ntype=form\n[tree]\ntype=tree\n[checks]\ntype=tree_ex\n[title]\ntype=label\n"
          "[page]\ntype=html\naction=go\ncolor=$0000FF\nfont_name=DejaVu Serif\nfont_size=14\n"
          "min_width=120\nmin_height=80\nlink_tree=tree\nlink_tree_ex=checks\n"
          "label_title=title\n"
          "[late]\ntype=html\nlink_tree=nothing\n");
    TSkHtml* page = Html();
    EXPECT_EQ(page->Action, "go");
    EXPECT_EQ(page->DefBackground(), QColor(255, 0, 0));
    EXPECT_EQ(page->DefFontName(), "DejaVu Serif");
    EXPECT_EQ(page->DefFontSize(), 14);
    EXPECT_EQ(page->MinWidth, 120);
    EXPECT_EQ(page->MinHeight, 80);
    EXPECT_EQ(page->LinkedTree, Engine().GetComponent<TSkTree>("tree"));
    EXPECT_EQ(page->LinkedTreeEx, Engine().GetComponent<TSkTreeEx>("checks"));
    EXPECT_EQ(page->TitleLabel, Engine().GetComponent<TSkLabel>("title"));
    EXPECT_FALSE(page->DragScroll());
    EXPECT_TRUE(page->PictureZoom);
    EXPECT_EQ(Html("late")->LinkedTree, nullptr);
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre("struct_main.txt\r\nGetComponent. Не найден контрол: nothing"));
}

TEST_F(HtmlPageTest, TreesAndLabelsLinkOnlyToAPageMadeBeforeThem) {
    Build("[main]\ntype=form\n[page]\ntype=html\n"
          "[tree]\ntype=tree\nlink_html=page\n[checks]\ntype=tree_ex\nlink_html=page\n"
          "[title]\ntype=label\nhtml_title=page\n"
          "[early]\ntype=tree\nlink_html=later\n[later]\ntype=html\n");
    EXPECT_EQ(Html()->LinkedTree, Engine().GetComponent<TSkTree>("tree"));
    EXPECT_EQ(Html()->LinkedTreeEx, Engine().GetComponent<TSkTreeEx>("checks"));
    EXPECT_EQ(Html()->TitleLabel, Engine().GetComponent<TSkLabel>("title"));
    EXPECT_EQ(Html("later")->LinkedTree, nullptr);
    EXPECT_THAT(dialogs.Texts(),
                ElementsAre("struct_main.txt\r\nGetComponent. Не найден контрол: later"));
}

TEST_F(HtmlPageTest, APicturePageNamesThePictureEscapedAndCentredContentStaysMarkup) {
    const QString odd = "pics/a&b <\"c\">.png";
    fx.WriteFile(odd, PictureBytes(QSize(8, 6), Qt::blue, "PNG"));
    Build("[main]\ntype=form\n[page]\ntype=html\n");
    TSkHtml* page = Html();

    EXPECT_EQ(page->LoadPicture(fx.Path("pages/p1.htm"), "../" + odd), fx.Path(odd));
    QStringList images;
    for (QTextBlock b = page->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat().name();
    EXPECT_THAT(images, ElementsAre(fx.Path(odd)));
    EXPECT_EQ(page->toPlainText().trimmed(), QString(QChar::ObjectReplacementCharacter));

    for (const char* align : {"", "right"}) {
        page->LoadCentered("<b>bold</b>", align, TValueOrigin::Own);
        const QTextCursor found = page->document()->find("bold");
        ASSERT_FALSE(found.isNull());
        EXPECT_TRUE(found.charFormat().fontWeight() >= QFont::Bold);
        EXPECT_EQ(found.blockFormat().alignment() & (Qt::AlignHCenter | Qt::AlignRight),
                  *align ? Qt::AlignRight : Qt::AlignHCenter);
    }
}

TEST_F(HtmlPageTest, EveryKeywordReportsAMissingPageAndGoesOn) {
    Build("[main]\ntype=form\n[b]\ntype=button\n");
    ExpectEachReportsAMissingControl({"html_back", "html_forward", "html_copy", "html_sel_all",
                                      "html_load", "html_go_top", "html_go_history"});
}

TEST_F(HtmlPageTest, SelectAllCopyAndGoTopWorkOnAShownPage) {
    fx.WriteFile("tall.htm", Page("T", QString("<p>line</p>").repeated(200)));
    Build("[main]\ntype=form\nwidth=400\nheight=300\n"
          "[page]\ntype=html\nwidth=200\nheight=100\nload=tall.htm\n");
    Show();
    TSkHtml* page = Html();
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    Engine().ExecCommand("html_go_top*page");
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);

    Engine().ExecCommand("html_sel_all*page");
    EXPECT_EQ(page->textCursor().selectedText().count("line"), 200);
    QApplication::clipboard()->clear();
    Engine().ExecCommand("html_copy*page");
    EXPECT_EQ(QApplication::clipboard()->text().count("line"), 200);

    page->SetDragScroll(true); // no selection while dragging is on
    page->moveCursor(QTextCursor::Start);
    Engine().ExecCommand("html_sel_all*page");
    EXPECT_FALSE(page->textCursor().hasSelection());
}

TEST_F(HtmlPageTest, TheHistoryMenuOpensOnARightClickOnlyWithPagesToOffer) {
    Build("[main]\ntype=form\n[hist]\ntype=pop_menu\nglob_action=nil\nhistory_back=page\n"
          "[page]\ntype=html\nwidth=200\nheight=150\nmenu=hist\nload=pages\\p1.htm\n");
    Show();
    TSkHtml* page = Html();
    const QPointer<TSkPopMenu> menu = Engine().GetPopMenu("hist");
    ASSERT_TRUE(menu);
    const auto rightClick = [page] {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                            page->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(page->viewport(), &e);
    };
    rightClick(); // nothing behind the first page
    EXPECT_FALSE(menu->isVisible());

    page->LoadFile("pages\\p2.htm");
    rightClick();
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->ItemCount(), 1);
    EXPECT_EQ(menu->ItemAt(0)->text(), "Первая");
    menu->close();
}

TEST_F(HtmlPageTest, AHistoryItemShowsItsEntryThenRunsTheMenusActionWithTheEntrysFile) {
    Build("[main]\ntype=form\n[back]\ntype=pop_menu\nglob_action=open\nhistory_back=page\n"
          "history_prev=page\n[full]\ntype=pop_menu\nglob_action=open\nhistory_full=page\n"
          "[page]\ntype=html\nwidth=200\nheight=150\n");
    TSkHtml* page = Html();
    for (const char* file : {"pages\\p1.htm", "pages\\p2.htm", "pages\\p3.htm"})
        page->LoadFile(file);
    Engine().ExecCommand("html_back*page//menu_show*back//menu_show*full");
    const TSkPopMenu* back = Engine().GetPopMenu("back");
    ASSERT_EQ(back->ItemCount(), 2);
    EXPECT_EQ(back->ItemAt(0)->ActionText,
              "html_go_history*page*2//open*" + fx.Path("pages/p1.htm"));
    EXPECT_EQ(back->ItemAt(1)->ActionText,
              "html_go_history*page*0//open*" + fx.Path("pages/p3.htm"));
    EXPECT_EQ(Engine().GetPopMenu("full")->ItemCount(), 0); // a page lists no full history

    QStringList host;
    Engine().OnAction = [&host](RHelpAction& a) { host << a.Command; };
    back->ItemAt(0)->trigger();
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p1.htm"));
    EXPECT_EQ(host, QStringList({"open*" + fx.Path("pages/p1.htm")}));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

} // namespace
