// The bonus step: spending and taking back points within the row and race limits, trading
// years for points, the class menu following the abilities, and the class choice ending it.
#include "game/menus/bonus_division_window.h"

#include <gtest/gtest.h>

#include "game/windows/menu_window.h"
#include "town_fixture.h"

namespace {

using game::BonusDivisionWindow;
using Input = ScriptInputState;

// Drives a window that edits the fixture's own character in place: after each key the tests read
// the new age and abilities straight from created.
class BonusWindowTest : public menus_test::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        created.setRace(0);
        created.setAlignment(0);
        created.setAge(14);
        for (int i = 0; i < 6; ++i) created.getAbilities()[i] = 8;
        // The character has to be filled in by now, because the reported roll carries the age with
        // it: a roll of 7 gives "bonus 7 14".
        window.start(&created);
        window.setFocused(true);
    }
    void onRow(int row) { window.getAbilityMenu().focusItem(row); }
    void press(int key) { step(window, {key}); }

    // Declared before the window and so destroyed after it, since the window works through the
    // pointer passed to start().
    MyrCharacter created;
    BonusDivisionWindow window;
};

TEST_F(BonusWindowTest, PointsGoToAbilitiesWithinTheLimits) {
    const int rolled = window.getBonus();
    EXPECT_TRUE(sawEvent("bonus " + std::to_string(rolled) + " 14"));
    onRow(2);
    // Twelve presses are two more than the row takes. A roll of 7 ends the loop at 0 points with
    // the ability at 15; a roll of 12 stops at 18 and keeps 2 points.
    for (int i = 0; i < 12 && window.getBonus() > 0; ++i) press(Input::kVkRight);
    const int raised = std::min(rolled, 10);
    EXPECT_EQ(created.getAbilities()[2], 8 + raised);  // race base 8 + 10 at most
    EXPECT_EQ(window.getSpent()[2], raised);
    EXPECT_EQ(window.getBonus(), rolled - raised);
    press(Input::kVkLeft);
    EXPECT_EQ(created.getAbilities()[2], 8 + raised - 1);
    EXPECT_EQ(window.getBonus(), rolled - raised + 1);
    onRow(3);
    press(Input::kVkLeft);  // nothing spent there
    EXPECT_EQ(created.getAbilities()[3], 8);
}

TEST_F(BonusWindowTest, YearsTradeForPoints) {
    onRow(BonusDivisionWindow::kAgeRow);
    const int rolled = window.getBonus();
    press(Input::kVkRight);
    EXPECT_EQ(created.getAge(), 15);
    EXPECT_EQ(window.getBonus(), rolled + 3);
    press(Input::kVkLeft);
    EXPECT_EQ(created.getAge(), 14);
    EXPECT_EQ(window.getBonus(), rolled);
    // From 14 a year gave 3 points, from 25 it gives 1, and at 99 the age no longer rises.
    created.setAge(25);
    press(Input::kVkRight);
    EXPECT_EQ(window.getBonus(), rolled + 1);
    created.setAge(99);
    press(Input::kVkRight);
    EXPECT_EQ(created.getAge(), 99);
}

TEST_F(BonusWindowTest, ClassesFollowTheAbilitiesAndTheChoiceEndsTheStep) {
    // A class the abilities rule out keeps its slot with a blank text, so index 1 stands for
    // Priest before and after it is offered.
    auto shown = [&](int i) { return window.getClassMenu().getComponents()[size_t(i)]->getRawText(); };
    EXPECT_EQ(shown(0), u"Fighter");
    EXPECT_EQ(shown(1), u"");  // piety 8 < 11
    onRow(2);
    for (int i = 0; i < 3; ++i) press(Input::kVkRight);
    EXPECT_EQ(shown(1), u"Priest");
    // With points left the class menu opens only after aging.
    press('Z');
    EXPECT_TRUE(window.getAbilityMenu().isFocused());
    onRow(BonusDivisionWindow::kAgeRow);
    press(Input::kVkRight);
    press('Z');
    ASSERT_TRUE(window.getClassMenu().isFocused());
    window.getClassMenu().focusItem(1);
    press('Z');
    EXPECT_EQ(created.getClassId(), 1);
    EXPECT_FALSE(window.isFocused());
}

}  // namespace
