#include "platform/AlignLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace AlignLayout;

// A parent of 400 x 300 inside a window; the window is shown only by the
// tests that need the parent's own resize events.
class AlignLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.resize(800, 600);
        m_parent->setGeometry(0, 0, 400, 300);
        m_parent->show();
    }

    QWidget* Child(const QRect& bounds, TAnchors anchors = akLeft | akTop) {
        auto* w = new QWidget(m_parent);
        SetBounds(w, bounds);
        SetAnchors(w, anchors);
        w->show();
        return w;
    }

    QWidget* Aligned(TAlign align, const QSize& size, QWidget* parent = nullptr) {
        auto* w = new QWidget(parent ? parent : m_parent);
        SetBounds(w, QRect(QPoint(0, 0), size));
        w->show();
        SetAlign(w, align);
        return w;
    }

    QWidget m_window;
    QWidget* m_parent = new QWidget(&m_window);
};

TEST_F(AlignLayoutTest, AlignsTopBottomLeftRightClientInCreationOrder) {
    m_parent->setContentsMargins(2, 2, 2, 2); // area 2,2 .. 398,298
    QWidget* client = Aligned(alClient, {10, 10});
    QWidget* right = Aligned(alRight, {50, 10});
    QWidget* left1 = Aligned(alLeft, {40, 10});
    QWidget* bottom = Aligned(alBottom, {10, 20});
    QWidget* top1 = Aligned(alTop, {10, 30});
    QWidget* hidden = new QWidget(m_parent);
    SetBounds(hidden, QRect(0, 0, 10, 100));
    hidden->hide(); // takes no room
    SetAlign(hidden, alTop);
    QWidget* top2 = Aligned(alTop, {10, 10});
    QWidget* left2 = Aligned(alLeft, {25, 10});

    EXPECT_EQ(top1->geometry(), QRect(2, 2, 396, 30));
    EXPECT_EQ(top2->geometry(), QRect(2, 32, 396, 10));
    EXPECT_EQ(bottom->geometry(), QRect(2, 278, 396, 20));
    EXPECT_EQ(left1->geometry(), QRect(2, 42, 40, 236));
    EXPECT_EQ(left2->geometry(), QRect(42, 42, 25, 236));
    EXPECT_EQ(right->geometry(), QRect(348, 42, 50, 236));
    EXPECT_EQ(client->geometry(), QRect(67, 42, 281, 236));

    // Showing or hiding an aligned child lays the others out again.
    hidden->show();
    EXPECT_EQ(hidden->geometry(), QRect(2, 32, 396, 100));
    EXPECT_EQ(top2->geometry(), QRect(2, 132, 396, 10));
    EXPECT_EQ(client->geometry(), QRect(67, 142, 281, 136));
    hidden->hide();
    top1->hide();
    EXPECT_EQ(top2->geometry(), QRect(2, 2, 396, 10));
    EXPECT_EQ(client->geometry(), QRect(67, 12, 281, 266));

    // So does one leaving its parent.
    delete left1;
    EXPECT_EQ(left2->geometry(), QRect(2, 12, 25, 266));
    right->setParent(nullptr);
    EXPECT_EQ(client->geometry(), QRect(27, 12, 371, 266));
    delete right;
}

TEST_F(AlignLayoutTest, AlignedChildrenFollowTheParentAndTheirOwnSize) {
    m_window.show();
    QWidget* top = Aligned(alTop, {10, 30});
    QWidget* client = Aligned(alClient, {10, 10});
    m_parent->resize(500, 200);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 30));
    EXPECT_EQ(client->geometry(), QRect(0, 30, 500, 170));

    // A new height of an aligned child, by the layer or behind its back.
    SetBounds(top, QRect(0, 0, 10, 50));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 50));
    EXPECT_EQ(client->geometry(), QRect(0, 50, 500, 150));
    top->resize(top->width(), 70);
    EXPECT_EQ(client->geometry(), QRect(0, 70, 500, 130));

    // Back to no alignment: it stays, and no longer takes room.
    SetAlign(top, alNone);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 70));
    EXPECT_EQ(client->geometry(), QRect(0, 0, 500, 200));
}

TEST_F(AlignLayoutTest, AlignmentGivesItsAnchors) {
    struct {
        TAlign Align;
        TAnchors Anchors;
    } const cases[] = {
        {alTop, akLeft | akTop | akRight},
        {alBottom, akLeft | akRight | akBottom},
        {alLeft, akLeft | akTop | akBottom},
        {alRight, akRight | akTop | akBottom},
        {alClient, akLeft | akTop | akRight | akBottom},
        {alNone, akRight},
        {alCustom, akRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Align);
        QWidget w(m_parent);
        EXPECT_EQ(Anchors(&w), akLeft | akTop);
        SetAnchors(&w, akRight);
        SetAlign(&w, c.Align);
        EXPECT_EQ(Align(&w), c.Align);
        EXPECT_EQ(Anchors(&w), c.Anchors);
    }
}

// Children of the 400 x 300 parent with each kind of anchors, and where a
// 600 x 400 parent puts them.
struct TAnchorCase {
    const char* Name;
    QRect Bounds;
    TAnchors Anchors;
    QRect Expected;
};

const TAnchorCase kAnchorCases[] = {
    {"left top", QRect(10, 10, 50, 20), akLeft | akTop, QRect(10, 10, 50, 20)},
    {"right bottom", QRect(300, 250, 50, 20), akRight | akBottom, QRect(500, 350, 50, 20)},
    {"left right", QRect(10, 100, 380, 20), akLeft | akRight | akTop, QRect(10, 100, 580, 20)},
    {"top bottom", QRect(10, 10, 50, 280), akLeft | akTop | akBottom, QRect(10, 10, 50, 380)},
    {"none", QRect(175, 140, 50, 20), 0, QRect(275, 190, 50, 20)},
    {"custom align", QRect(30, 40, 50, 20), akRight | akBottom, QRect(30, 40, 50, 20)},
};

TEST_F(AlignLayoutTest, AnchoredSidesKeepTheirDistanceOnParentResize) {
    m_window.show();
    QList<QWidget*> children;
    for (const TAnchorCase& c : kAnchorCases)
        children << Child(c.Bounds, c.Anchors);
    SetAlign(children.last(), alCustom); // placed by its owner, never by anchors

    m_parent->resize(600, 400);
    for (int i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(kAnchorCases[i].Name);
        EXPECT_EQ(children[i]->geometry(), kAnchorCases[i].Expected);
    }
    // Shrinking below the stretched size and back: no drift.
    m_parent->resize(100, 50);
    EXPECT_EQ(children[2]->geometry().width(), 80);
    m_parent->resize(400, 300);
    for (int i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(kAnchorCases[i].Name);
        EXPECT_EQ(children[i]->geometry(), kAnchorCases[i].Bounds);
    }
}

TEST_F(AlignLayoutTest, HiddenParentLaysOutAtOnceOrWhenShown) {
    QWidget* a = Child(QRect(300, 250, 50, 20), akRight | akBottom);
    // Through the layer: at once, though nothing is shown.
    SetBounds(m_parent, QRect(0, 0, 600, 400));
    EXPECT_EQ(a->geometry(), QRect(500, 350, 50, 20));
    // Also a parent whose place the layer does not keep.
    SetGeometry(m_parent, QRect(0, 0, 650, 450));
    EXPECT_EQ(a->geometry(), QRect(550, 400, 50, 20));
    // Behind its back: when the window is shown.
    m_parent->resize(700, 500);
    m_window.show();
    EXPECT_EQ(a->geometry(), QRect(600, 450, 50, 20));
}

// Records the bounds the layer reports it changed.
class TWatched : public QWidget, public TBoundsWatcher {
public:
    using QWidget::QWidget;
    void BoundsChanged() override { Heard << geometry(); }
    QList<QRect> Heard;
};

TEST_F(AlignLayoutTest, AControlNotOnScreenHearsOfEachChangeOfItsBoundsAtOnce) {
    auto* w = new TWatched(m_parent);
    SetBounds(w, QRect(10, 10, 50, 20));
    SetAnchors(w, akRight | akBottom);
    SetBounds(w, QRect(10, 10, 50, 20)); // no change
    SetGeometry(m_parent, QRect(0, 0, 500, 350));
    EXPECT_EQ(w->Heard, (QList<QRect>{QRect(10, 10, 50, 20), QRect(110, 60, 50, 20)}));
    // On screen, Qt's own move and resize events tell it.
    m_window.show();
    w->Heard.clear();
    SetBounds(w, QRect(0, 0, 5, 5));
    EXPECT_TRUE(w->Heard.isEmpty());
}

TEST_F(AlignLayoutTest, NestedChildrenFollowAParentThatWasAligned) {
    QWidget* panel = Aligned(alClient, {10, 10});
    auto* button = new QWidget(panel);
    SetBounds(button, QRect(320, 260, 70, 30));
    SetAnchors(button, akRight | akBottom);
    button->show();
    SetBounds(m_parent, QRect(0, 0, 500, 350));
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 500, 350));
    EXPECT_EQ(button->geometry(), QRect(420, 310, 70, 30));
}

TEST_F(AlignLayoutTest, ControlMovedBehindTheLayersBackKeepsItsNewPlace) {
    m_window.show();
    QWidget* a = Child(QRect(300, 250, 50, 20), akRight | akBottom);
    a->move(100, 100);
    m_parent->resize(600, 400);
    EXPECT_EQ(a->geometry(), QRect(300, 200, 50, 20));
}

TEST_F(AlignLayoutTest, InABatchAParentIsLaidOutOnceWhenTheBatchEnds) {
    QWidget* top = Aligned(alTop, QSize(10, 40));
    QWidget* left = Aligned(alLeft, QSize(30, 10));
    QWidget* client = Aligned(alClient, QSize(10, 10));
    ASSERT_EQ(client->geometry(), QRect(30, 40, 370, 260));
    {
        const TBatch outer;
        {
            const TBatch inner;
            delete top;
            delete left;
        }
        // Still the old layout: only the outermost batch lays out.
        EXPECT_EQ(client->geometry(), QRect(30, 40, 370, 260));
        // A parent that goes inside the batch is simply not laid out.
        auto* doomed = new QWidget(m_parent);
        delete Aligned(alTop, QSize(5, 5), doomed);
        delete doomed;
    }
    EXPECT_EQ(client->geometry(), QRect(0, 0, 400, 300));
}

// Counts the resizes of a control.
class TResizeCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) ++Resizes;
        return false;
    }
    int Resizes = 0;
};

TEST_F(AlignLayoutTest, ABatchLaysOutTheOutermostParentFirst) {
    // Panels nested three deep, each filling its parent below a top bar;
    // every bar goes in one batch. Laid out outermost first, the leaf is
    // resized once. A panel laid out before its parent places the leaf in a
    // size that changes again; the order followed where the panels lay in
    // memory.
    m_window.show();
    for (const bool innermostFirst : {true, false}) {
        SCOPED_TRACE(innermostFirst ? "bars deleted innermost first" : "outermost first");
        QList<QWidget*> bars;
        QWidget* panel = m_parent;
        for (int depth = 0; depth < 3; ++depth) {
            bars << Aligned(alTop, QSize(10, 20), panel);
            panel = Aligned(alClient, QSize(10, 10), panel);
        }
        QWidget* leaf = Aligned(alClient, QSize(10, 10), panel);
        ASSERT_EQ(leaf->size(), QSize(400, 240));
        TResizeCounter counter;
        leaf->installEventFilter(&counter);
        if (innermostFirst) std::reverse(bars.begin(), bars.end());
        {
            const TBatch batch;
            qDeleteAll(bars);
        }
        EXPECT_EQ(leaf->size(), QSize(400, 300));
        EXPECT_EQ(counter.Resizes, 1);
        qDeleteAll(m_parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }
}

TEST_F(AlignLayoutTest, ADestroyedControlLeavesNothingForTheNextOne) {
    // Controls of one size often take the place in memory of one just
    // destroyed: the newcomer starts without alignment or anchors.
    for (int i = 0; i < 20; ++i) {
        QWidget* aligned = Aligned(alRight, QSize(50, 10));
        delete aligned;
        auto* fresh = new QWidget(m_parent);
        EXPECT_EQ(Align(fresh), alNone);
        EXPECT_EQ(Anchors(fresh), akLeft | akTop);
        fresh->setGeometry(5, 5, 20, 20);
        fresh->show();
        Realign(m_parent);
        EXPECT_EQ(fresh->geometry(), QRect(5, 5, 20, 20));
        delete fresh;
    }
}

TEST(AlignLayout, ControlsWithoutParentAreSafe) {
    QWidget orphan;
    SetAlign(&orphan, alClient);
    EXPECT_EQ(Align(&orphan), alClient);
    EXPECT_EQ(Anchors(&orphan), akLeft | akTop | akRight | akBottom);
    SetAlign(&orphan, alNone);
    SetAnchors(&orphan, akRight | akBottom);
    SetBounds(&orphan, QRect(300, 250, 50, 20));
    EXPECT_EQ(orphan.geometry(), QRect(300, 250, 50, 20));
    Realign(&orphan);
    Realign(nullptr);
    SetBounds(nullptr, QRect(0, 0, 1, 1));
    SetAlign(nullptr, alTop);
    SetAnchors(nullptr, akLeft);
    EXPECT_EQ(Align(nullptr), alNone);

    // Given a parent later, its anchors count against that parent.
    QWidget parent;
    parent.resize(400, 300);
    orphan.setParent(&parent);
    orphan.show();
    SetBounds(&parent, QRect(0, 0, 600, 400));
    EXPECT_EQ(orphan.geometry(), QRect(500, 350, 50, 20));
    orphan.setParent(nullptr); // before the parent deletes it
}

} // namespace
