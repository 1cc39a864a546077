// Casting outside battle: the filters and their paging, the caster grid with its points line,
// the cast on a chosen member and its spent points, refusals, and leaving.
#include "game/menus/field_magic_window.h"

#include <gtest/gtest.h>

#include "database/skill_database.h"
#include "game/menus/help_window.h"
#include "game/menus/party_status_window.h"
#include "game/menus/skill_list_adapter.h"
#include "game/windows/game_grid_view.h"
#include "game/windows/game_label.h"
#include "game/windows/message_window.h"
#include "menus_fixture.h"

namespace {

using Input = ScriptInputState;
using game::FieldMagicWindow;

class FieldMagicWindowTest : public menus_test::MenuTest {
protected:
    // Presses OK until the result message has been read.
    void readResult(FieldMagicWindow& window) {
        for (int i = 0; i < 20 && !window.resultWindow->document.isFinished(); ++i) step(window, {'Z'});
        step(window);
    }
};

TEST_F(FieldMagicWindowTest, HealsAChosenMemberAndSpendsThePoints) {
    game::PartyStatusWindow::getInstance();
    FieldMagicWindow window;
    window.setFocused(true);
    EXPECT_TRUE(sawEvent("open FieldMagicWindow"));
    EXPECT_TRUE(sawEvent("rows Heal|Bless|Cure Poison|Map"));
    step(window);
    // A fixed value, no dice: the number alone (it read "0D0+10").
    EXPECT_EQ(window.titleLabel->getRawText(), u"One Character : 10");
    step(window, {'Z'});
    EXPECT_TRUE(sawEvent("grid Ilsa"));
    EXPECT_EQ(window.phase, 2);
    step(window);
    EXPECT_EQ(window.mpLabel->getRawText(), u"Pri (3\u25B62)/1/0/0/0/0/0");
    step(window, {'Z'});
    EXPECT_EQ(window.phase, 3);
    EXPECT_TRUE(window.partyWindow->isFocused());
    step(window, {'Z'});  // Ilsa herself
    EXPECT_EQ(character(0).getHP(), 20);
    EXPECT_EQ(character(0).getMp(1, 1), 2);
    EXPECT_TRUE(sawEvent("message Ilsa's wounds are healed by 10."));
    readResult(window);
    EXPECT_EQ(window.phase, 1);
    step(window, {'X'});
    step(window);
    EXPECT_TRUE(window.isClosed());
    EXPECT_TRUE(window.isCancelled());
}

TEST_F(FieldMagicWindowTest, FiltersPageBothWaysAndSkipEmptyOnes) {
    game::PartyStatusWindow::getInstance();
    FieldMagicWindow window;
    window.setFocused(true);
    // Back from All: Duration, Cure, Healing, All again.
    const std::pair<int, std::string> presses[] = {
        {'L', "rows Bless"}, {'L', "rows Cure Poison"}, {'L', "rows Heal"}, {'L', "rows Heal|Bless|Cure Poison|Map"}};
    keys->setActionKey(Input::kActionL1, 'L');
    keys->setActionKey(Input::kActionR1, 'R');
    for (const auto& [key, rows] : presses) {
        sink.take();
        step(window, {key});
        EXPECT_EQ(sink.take(), std::vector<std::string>{rows});
    }
    EXPECT_EQ(window.helpWindow->getRawTitle(), u"Type:All");
    // Without any curing spell the Cure filter is skipped.
    character(0).setSkillLearned(3, false);
    step(window, {'R'});
    step(window, {'R'});
    EXPECT_EQ(window.helpWindow->getRawTitle(), u"Type:Duration");
}

TEST_F(FieldMagicWindowTest, RefusalsAndTheSpellTitle) {
    game::PartyStatusWindow::getInstance();
    // Bless aimed at one enemy cannot be cast here; nothing is spent.
    SkillDatabase::getInstance().getById(2)->setRange(0);
    FieldMagicWindow window;
    window.setFocused(true);
    step(window, {Input::kVkDown});
    EXPECT_EQ(window.titleLabel->getRawText(), u"One Enemy  MP:2");
    step(window, {'Z'});
    step(window, {'Z'});
    step(window);
    EXPECT_TRUE(sawEvent("message * Cannot use it here! *"));
    EXPECT_EQ(character(0).getMp(1, 1), 3);

    // A party that knows nothing castable ends at once.
    for (int id : {1, 2, 3, 5}) character(0).setSkillLearned(id, false);
    FieldMagicWindow empty;
    EXPECT_TRUE(empty.isClosed());
    EXPECT_TRUE(empty.isCancelled());
}

}  // namespace
