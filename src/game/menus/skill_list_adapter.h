#pragma once
// The rows of a spell list: one skill id per row, shown by the skill's name in the current data
// language, each row enabled unless set otherwise. SkillList is the list that takes such an
// adapter (GameList keeps its adapter to itself).
#include <map>
#include <memory>
#include <vector>

#include "game/windows/game_list.h"

class SkillModel;

namespace game {

class SkillListAdapter : public DefaultListAdapter {
public:
    int getCount() const override { return static_cast<int>(skillIds.size()); }
    int getItemId(int index) const override;
    bool isEnabled(int index) const override;
    std::u16string getItemText(int index) const override;
    void setEnabled(int index, bool flag) override;
    void remove(int index) override;
    void clear() override;
    void swap(int first, int second) override;

    // The record of a row, null when the skill list lacks its id or the row does not exist.
    SkillModel* getSkill(int index) const;
    void append(int skillId) { skillIds.push_back(skillId); }
    const std::vector<int>& getSkillIds() const { return skillIds; }

private:
    std::vector<int> skillIds;
    std::map<int, bool> enabled;
};

class SkillList : public GameList {
public:
    SkillList();
    // Installs a new, empty adapter (the old one is freed) and answers it.
    SkillListAdapter& resetAdapter();
    SkillListAdapter& skills() { return static_cast<SkillListAdapter&>(*adapter); }
    // The record of the chosen row, or of the cursor row.
    SkillModel* getSkillAt(int row) { return skills().getSkill(row); }
    // The skill names of the rows, a disabled one written with a leading "~", joined by "|"
    // (the `rows` transcript event).
    std::u16string describeRows();
};

}  // namespace game
