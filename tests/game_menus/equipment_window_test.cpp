// The equipment window and its two views: the rows each kind offers and which are enabled, the
// comparison texts, the resistance preview that changes nothing stored, and walking the kinds.
#include "game/menus/equipment_window.h"

#include <gtest/gtest.h>

#include "database/editor_lists.h"
#include "database/item_database.h"
#include "db_test_support.h"
#include "game/menus/command_window.h"
#include "game/menus/equipment_views.h"
#include "game/menus/field_services.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/windows/menu_window.h"
#include "menus_fixture.h"

namespace {

using namespace game;
using Input = ScriptInputState;

class EquipmentWindowTest : public menus_test::MenuTest {
protected:
    static MyrItemModel* item(int id) { return MyrItemList::getInstance().getById(id); }
    static std::u16string rows(MyrCharacter& member, int type, int* cursor = nullptr) {
        EquippableListAdapter adapter(&member, type);
        const int row = adapter.refreshEnabledRows();
        if (cursor) *cursor = row;
        std::u16string text;
        for (int i = 0; i < adapter.getCount(); ++i)
            text += (i ? u"|" : u"") + std::u16string(adapter.isEnabled(i) ? u"" : u"~") + adapter.getItemText(i);
        return text;
    }
};

TEST_F(EquipmentWindowTest, RowsAndEnabledStatesByTheOtherHandAndCurses) {
    int cursor = -1;
    EXPECT_EQ(rows(character(1), 0, &cursor), u"*Dagger| Long Sword| Greatsword|Not equipped");
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(rows(character(1), 1), u"Not equipped");  // nothing of the kind
    // Tam's cursed shield: only it stays; beside it two-handed weapons do not fit.
    character(2).setItemSlot(1, 3, 0);
    character(2).setItemSlot(2, 2, 0);
    EXPECT_EQ(rows(character(2), 2, &cursor), u"-Cursed Shield|~Not equipped");
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(rows(character(2), 0), u"~ Greatsword| Long Sword|Not equipped");
    // A two-handed weapon in hand: every shield disabled, the cursor on "Not equipped".
    character(1).setItemSlot(0, 1, 0);
    ASSERT_TRUE(character(1).equipItem(2));
    EXPECT_EQ(rows(character(1), 2, &cursor), u"~ Buckler|Not equipped");
    EXPECT_EQ(cursor, 1);
}

TEST_F(EquipmentWindowTest, ComparisonTexts) {
    MyrCharacter& gorm = character(1);
    EXPECT_EQ(equipmentComparisonText(gorm, item(2), 0, true), u"ST:00   Dice:2D4+1\nAT:00 Damage:6 3-9");
    EXPECT_EQ(equipmentComparisonText(gorm, item(3), 0, true), u"ST:00   Dice:3D4+0\nAT:00 Damage:7 3-12");
    EXPECT_EQ(equipmentComparisonText(gorm, item(3), 0, false), u"ST:??   Dice:?D?+?\nAT:?? Damage:? ?-?");
    const int ac = gorm.calcArmorClass(nullptr, -1);
    EXPECT_EQ(equipmentComparisonText(gorm, item(5), 2, true), formatText("AC:%3d > %3d", ac, gorm.calcArmorClass(item(5), 2)));
    EXPECT_EQ(equipmentComparisonText(gorm, item(9), 3, false), formatText("AC:%3d > ???", ac));
}

TEST_F(EquipmentWindowTest, PreviewChangesNothingStoredAndRecomputesOnlyWhenAsked) {
    MyrCharacter& gorm = character(1);
    gorm.armorClass = 7;  // as a save stores it
    const auto states = gorm.itemStates;
    EquipmentAttributeWindow view;
    view.character = &gorm;
    EXPECT_TRUE(view.preview(item(5), 2, true, 3));
    EXPECT_EQ(gorm.armorClass, 7);
    EXPECT_EQ(gorm.itemStates, states);
    EXPECT_FALSE(view.preview(item(5), 2, true, 3));  // the same row again
    EXPECT_TRUE(view.preview(nullptr, 2, true, EquippableListAdapter::kNotEquippedSlot));
    view.recompute = true;  // a new member
    EXPECT_TRUE(view.preview(nullptr, 2, true, EquippableListAdapter::kNotEquippedSlot));
    EXPECT_EQ(view.stateResistances.size(), 3u);
}

TEST_F(EquipmentWindowTest, WalkingTheKindsEquipsAndCancelGoesBack) {
    EquipmentWindow window;
    window.setCharacter(&character(1));
    window.setFocused(true);
    EXPECT_TRUE(sawEvent("open EquipmentWindow"));
    EXPECT_TRUE(sawEvent("rows *Dagger| Long Sword| Greatsword|Not equipped"));
    step(window, {Input::kVkDown});
    step(window, {Input::kVkReturn});
    EXPECT_EQ(window.step, 1);
    EXPECT_EQ(character(1).getItemState(1) & 0x80, 0x80);
    EXPECT_EQ(character(1).getItemState(0), 0);
    EXPECT_TRUE(sawEvent("rows Not equipped"));
    step(window, {'X'});
    EXPECT_EQ(window.step, 0);
    step(window, {'X'});  // at the weapons: done, no special powers
    EXPECT_TRUE(window.isClosed());
}

TEST_F(EquipmentWindowTest, ACursedKindShowsTheMessageThenMovesOn) {
    EquipmentWindow window;
    window.setCharacter(&character(2));
    window.setFocused(true);
    step(window, {Input::kVkReturn});  // no weapon: "Not equipped"
    step(window, {Input::kVkReturn});  // no armour
    ASSERT_EQ(window.step, 2);
    step(window, {Input::kVkReturn});  // the cursed shield
    EXPECT_TRUE(window.messagePending);
    EXPECT_EQ(window.step, 2);
    step(window, {Input::kVkReturn});  // the message closes
    stepUntil(window, [&] { return window.step == 3; });
    EXPECT_EQ(window.step, 3);
}

TEST_F(EquipmentWindowTest, TheCampsChooserMovesOnAfterOneMembersEquipment) {
    PartyStatusWindow::getInstance();
    setFieldServices(std::make_shared<DefaultFieldServices>());
    CommandWindow camp(&party());
    for (int i = 0; i < camp.commandMenu->getItemCount(); ++i)
        if (camp.commandMenu->getComponents()[size_t(i)]->getTypeId() == CommandWindow::kEquip) camp.commandMenu->focusItem(i);
    step(camp, {'Z'});
    step(camp);
    step(camp);
    step(camp, {Input::kVkReturn});  // Ilsa
    step(camp);
    for (int i = 0; i < 6; ++i) step(camp, {Input::kVkReturn});  // her six kinds as they are
    stepUntil(camp, [&] { return camp.chooser->isFocused(); });
    EXPECT_TRUE(camp.chooser->isFocused());
    EXPECT_EQ(camp.chooser->getFocusedIndex(), 1);
    setFieldServices(nullptr);
}

TEST_F(EquipmentWindowTest, AnItemThatBreaksOnItsPowerDoesNotSkipTheNext) {
    // Two worn items with powers; the default script host finishes at once.
    fillList<ScriptDatabase>(u"<Scripts><data id=\"0\" name=\"p\"><![CDATA[x();]]></data></Scripts>");
    MyrItemList::getInstance().getById(8)->setBrokenRateOnUse(100);
    MyrItemList::getInstance().getById(9)->setSpecialPower(0);
    MyrCharacter& gorm = character(1);
    gorm.setItemSlot(6, 9, 0x80);  // the helm identified and worn, after the ring
    EquipmentWindow window;
    window.setCharacter(&gorm);
    window.setFocused(true);
    window.setStep(EquipmentWindow::kSpecialPowers);
    ASSERT_EQ(window.specialPowerSlot, 5);
    for (int i = 0; i < 10 && gorm.getItemId(5) != 9; ++i) step(window, {'Z'});  // yes to the ring; it breaks
    ASSERT_EQ(gorm.getItemId(5), 9);
    step(window);
    EXPECT_EQ(window.specialPowerSlot, 5);  // the helm, moved up into the ring's slot
    EXPECT_FALSE(window.isClosed());
    EXPECT_TRUE(window.specialPowerWindow->isFocused());  // its question is asked
    EXPECT_EQ(window.specialPowerWindow->getItemId(), 9);
    ScriptDatabase::getInstance().clear();
}

}  // namespace
