#pragma once
// The "States" tab: icon, priority, temple fee, next state, death flag, the inflicted and cured
// messages in both languages, the action restriction, the HP change per action, the failure
// rates and the wearing-off conditions. Values the controls cannot show are held by a
// StateForm; an untouched message is stored as it was.
#include <array>
#include <string>

#include "database/state_database.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/game_icon_pane.h"
#include "editor/database/state_form.h"
#include "editor/text/text_editor.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class MyrCharStateDialog : public DatabaseSheetPage<StateDatabase, StateModel>, public toolkit::ChangeListener {
public:
    static constexpr int kNameBytes = 10;
    static constexpr int kLanguages = 2;
    static constexpr int kEditedMessages = 2;

    MyrCharStateDialog();
    ~MyrCharStateDialog() override;

    bool onInitDialog() override;
    void showData(StateModel& record) override;
    void storeData(StateModel& record) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    // The icon pane's choice.
    void stateChanged(toolkit::ChangeEvent event) override;

    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    GameIconPane& getIconPane() { return iconPane; }
    toolkit::UpDownTextField& getPriorityField() { return priorityField; }
    toolkit::UpDownTextField& getTempleBillField() { return templeBillField; }
    toolkit::ComboBox& getNextStateChoice() { return nextStateChoice; }
    toolkit::CheckBox& getDeadFlagCheck() { return deadFlagCheck; }
    // Message k (0 inflicted, 1 cured) of language 0 (first) or 1 (second).
    TextEditor& getMessageEditor(int language, int k) { return messageEditors[size_t(language)][size_t(k)]; }
    const std::u16string& getMessageHint(int language, int k) const { return hints[size_t(language)][size_t(k)]; }
    toolkit::ComboBox& getActionRestrictionChoice() { return actionRestrictionChoice; }
    toolkit::UpDownTextField& getHpRateField() { return hpRateField; }
    toolkit::UpDownTextField& getHpValueField() { return hpValueField; }
    toolkit::UpDownTextField& getAttackFailureField() { return attackFailureField; }
    toolkit::UpDownTextField& getSpellFailureField() { return spellFailureField; }
    toolkit::UpDownTextField& getSkillFailureField() { return skillFailureField; }
    toolkit::UpDownTextField& getDamageRecoveryField() { return damageRecoveryField; }
    toolkit::UpDownTextField& getActionRecoveryField() { return actionRecoveryField; }
    toolkit::UpDownTextField& getStepRecoveryField() { return stepRecoveryField; }
    toolkit::CheckBox& getBattleOverCheck() { return battleOverCheck; }
    toolkit::CheckBox& getTownCheck() { return townCheck; }
    const StateForm& getForm() const { return form; }

private:
    // Entry 0 "None", then the first 16 states under their current names.
    void fillNextStates();

    toolkit::SecondLanguageTextField name2Field;
    std::array<std::array<TextEditor, kEditedMessages>, kLanguages> messageEditors;
    toolkit::ComboBox actionRestrictionChoice;
    toolkit::ComboBox nextStateChoice;
    toolkit::CheckBox deadFlagCheck;
    toolkit::CheckBox battleOverCheck;
    toolkit::CheckBox townCheck;
    GameIconPane iconPane;
    toolkit::Label nextStateLabel, failureRateLabel, wearingOffLabel;
    toolkit::GroupBox actionGroup, removalGroup;
    toolkit::UpDownTextField priorityField;
    toolkit::UpDownTextField templeBillField;
    toolkit::UpDownTextField damageRecoveryField;
    toolkit::UpDownTextField actionRecoveryField;
    toolkit::UpDownTextField stepRecoveryField;
    toolkit::UpDownTextField attackFailureField;
    toolkit::UpDownTextField spellFailureField;
    toolkit::UpDownTextField skillFailureField;
    toolkit::UpDownTextField hpRateField;
    toolkit::UpDownTextField hpValueField;
    std::array<std::array<std::u16string, kEditedMessages>, kLanguages> hints;
    // What each message editor showed after the record was shown.
    std::array<std::array<std::u16string, kEditedMessages>, kLanguages> shownMessages;
    StateForm form;
    bool showing = false;
};

}  // namespace editor
