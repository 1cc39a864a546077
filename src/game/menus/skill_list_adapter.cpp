/*
 * Keeps skill ids in row order beside a sparse map of enabled flags keyed by row number, where a
 * row without an entry counts as enabled. Whatever reorders the ids has to move the flags as well.
 * Names are looked up in the skill database on each request.
 */
#include "game/menus/skill_list_adapter.h"

#include <utility>

#include "database/skill_database.h"

namespace game {

int SkillListAdapter::getItemId(int index) const {
    return index >= 0 && index < getCount() ? skillIds[size_t(index)] : -1;
}

bool SkillListAdapter::isEnabled(int index) const {
    if (index < 0 || index >= getCount()) return false;
    const auto found = enabled.find(index);
    return found == enabled.end() || found->second;
}

std::u16string SkillListAdapter::getItemText(int index) const {
    const SkillModel* skill = getSkill(index);
    return skill ? skill->getLocalizedName() : std::u16string();
}

void SkillListAdapter::setEnabled(int index, bool flag) {
    if (index >= 0 && index < getCount()) enabled[index] = flag;
}

// Flags behind the removed row move up with their ids: when row 1 goes, a disabled row 2 becomes a
// disabled row 1.
void SkillListAdapter::remove(int index) {
    if (index < 0 || index >= getCount()) return;
    skillIds.erase(skillIds.begin() + index);
    std::map<int, bool> moved;
    for (const auto& [row, flag] : enabled)
        if (row != index) moved[row > index ? row - 1 : row] = flag;
    enabled = std::move(moved);
}

void SkillListAdapter::clear() {
    skillIds.clear();
    enabled.clear();
}

void SkillListAdapter::swap(int first, int second) {
    if (first < 0 || second < 0 || first >= getCount() || second >= getCount()) return;
    std::swap(skillIds[size_t(first)], skillIds[size_t(second)]);
    // Both flags are read before either is written, or the second would copy the first.
    const bool a = isEnabled(first), b = isEnabled(second);
    enabled[first] = b;
    enabled[second] = a;
}

SkillModel* SkillListAdapter::getSkill(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return SkillDatabase::getInstance().getById(skillIds[size_t(index)]);
}

SkillList::SkillList() { resetAdapter(); }

// References from earlier calls of skills() dangle after this, so callers have to use the returned
// one.
SkillListAdapter& SkillList::resetAdapter() {
    adapter = std::make_unique<SkillListAdapter>();
    return skills();
}

std::u16string SkillList::describeRows() {
    std::u16string out;
    for (int row = 0; row < getItemCount(); ++row) {
        if (row > 0) out += u'|';
        if (!isItemEnabled(row)) out += u'~';
        out += getItemText(row);
    }
    return out;
}

}  // namespace game
