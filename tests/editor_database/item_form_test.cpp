// ItemForm: the control states per item kind, the values held while the controls cannot show
// them, the weapon kind written only after the author's act, and what the author's picks store.
#include <gtest/gtest.h>

#include "database/item_database.h"
#include "editor/database/item_form.h"

namespace item_form_test {
namespace {

using editor::ItemForm;
using editor::ItemFormContext;

// Weapon types 1 "Sword" (classes 0, 2) and 2 "Bow" (class 1); scripts 0-2; skills 0-4, 300.
ItemFormContext context() {
    ItemFormContext c;
    c.weaponTypes = {{1, {0, 2}}, {2, {1}}};
    c.scriptIds = {0, 1, 2};
    c.skillIds = {0, 1, 2, 3, 4, 300};
    c.classCount = 4;
    return c;
}

MyrItemModel item(int type, int subtype) {
    MyrItemModel m;
    m.setId(1);
    m.setType(static_cast<uint8_t>(type));
    m.setSubtype(static_cast<int16_t>(subtype));
    m.setPrice(100);
    return m;
}

std::u16string xml(const MyrItemModel& m) { return m.toXmlElement()->writeElement(); }

TEST(ItemForm, ControlStatesFollowTheKind) {
    const struct {
        int kind;
        ItemForm::States expected;  // weapon group, weapon kind, equipment fields, equipment boxes
    } cases[] = {{0, {true, true, true, true}},    {1, {false, false, true, true}},  {5, {false, false, true, true}},
                 {6, {false, false, false, false}}, {8, {false, false, false, false}}};
    for (const auto& c : cases) {
        ItemForm form;
        form.show(item(c.kind, 1), context());
        EXPECT_EQ(form.states, c.expected) << c.kind;
    }
    // A kind past the nine names no entry and is kept.
    ItemForm form;
    MyrItemModel odd = item(12, 0);
    form.show(odd, context());
    EXPECT_EQ(form.kind, -1);
    EXPECT_FALSE(form.states.weaponGroupShown);
    form.store(odd);
    EXPECT_EQ(odd.getType(), 12);
}

// What no control can show survives show + store, twice; the fields it shows go back as they were.
TEST(ItemForm, BrowsingKeepsWhatTheControlsCannotShow) {
    MyrItemModel odd = item(0, 7);  // weapon type 7 does not exist
    odd.setSkillOnUse(200);
    odd.setSpecialPower(9);
    odd.setAlignmentFlags(5);
    odd.setRange(7);
    odd.setPrice(20000000);
    odd.setAc(-120);
    odd.setSkillFlags(0x85);
    odd.setAcFormulaType(3);
    odd.setRegisterable(5);
    odd.setEquipmentFlags(0x0135);  // bits 5 and 8 have no box
    const std::u16string before = xml(odd);
    for (int pass = 0; pass < 2; ++pass) {
        ItemForm form;
        form.show(odd, context());
        EXPECT_EQ(form.subtypeEntry, -1);
        EXPECT_EQ(form.skillOnUse, -1);
        EXPECT_EQ(form.specialPower, -1);
        EXPECT_EQ(form.alignment, -1);
        EXPECT_EQ(form.classMask, 0x5u);
        form.store(odd);
        EXPECT_EQ(xml(odd), before) << pass;
    }
    // A record whose ids are all listed shows and stores them as they are.
    MyrItemModel plain = item(6, 2);
    plain.setSkillOnUse(1);
    plain.setSpecialPower(2);
    plain.setAlignmentFlags(4);
    const std::u16string plainBefore = xml(plain);
    ItemForm form;
    form.show(plain, context());
    EXPECT_EQ(form.subtypeEntry, 2);
    EXPECT_EQ(form.specialPower, 3);
    EXPECT_EQ(form.alignment, 3);
    form.store(plain);
    EXPECT_EQ(xml(plain), plainBefore);
}

TEST(ItemForm, WeaponKindIsWrittenOnlyAfterTheAuthorsAct) {
    const struct {
        const char* name;
        int type, subtype;
        ItemForm::Field acted;
        int kind, entry;  // what the author left in the two choices (-1: as shown)
        int expected;
    } cases[] = {
        {"potion browsed", 6, 2, ItemForm::FieldCount, -1, -1, 2},
        {"potion made a book", 6, 2, ItemForm::Kind, 7, -1, 0},
        {"potion made a weapon", 6, 2, ItemForm::Kind, 0, -1, 2},
        {"dagger browsed", 0, 7, ItemForm::FieldCount, -1, -1, 7},
        {"dagger's kind picked again", 0, 7, ItemForm::Kind, 0, -1, 7},
        {"dagger made armour", 0, 7, ItemForm::Kind, 1, -1, 0},
        {"dagger given a bow", 0, 7, ItemForm::Subtype, -1, 2, 2},
        {"sword given none", 0, 1, ItemForm::Subtype, -1, 0, 0},
    };
    for (const auto& c : cases) {
        MyrItemModel m = item(c.type, c.subtype);
        ItemForm form;
        form.show(m, context());
        if (c.kind >= 0) form.kind = c.kind;
        if (c.entry >= 0) form.subtypeEntry = c.entry;
        if (c.acted != ItemForm::FieldCount) form.release(c.acted);
        form.applyControlState();
        form.store(m);
        EXPECT_EQ(m.getSubtype(), c.expected) << c.name;
    }
}

TEST(ItemForm, SuggestionFollowsTheWeaponKindShown) {
    ItemForm form;
    form.show(item(0, 1), context());
    EXPECT_EQ(form.suggestionMask(), 0x5u);  // Sword: classes 0 and 2
    form.subtypeEntry = 2;
    form.release(ItemForm::Subtype);
    EXPECT_EQ(form.effectiveSubtype(), 2);
    EXPECT_EQ(form.suggestionMask(), 0x2u);
    form.show(item(0, 7), context());
    EXPECT_EQ(form.suggestionMask(), 0u);
    // A potion keeps its stored weapon kind, which the game still uses for it.
    form.show(item(6, 2), context());
    EXPECT_EQ(form.suggestionMask(), 0x2u);
}

TEST(ItemForm, PicksAreStored) {
    MyrItemModel m = item(0, 7);
    m.setSkillOnUse(200);
    m.setSpecialPower(9);
    m.setAlignmentFlags(5);
    m.setSkillFlags(0x87);
    m.setEquipmentFlags(0x00410135);  // bits 5, 8, 16 and 22 have no box
    ItemForm form;
    form.show(m, context());
    form.skillOnUse = 3;
    form.specialPower = 0;
    form.alignment = 2;
    form.critical = false;
    form.cursed = true;
    form.classMask = 0x3;
    form.numbers[ItemForm::Price] = 250;
    for (ItemForm::Field field : {ItemForm::SkillOnUse, ItemForm::SpecialPower, ItemForm::Alignment, ItemForm::Price}) {
        form.release(field);
    }
    form.store(m);
    EXPECT_EQ(m.getSkillOnUse(), 3);
    EXPECT_EQ(m.getSpecialPower(), -1);
    EXPECT_EQ(m.getAlignmentFlags(), 2);
    EXPECT_EQ(m.getSkillFlags(), 0x85);  // only the critical-hit bit changed
    EXPECT_TRUE(m.isCurse());
    EXPECT_EQ(m.getEquipmentFlags(), 0x00410133u);  // the four boxes; the bits without a box kept
    EXPECT_EQ(m.getPrice(), 250);
    EXPECT_EQ(m.getSubtype(), 7);
}

}  // namespace
}  // namespace item_form_test
