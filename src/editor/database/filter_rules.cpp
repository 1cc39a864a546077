/*
 * Tests a record against the entries chosen in a filter pane. matchesAll skips the unset criteria
 * and hands each set one to the caller's switch, which knows the record's fields. The case numbers
 * follow the order in which the filter windows add their choices.
 */
#include "editor/database/filter_rules.h"

#include "database/item_database.h"
#include "database/skill_database.h"

namespace editor {

namespace {

// Runs the test of every set criterion; false at the first failure or when none is set.
template <class Test>
bool matchesAll(const FilterCriteria& criteria, Test&& meets) {
    bool anySet = false;
    for (int i = 0; i < kFilterCriterionCount; ++i) {
        const int entry = criteria[static_cast<size_t>(i)];
        if (entry <= 0) continue;
        anySet = true;
        // Entry 3 of the rank list arrives as value 2.
        if (!meets(i, entry - 1)) return false;
    }
    return anySet;
}

}  // namespace

bool matchesItemFilter(const FilterCriteria& criteria, const MyrItemModel& item) {
    return matchesAll(criteria, [&](int criterion, int value) {
        switch (criterion) {
        case 0: return item.getType() == value;
        case 1: {
            // Flags 5 (binary 101) meet values 0 and 2 but not 1; flags 0 become 7 and meet all
            // three.
            const int flags = item.getAlignmentFlags() == 0 ? 7 : item.getAlignmentFlags();
            return value < 8 && (flags >> value & 1) != 0;
        }
        case 2: return item.getSkillOnUse() >= 1;
        case 3: return item.getSpecialPower() >= 0;
        case 4: return item.getTraits().size() > 0;
        // An item with both names empty fails even when it is registerable.
        default: return (!item.getName(0).empty() || !item.getName(1).empty()) && item.isRegisterable();
        }
    });
}

bool matchesSkillFilter(const FilterCriteria& criteria, const SkillModel& skill) {
    return matchesAll(criteria, [&](int criterion, int value) {
        switch (criterion) {
        case 0: return skill.getType() == value;
        case 1: return skill.getRange() == value;
        case 2: return skill.getUsablePlace() == value;
        case 3: return skill.getAbilityIndex() == value;
        case 4: return skill.getRank() == value;
        default: return skill.getResistanceFormula() >= 1;
        }
    });
}

}  // namespace editor
