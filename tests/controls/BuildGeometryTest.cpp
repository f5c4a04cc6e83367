// Where a window's controls stand once it is built, and that showing the
// window moves none of them: the form's keys give the page its real size
// before anything is placed on it.

#include "controls/skControls.h"
#include "controls/skImage.h"
#include "engine/skFrame.h"
#include "platform/AlignLayout.h"
#include "platform/Exceptions.h"
#include "support/StractFixture.h"

#include <QCoreApplication>

#include <string>

namespace {

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// 900 x 600 outside: the frame's border and caption leave a page of 892 x 566.
const QString kForm = QStringLiteral("[main]\ntype=form\nwidth=900\nheight=600\n");
const QSize kPage(900 - 2 * TSkFrame::BorderWidth,
                  600 - 2 * TSkFrame::BorderWidth - TSkFrame::CaptionHeight);

class BuildGeometryTest : public StractTest {
protected:
    BuildGeometryTest() {
        RegisterSkControls();
        QImage picture(800, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        fx.WriteFile("pic.bmp", PictureBytes(picture, "BMP"));
    }

    // A new window for each build: a second structure would add a page.
    void NewForm() {
        engines.clear();
        form = std::make_unique<TSkForm>();
        form->setObjectName("form");
    }

    QWidget* Find(const QString& name) { return form->findChild<QWidget*>(name); }
};

struct TGeometryCase {
    const char* What;
    const char* Body;   // the sections after the form's
    const char* Name;   // the control looked at
    QRect Bounds;       // where it stands, built and shown alike
    bool Fails = false; // the build stops at a bad value
};

} // namespace

TEST_F(BuildGeometryTest, ControlsStandWhereTheKeysPutThemBeforeAndAfterTheWindowShows) {
    ASSERT_EQ(kPage, QSize(892, 566));
    const TGeometryCase cases[] = {
        {"a percentage of the page",
         "[half]\ntype=panel\nwidth=50%\nheight=50%\n",
         "half",
         {0, 0, 400, 250}},
        {"a percentage of a client-aligned panel",
         "[body]\ntype=panel\nalign=client\n"
         "[half]\ntype=panel\nmaster=body\nwidth=50%\nheight=10%\n",
         "half",
         {0, 0, 400, 50}},
        {"a percentage of a panel stretched by its anchors",
         "[box]\ntype=panel\nanchor=10 10 10 10\n"
         "[half]\ntype=panel\nmaster=box\nwidth=50%\nheight=50%\n",
         "half",
         {0, 0, 400, 250}},
        {"a picture fitted to a client-aligned panel",
         "[body]\ntype=panel\nalign=client\n"
         "[img]\ntype=image\nmaster=body\nscale=1\nload=pic.bmp\n",
         "img",
         {1, 60, 890, 445}},
        {"a panel whose keys stop at a bad width",
         "[bad]\ntype=panel\nwidth=abc\nleft=100\ntop=50\nheight=80\n",
         "bad",
         {100, 50, 100, 80},
         true},
        {"a picture inside a panel whose keys stop at a bad height",
         "[box]\ntype=panel\nalign=client\n"
         "[img]\ntype=image\nmaster=box\nheight=x\nleft=30\ntop=40\n",
         "img",
         {30, (566 - 105) / 2, 105, 105},
         true},
        // The common keys run from the last to the first: the picture's
        // first change of bounds centres it, the keys after it place it.
        {"a picture given its place and size",
         "[img]\ntype=image\nleft=20\ntop=20\nwidth=180\nheight=150\n",
         "img",
         {20, 20, 180, 150}},
        {"a picture given its place only",
         "[img]\ntype=image\nleft=300\ntop=20\n",
         "img",
         {300, (566 - 105) / 2, 105, 105}},
        {"a picture given its size only",
         "[img]\ntype=image\nwidth=240\nheight=120\n",
         "img",
         {(892 - 105) / 2, (566 - 120) / 2, 240, 120}},
        {"a picture placed by its anchor",
         "[img]\ntype=image\nanchor=490 96 * *\nwidth=240\nheight=120\nload=pic.bmp\n",
         "img",
         {490, 96, 240, 120}},
        {"a picture sized, then anchored",
         "[img]\ntype=image\nwidth=240\nheight=120\nanchor=490 96 * *\nload=pic.bmp\n",
         "img",
         {490, 96, 240, 120}},
        {"a picture anchored on one axis",
         "[img]\ntype=image\nwidth=240\nheight=120\nanchor=490 * * *\nload=pic.bmp\n",
         "img",
         {490, (566 - 105) / 2, 240, 120}},
        {"a picture anchored before its load",
         "[img]\ntype=image\nanchor=490 96 * *\nload=pic.bmp\n",
         "img",
         {490, 96, 105, 105}},
        {"a picture anchored after its load",
         "[img]\ntype=image\nload=pic.bmp\nanchor=490 96 * *\n",
         "img",
         {490, 96, 105, 105}},
    };
    for (const TGeometryCase& c : cases) {
        SCOPED_TRACE(c.What);
        NewForm();
        if (c.Fails)
            EXPECT_THROW(Build(kForm + c.Body), EConvertError);
        else
            Build(kForm + c.Body);
        QWidget* control = Find(c.Name);
        ASSERT_TRUE(control);
        EXPECT_EQ(Text(control->geometry()), Text(c.Bounds)) << "as built";
        form->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(Engine().Page()->size(), kPage);
        EXPECT_EQ(Text(control->geometry()), Text(c.Bounds)) << "as shown";
    }
}

TEST_F(BuildGeometryTest, APictureThatSetsNoBoundsStaysCentredOnEveryChange) {
    Build(kForm + "[body]\ntype=panel\nalign=client\n"
                  "[img]\ntype=image\nmaster=body\nscale=1\nload=pic.bmp\n"
                  "[kept]\ntype=image\nmaster=body\nleft=5\ntop=5\nscale=1\nload=pic.bmp\n");
    auto* img = Get<TSkImage>("img");
    auto* kept = Get<TSkImage>("kept");
    ASSERT_TRUE(img && kept);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(img->geometry(), QRect(1, 60, 890, 445));
    AlignLayout::SetBounds(img, QRect(0, 0, 890, 445));
    EXPECT_EQ(img->geometry(), QRect(1, 60, 890, 445)) << "centred again";
    // Its bounds came before its picture: centred once, then left alone.
    EXPECT_TRUE(kept->Busy());
    AlignLayout::SetBounds(kept, QRect(0, 0, 890, 445));
    EXPECT_EQ(kept->geometry(), QRect(0, 0, 890, 445));
}

TEST_F(BuildGeometryTest, ASecondStructureAndAFrameWithoutCaptionBuildOnTheirPagesRealSize) {
    Build(kForm + "[half]\ntype=panel\nwidth=50%\nheight=50%\n");
    // The second structure's form section widens the window and adds a page.
    Build("[second]\ntype=form\nwidth=1000\n[half2]\ntype=panel\nwidth=50%\nheight=50%\n",
          "struct_second.txt");
    EXPECT_EQ(Engine(1).Page()->objectName(), "p1");
    EXPECT_EQ(Widget("half2", 1)->size(), QSize(9 * 50, 5 * 50));

    NewForm();
    Build("[main]\ntype=form\nwidth=900\nheight=600\nhide_caption=1\n"
          "[half]\ntype=panel\nwidth=50%\nheight=50%\n");
    EXPECT_EQ(Widget("half")->size(), QSize(9 * 50, 6 * 50));
}
