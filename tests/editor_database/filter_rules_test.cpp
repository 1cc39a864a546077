// The item and skill filter rules over small records: which records each criterion picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/item_database.h"
#include "database/skill_database.h"
#include "editor/database/filter_rules.h"

namespace filter_rules_test {
namespace {

using editor::FilterCriteria;

// One row of the item table, with plain ints so that a record fits on a line; items() narrows them
// to the field types. A row's position here is the digit that the expected strings use, so
// inserting a row in the middle shifts the expectations of the cases below.
struct ItemSpec {
    const char16_t* name;
    int type, alignment, skillOnUse, specialPower, registerable;
    bool trait;
};

std::vector<MyrItemModel> items() {
    const ItemSpec specs[] = {
        {u"None", 8, 0, 0, -1, 0, false},   {u"Long Sword", 0, 0, 0, -1, 1, true}, {u"Potion", 6, 0, 1, -1, 1, false},
        {u"Ring", 5, 5, 0, 9, 0, false},    {u"Amulet", 5, 1, 200, 0, 1, false},   {u"Dagger", 0, 0, 0, -1, 1, false},
        {u"", 1, 1, 0, -1, 1, false},
    };
    std::vector<MyrItemModel> list;
    for (const ItemSpec& spec : specs) {
        MyrItemModel item;
        item.setName(spec.name);
        item.setType(static_cast<uint8_t>(spec.type));
        item.setAlignmentFlags(static_cast<uint8_t>(spec.alignment));
        item.setSkillOnUse(static_cast<uint8_t>(spec.skillOnUse));
        item.setSpecialPower(spec.specialPower);
        item.setRegisterable(static_cast<uint8_t>(spec.registerable));
        // The sword in row 1 is the one item with a trait, which is why the traits case expects
        // "1".
        if (spec.trait) item.getTraits().add({11, 2, 150});
        list.push_back(item);
    }
    return list;
}

template <class Record, class Rule>
std::string matching(const std::vector<Record>& records, const FilterCriteria& criteria, Rule rule) {
    // Indexes are joined without a separator: "15" means rows 1 and 5, not row 15. This stays
    // readable only while a list has at most ten records.
    std::string rows;
    for (size_t i = 0; i < records.size(); ++i)
        if (rule(criteria, records[i])) rows += std::to_string(i);
    return rows;
}

TEST(FilterRules, Items) {
    const std::vector<MyrItemModel> list = items();
    // A criterion counts from 1 because 0 means not set: choice 1 in the first place picks type 0.
    // For alignment, choice 2 looks at bit 1, so flags 5 (bits 0 and 2) fail it while flags 0
    // pass. With no criterion set, no row is picked at all.
    const struct {
        FilterCriteria criteria;
        const char* rows;
    } cases[] = {
        {{}, ""},
        {{1, 0, 0, 0, 0, 0}, "15"},          // Weapon
        {{0, 1, 0, 0, 0, 0}, "0123456"},     // Good: flags 0 allow every alignment
        {{0, 2, 0, 0, 0, 0}, "0125"},        // Neutral
        {{1, 1, 0, 0, 0, 0}, "15"},          // Weapon and Good
        {{0, 0, 1, 0, 0, 0}, "24"},          // an activation skill
        {{0, 0, 0, 1, 0, 0}, "34"},          // a special power (0 is a script)
        {{0, 0, 0, 0, 1, 0}, "1"},           // traits
        {{0, 0, 0, 0, 0, 1}, "1245"},        // registerable and named
        {{-1, 0, 0, 0, 0, 0}, ""},           // nothing chosen counts as not set
    };
    for (const auto& c : cases) EXPECT_EQ(matching(list, c.criteria, editor::matchesItemFilter), c.rows) << c.rows;
}

TEST(FilterRules, Skills) {
    struct Spec {
        int type, range, place, ability, rank, formula;
    };
    // Rows differ in few fields so that each criterion separates them. The last case joins type
    // choice 2 (rows 2 and 3) with range choice 2 (rows 1 and 3), which leaves row 3.
    const Spec specs[] = {{0, 0, 0, 0, 0, 0}, {2, 1, 0, 7, 2, 2}, {1, 6, 0, 0, 0, 0}, {1, 1, 2, 7, 0, 0}};
    std::vector<SkillModel> list;
    for (const Spec& s : specs) {
        SkillModel skill;
        skill.setType(static_cast<uint8_t>(s.type));
        skill.setRange(static_cast<uint8_t>(s.range));
        skill.setUsablePlace(static_cast<uint8_t>(s.place));
        skill.setAbilityIndex(static_cast<uint16_t>(s.ability));
        skill.setRank(static_cast<uint8_t>(s.rank));
        skill.setResistanceFormula(s.formula);
        list.push_back(skill);
    }
    const struct {
        FilterCriteria criteria;
        const char* rows;
    } cases[] = {
        {{}, ""},
        {{2, 0, 0, 0, 0, 0}, "23"},   // Skill
        {{0, 2, 0, 0, 0, 0}, "13"},   // Enemy Group
        {{0, 0, 1, 0, 0, 0}, "012"},  // Battle: not "Battle and Field"
        {{0, 0, 3, 0, 0, 0}, "3"},
        {{0, 0, 0, 8, 0, 0}, "13"},
        {{0, 0, 0, 0, 3, 0}, "1"},
        {{0, 0, 0, 0, 0, 1}, "1"},
        {{2, 2, 0, 0, 0, 0}, "3"},
    };
    // The expected rows double as the failure message, since the loop gives no other hint of which
    // case failed.
    for (const auto& c : cases) EXPECT_EQ(matching(list, c.criteria, editor::matchesSkillFilter), c.rows) << c.rows;
}

}  // namespace
}  // namespace filter_rules_test
