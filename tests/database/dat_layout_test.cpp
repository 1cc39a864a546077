// The `.dat` record layouts as a contract: a table written out here, independent of the records'
// own field tables, of where each stored field sits and which attribute its bytes reach. A field
// table that moves a field (or a record that changes size) fails here even when it still agrees
// with itself.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "field_table_check.h"

namespace {

// One row of a layout table. Since the pattern comes last and has a default, a row gives only
// offset, size and attribute unless its field ignores the usual byte.
struct Slot {
    // Counted in bytes from the start of the record, so the two-byte size at the head of a `.dat`
    // file is not included.
    size_t offset;
    size_t size;
    // Compared with the complete list of changed attributes. A slot that changes nothing yields an
    // empty text, and one that reaches two attributes yields both names, so either case fails.
    const char16_t* attribute;
    uint8_t pattern = 0x31;  // the byte the slot is filled with
};

// Joins the names with commas and puts none in front of the first: "name" and "icon" give
// "name,icon", an empty list gives an empty text.
std::string joined(const std::vector<std::u16string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ",") + platform::utf16ToUtf8(name);
    return text;
}

// Filling a slot, or only its first byte, changes exactly its attribute in the record's element.
template <class Model>
void expectLayout(const char* label, size_t recordSize, std::initializer_list<Slot> slots) {
    // A fatal assertion leaves only this function, so a record type with the wrong size is
    // reported once and the tables of the other types are still checked.
    ASSERT_EQ(Model::kDatRecordSize, recordSize) << label;
    const std::vector<uint8_t> zero = field_table::baseDat<Model>();
    // The element of the zero record is the common reference. Comparing with it lets a table name
    // the attribute a slot feeds without spelling out the value that the pattern decodes to.
    const auto zeroElement = field_table::elementOf(Model(std::span<const uint8_t>(zero)));
    ASSERT_TRUE(zeroElement) << label;
    for (const Slot& slot : slots) {
        // Checked before the pattern is placed, so that a mistyped row cannot reach past the
        // record. The item id at 168 with 2 bytes ends at 170, within 172.
        ASSERT_LE(slot.offset + slot.size, recordSize) << label << "@" << slot.offset;
        // Filling the full size shows a slot that is listed too long and runs into its neighbour;
        // filling one byte shows that the field really begins at the offset. For one-byte slots
        // both passes are the same. The braces need `size_t{1}`, as a plain 1 would have another
        // type than the size and the list type could not be deduced.
        for (const size_t bytes : {slot.size, size_t{1}}) {
            const auto element = field_table::elementOf(field_table::decodeWithPattern<Model>(slot.offset, bytes, slot.pattern));
            // The comparison is for the exact list, so a side effect on a second attribute fails
            // just as a missing change does.
            EXPECT_EQ(joined(field_table::differingAttributes(*element, *zeroElement)),
                      platform::utf16ToUtf8(slot.attribute))
                << label << "@" << slot.offset << " (" << bytes << " of " << slot.size << " bytes)";
        }
    }
}

// Bytes that belong to no slot are not checked: in the state record, for example, byte 11 and
// bytes 22 and 23 are left out. When a record gains a field, its slot has to be added here by
// hand.
TEST(DatLayout, EveryStoredFieldSitsAtItsOffset) {
    // Offsets 12 to 21 hold ten neighbouring one-byte fields. If the field table slid by one byte
    // there, each row would report the name of the field next to it.
    expectLayout<StateModel>("State", 32,
                             {{0, 11, u"name"},
                              {12, 1, u"removalConditions"},
                              {13, 1, u"actionRestriction"},
                              {14, 1, u"recoverRateOnAttack"},
                              {15, 1, u"recoverRateOnAction"},
                              {16, 1, u"recoverRateOnStep"},
                              {17, 1, u"failureRateOnAttack"},
                              {18, 1, u"failureRateOnMagic"},
                              {19, 1, u"failureRateOnSkill"},
                              {20, 1, u"hpChangeValueOnAction"},
                              {21, 1, u"hpChangeRateOnAction"},
                              {24, 1, u"priority"},
                              {25, 1, u"deathState"},
                              {26, 2, u"nextStateID"},
                              {28, 2, u"baseFee"}});
    expectLayout<MyrAttributeData>("Attribute", 32, {{0, 20, u"name"}, {20, 2, u"icon"}});
    // The description covers bytes 20 to 78 and the type starts at 80, so byte 79 is in no slot.
    expectLayout<SkillModel>("Skill", 120,
                             {{0, 20, u"name"},
                              {20, 59, u"description"},
                              {80, 1, u"type"},
                              {81, 1, u"specialType"},
                              {82, 1, u"mpCost"},
                              {83, 1, u"range"},
                              {84, 1, u"usablePlace"},
                              {85, 1, u"successRate"},
                              {86, 2, u"stateFlags"},
                              {88, 2, u"abilityIndex"},
                              {90, 2, u"attributeFlags"},
                              {92, 3, u"effectValueDice"},
                              {100, 1, u"rank"},
                              {102, 2, u"id"},
                              {104, 2, u"flagId"},
                              {106, 1, u"halfDoorDetectionProbability"},
                              {107, 1, u"secretDoorDetectionProbability"},
                              {108, 1, u"lightSourceDecreaseInDarkness"}});
    // From 0 to 26 and from 28 to 82 the slots touch without a gap (34 + 32 = 66, 66 + 16 = 82),
    // so a size that is too large by one shows up as a second attribute.
    expectLayout<MyrCharRaceData>("Race", 102,
                                  {{0, 20, u"name"},
                                   {20, 7, u"shortName"},
                                   {28, 6, u"baseAbility"},
                                   {34, 32, u"attributeEffectivenessRates"},
                                   {66, 16, u"stateResistance"},
                                   {82, 1, u"flags"},
                                   {100, 2, u"id"}});
    // The three 100-byte tables follow one another at 80, 180 and 280 and end at 380. Nothing is
    // listed between there and the id at 472.
    expectLayout<MyrCharClassData>("Class", 476,
                                   {{0, 20, u"name"},
                                    {20, 9, u"shortName"},
                                    {30, 1, u"abilityFlags"},
                                    {32, 1, u"levelUpHP"},
                                    {33, 1, u"levelUpMP"},
                                    {34, 1, u"thiefLevel"},
                                    {35, 1, u"detectionLevel"},
                                    {36, 2, u"attackCountFormula"},
                                    {38, 2, u"acFormula"},
                                    {40, 1, u"alignmentFlags"},
                                    {70, 6, u"baseAbility"},
                                    {76, 1, u"sex"},
                                    {80, 100, u"levelUpEXPs"},
                                    {180, 100, u"skillIDs"},
                                    {280, 100, u"skillLevels"},
                                    {472, 2, u"id"}});
    expectLayout<EnemyActionData>("Action", 80,
                                  {{0, 19, u"name"}, {20, 1, u"type"}, {24, 32, u"commandSkillIDs"}, {78, 2, u"id"}});
    // Bytes 119 to 137 are covered without a gap, from the one-byte rate through the six ability
    // bytes and the three dice bytes to the sex. A change of one size in this run moves everything
    // behind it.
    expectLayout<MyrItemModel>("Item", 172,
                               {{0, 24, u"name"},
                                {24, 24, u"uncertainName"},
                                {48, 60, u"description"},
                                {108, 1, u"type"},
                                {112, 4, u"price"},
                                {116, 1, u"stock"},
                                {119, 1, u"brokenRateOnUse"},
                                {120, 1, u"skillOnUse"},
                                {121, 6, u"ability"},
                                {127, 1, u"ac"},
                                {128, 3, u"damageDice"},
                                {131, 1, u"st"},
                                {132, 4, u"equipmentFlags"},
                                {136, 1, u"alignmentFlags"},
                                {137, 1, u"sex"},
                                {143, 1, u"skillFlags"},
                                {144, 1, u"curse"},
                                {145, 1, u"healingPoint"},
                                {146, 1, u"at"},
                                {147, 1, u"range"},
                                {150, 2, u"subtype"},
                                {152, 1, u"usableForEquippableClasses"},
                                {153, 1, u"acFormulaType", 1},  // only the value 1 counts
                                {154, 1, u"breathResistance"},
                                {168, 2, u"id"}});
    // The slots from 43 to 75 touch: 18 bytes of attack dice end at 62, two groups of 3 bytes at
    // 68 and two 4-byte values at 76. The id sits at 116, inside the record and not at its end.
    expectLayout<MyrEnemyData>("Enemy", 132,
                               {{0, 32, u"name"},
                                {32, 1, u"type"},
                                {33, 1, u"ac"},
                                {34, 1, u"autoHealing"},
                                {35, 1, u"itemTableID"},
                                {36, 1, u"dropItemID"},
                                {37, 1, u"followingEnemyID"},
                                {38, 1, u"followingEnemyEmergeRate"},
                                {39, 1, u"magicInvalidityRate"},
                                {40, 1, u"breath"},
                                {43, 1, u"attackCount"},
                                {44, 18, u"attackDice"},
                                {62, 3, u"emergeCountDice"},
                                {65, 3, u"hpDice"},
                                {68, 4, u"exp"},
                                {72, 4, u"gold"},
                                {92, 4, u"actionID"},
                                {96, 4, u"imageID"},
                                {100, 6, u"ability"},
                                {106, 1, u"skillFlags"},
                                {107, 1, u"race"},
                                {108, 1, u"dropItemRate"},
                                {109, 1, u"drainLevel"},
                                {116, 2, u"id"},
                                {128, 1, u"friendlyRate"}});
    // The ids and priorities are two blocks of ten bytes, 32 to 41 and 42 to 51, not pairs of one
    // id and one priority.
    expectLayout<EnemyTableModel>("EnemyTable", 72,
                                  {{0, 19, u"name"}, {32, 10, u"enemyIDs"}, {42, 10, u"enemyPriorities"}, {70, 2, u"id"}});
    // The id is a single byte here, the last one of the 49, where the id slots of the other tables
    // take two.
    expectLayout<ItemTableData>("ItemTable", 49,
                                {{0, 20, u"name"},
                                 {20, 3, u"rangeTable0"},
                                 {23, 3, u"rangeTable1"},
                                 {26, 3, u"rangeTable2"},
                                 {29, 3, u"gold"},
                                 {32, 1, u"goldVariance"},
                                 {33, 4, u"traps"},
                                 {48, 1, u"id"}});
}

}  // namespace
