// Tidying up items: equipped first, then by type and id (ids of 100 and more included), the
// unidentified after the identified.
#include "game/menus/item_order.h"

#include <gtest/gtest.h>

#include <string>

#include "database/item_database.h"
#include "db_test_support.h"
#include "foundation/field_formats.h"
#include "menus_fixture.h"

namespace {

class ItemOrderTest : public menus_test::MenuTest {};

TEST_F(ItemOrderTest, EquippedFirstThenTypeAndIdUnidentifiedLast) {
    // Ids 0..160: 150 a weapon, 20 and 30 armour, 5 a shield.
    std::u16string items = u"<Items>";
    for (int id = 0; id <= 160; ++id) {
        // The heaviest id has the lowest type, so sorting by id alone would put 20 before 150 and
        // fail.
        const int type = id == 150 ? 0 : id == 20 || id == 30 ? 1 : id == 5 ? 2 : 6;
        items += u"<data id=\"" + decimalText(id) + u"\" type=\"" + decimalText(type) + u"\"/>";
    }
    fillList<MyrItemList>(items + u"</Items>");
    MyrCharacter& c = character(2);
    const std::pair<int, int> carried[] = {{30, 0}, {20, MyrCharacter::kUnidentified}, {150, 0}, {5, MyrCharacter::kEquipped},
                                         {20, 0}};
    // Empties the slots the fixture filled, so that getItemCount below covers the five test items
    // only.
    for (int slot = 0; slot < 16; ++slot) c.setItemSlot(slot, 255, 0);
    for (int slot = 0; slot < 5; ++slot) c.setItemSlot(slot, uint8_t(carried[slot].first), uint8_t(carried[slot].second));
    game::tidyUpItems(c);
    std::vector<std::pair<int, int>> order;
    // The mask keeps the state's low byte, matching the uint8_t it was stored from.
    for (int slot = 0; slot < c.getItemCount(); ++slot) order.emplace_back(c.getItemId(slot), c.getItemState(slot) & 0xFF);
    // Item 5 leads despite its higher type because it is equipped; of the two 20s, the
    // unidentified one falls behind even 30.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                         {5, MyrCharacter::kEquipped}, {150, 0}, {20, 0}, {30, 0}, {20, MyrCharacter::kUnidentified}}));
}

}  // namespace
