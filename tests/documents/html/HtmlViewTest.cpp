#include "support/StractFixture.h"

#include "controls/skControls.h"
#include "documents/html/skHTML.h"
#include "documents/skDocuments.h"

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
