#pragma once
// The debug tools' character settings: a modal dialog that edits the members of the current
// party in memory (experience, gold, maximum HP, level, age, class, race, alignment, the six
// abilities and the learned skills). Switching the member box applies the fields to the
// member being edited before the next one is loaded; OK applies and closes; the close box
// closes without applying. A class, race or alignment box without a selection (an id not in
// its list) shows none and leaves the stored value as it was.
#include <array>

#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"
#include "toolkit/table_component.h"
#include "toolkit/up_down_text_field.h"

class MyrCharacter;
class MyrParty;

namespace game::app {

class CharacterSettingsDialog : public toolkit::Dialog {
public:
    static constexpr int kMemberBoxId = 1001;

    // The members of the party (null: none).
    explicit CharacterSettingsDialog(MyrParty* party);
    ~CharacterSettingsDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;

    // Loads party slot i; nothing is edited for a slot without a character.
    void loadMember(int slot);
    // The fields into the member being edited (none: nothing).
    void apply();
    MyrCharacter* getEdited() const { return edited; }

    toolkit::ComboBox& getMemberBox() { return memberBox; }
    toolkit::ComboBox& getClassBox() { return classBox; }
    toolkit::ComboBox& getRaceBox() { return raceBox; }
    toolkit::ComboBox& getAlignmentBox() { return alignmentBox; }
    // 0 EXP, 1 Gold, 2 Max HP, 3 Level, 4 Age, then the six abilities.
    toolkit::UpDownTextField& getField(int index) { return fields[size_t(index)]; }
    toolkit::TableComponent& getSkillTable() { return skillTable; }

private:
    MyrParty* party;
    MyrCharacter* edited = nullptr;
    toolkit::ComboBox memberBox;
    toolkit::ComboBox classBox;
    toolkit::ComboBox raceBox;
    toolkit::ComboBox alignmentBox;
    std::array<toolkit::UpDownTextField, 11> fields;
    toolkit::TableComponent skillTable;
};

}  // namespace game::app
