// The battle's spell window: the points table, the spell list that follows its cursor, the
// target choice, backing out; the spells a party can cast outside battle and the spell book's
// names.
#include "game/menus/magic_window.h"

#include <gtest/gtest.h>

#include "database/skill_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"
#include "foundation/string_table.h"
#include "game/menus/party_status_window.h"
#include "game/menus/skill_list_adapter.h"
#include "menus_fixture.h"

namespace {

using Input = ScriptInputState;
using game::MagicWindow;

class MagicWindowTest : public menus_test::MenuTest {
protected:
    // Opened as the battle opens it for a member.
    void openForBattle(MagicWindow& window, MyrCharacter& caster) {
        window.caster = &caster;
        window.table->setCharacter(&caster);
        window.setParty(&party());
        window.mode = 0;
        window.table->placeCursorOnFirstPoints();
        window.partyWindow->setParty(&party());
        window.targetMember = -1;
        window.targetGroup = -1;
        window.setFocused(true);
    }
};

TEST_F(MagicWindowTest, ChoosesASpellAndItsTargetFromTheTable) {
    MagicWindow window;
    openForBattle(window, character(0));
    step(window);
    EXPECT_TRUE(sawEvent("open MagicWindow"));
    EXPECT_TRUE(sawEvent("grid 0|3|0|1|0|0|0|0|0|0|0|0|0|0"));
    // The cursor starts on priest level 1 (the first cell with points); the list follows it and
    // a spell usable only outside battle is listed but disabled.
    EXPECT_EQ(window.table->cursorColumn, 1);
    EXPECT_TRUE(sawEvent("rows Heal|~Bless|Cure Poison"));

    step(window, {Input::kVkDown});  // level 2: the map spell, field only
    EXPECT_TRUE(sawEvent("rows ~Map"));
    step(window, {Input::kVkUp});
    step(window, {'Z'});
    EXPECT_EQ(window.phase, 1);
    step(window);
    step(window, {'Z'});  // Heal: one character
    EXPECT_EQ(window.phase, 4);
    EXPECT_TRUE(window.partyWindow->isFocused());
    EXPECT_FALSE(window.isClosed());
    step(window, {Input::kVkDown});
    step(window, {'Z'});
    EXPECT_TRUE(window.isClosed());
    EXPECT_FALSE(window.isCancelled());
    EXPECT_EQ(window.targetMember, 1);
    EXPECT_EQ(window.getChosenSpellId(), 1);
}

TEST_F(MagicWindowTest, EmptyCellsKeepThePlayerOnTheTableAndCancelEnds) {
    MagicWindow window;
    openForBattle(window, character(0));
    step(window, {Input::kVkLeft});  // mage level 1: nothing learned
    EXPECT_EQ(window.spellList->getItemCount(), 0);
    step(window, {'Z'});
    EXPECT_EQ(window.phase, 0);
    step(window, {'X'});
    EXPECT_TRUE(window.isClosed());
    EXPECT_TRUE(window.isCancelled());
    EXPECT_EQ(window.getChosenSpellId(), -1);

    // Backing out of the spell list returns to the table.
    MagicWindow again;
    openForBattle(again, character(0));
    step(again);
    step(again, {'Z'});
    step(again);
    step(again, {'X'});
    step(again);
    EXPECT_EQ(again.phase, 0);
    EXPECT_FALSE(again.isClosed());
}

TEST_F(MagicWindowTest, SelfTargetOfACasterOutsideThePartyIsNone) {
    MagicWindow window;
    openForBattle(window, character(3));
    window.spell = SkillDatabase::getInstance().getById(5);
    window.handleTargetPhase();
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.targetMember, -1);
    window.caster = &character(0);
    window.handleTargetPhase();
    EXPECT_EQ(window.targetMember, 0);
}

TEST_F(MagicWindowTest, TableColumnsFollowTheSpellTypeCount) {
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 4}};
    for (const auto& [types, columns] : cases) {
        std::u16string list = u"<SpellTypes>";
        for (int i = 0; i < types; ++i) list += u"<data shortName=\"T\"/>";
        fillList<SpellTypeDatabase>(list + u"</SpellTypes>");
        game::MagicTable table;
        EXPECT_EQ(table.columns, columns) << types;
        EXPECT_EQ(table.getAdapter().getCount(), columns * 7) << types;
    }
}

TEST_F(MagicWindowTest, CastableSpellsByFilter) {
    // Index 0 is never offered, a battle-only spell never; each filter by its rule.
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {1, 2, 3, 5}}, {2, {1}}, {3, {3}}, {4, {2}}, {9, {1, 2, 3, 5}}};
    for (const auto& [filter, ids] : cases) EXPECT_EQ(game::collectCastableSpells(party(), filter), ids) << filter;
    // Only Ilsa heals: without Heal the healing filter is empty.
    character(0).setSkillLearned(1, false);
    EXPECT_EQ(game::collectCastableSpells(party(), 2), std::vector<int>{});
}

TEST_F(MagicWindowTest, SpellBookNames) {
    using Names = std::vector<std::u16string>;
    EXPECT_EQ(game::listSpellNames(character(0), 1, 1), (Names{u"Heal", u"Bless", u"Cure Poison"}));
    EXPECT_EQ(game::listSpellNames(character(0), 1, 8), Names{});
    // Unlearned spells are centred placeholders: width 15 gets (18 - 15) / 2 + 1 blanks; a text
    // wider than 19 gets none.
    StringTable::getInstance().set(u"UNLEARNED SKILL", u"UNLEARNED SKILL");
    EXPECT_EQ(game::listSpellNames(character(1), 4, 1),
              (Names{u"  UNLEARNED SKILL", u"  UNLEARNED SKILL", u"  UNLEARNED SKILL", u"  UNLEARNED SKILL"}));
    StringTable::getInstance().set(u"UNLEARNED SKILL", u"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(game::listSpellNames(character(1), 0, 1), Names{u"ABCDEFGHIJKLMNOPQRST"});
    StringTable::getInstance().set(u"UNLEARNED SKILL", u"未習得");  // width 6
    EXPECT_EQ(game::listSpellNames(character(1), 0, 1), Names{u"       未習得"});
}

}  // namespace
