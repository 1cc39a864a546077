// SkillForm: the control states per special type, the values each special type forces on
// store, and the held values of a skill whose stored fields the controls cannot show.
#include <gtest/gtest.h>

#include "database/skill_database.h"
#include "editor/database/skill_form.h"

namespace skill_form_test {
namespace {

using editor::SkillForm;
using editor::SkillFormContext;

SkillFormContext context() {
    SkillFormContext c;
    c.typeCount = 4;
    c.stateCount = 2;
    c.attributeCount = 3;
    c.hasFormula = [](int id) { return id == 1 || id == 2; };
    return c;
}

// "Fireball": type 2, mpCost 3, rank 2, target 1 (an enemy group), Battle, flag id 12.
SkillModel fireball() {
    SkillModel s;
    s.setId(1);
    s.setType(2);
    s.setMpCost(3);
    s.setRange(1);
    s.setSuccessRate(95);
    s.setStateFlags(3);
    s.setAbilityIndex(7);
    s.setAttributeFlags(1);
    s.setEffectValueDice({2, 6, 0});
    s.setRank(2);
    s.setFlagId(12);
    s.setResistanceFormula(2);
    return s;
}

// The eight controls the special type rules, in this order, as "1"/"0"; then the two panes.
std::string states(const SkillForm::States& s) {
    std::string out;
    for (bool on : {s.mpCost, s.rank, s.successRate, s.target, s.usablePlace, s.abilityChange, s.dice, s.stateList}) {
        out += on ? '1' : '0';
    }
    out += s.resistanceShown ? " R" : " -";
    out += s.lightSourceShown ? "L" : "-";
    return out;
}

TEST(SkillForm, ControlStatesFollowTheSpecialType) {
    const struct {
        int specialType;
        const char* expected;
    } cases[] = {{0, "11111111 R-"}, {1, "00110111 R-"}, {2, "00000000 --"}, {3, "00000000 --"},
                 {4, "11000000 --"}, {5, "11001000 --"}, {6, "11000010 -L"}, {7, "11000000 --"}};
    for (const auto& c : cases) {
        SkillForm form;
        form.show(fireball(), context(), true);
        form.specialType = c.specialType;
        form.applyControlState();
        EXPECT_EQ(states(form.states), c.expected) << c.specialType;
        EXPECT_TRUE(form.states.type && form.states.specialType && form.states.attributeList);
    }
    // Row 0: only the attribute list.
    SkillForm none;
    none.show(SkillModel(), context(), false);
    EXPECT_EQ(states(none.states), "00000000 --");
    EXPECT_FALSE(none.states.type || none.states.specialType);
    EXPECT_TRUE(none.states.attributeList);
    // A special type the list cannot show: the formula pane and the state list only.
    SkillModel odd = fireball();
    odd.setSpecialType(255);
    SkillForm held;
    held.show(odd, context(), true);
    EXPECT_EQ(states(held.states), "00000001 R-");
}

TEST(SkillForm, SpecialTypesForceTheirValuesOnStore) {
    // Picks applied in order (field, position), then the stored fields that changed.
    const struct {
        std::vector<std::pair<SkillForm::Field, int>> picks;
        int specialType, mpCost, rank, range, usablePlace, abilityIndex;
    } cases[] = {
        {{{SkillForm::SpecialType, 2}}, 2, 0, 0, 6, 0, 0},
        {{{SkillForm::SpecialType, 3}}, 3, 0, 0, 6, 0, 0},
        {{{SkillForm::SpecialType, 1}, {SkillForm::Target, 4}}, 1, 0, 0, 4, 0, 7},
        {{{SkillForm::UsablePlace, 2}, {SkillForm::SpecialType, 4}}, 4, 3, 2, 5, 1, 0},
        {{{SkillForm::UsablePlace, 2}, {SkillForm::SpecialType, 5}}, 5, 3, 2, 5, 2, 0},
        {{{SkillForm::SpecialType, 6}}, 6, 3, 2, 5, 1, 0},
        {{{SkillForm::UsablePlace, 2}}, 0, 3, 2, 1, 0, 7},  // an enemy target: Battle
    };
    for (const auto& c : cases) {
        SkillModel skill = fireball();
        SkillForm form;
        form.show(skill, context(), true);
        for (const auto& [field, value] : c.picks) {
            form.release(field);
            if (field == SkillForm::SpecialType) form.specialType = value;
            if (field == SkillForm::Target) form.target = value;
            if (field == SkillForm::UsablePlace) form.usablePlace = value;
        }
        form.store(skill);
        const std::string which = std::to_string(c.specialType);
        EXPECT_EQ(skill.getSpecialType(), c.specialType) << which;
        EXPECT_EQ(skill.getMpCost(), c.mpCost) << which;
        EXPECT_EQ(skill.getRank(), c.rank) << which;
        EXPECT_EQ(skill.getRange(), c.range) << which;
        EXPECT_EQ(skill.getUsablePlace(), c.usablePlace) << which;
        EXPECT_EQ(skill.getAbilityIndex(), c.abilityIndex) << which;
        EXPECT_EQ(skill.getFlagId(), 12) << which;
        EXPECT_EQ(skill.getResistanceFormula(), 2) << which;
    }
}

TEST(SkillForm, BrowsingKeepsWhatTheControlsCannotShow) {
    // "Odd": a type past the list, rank and success rate past their fields, an ability change
    // of 10 (the list offers 10), a formula that is gone, mask bits without a box.
    SkillModel odd;
    odd.setType(9);
    odd.setRange(3);
    odd.setUsablePlace(2);
    odd.setRank(9);
    odd.setSuccessRate(150);
    odd.setAbilityIndex(10);
    odd.setEffectValueDice({0, 4, 2});
    odd.setResistanceFormula(7);
    odd.setStateFlags(0x8001);
    odd.setFlagId(12);
    const SkillModel before = odd;
    SkillForm form;
    form.show(odd, context(), true);
    EXPECT_EQ(form.type, -1);  // no selection, not entry 0
    EXPECT_EQ(form.abilityChange, -1);
    EXPECT_EQ(form.rank, SkillForm::kRankMax);
    EXPECT_EQ(form.resistanceFormula, -1);
    for (int pass = 0; pass < 2; ++pass) {
        form.store(odd);
        EXPECT_EQ(odd.toXmlElement()->writeElement(), before.toXmlElement()->writeElement()) << pass;
    }
    // The author's picks are stored from then on; a state box keeps the bit without a box.
    form.release(SkillForm::Type);
    form.type = 1;
    form.release(SkillForm::ResistanceFormula);
    form.resistanceFormula = -1;  // "None"
    form.stateMask = 0x2;
    form.store(odd);
    EXPECT_EQ(odd.getType(), 1);
    EXPECT_EQ(odd.getResistanceFormula(), 0);
    EXPECT_EQ(odd.getStateFlags(), 0x8002);
    EXPECT_EQ(odd.getRank(), 9);
    EXPECT_EQ(odd.getAbilityIndex(), 10);
}

}  // namespace
}  // namespace skill_form_test
