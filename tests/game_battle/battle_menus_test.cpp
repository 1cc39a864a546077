// The Spell and Item commands: the menus' spell and item windows opened for the member, their
// choices queued with their targets, and backing out to the same member's command menu.
#include <gtest/gtest.h>

#include "battle_test_support.h"
#include "database/character.h"
#include "database/skill_database.h"

namespace battle_test {
namespace {

using game::BattleHarnessOptions;

class BattleMenusTest : public BattleWorldTest {
protected:
    void SetUp() override {
        BattleWorldTest::SetUp();
        // Ilsa knows Cure (a priest spell of level 1) and has two points for it; Tam carries a
        // potion (Cure on one character, broken after its use).
        SkillDatabase::getInstance().getById(1)->setRank(1);
        SkillDatabase::getInstance().getById(1)->setMpCost(1);
        member(1).setSkillLearned(1, true);
        member(1).setMp(1, 1, 2);
        member(2).addItem(3, 0);
        member(0).setHP(20);
        member(3).setHP(5);
    }
};

TEST_F(BattleMenusTest, SpellAndItemChoicesAreQueuedWithTheirTargets) {
    BattleHarnessOptions options;
    options.enemyId = kGhoul;
    // Gorm defends; Ilsa casts Cure on Gorm (row 0); Tam gives his potion to Vel (row 3); Vel
    // defends.
    options.tokens = {"Return", "=Defend", "=Spell", "Return", "Return", "Return",
                      "=Item", "Return", "Down", "Down", "Down", "Return", "=Defend"};
    options.thenKey = "Return";
    options.maxFrames = 400;
    const auto run = play(options);
    EXPECT_TRUE(inOrder(run.transcript, {"command Ilsa", "open MagicWindow", "rows Cure", "close MagicWindow", "command Tam",
                                         "open ItemWindow", "rows  Potion", "close ItemWindow", "command Vel"}))
        << dump(run);
    EXPECT_GT(member(0).getHP(), 20) << dump(run);  // Cure on Gorm
    EXPECT_EQ(member(1).getMp(1, 1), 1);
    EXPECT_EQ(member(3).getHP(), 10);  // the potion on Vel: 5 + 5
    EXPECT_EQ(member(2).getItemCount(), 0);  // broken after its use
}

// The spell window's first Return chooses the highlighted cell, the next the spell, and Down
// then moves the target to the second member: the list follows the cell from the window's
// first frame.
TEST_F(BattleMenusTest, EachReturnOfTheSpellWindowTakesOnePhase) {
    member(1).setHP(10);
    BattleHarnessOptions options;
    options.enemyId = kGhoul;
    options.tokens = {"Return", "=Defend", "=Spell", "Return", "Return", "Down", "Return", "=Defend", "=Defend"};
    options.thenKey = "Return";
    options.maxFrames = 400;
    const auto run = play(options);
    EXPECT_TRUE(inOrder(run.transcript, {"command Ilsa", "open MagicWindow", "rows Cure", "list Cure", "close MagicWindow",
                                         "command Tam"}))
        << dump(run);
    EXPECT_EQ(member(0).getHP(), 20) << dump(run);  // not on Gorm
    EXPECT_GT(member(1).getHP(), 10) << dump(run);  // Cure on Ilsa, the second member
    EXPECT_EQ(member(1).getMp(1, 1), 1);
}

TEST_F(BattleMenusTest, BackingOutReturnsToTheSameMembersMenu) {
    BattleHarnessOptions options;
    options.enemyId = kGhoul;
    // Ilsa opens the spell window and backs out to her menu; Tam opens the item window,
    // chooses the potion, backs out of its target into the list and then out of the list.
    options.tokens = {"Return", "=Defend", "=Spell", "X", "=Defend", "=Item", "Return", "X", "X"};
    options.thenKey = "none";
    options.maxFrames = 100;
    const auto run = play(options);
    EXPECT_TRUE(inOrder(run.transcript, {"command Ilsa", "open MagicWindow", "key X", "close MagicWindow",
                                         "menu Fight|Defend|Dispell|Spell", "command Tam", "open ItemWindow", "close ItemWindow",
                                         "key X", "open ItemWindow", "key X", "menu Fight|Defend|Item|Spell"}))
        << dump(run);
    EXPECT_EQ(events(run, "command").size(), 3u) << dump(run);  // Gorm, Ilsa, Tam: nobody chose twice
    EXPECT_EQ(member(1).getMp(1, 1), 2);
    EXPECT_EQ(member(2).getItemCount(), 1);
}

}  // namespace
}  // namespace battle_test
