// The trap table's rules without widgets: a trap shown and stored field by field keeps what the
// boxes cannot show, a swap moves the traps' bits in every item table, and the item-table
// form holds values its controls cannot show.
#include <gtest/gtest.h>

#include "database/item_table_list.h"
#include "database/skill_database.h"
#include "editor/database/item_table_form.h"
#include "editor/database/trap_rows.h"
#include "foundation/language_setting.h"
#include "record_dialog_fixture.h"

namespace trap_rows_test {
namespace {

using editor::ItemTableForm;
using editor::TrapRows;

// Tests the trap rules on plain records, with no widgets. This helper builds the three traps that
// the fixture puts into the singleton trap list, next to item tables whose trap sets are bit masks
// indexed by trap position. The trap tests load an Editors value from a record, change one member,
// and store just that field, so the other fields can be checked for damage. The last test does the
// same round trip for the item-table form, where show must come before store because the form
// holds back values its controls cannot show until release is called.
TreasureBoxTrapData trap(const char16_t* name, int skill, int target, bool contents, int script) {
    TreasureBoxTrapData data;
    data.setName(name);
    data.setSkillId(skill);
    data.setTarget(target);
    data.setContentsObtainable(contents);
    data.setScriptId(script);
    return data;
}

// Gas names skill 250 and Alarm names script 9, neither of which is loaded, so both have a value
// without a matching choice.
struct TrapRowsTest : ::testing::Test {
    void SetUp() override {
        record_test::fill<SkillDatabase>({{0, u"None"}, {1, u"Fireball"}, {2, u"Cure"}, {3, u"Strike"}});
        record_test::fill<ScriptDatabase>({{0, u"Heal all"}, {1, u"Warp"}});
        TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
        traps.clear();
        for (const auto& data : {trap(u"Needle", 1, 0, false, -1), trap(u"Gas", 250, 2, true, 1), trap(u"Alarm", 3, 1, false, 9)}) {
            traps.insert(std::make_unique<TreasureBoxTrapData>(data), -1);
        }
        ItemTableList& tables = ItemTableList::getInstance();
        tables.clear();
        // Bit n stands for trap n: 9 holds traps 0 and 3, 2 holds trap 1, and 3 holds traps 0 and
        // 1. Trap 3 does not exist at this point, so the first table also carries a bit without a
        // trap.
        for (int bits : {9, 2, 3}) {
            auto table = std::make_unique<ItemTableData>();
            table->setTraps(bits);
            tables.insert(std::move(table), -1);
        }
    }
    void TearDown() override {
        // The language is global state; one test switches it to 1 and later tests expect 0.
        LanguageSetting::getInstance().setCurrentLanguage(0);
        TreasureBoxTrapList::getInstance().clear();
        ItemTableList::getInstance().clear();
    }
    // Looks up by position at each call, so after a swap the same index gives the other trap.
    static TreasureBoxTrapData& at(int i) { return *TreasureBoxTrapList::getInstance().get(i); }
};

TEST_F(TrapRowsTest, UnknownSkillAndScriptSurviveEditsOfOtherFields) {
    TrapRows::Editors gas = TrapRows::editorsFor(at(1));
    EXPECT_EQ(gas.skill, -1);  // no skill 250: no selection
    // The script box has "None" at 0, so script id n sits at n + 1: id 1 is shown as 2, and -1 as
    // 0.
    EXPECT_EQ(gas.script, 2);
    EXPECT_EQ(TrapRows::cells(at(1))[TrapRows::SkillColumn], "");
    gas.name = u"Poison Gas";
    TrapRows::store(at(1), TrapRows::NameField, gas);
    TrapRows::store(at(1), TrapRows::SkillField, gas);  // a box without selection stores nothing
    EXPECT_EQ(at(1).getName(), u"Poison Gas");
    EXPECT_EQ(at(1).getSkillId(), 250);

    TrapRows::Editors alarm = TrapRows::editorsFor(at(2));
    EXPECT_EQ(alarm.script, -1);  // no script 9
    alarm.target = 2;
    // alarm.script is still -1 here. Storing just the target keeps that empty selection from
    // replacing script id 9.
    TrapRows::store(at(2), TrapRows::TargetField, alarm);
    EXPECT_EQ(at(2).getTarget(), 2);
    EXPECT_EQ(at(2).getScriptId(), 9);

    TrapRows::Editors needle = TrapRows::editorsFor(at(0));
    EXPECT_EQ(needle.script, 0);
    EXPECT_EQ(TrapRows::cells(at(0))[TrapRows::ScriptColumn], "None");
    needle.script = 2;
    TrapRows::store(at(0), TrapRows::ScriptField, needle);
    EXPECT_EQ(at(0).getScriptId(), 1);
    // Selection 0 is a real choice and stores -1, unlike selection -1, which means that nothing is
    // selected and leaves the record alone.
    needle.script = 0;
    TrapRows::store(at(0), TrapRows::ScriptField, needle);
    EXPECT_EQ(at(0).getScriptId(), -1);
}

TEST_F(TrapRowsTest, SecondLanguageEditsTheSecondName) {
    at(0).setName2(u"Aiguille");
    LanguageSetting::getInstance().setCurrentLanguage(1);
    const auto cells = TrapRows::cells(at(0));
    // With language 1 the two name columns trade places, and NameField stores into the second
    // name, leaving the first untouched.
    EXPECT_EQ(cells[TrapRows::NameColumn], "Aiguille");
    EXPECT_EQ(cells[TrapRows::OtherNameColumn], "Needle");
    TrapRows::Editors editors = TrapRows::editorsFor(at(0));
    editors.name = u"Dard";
    TrapRows::store(at(0), TrapRows::NameField, editors);
    EXPECT_EQ(at(0).getName2(), u"Dard");
    EXPECT_EQ(at(0).getName(), u"Needle");
}

TEST_F(TrapRowsTest, SwapMovesTheBitsOfEveryTable) {
    ASSERT_TRUE(TrapRows::swap(0, 1));
    EXPECT_EQ(at(0).getName(), u"Gas");
    EXPECT_EQ(at(1).getName(), u"Needle");
    const ItemTableList& tables = ItemTableList::getInstance();
    // Bits 0 and 1 change places and the others stay: 9 (1001) becomes 10 (1010), 2 becomes 1, and
    // 3 has both set and stays 3.
    EXPECT_EQ(tables.get(0)->getTraps(), 10);
    EXPECT_EQ(tables.get(1)->getTraps(), 1);
    EXPECT_EQ(tables.get(2)->getTraps(), 3);
    EXPECT_FALSE(TrapRows::swap(2, 3));  // no trap 3

    // Across the 32nd trap a table's bit would have nowhere to go: refused while one holds it.
    TreasureBoxTrapList& traps = TreasureBoxTrapList::getInstance();
    while (traps.size() < 34) traps.insert(std::make_unique<TreasureBoxTrapData>(), -1);
    // Trap 31 has the last bit of the 32-bit mask and trap 32 has none. No table holds bit 31 yet,
    // so nothing would be lost.
    EXPECT_TRUE(TrapRows::canSwap(31, 32));
    tables.get(2)->setTraps(static_cast<int32_t>(0x80000000u));
    EXPECT_FALSE(TrapRows::canSwap(31, 32));
    // Neither trap has a bit, so there is nothing to move in the tables, even with bit 31 still
    // set in one of them.
    EXPECT_TRUE(TrapRows::swap(32, 33));
}

TEST_F(TrapRowsTest, ChecksKeepTheBitsOfTrapsWithoutARow) {
    // 16 traps: bit 20 has no row and stays; the boxed bits follow the checks.
    EXPECT_EQ(TrapRows::mergeChecks((1 << 20) | 1, 0x8u, 16), (1 << 20) | 0x8);
    // 40 traps are more than the mask has bits, so all 32 count as boxed and the empty checks
    // clear every one.
    EXPECT_EQ(TrapRows::mergeChecks(-1, 0, 40), 0);
}

TEST(ItemTableForm, ValuesTheControlsCannotShowAreHeldUntilTheAuthorActs) {
    ItemTableData record;
    record.setGold(1234567);
    record.setGoldVariance(7);
    record.setRangeEntry(0, 1, 2, 150);    // rate past the field's 100
    record.setRangeEntry(1, 200, 255, 10);  // item 255 past 200 offered items
    ItemTableForm form;
    ItemTableForm::Controls shown = form.show(record, 200);
    EXPECT_EQ(shown.gold, ItemTableForm::kMaxGold);
    EXPECT_EQ(shown.rate[0], 100);
    // With 200 items offered the highest item is 199, so both 200 and 255 give no selection.
    EXPECT_EQ(shown.firstItem[1], -1);
    EXPECT_EQ(shown.lastItem[1], -1);
    EXPECT_EQ(shown.firstItem[0], 1);

    // Nothing has been released yet, so the limited values in shown (rate 100, items -1) do not
    // overwrite the record.
    form.store(record, shown);
    EXPECT_EQ(record.getGold(), 1234567);
    EXPECT_EQ(record.getDropRate(0), 150);
    EXPECT_EQ(record.getLastItem(1), 255);
    EXPECT_EQ(record.rangeEntryToString(0), u"1,2,150");

    shown.rate[0] = 60;
    shown.lastItem[1] = 5;
    shown.gold = 50;
    // Release works on one control of one entry, addressed as the field's base plus the entry
    // index. First item 200 of entry 1 stays held although the last item beside it is released.
    form.release(ItemTableForm::Rate + 0);
    form.release(ItemTableForm::LastItem + 1);
    form.store(record, shown);
    EXPECT_EQ(record.getDropRate(0), 60);
    EXPECT_EQ(record.getLastItem(1), 5);
    EXPECT_EQ(record.getFirstItem(1), 200);
    EXPECT_EQ(record.getGold(), 1234567);  // its field was not touched
    // The offer stops at 256 items, ids 0 to 255, even when the database has more.
    EXPECT_EQ(ItemTableForm::offeredItems(300), 256);
}

}  // namespace
}  // namespace trap_rows_test
