// One window with the document controls, built from one structure file and
// used as a person would: a page with its linked tree, title label and
// history menu, links clicked with the mouse; a table read from its file.
// Further document controls join the structure text and the test as
// sections and steps of their own.

#include "controls/skButton.h"
#include "controls/skControls.h"
#include "controls/skLabel.h"
#include "controls/skTreeView.h"
#include "documents/grid/skHtmlGrid.h"
#include "documents/html/skHTML.h"
#include "documents/picture/skListImg.h"
#include "documents/skDocuments.h"
#include "engine/skPopMenu.h"
#include "platform/Win1251.h"
#include "support/StractFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The sections of the window, one group per control.
const QString kWindow = QStringLiteral(
    "[main]\ntype=form\nwidth=640\nheight=480\n"
    "[hist]\ntype=pop_menu\nglob_action=nil\nhistory_back=page\n"
    // The page, its title and its tree.
    "[page]\ntype=html\nleft=170\ntop=30\nwidth=460\nheight=300\naction=new_game\nmenu=hist\n"
    "load=pages\\p1.htm\n"
    "[title]\ntype=label\nleft=170\ntop=4\nwidth=60\nheight=20\ncut_length=1\nhtml_title=page\n"
    "[tree]\ntype=tree\nleft=4\ntop=30\nwidth=160\nheight=300\naction=html_load*page*insert\n"
    "load=tree.txt\nlink_html=page\n"
    // The table of scores.
    "[table]\ntype=html_grid\nleft=170\ntop=340\nwidth=460\nheight=80\ncenter=1\n"
    "load=scores.txt\n"
    // The strip of thumbnails with its two buttons.
    "[prev]\ntype=button\nleft=4\ntop=420\nwidth=60\nheight=24\ncaption=<\n"
    "[next]\ntype=button\nleft=70\ntop=420\nwidth=60\nheight=24\ncaption=>\n"
    "[strip]\ntype=list_img\nleft=170\ntop=420\nwidth=460\nheight=58\nload=thumbs.txt\n"
    "next_button=next\nprev_button=prev\n");

QByteArray Page(const QString& title, const QString& body) {
    return Win1251::Encode("<html><head><title>" + title + "</title></head><body>" + body +
                           "</body></html>");
}

void Click(QWidget* viewport, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
}

// Where the text is shown in the page, in its viewport's coordinates.
QPoint TextAt(TSkHtml* page, const QString& text) {
    QTextCursor cursor = page->document()->find(text);
    if (cursor.isNull()) return {};
    cursor.setPosition(cursor.selectionStart() + 1);
    return page->cursorRect(cursor).center();
}

class DocumentsWindowTest : public StractTest {
protected:
    DocumentsWindowTest() {
        RegisterSkControls();
        RegisterSkDocuments();
        fx.WriteFile("pages/p1.htm", Page("Первая", "<p>Начало</p>"));
        fx.WriteFile("pages/p2.htm",
                     Page("Вторая страница с длинным заголовком",
                          "<p><a href=\"p3.htm\">дальше</a></p><p><a href=\"$next\">команда</a>"
                          "</p>"));
        fx.WriteFile("pages/p3.htm", Page("Третья", "<p>Конец</p>"));
        fx.WriteFile("tree.txt", Win1251::Encode("Страницы\r\n\tПервая;pages\\p1.htm\r\n"
                                                 "\tВторая;pages\\p2.htm\r\n"
                                                 "\tТретья;pages\\p3.htm\r\n"));
        fx.WriteFile("scores.txt", Win1251::Encode("2#2\r\nИгрок\r\nОчки\r\nАня\r\n12\r\n"));
        for (const auto& [name, colour] :
             {std::pair{"red", Qt::red}, {"green", Qt::green}, {"blue", Qt::blue}})
            fx.WriteFile(QString("thumbs/%1.png").arg(name),
                         PictureBytes(QSize(40, 40), colour, "PNG"));
        fx.WriteFile("thumbs.txt", Win1251::Encode("thumbs\\red.png=pages\\p1.htm;Красная\r\n"
                                                   "thumbs\\green.png=pages\\p2.htm;Зелёная\r\n"
                                                   "thumbs\\blue.png=pages\\p3.htm;Синяя\r\n"));
    }
};

} // namespace

TEST_F(DocumentsWindowTest, APageWithItsTreeTitleAndHistoryMenu) {
    Build(kWindow);
    form->show();
    QApplication::processEvents();
    TSkHtml* page = GetHtml(Engine(), "page");
    auto* tree = Engine().GetComponent<TSkTree>("tree");
    auto* title = Engine().GetComponent<TSkLabel>("title");
    const QPointer<TSkPopMenu> menu = Engine().GetPopMenu("hist");
    ASSERT_TRUE(page && tree && title && menu);
    EXPECT_THAT(dialogs.Texts(), testing::IsEmpty());
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p1.htm"));
    EXPECT_EQ(page->PopupMenu(), menu);

    // The tree opens a page: the page shows it, the label its whole title.
    const QString second = "Вторая страница с длинным заголовком";
    QTreeWidgetItem* node = tree->FindNodeByAction("pages\\p2.htm");
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    Click(tree->viewport(), tree->visualItemRect(node).center());
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p2.htm"));
    EXPECT_EQ(title->text(), second);

    // A link to a page: the page follows it and the tree marks it.
    hostCommands.clear();
    Click(page->viewport(), TextAt(page, "дальше"));
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p3.htm"));
    EXPECT_EQ(tree->SelectedAction(), "pages\\p3.htm");
    EXPECT_EQ(title->text(), "Третья");

    // Back to the second page through the history menu; its command link
    // reaches the host with the page's action.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(20, 20),
                              page->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(page->viewport(), &context);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_GE(menu->ItemCount(), 2);
    EXPECT_EQ(menu->ItemAt(0)->text(), second);
    EXPECT_EQ(menu->ItemAt(1)->text(), "Первая");
    menu->ItemAt(0)->trigger();
    menu->close();
    EXPECT_EQ(page->CurrentFile(), fx.Path("pages/p2.htm"));
    EXPECT_EQ(title->text(), second);
    Click(page->viewport(), TextAt(page, "команда"));
    EXPECT_THAT(hostCommands, ElementsAre("new_game*next"));
    EXPECT_THAT(dialogs.Texts(), testing::IsEmpty());
}

TEST_F(DocumentsWindowTest, TheTableShowsItsFileFromTheStart) {
    Build(kWindow);
    form->show();
    QApplication::processEvents();
    auto* table = Engine().GetComponent<TskHtmlGrid>("table");
    ASSERT_NE(table, nullptr);
    for (const char* cell : {"Игрок", "Очки", "Аня", "12"})
        EXPECT_FALSE(table->document()->find(cell).isNull()) << cell;
    EXPECT_THAT(dialogs.Texts(), testing::IsEmpty());
}

TEST_F(DocumentsWindowTest, TheStripStepsByItsButtonsAndFramesTheCurrentThumbnail) {
    Build(kWindow);
    form->show();
    QApplication::processEvents();
    auto* strip = Engine().GetComponent<TListImg>("strip");
    auto* next = Engine().GetComponent<TSkButton>("next");
    auto* prev = Engine().GetComponent<TSkButton>("prev");
    ASSERT_TRUE(strip && next && prev);
    ASSERT_EQ(strip->Items().size(), 3);
    EXPECT_EQ(strip->CurrentName(), QString()); // no frame until the first step

    hostCommands.clear();
    next->click();
    next->click();
    EXPECT_EQ(strip->CurrentIndex(), 2);
    EXPECT_TRUE(prev->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    // The buttons step the strip; the engine hears nothing of them.
    EXPECT_THAT(hostCommands, testing::IsEmpty());

    // The red frame is round the blue thumbnail, the others are framed white.
    const QImage shot = strip->View()->viewport()->grab().toImage();
    EXPECT_GT(CountPixels(shot, shot.rect(), Qt::red), 40 * 40); // the red thumbnail itself
    EXPECT_THAT(dialogs.Texts(), testing::IsEmpty());
}
