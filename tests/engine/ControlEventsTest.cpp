#include "DispatchFixture.h"

#include <QCoreApplication>
#include <QPointer>

// The engine's shared handlers of its controls' clicks and keys.

namespace {

const QString kControls = "[main]\ntype=form\n[plain]\ntype=t_item\n"
                          "[btn]\ntype=t_ctl\naction=host_cmd*insert\n";

} // namespace

class ControlEventsTest : public DispatchFixture {
protected:
    TTestControl* Control(const QString& name) {
        return dynamic_cast<TTestControl*>(Engine().GetControl(name));
    }
    void RecordHost() {
        Engine().OnAction = [this](RHelpAction& a) { received << a; };
    }

    QList<RHelpAction> received;
};

TEST_F(ControlEventsTest, AClickSendsWhatTheControlsRuleMakesWithTheControlAsSender) {
    Build(kControls);
    RecordHost();
    TTestControl* btn = Control("btn");

    // The rule of most controls: the action as written, "insert" and all.
    btn->Click();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Command, "host_cmd*insert");
    EXPECT_EQ(received[0].Sender, btn);
    EXPECT_EQ(received[0].Height, 0);

    // A rule with a value and a position; one that sends nothing.
    btn->Rule = [](RHelpAction& a) {
        a.Command = "list_cmd*value";
        a.Height = 25;
        a.X = 7;
        a.Y = 9;
        return true;
    };
    btn->Click();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[1].Command, "list_cmd*value");
    EXPECT_EQ(QList<int>({received[1].Height, received[1].X, received[1].Y}),
              QList<int>({25, 7, 9}));
    btn->Rule = [](RHelpAction& a) {
        a.Command = "never";
        return false;
    };
    btn->Click();
    EXPECT_EQ(received.size(), 2);

    // Senders that are no control of the engine send nothing.
    Engine().ControlClick(Widget("plain"));
    Engine().ControlClick(nullptr);
    EXPECT_EQ(received.size(), 2);
}

TEST_F(ControlEventsTest, AButtonsClickOpensAMenuUnderTheButton) {
    Build("[main]\ntype=form\n[menu]\ntype=pop_menu\ncaption=item\naction=nil\n[btn]\ntype=t_"
          "ctl\naction=menu_show*menu//"
          "host\n");
    form->setGeometry(50, 60, 400, 300);
    form->show();
    RecordHost();
    TTestControl* btn = Control("btn");
    btn->Rule = [btn](RHelpAction& a) {
        a.Command = btn->Action;
        a.Height = btn->height();
        a.X = btn->mapToGlobal(QPoint(0, 0)).x();
        a.Y = btn->mapToGlobal(QPoint(0, 0)).y();
        return true;
    };
    btn->Click();
    auto* menu = qobject_cast<QMenu*>(Engine().GetControl("menu"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), btn->mapToGlobal(QPoint(0, btn->height())));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Height, btn->height());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    menu->hide();
}

TEST_F(ControlEventsTest, EnterSendsTheControlsKeyActionAndNothingElseDoes) {
    Build(kControls);
    RecordHost();
    TTestControl* btn = Control("btn");
    Engine().ControlKeyUp(btn, 65, Qt::NoModifier);
    Engine().ControlKeyUp(Widget("plain"), 13, Qt::NoModifier);
    EXPECT_TRUE(received.isEmpty());
    Engine().ControlKeyUp(btn, 13, Qt::ShiftModifier);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].Command, "host_cmd*insert");
    EXPECT_TRUE(received[0].Sender.isNull());
    btn->Action.clear();
    Engine().ControlKeyUp(btn, 13, Qt::NoModifier);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(ControlEventsTest, AControlWhoseActionClicksItselfStops) {
    Build("[main]\ntype=form\n[btn]\ntype=t_ctl\naction=t_click*btn//t_note*back\n");
    TTestControl* btn = Control("btn");
    btn->Click();
    // The first click and one from each level that was allowed to run.
    EXPECT_EQ(btn->Clicks, TSkStract::MaxDispatchDepth + 1);
    EXPECT_EQ(Notes().size(), TSkStract::MaxDispatchDepth);
}

TEST_F(ControlEventsTest, AnEngineFreedByItsHostDuringAClickLeavesTheControlUntilTheEventIsOver) {
    Build(kControls);
    QPointer<TTestControl> btn = Control("btn");
    QPointer<QWidget> plain = Widget("plain");
    // The host's callback goes with the engine while it still runs.
    Engine().OnAction = [this, note = QString("freed")](RHelpAction&) {
        engines.clear();
        hostCommands << note;
    };
    btn->Click();
    EXPECT_EQ(hostCommands, QStringList({"freed"}));
    // The control finished its own event on a live object, and no signal of
    // it reaches anything now; it goes once the event is over.
    ASSERT_FALSE(btn.isNull());
    EXPECT_EQ(btn->Clicks, 1);
    EXPECT_TRUE(btn->isHidden());
    EXPECT_TRUE(btn->signalsBlocked());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(btn.isNull());
    EXPECT_TRUE(plain.isNull());
    EXPECT_EQ(TSkStract::DispatchDepth(), 0);
}
