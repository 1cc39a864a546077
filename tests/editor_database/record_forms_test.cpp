// The race, state and character forms: stored values the controls cannot show come back
// unchanged from a store without the author's action, and the author's values go in; the
// character form stores a number as its field shows it.
#include <gtest/gtest.h>

#include <memory>

#include "database/character.h"
#include "database/item_database.h"
#include "database/state_database.h"
#include "editor/database/character_form.h"
#include "editor/database/race_form.h"
#include "editor/database/state_form.h"

namespace record_forms_test {
namespace {

using namespace editor;

TEST(RaceForm, HeldNumbersFlagsAndCountedEntries) {
    MyrCharRaceData race;
    race.setRate(0, static_cast<uint16_t>(-999));
    race.setRate(1, 2000);  // beyond the field's 999
    race.setRate(9, 7);
    race.setStateResistance(2, 200);  // beyond the field's 100
    race.setFlags(0x80);
    RaceForm form;
    RaceValues shown = form.show(race);
    EXPECT_EQ(shown.efficiency[0], -999);
    EXPECT_EQ(shown.efficiency[1], 999);
    EXPECT_EQ(shown.resistivity[2], 100);

    // Untouched, undead ticked, and only five attributes in the project: rate 9 stays although
    // its field says otherwise.
    shown.undead = true;
    shown.efficiency[9] = 50;
    form.store(shown, race, 5, 16);
    EXPECT_EQ(race.getSignedRate(0), -999);
    EXPECT_EQ(race.getRate(1), 2000);
    EXPECT_EQ(race.getRate(9), 7);
    EXPECT_EQ(race.getStateResistance(2), 200);
    EXPECT_EQ(race.getFlags(), 0x81);

    // Typed into: the author's value.
    form.release(1);
    form.release(RaceForm::kResistivityBase + 2);
    form.store(shown, race, 5, 16);
    EXPECT_EQ(race.getRate(1), 999);
    EXPECT_EQ(race.getStateResistance(2), 100);
}

TEST(StateForm, NextStateDeathAndHeldNumbers) {
    StateModel poison;
    poison.setNextStateId(0x24);  // two states: no single entry shows it
    poison.setHpChangeRateOnAction(-100);
    poison.setHpChangeValueOnAction(-127);
    poison.setActionRestriction(3);
    poison.setPriority(150);
    poison.setRemovalConditions(0x83);
    StateForm form;
    StateValues shown = form.show(poison, 1, 20);
    EXPECT_EQ(shown.nextState, -1);
    EXPECT_EQ(shown.actionRestriction, -1);
    EXPECT_EQ(shown.priority, 100);
    EXPECT_TRUE(shown.deadEnabled);
    shown.battleOver = false;
    form.store(shown, poison);
    EXPECT_EQ(poison.getNextStateId(), 0x24);
    EXPECT_EQ(poison.getActionRestriction(), 3);
    EXPECT_EQ(poison.getPriority(), 150);
    EXPECT_EQ(poison.getHpChangeRateOnAction(), -100);
    EXPECT_EQ(poison.getHpChangeValueOnAction(), -127);
    EXPECT_EQ(poison.getRemovalConditions(), 0x82);  // the other bits stay

    // Picking entry 4 (state 3) stores bit 3; "None" stores 0.
    form.release(StateForm::NextState);
    shown.nextState = 4;
    form.store(shown, poison);
    EXPECT_EQ(poison.getNextStateId(), 8);
    shown.nextState = 0;
    form.store(shown, poison);
    EXPECT_EQ(poison.getNextStateId(), 0);

    // Only states 0-15 can be named: 20 states give 16 entries after "None".
    EXPECT_EQ(StateForm::nextStateEntries(20), 16);
    EXPECT_EQ(StateForm::nextStateEntries(3), 3);

    // State 0 always counts as dead, and its box is greyed.
    StateModel first;
    const StateValues dead = form.show(first, 0, 20);
    EXPECT_TRUE(first.isDeathState());
    EXPECT_TRUE(dead.dead);
    EXPECT_FALSE(dead.deadEnabled);
}

struct CharacterFormTest : ::testing::Test {
    void SetUp() override {
        MyrItemList& items = MyrItemList::getInstance();
        items.clear();
        for (int id : {1, 2}) {
            auto item = std::make_unique<MyrItemModel>();
            item->setId(id);
            item->setType(3);
            items.insert(std::move(item), items.size());
        }
        StateDatabase::getInstance().clear();
    }
    void TearDown() override { MyrItemList::getInstance().clear(); }
};

TEST_F(CharacterFormTest, UnknownItemsKeepTheirPlaceAndState) {
    MyrCharacter character;
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) character.setItemSlot(slot, 255, 0);
    character.setItemSlot(0, 1, 0x20);
    character.setItemSlot(1, 99, 0x81);  // no item 99
    character.setItemSlot(2, 2, 0);
    std::vector<CarriedItem> rows = CarriedItemRows::read(character);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].marked);
    EXPECT_EQ(rows[1].itemId, 99);
    CarriedItemRows::store(rows, character);
    EXPECT_EQ(character.getItemId(1), 99);
    EXPECT_EQ(static_cast<uint8_t>(character.getItemState(1)), 0x81);
    EXPECT_EQ(static_cast<uint8_t>(character.getItemState(0)), 0x20);
    EXPECT_EQ(character.getItemId(2), 2);

    // A removed row: the others close up in order.
    rows.erase(rows.begin());
    CarriedItemRows::store(rows, character);
    EXPECT_EQ(character.getItemId(0), 99);
    EXPECT_EQ(character.getItemId(1), 2);
    EXPECT_EQ(character.getItemId(2), 255);

    EXPECT_EQ(CarriedItemRows::rowLimit(4), 4);
    EXPECT_EQ(CarriedItemRows::rowLimit(16), 8);
    EXPECT_FALSE(CarriedItemRows::fitsSlot(255));
}

TEST_F(CharacterFormTest, HeldClassShownNumbersAndNormalisedStore) {
    MyrCharacter character;
    character.setClass(9);  // no such class
    character.setRace(7);
    character.setAge(0);    // below the field's 1
    character.setGold(-5);  // below the field's 0
    character.setMaxHP(30);
    character.setHPValue(0);
    character.setParty(2);
    character.setStates(0x10000);  // a bit without a box
    CharacterForm form;
    CharacterValues shown = form.show(character, true, false);
    EXPECT_EQ(shown.classId, -1);
    EXPECT_EQ(shown.age, 1);
    shown.states = 0x2;  // bit 0 would be state 0, which is always a death state
    form.store(shown, 0xF, character);
    CharacterForm::finish(character);
    EXPECT_EQ(character.getClassId(), 9);
    EXPECT_EQ(character.getRaceId(), 7);
    // A number the field shows within its range is stored as shown.
    EXPECT_EQ(character.getAge(), 1);
    EXPECT_EQ(character.getGold(), 0);
    EXPECT_EQ(character.getPartyIndex(), -1);  // 255: no party
    EXPECT_EQ(character.getStates(), 0x10002);
    EXPECT_EQ(character.getHP(), 30);  // no death state: back to the maximum

    // A picked class is stored.
    form.release(CharacterForm::Class);
    shown.classId = 3;
    form.store(shown, 0xF, character);
    EXPECT_EQ(character.getClassId(), 3);
}

}  // namespace
}  // namespace record_forms_test
