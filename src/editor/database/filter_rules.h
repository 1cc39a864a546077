#pragma once
// When a record of the item or skill list meets the criteria of its filter pane, without any
// window: each criterion is the entry chosen in its list (0 or less: not set; entry k stands for
// the field value k - 1, or for "Configured"). A record matches when at least one criterion is
// set and it meets every one that is set.
#include <array>

class MyrItemModel;
class SkillModel;

namespace editor {

constexpr int kFilterCriterionCount = 6;
using FilterCriteria = std::array<int, kFilterCriterionCount>;

// Type, Alignment, Activation skill, Special Power, Trait, Registerable. An item whose alignment
// flags are 0 may be used by every alignment, so it counts as having all three bits.
bool matchesItemFilter(const FilterCriteria& criteria, const MyrItemModel& item);
// Type, Target, UsablePlace, AbilityChange, Rank, ResistanceFormula.
bool matchesSkillFilter(const FilterCriteria& criteria, const SkillModel& skill);

}  // namespace editor
