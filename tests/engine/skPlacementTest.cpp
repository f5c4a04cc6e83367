/*
 * Checks PlaceControl, which reads four space-separated margins (left, top, right, bottom, with *
 * leaving a side free), sets a child's bounds inside its parent and adds an anchor for each side
 * it sets. The file also checks the parsers for align keywords, text alignment and border style.
 * Each placement test starts from a 400×300 parent holding a plain widget and a TCenteredBox, both
 * at 5,7, sized 100×30, with no anchors.
 */
#include "engine/skPlacement.h"

#include "platform/Exceptions.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// --- PlaceControl ---------------------------------------------------------------------

// Keeps itself centred in its parent once switched on, as the panels do.
class TCenteredBox : public QWidget, public TCenteredControl {
public:
    using QWidget::QWidget;
    // Switching an axis on centres the box at once on every axis switched on so far; switching it
    // off leaves the position as it is.
    void SetCenterHorz(bool on) override {
        m_horz = on;
        if (on) CenterInParent();
    }
    void SetCenterVert(bool on) override {
        m_vert = on;
        if (on) CenterInParent();
    }

private:
    // Needs a parent widget. The size is kept and the box only moves on the axes switched on, e.g.
    // a 100-wide box in a 400-wide parent goes to left 150.
    void CenterInParent() {
        QRect r = geometry();
        if (m_horz) r.moveLeft((parentWidget()->width() - width()) / 2);
        if (m_vert) r.moveTop((parentWidget()->height() - height()) / 2);
        AlignLayout::SetBounds(this, r);
    }
    bool m_horz = false;
    bool m_vert = false;
};

class PlaceControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent.resize(400, 300);
        for (QWidget* w : {static_cast<QWidget*>(m_button), static_cast<QWidget*>(m_box)}) {
            AlignLayout::SetBounds(w, QRect(5, 7, 100, 30));
            // The engine clears the anchors before it applies the keys.
            AlignLayout::SetAnchors(w, 0);
            w->show();
        }
    }

    // Declared before the two children so it exists when their initialisers take its address; as
    // their Qt parent it deletes them when the fixture ends.
    QWidget m_parent;
    QWidget* m_button = new QWidget(&m_parent);
    TCenteredBox* m_box = new TCenteredBox(&m_parent);
};

// Worked cases on the 400×300 parent: "* * 10 10" gives left 400−10−100 = 290 and top 300−10−30 =
// 260 with the size kept. "10 * 10 *" stretches the width to 400−10−10 = 380. A $ prefix reads
// hexadecimal, so $10 puts the left edge at 16. Words after the fourth are ignored, and a free
// side leaves that edge where it was.
TEST_F(PlaceControlTest, SetsBoundsAndAddsAnchorsOfTheSetSides) {
    struct {
        const char* Value;
        QRect Bounds;
        TAnchors Anchors;
    } const cases[] = {
        {"10 20 * *", QRect(10, 20, 100, 30), akLeft | akTop},
        {"* * 10 10", QRect(290, 260, 100, 30), akRight | akBottom},
        {"10 * 10 *", QRect(10, 7, 380, 30), akLeft | akRight},
        {"* 5 * 15", QRect(5, 5, 100, 280), akTop | akBottom},
        {"10 20 30 40 anything more", QRect(10, 20, 360, 240), akLeft | akTop | akRight | akBottom},
        {"$10 -5 * *", QRect(16, -5, 100, 30), akLeft | akTop},
        {"* * * *", QRect(5, 7, 100, 30), 0},
        {"", QRect(5, 7, 100, 30), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        // Each case restarts from the same bounds and no anchors, since PlaceControl adds to the
        // anchors the widget already has.
        AlignLayout::SetBounds(m_button, QRect(5, 7, 100, 30));
        AlignLayout::SetAnchors(m_button, 0);
        PlaceControl(m_button, QString::fromUtf8(c.Value));
        EXPECT_EQ(m_button->geometry(), c.Bounds);
        EXPECT_EQ(AlignLayout::Anchors(m_button), c.Anchors);
    }
}

TEST_F(PlaceControlTest, AnchorsAreAddedToThoseTheControlHas) {
    AlignLayout::SetAnchors(m_button, akLeft | akTop);
    PlaceControl(m_button, QStringLiteral("* * 10 *"));
    EXPECT_EQ(AlignLayout::Anchors(m_button), akLeft | akTop | akRight);
    EXPECT_EQ(m_button->geometry(), QRect(290, 7, 100, 30));
}

// Anchoring right and bottom keeps both 10-pixel margins when the parent grows to 500×400, giving
// 500−10−100 = 390 and 400−10−30 = 360.
TEST_F(PlaceControlTest, PlacedControlFollowsTheParent) {
    PlaceControl(m_button, QStringLiteral("* * 10 10"));
    AlignLayout::SetBounds(&m_parent, QRect(0, 0, 500, 400));
    EXPECT_EQ(m_button->geometry(), QRect(390, 360, 100, 30));
}

// With both axes free, a TCenteredBox is centred at (400−100)/2 = 150 and (300−30)/2 = 135, while
// a plain widget stays where it was.
TEST_F(PlaceControlTest, FreeSidesCentreACentringControlOnly) {
    PlaceControl(m_box, QStringLiteral("* * * *"));
    EXPECT_EQ(m_box->geometry(), QRect(150, 135, 100, 30));
    EXPECT_EQ(AlignLayout::Anchors(m_box), 0);

    PlaceControl(m_button, QStringLiteral("* * * *"));
    EXPECT_EQ(m_button->geometry(), QRect(5, 7, 100, 30));
}

// Top 20 and bottom 30 fix the height at 300−20−30 = 250; only the free horizontal axis is
// centred, at 150.
TEST_F(PlaceControlTest, OneFreeAxisCentresOnlyThatAxis) {
    PlaceControl(m_box, QStringLiteral("* 20 * 30"));
    EXPECT_EQ(m_box->geometry(), QRect(150, 20, 100, 250));
    EXPECT_EQ(AlignLayout::Anchors(m_box), akTop | akBottom);
}

// Fewer than four parts, an empty part from a double space, words and fractions all throw. Neither
// widget's bounds nor anchors change, so all four values are read before anything is set.
TEST_F(PlaceControlTest, BadNumberThrowsAndChangesNothing) {
    for (const char* value : {"10 20", "10  20 * *", "ten 20 * *", "10 20 * 1.5", "* * * x"}) {
        SCOPED_TRACE(value);
        for (QWidget* w : {static_cast<QWidget*>(m_button), static_cast<QWidget*>(m_box)}) {
            EXPECT_THROW(PlaceControl(w, QString::fromUtf8(value)), EConvertError);
            EXPECT_EQ(w->geometry(), QRect(5, 7, 100, 30));
            EXPECT_EQ(AlignLayout::Anchors(w), 0);
        }
    }
}

// Opposite extreme margins are clamped rather than wrapped: the width goes to 0 and a far position
// to plus or minus QWIDGETSIZE_MAX.
TEST_F(PlaceControlTest, HugeMarginsDoNotOverflow) {
    PlaceControl(m_button, QStringLiteral("-2147483648 * 2147483647 *"));
    EXPECT_EQ(m_button->width(), 0);
    PlaceControl(m_button, QStringLiteral("* * 2147483647 -2147483648"));
    EXPECT_EQ(m_button->geometry(), QRect(-QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, 0, 0));
}

// The too-short "10 20" does not throw here, so a missing parent or a null control returns before
// the text is read.
TEST(PlaceControl, ControlWithoutParentIsLeftAlone) {
    QWidget orphan;
    orphan.setGeometry(5, 7, 100, 30);
    const QRect before = orphan.geometry();
    PlaceControl(&orphan, QStringLiteral("10 20 30 40"));
    PlaceControl(&orphan, QStringLiteral("10 20"));
    PlaceControl(nullptr, QStringLiteral("10 20 30 40"));
    EXPECT_EQ(orphan.geometry(), before);
}

// --- alignment values -----------------------------------------------------------------

TEST(TextToAlign, KeywordsInAnyCase) {
    // Keywords match in any case but otherwise exactly, so a leading space or an unknown word
    // gives alNone.
    struct {
        const char* Text;
        TAlign Align;
    } const cases[] = {
        {"none", alNone},    {"top", alTop},       {"Bottom", alBottom}, {"LEFT", alLeft},
        {"right", alRight},  {"client", alClient}, {"CLIENT", alClient}, {"Custom", alCustom},
        {" client", alNone}, {"center", alNone},   {"", alNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextToAlign(QString::fromUtf8(c.Text)), c.Align);
    }
}

// Anything but left or right, empty text included, centres; AlignmentToQt maps each value to its
// horizontal Qt flag.
TEST(TextToAlignment, KeywordsInAnyCaseAndCentreOtherwise) {
    struct {
        const char* Text;
        TAlignment Alignment;
        Qt::Alignment Qt;
    } const cases[] = {
        {"left", taLeftJustify, Qt::AlignLeft},    {"LEFT", taLeftJustify, Qt::AlignLeft},
        {"Right", taRightJustify, Qt::AlignRight}, {"CENTER", taCenter, Qt::AlignHCenter},
        {"justify", taCenter, Qt::AlignHCenter},   {"", taCenter, Qt::AlignHCenter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextToAlignment(QString::fromUtf8(c.Text)), c.Alignment);
        EXPECT_EQ(AlignmentToQt(c.Alignment), c.Qt);
    }
}

TEST(BoolToBorderStyle, SingleForTrue) {
    EXPECT_EQ(BoolToBorderStyle(true), bsSingle);
    EXPECT_EQ(BoolToBorderStyle(false), bsNone);
}

} // namespace
