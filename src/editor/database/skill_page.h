#pragma once
// The "Skills" tab: every skill and spell with its type, special type, target, place, ability
// change, costs, dice, descriptions, state and attribute lists, resistance formula and, for a
// light source, its door and darkness values. What the controls show and store, and which are
// enabled, is SkillForm's; the page copies the form into its controls and back and tells it
// which control the author acted on, so a value the controls cannot show survives browsing.
#include <memory>

#include "database/skill_database.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/description_window.h"
#include "editor/database/dice_window.h"
#include "editor/database/skill_form.h"
#include "editor/database/formula_pick_pane.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/combo_box.h"
#include "toolkit/label.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

// The light-source values of a skill: door detection and the decrease in darkness.
class SkillLightSourcePane : public toolkit::GroupComponent {
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 60;

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::UpDownTextField& getDarknessField() { return darknessField; }
    toolkit::UpDownTextField& getHalfDoorField() { return halfDoorField; }
    toolkit::UpDownTextField& getSecretDoorField() { return secretDoorField; }

private:
    toolkit::UpDownTextField darknessField;
    toolkit::UpDownTextField halfDoorField;
    toolkit::UpDownTextField secretDoorField;
};

class MyrCharSkillDialog : public DatabaseSheetPage<SkillDatabase, SkillModel> {
public:
    static constexpr int kNameBytes = 19;
    static constexpr int kDescriptionBytes = 58;

    MyrCharSkillDialog();
    ~MyrCharSkillDialog() override;

    bool onInitDialog() override;
    bool onSetActive() override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool isEditable(int i) override { return i >= 4; }
    void showData(SkillModel& record) override;
    void storeData(SkillModel& record) override;
    bool matchesFilter(FilterPane& pane, SkillModel& record) override;

    const SkillForm& getForm() const { return form; }
    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    toolkit::ComboBox& getTypeChoice() { return typeChoice; }
    toolkit::ComboBox& getSpecialTypeChoice() { return specialTypeChoice; }
    toolkit::ComboBox& getTargetChoice() { return targetChoice; }
    toolkit::ComboBox& getUsablePlaceChoice() { return usablePlaceChoice; }
    toolkit::ComboBox& getAbilityChangeChoice() { return abilityChangeChoice; }
    DiceWindow& getEffectDiceWindow() { return effectDiceWindow; }
    DescriptionWindow& getDescriptionWindow() { return descriptionWindow; }
    DescriptionWindow& getDescription2Window() { return description2Window; }
    toolkit::UpDownTextField& getRankField() { return rankField; }
    toolkit::UpDownTextField& getMpCostField() { return mpCostField; }
    toolkit::UpDownTextField& getSuccessRateField() { return successRateField; }
    FormulaPickPane& getResistanceFormulaPane() { return resistanceFormulaPane; }
    SkillLightSourcePane& getLightSourcePane() { return lightSourcePane; }
    toolkit::CheckBoxListView& getStateList() { return stateList; }
    toolkit::CheckBoxListView& getAttributeList() { return attributeList; }

private:
    // The state and attribute lists as high as their rows, one under the other.
    void stackCheckLists();
    SkillFormContext context() const;
    void fillChoices();
    // The form's values into the controls, and the controls' values into the form.
    void showForm();
    void readForm();
    void showControlStates();

    SkillForm form;
    bool showing = false;
    toolkit::SecondLanguageTextField name2Field;
    DescriptionWindow descriptionWindow;
    DescriptionWindow description2Window;
    toolkit::UpDownTextField mpCostField;
    toolkit::UpDownTextField successRateField;
    toolkit::UpDownTextField rankField;
    SkillLightSourcePane lightSourcePane;
    DiceWindow effectDiceWindow;
    toolkit::ComboBox typeChoice;
    toolkit::ComboBox specialTypeChoice;
    toolkit::ComboBox usablePlaceChoice;
    toolkit::ComboBox targetChoice;
    toolkit::ComboBox abilityChangeChoice;
    FormulaPickPane resistanceFormulaPane;
    toolkit::Label diceLabel;
    toolkit::CheckBoxListView stateList{32};
    toolkit::CheckBoxListView attributeList{32};
};

}  // namespace editor
