#include "support/StractFixture.h"

#include "controls/skControls.h"
#include "documents/html/skHTML.h"
#include "documents/html/uHTMLEx.h"
#include "documents/skDocuments.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QTextCursor>
#include <QToolTip>

// The page control as the engine makes it from a structure file.

namespace {

class HtmlViewTest : public StractTest {
protected:
    HtmlViewTest() {
        RegisterSkControls();
        RegisterSkDocuments();
    }
};

} // namespace

TEST_F(HtmlViewTest, AnHtmlSectionMakesAPageControlTheLookupFinds) {
    TSkStract& engine = Build("[main]\ntype=form\n[page]\ntype=html\n");
    TSkHtml* page = GetHtml(engine, "page");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->openLinks());
    EXPECT_EQ(page->HistoryMaxCount(), TSkHtml::MaxHistory);
}

// A page's "title" attributes are tips of the page: shown as written, never
// as markup Qt would lay out apart from the page and its bounds.
TEST_F(HtmlViewTest, ATitleOfThePageShowsAsItsTipAsWritten) {
    THtmlEx view;
    view.resize(400, 200);
    view.show();
    const QString markup = "<table><tr><td colspan=20000>x</td></tr></table>";
    const struct { QString Title; } cases[] = {{markup}, {"Подсказка"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        view.LoadFromString("<p><span title=\"" + c.Title.toHtmlEscaped() +
                                "\">текст с подсказкой</span></p>",
                            TValueOrigin::Outside);
        QToolTip::hideText();
        const QPoint at = view.cursorRect(QTextCursor(view.document())).center() + QPoint(10, 0);
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        QLabel* tip = ShownTipLabel();
        ASSERT_NE(tip, nullptr);
        EXPECT_FALSE(Qt::mightBeRichText(tip->text()));
        EXPECT_EQ(ShownTipText(tip->text()), c.Title);
    }
    QToolTip::hideText();
}

// A copy of a page gives its own characters: a run longer than the bound
// lets through whole is broken for Qt, but copies without the breaks.
TEST_F(HtmlViewTest, ACopyOfALongRunGivesThePagesOwnCharacters) {
    THtmlEx view;
    view.resize(400, 200);
    const QString token = QString("0123456789abcdef").repeated(300);
    const struct {
        QString Text;
    } cases[] = {{token}, {"short" + QString(QChar(0x200B)) + "token"}};
    for (const auto& c : cases) {
        view.LoadFromString("<p>" + c.Text + "</p>", TValueOrigin::Own);
        view.selectAll();
        view.copy();
        EXPECT_EQ(QApplication::clipboard()->text(), c.Text);
    }
}
