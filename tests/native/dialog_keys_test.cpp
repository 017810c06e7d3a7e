// The dialog keys' rules every native backend follows (where Tab, Ctrl+Tab
// and the arrows go) and the edit's spinner, on the backend tests' own form.
#include "DialogKeys.h"
#include "Sim.h"
#include "TestForm.h"
#include <set>
#include <vector>

namespace {

class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
    TestFormControls form{nullptr};

    // What a backend reports: every control reachable but those listed
    // (their contents with them); Tab stops at edits, buttons and checks.
    ControlTest ReachableBut() const { return [](const TControl& c) { return !unreachable.count(&c); }; }
    static bool TakesTab(const TControl& c) {
        return dynamic_cast<const TEdit*>(&c) || dynamic_cast<const TButton*>(&c) ||
               dynamic_cast<const TCheckMarkControl*>(&c);
    }
    static inline std::set<const TControl*> unreachable;
};

TEST_F(DialogKeys, TabStopsFollowTheTabOrderThroughPagesAndGroups) {
    using Stops = std::vector<TControl*>;
    struct Case {
        const char* name;
        std::set<const TControl*> unreachable;
        TRadioButton* checked;  // nullptr: none of the mode radios checked
        Stops expected;
    };
    const Case cases[] = {
        {"all reachable", {}, form.mode1, {form.ok, form.help, form.hour, form.minutes, form.mode1, form.trayBox, form.address}},
        // Of one parent's radios only the checked one is a stop, or the first when none is.
        {"second radio checked", {}, form.mode2, {form.ok, form.help, form.hour, form.minutes, form.mode2, form.trayBox, form.address}},
        {"no radio checked", {}, nullptr, {form.ok, form.help, form.hour, form.minutes, form.mode1, form.trayBox, form.address}},
        // An unreachable control is passed over with everything inside it.
        {"page not shown", {form.sheet2}, form.mode1, {form.ok, form.help, form.hour, form.minutes, form.mode1}},
        {"group disabled", {form.timeGroup}, form.mode1, {form.ok, form.help, form.mode1, form.trayBox, form.address}},
        {"button hidden", {form.help}, form.mode1, {form.ok, form.hour, form.minutes, form.mode1, form.trayBox, form.address}},
    };
    for (const Case& c : cases) {
        unreachable = c.unreachable;
        form.mode1->SetChecked(c.checked == form.mode1);
        form.mode2->SetChecked(c.checked == form.mode2);
        EXPECT_EQ(TabStops(form, ReachableBut(), &TakesTab), c.expected) << c.name;
    }
    unreachable.clear();
}

TEST_F(DialogKeys, NextTabStopWrapsBothWaysAndStartsAtAnEnd) {
    struct Case {
        int at, n;
        bool back;
        int expected;
    };
    const Case cases[] = {
        {-1, 5, false, 0}, {-1, 5, true, 4}, {0, 5, false, 1}, {4, 5, false, 0},
        {0, 5, true, 4},   {3, 5, true, 2},  {0, 1, false, 0}, {0, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextTabStop(c.at, c.n, c.back), c.expected) << c.at << " of " << c.n << (c.back ? " back" : "");
}

TEST_F(DialogKeys, CtrlTabTurnsThePagesAroundTheFocusWrapping) {
    form.pages->SetActivePage(form.sheet1);
    ASSERT_TRUE(TurnPage(form, form.hour, false));
    EXPECT_EQ(form.pages->ActivePage(), form.sheet2);
    ASSERT_TRUE(TurnPage(form, form.address, false));
    EXPECT_EQ(form.pages->ActivePage(), form.sheet3);  // a page without a designed place counts too
    ASSERT_TRUE(TurnPage(form, form.pages, false));
    EXPECT_EQ(form.pages->ActivePage(), form.sheet1);  // wraps
    ASSERT_TRUE(TurnPage(form, form.hour, true));
    EXPECT_EQ(form.pages->ActivePage(), form.sheet3);  // and back
    // With the focus outside any pages (or on none) the form's first page control turns.
    ASSERT_TRUE(TurnPage(form, form.ok, true));
    EXPECT_EQ(form.pages->ActivePage(), form.sheet2);
    ASSERT_TRUE(TurnPage(form, nullptr, false));
    EXPECT_EQ(form.pages->ActivePage(), form.sheet3);

    TForm bare(nullptr);
    auto* button = Make<TButton>(&bare, &bare, 0, 0, 80, 25, 0, "OK");
    EXPECT_FALSE(TurnPage(bare, button, false));
    auto* empty = Make<TPageControl>(&bare, &bare, 0, 30, 80, 80, 1, "");
    EXPECT_FALSE(TurnPage(bare, button, false));  // pages without a page
    (void)empty;
}

TEST_F(DialogKeys, ArrowsMoveAmongTheReachableRadiosOfOneParent) {
    EXPECT_EQ(NextRadio(*form.mode1, false, ReachableBut()), form.mode2);
    EXPECT_EQ(NextRadio(*form.mode2, false, ReachableBut()), form.mode1);  // wraps
    EXPECT_EQ(NextRadio(*form.mode1, true, ReachableBut()), form.mode2);
    unreachable = {form.mode2};
    EXPECT_EQ(NextRadio(*form.mode1, false, ReachableBut()), nullptr);  // no other to go to
    unreachable.clear();

    // Radios of another parent are not of the group.
    auto* other = Make<TRadioButton>(&form, form.sheet2, 16, 80, 57, 17, 2, "他");
    EXPECT_EQ(NextRadio(*other, false, ReachableBut()), nullptr);
    TRadioButton orphan(nullptr);
    EXPECT_EQ(NextRadio(orphan, false, ReachableBut()), nullptr);
}

TEST_F(DialogKeys, AnEditsSpinnerIsTheSiblingItIsAssociatedWith) {
    EXPECT_EQ(form.hour->Spinner(), form.hourSpin);
    EXPECT_EQ(form.minutes->Spinner(), form.minutesSpin);
    // Beside spinners that drive others, or with none, an edit has none.
    auto* plain = Make<TEdit>(&form, form.timeGroup, 200, 24, 33, 20, 4, "");
    EXPECT_EQ(plain->Spinner(), nullptr);
    // A spinner in another parent does not drive it.
    auto* away = Make<TUpDown>(&form, form.sheet2, 200, 24, 15, 20, 3, "");
    away->Associate = plain;
    EXPECT_EQ(plain->Spinner(), nullptr);
    TEdit orphan(nullptr);
    EXPECT_EQ(orphan.Spinner(), nullptr);
}

}  // namespace
