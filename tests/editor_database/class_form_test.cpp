// ClassForm and LearningSkillRows: the experience table both ways and its hold, the kept mask
// bits and formulas, and the learning entries an untouched table gives back.
#include <gtest/gtest.h>

#include "database/class_database.h"
#include "editor/database/class_form.h"
#include "editor/database/learning_rows.h"

namespace class_form_test {
namespace {

using editor::ClassForm;
using editor::ClassFormContext;
using editor::LearningRow;
using editor::LearningSkillRows;

constexpr uint32_t kFighterExp[25] = {100,  250,  450,  700,  1000,  1350,  1750,  2200,  2700,  3250,  3850,  4500, 5200,
                                      6000, 7000, 8500, 10000, 12000, 14500, 17500, 21000, 25000, 30000, 36000, 43000};

MyrCharClassData fighter() {
    MyrCharClassData c;
    c.setLevelUpHP(10);
    c.setLevelUpMP(150);  // past the hidden field's range
    c.setAbilityFlags(10);  // bit 3 has no row
    c.setAlignmentFlags(7);
    c.setAcFormula(1);
    c.setAttackCountFormula(9);  // no formula 9
    c.setBaseAbility({11, 0, 0, 0, 0, 0});
    for (int i = 0; i < 25; ++i) c.setLevelUpExp(i, kFighterExp[i]);
    return c;
}

ClassFormContext context() {
    ClassFormContext c;
    c.hasFormula = [](int id) { return id == 1 || id == 2; };
    return c;
}

TEST(ClassForm, ExperienceShowsStepsAndIsKeptUntilEdited) {
    MyrCharClassData record = fighter();
    const std::u16string before = record.toXmlElement()->writeElement();
    ClassForm form;
    form.show(record, context());
    EXPECT_EQ(form.exp[0], 100);
    EXPECT_EQ(form.exp[1], 150);
    EXPECT_EQ(form.exp[2], 200);
    EXPECT_EQ(form.mpDice, 100);
    EXPECT_EQ(form.attackCountFormula, -1);
    form.store(record);
    EXPECT_EQ(record.toXmlElement()->writeElement(), before);  // curved table, MP 150, formula 9, bit 3

    // Editing 2LV: the 13 fields are running sums; later entries repeat the last step.
    form.release(ClassForm::Experience);
    form.exp[1] = 200;
    form.store(record);
    const uint32_t expected[25] = {100,  300,  500,  750,  1050, 1400,  1800,  2250,  2750,  3300,  3900,  4550, 5250,
                                   5950, 6650, 7350, 8050, 8750, 9450, 10150, 10850, 11550, 12250, 12950, 13650};
    for (int i = 0; i < 25; ++i) EXPECT_EQ(record.getLevelUpExp(i), expected[i]) << i;

    form.exp.fill(1000);
    form.store(record);
    EXPECT_EQ(record.getLevelUpExp(12), 13000u);
    EXPECT_EQ(record.getLevelUpExp(24), 25000u);
}

TEST(ClassForm, MasksKeepBitsWithoutRowsAndFormulasStoreNoneAsZero) {
    MyrCharClassData record = fighter();
    ClassForm form;
    form.show(record, context());
    form.specialSkills = 0x3;
    form.alignments = 0x2;
    form.release(ClassForm::AttackCountFormula);  // the author picks "None"
    form.release(ClassForm::MpDice);
    form.store(record);
    EXPECT_EQ(record.getAbilityFlags(), 11);
    EXPECT_EQ(record.getAlignmentFlags(), 2);
    EXPECT_EQ(record.getAttackCountFormula(), 0);
    EXPECT_EQ(record.getAcFormula(), 1);
    EXPECT_EQ(record.getLevelUpMP(), 100);
}

TEST(LearningSkillRows, AnUntouchedTableGivesBackEveryEntry) {
    MyrCharClassData mage;
    mage.setSkillEntry(0, 1, 2);
    mage.setSkillEntry(1, 7, 4);  // a skill that may no longer exist
    mage.setSkillEntry(2, 3, 6);
    mage.setSkillEntry(4, 9, 9);  // after the 0 that ends the list
    mage.setSkillEntry(100, 5, 5);  // past the record: ignored
    LearningSkillRows rows;
    rows.show(mage);
    const std::vector<LearningRow> shown = {{1, 2}, {7, 4}, {3, 6}};
    EXPECT_EQ(rows.shownRows(), shown);
    MyrCharClassData copy = mage;
    rows.store(shown, copy);
    EXPECT_EQ(copy.getSkillId(4), 9);

    // A changed table writes its rows and clears the rest; levels of 255 and more store 255.
    rows.store({{3, 6}, {1, 300}}, copy);
    EXPECT_EQ(copy.getSkillId(0), 3);
    EXPECT_EQ(copy.getSkillLevel(1), 255);
    EXPECT_EQ(copy.getSkillId(2), 0);
    EXPECT_EQ(copy.getSkillId(4), 0);
}

TEST(LearningSkillRows, StorableIdsAndNumberOrder) {
    for (int id : {0, -1, 256, 300}) EXPECT_FALSE(LearningSkillRows::isStorableSkillId(id)) << id;
    for (int id : {1, 255}) EXPECT_TRUE(LearningSkillRows::isStorableSkillId(id)) << id;
    EXPECT_LT(LearningSkillRows::compareNumbers("2", "10"), 0);
    EXPECT_GT(LearningSkillRows::compareNumbers("10", "2"), 0);
    EXPECT_EQ(LearningSkillRows::compareNumbers("7", "7"), 0);
    EXPECT_LT(LearningSkillRows::compareNumbers("-3", "99999999999"), 0);
}

}  // namespace
}  // namespace class_form_test
