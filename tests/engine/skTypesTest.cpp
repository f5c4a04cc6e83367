// The type table as the engine uses it: the roles by which it finds the
// objects it lays out or looks up by name, and the typed helpers that
// control units build their types from.

#include "engine/skTypes.h"
#include "engine/skControl.h"
#include "support/StractFixture.h"

#include <QLabel>

namespace {

// A single log shared by every recorder across tests; each test clears it before the steps it
// checks.
QStringList& LayoutLog() {
    static QStringList log;
    return log;
}

// A widget that also implements TPanelLayout and logs each layout call with its object name, so
// the order of the engine's calls can be read back.
class TLayoutRecorder : public QWidget, public TPanelLayout {
public:
    using QWidget::QWidget;
    void CenterInParent() override { LayoutLog() << "center " + objectName(); }
    void ApplyPercentSize() override { LayoutLog() << "percent " + objectName(); }
    void TakePercentsFromSize() override { LayoutLog() << "take " + objectName(); }
};

// Builds a type whose objects are TLayoutRecorder widgets, with the given roles and lookup order
// and everything else left default.
TSkType RoleType(const char* keyword, unsigned roles, int lookupOrder = 0) {
    TSkType type;
    type.Keyword = QString::fromLatin1(keyword);
    type.Roles = roles;
    type.LookupOrder = lookupOrder;
    type.Create = SkTypes::Make<TLayoutRecorder>();
    return type;
}

} // namespace

TEST_F(StractTest, TheEngineLaysOutTheObjectsOfTypesWithALayoutRoleListByList) {
    // Registered in this order: every centred object before the first sized one.
    SkTypes::Register(RoleType("t_centred", srCentered));
    SkTypes::Register(RoleType("t_sized", srCentered | srSizedByPercent));
    SkTypes::Register(RoleType("t_plain", 0)); // a layout class, but no role
    Build("[main]\ntype=form\n[s1]\ntype=t_sized\n[c1]\ntype=t_centred\n[n1]\ntype=t_plain\n"
          "[s2]\ntype=t_sized\n[c2]\ntype=t_centred\n");
    LayoutLog().clear();
    // FormResize works list by list in registration order, centring each object of an srCentered
    // type. An object that also has srSizedByPercent gets its percent size right after its own
    // centring. n1, with no role, is never touched.
    Engine().FormResize(300, 200);
    EXPECT_EQ(LayoutLog(), QStringList({"center c1", "center c2", "center s1", "percent s1",
                                        "center s2", "percent s2"}));
    LayoutLog().clear();
    // UpdatePanelPercents reads percents back from sizes, and only for objects of an
    // srSizedByPercent type.
    Engine().UpdatePanelPercents();
    EXPECT_EQ(LayoutLog(), QStringList({"take s1", "take s2"}));
    EXPECT_EQ(SkTypes::WithRole(srSizedByPercent), QStringList({"t_sized"}));
}

TEST_F(StractTest, ANameIsSearchedInTheListsOfARoleByLookupOrderEachMissReportedUnlessQuieted) {
    // Registered against their lookup order.
    SkTypes::Register(RoleType("t_second", srHistorySource, 1));
    SkTypes::Register(RoleType("t_first", srHistorySource, 0));
    // WithRole orders the keywords by lookup order, not by registration.
    EXPECT_EQ(SkTypes::WithRole(srHistorySource), QStringList({"t_first", "t_second"}));
    Build("[main]\ntype=form\n[a]\ntype=t_second\n[b]\ntype=t_first\n");
    QString keyword;
    // b is a t_first, found in the first list searched with no miss. The keyword out-parameter
    // names the list it came from.
    EXPECT_EQ(Engine().GetComponentByRole("b", srHistorySource, &keyword), Widget("b"));
    EXPECT_EQ(keyword, "t_first");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(Engine().GetComponentByRole("A", srHistorySource, &keyword), Widget("a"));
    EXPECT_EQ(keyword, "t_second");
    EXPECT_EQ(dialogs.Messages.size(), 1); // the miss in the first list
    dialogs.Messages.clear();
    {
        // TQuietLookup silences reports only for its scope. Outside it, the same miss gives one
        // report for each list searched.
        const TQuietLookup quiet(Engine());
        EXPECT_EQ(Engine().GetComponentByRole("ghost", srHistorySource), nullptr);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(Engine().GetComponentByRole("ghost", srHistorySource), nullptr);
    EXPECT_EQ(dialogs.Messages.size(), 2);
}

TEST_F(StractTest, TheWindowStateShowsAndHidesOnlyObjectsOfAStateButtonType) {
    TSkType buttons;
    buttons.Keyword = "t_state";
    buttons.Roles = srStateButton;
    buttons.Create = SkTypes::Make<QWidget>();
    SkTypes::Register(buttons);
    // In big*small, ShowMaxButtons(true) shows the first and hides the second, and false does the
    // reverse. The item*none pair names an object of another type and one that does not exist, and
    // neither raises a report.
    Build("[main]\ntype=form\nbut_max=big*small\nbut_max=item*none\n"
          "[big]\ntype=t_state\n[small]\ntype=t_state\n[item]\ntype=t_item\n");
    Engine().ShowMaxButtons(true);
    EXPECT_FALSE(Widget("big")->isHidden());
    EXPECT_TRUE(Widget("small")->isHidden());
    EXPECT_FALSE(Widget("item")->isHidden()); // not a state button: left as it is
    Engine().ShowMaxButtons(false);
    EXPECT_TRUE(Widget("big")->isHidden());
    EXPECT_FALSE(Widget("small")->isHidden());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(StractTest, TypedHelpersMakeTheControlAndReachItsClassOnly) {
    TSkType type;
    type.Keyword = "t_label";
    // Named before its setup, which runs before the keys; the steps after the keys see them.
    type.Create = SkTypes::Make<QLabel>(
        [](TSkStract&, QLabel& label) { label.setText("made " + label.objectName()); });
    // AfterKeys runs once all keys are applied, so it sees the caption already appended.
    type.AfterKeys = SkTypes::AfterKeys<QLabel>(
        [](TSkStract&, QLabel& label) { label.setProperty("after", label.text()); });
    // The three setter shapes take the value only; the engine and the value; or the engine, the
    // value and the section name.
    type.Keys = {
        {"caption", SkTypes::Key<QLabel>([](QLabel& label, const QString& v) {
             label.setText(label.text() + '|' + v);
         })},
        {"tip", SkTypes::Key<QLabel>([](TSkStract& engine, QLabel& label, const QString& v) {
             label.setToolTip(engine.FormName() + '|' + v);
         })},
        {"note", SkTypes::Key<QLabel>(
                     [](TSkStract&, QLabel& label, const QString& v, const QString& section) {
                         label.setProperty("note", section + '|' + v);
                     })},
    };
    SkTypes::Register(type);
    Build("[main]\ntype=form\n[a]\ntype=t_label\ncaption=x\ntip=y\nnote=z\n");
    auto* label = Get<QLabel>("a");
    ASSERT_NE(label, nullptr);
    // Create's setup wrote "made a" before any key, and caption then appended |x.
    EXPECT_EQ(label->text(), "made a|x");
    // The tip setter reaches the engine, whose FormName is the form section's name, main.
    EXPECT_EQ(label->toolTip(), "main|y");
    EXPECT_EQ(label->property("note").toString(), "a|z");
    EXPECT_EQ(label->property("after").toString(), "made a|x");

    // A control of another class is left as it is.
    QWidget other;
    // Every setter and AfterKeys are handed a plain QWidget; the typed wrappers leave it
    // unchanged.
    for (const auto& setter : std::as_const(type.Keys))
        setter(Engine(), &other, "v", "a");
    type.AfterKeys(Engine(), &other);
    EXPECT_TRUE(other.toolTip().isEmpty());
    EXPECT_FALSE(other.property("note").isValid());
    EXPECT_FALSE(other.property("after").isValid());
}
