#pragma once
// The "Chars" tab: the party characters a project starts with. At most 20 records; no record
// is pasted, cleared or moved. Alignment, race, class, level, age, HP, experience, gold,
// abilities, spell points per spell type and level, carried items (TableToolWindow), learned
// skills and states; values the controls cannot show are held by a CharacterForm.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/character.h"
#include "editor/database/ability_list_view.h"
#include "editor/database/character_form.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/table_tool_window.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/combo_box.h"
#include "toolkit/table_component.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class MyrPartyCharDialog : public DatabaseSheetPage<MyrCharacterList, MyrCharacter>, public toolkit::TableModelListener {
public:
    static constexpr int kMaxCharacters = 20;
    static constexpr int kSpellTypes = CharacterValues::kSpellTypes;
    static constexpr int kSpellLevels = CharacterValues::kSpellLevels;
    static constexpr int kMaxSkillId = 1631;

    MyrPartyCharDialog();
    ~MyrPartyCharDialog() override;

    bool onInitDialog() override;
    bool onSetActive() override;
    int getMaxDataCount() override { return kMaxCharacters; }
    bool isEditable(int) override { return false; }
    void showData(MyrCharacter& record) override;
    void storeData(MyrCharacter& record) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    // The characters the count button adds are the page's until stored: each is stored as its
    // page shows it (alive, level, age and maximum HP 1, the abilities at 3), touched or not.
    void setDataCount(int count) override;
    // A tick in the skill table is an edit of the record.
    void tableChanged(toolkit::TableModelEvent& event) override;

    // The spell types shown: the spell-type count, at least 2 and at most 4.
    static int spellRowCount();
    // "<type>MP" for row t: the spell type's name, else "Mage", "Priest", "Spell3", "Spell4", "?".
    static std::string spellRowCaption(int type);

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    toolkit::ComboBox& getAlignmentChoice() { return alignmentChoice; }
    toolkit::ComboBox& getRaceChoice() { return raceChoice; }
    toolkit::ComboBox& getClassChoice() { return classChoice; }
    toolkit::UpDownTextField& getLevelField() { return levelField; }
    toolkit::UpDownTextField& getAgeField() { return ageField; }
    toolkit::UpDownTextField& getMaxHpField() { return maxHpField; }
    toolkit::UpDownTextField& getExpField() { return expField; }
    toolkit::UpDownTextField& getGoldField() { return goldField; }
    AbilityListView& getAbilityList() { return abilityList; }
    toolkit::UpDownTextField& getSpellField(int type, int level) { return spellFields[size_t(type)][size_t(level)]; }
    TableToolWindow& getCarriedItems() { return itemTable; }
    toolkit::TableComponent& getSkillTable() { return skillTable; }
    toolkit::CheckBoxListView& getStateList() { return stateList; }
    const CharacterForm& getForm() const { return form; }

private:
    // Everything the controls would store.
    struct Shown {
        std::u16string name, name2;
        CharacterValues values;
        std::vector<CarriedItem> items;
        std::vector<bool> skills;
        bool operator==(const Shown&) const = default;
    };
    // An ability typed or stepped is an edit of the record (its fields tell their grid, not
    // the page).
    struct AbilityEdits : toolkit::EventListener {
        explicit AbilityEdits(MyrPartyCharDialog& page) : page(page) {}
        void onEvent(toolkit::EventObject&) override {
            if (!page.showing) page.notifyModified();
        }
        MyrPartyCharDialog& page;
    };
    Shown readControls();
    void refillChoices();
    uint32_t stateBoxMask() const;

    toolkit::SecondLanguageTextField name2Field;
    toolkit::ComboBox alignmentChoice, raceChoice, classChoice;
    toolkit::UpDownTextField levelField, ageField, maxHpField, expField, goldField;
    AbilityListView abilityList;
    AbilityEdits abilityEdits{*this};
    std::array<std::array<toolkit::UpDownTextField, kSpellLevels>, kSpellTypes> spellFields;
    std::array<toolkit::HWND, kSpellTypes> spellCaptions{};
    TableToolWindow itemTable;
    toolkit::TableComponent skillTable;
    toolkit::CheckBoxListView stateList{32};
    CharacterForm form;
    // What the controls held right after the record was shown: a store that finds the same
    // leaves the record alone, so browsing never normalises a character.
    Shown shownAtStart;
    // Characters the count button made that were not stored yet: never left as created (the
    // record's zeros and an age of -1, which the game reads as a dead character).
    std::set<const MyrCharacter*> madeHere;
    bool showing = false;
};

}  // namespace editor
