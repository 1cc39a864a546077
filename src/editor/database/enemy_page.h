#pragma once
// The "Enemies" tab: every field of an enemy, its dice, its descriptions and a preview of its
// picture at the catalogue's scale. Choices whose stored id no entry has are held (EnemyForm);
// the picture number changes only by the author's pick; "..." runs the resource manager and
// refills the picture list afterwards without writing anything.
#include <array>
#include <string>

#include "database/enemy_database.h"
#include "editor/database/ability_list_view.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/descriptions_pane.h"
#include "editor/database/dice_window.h"
#include "editor/database/enemy_form.h"
#include "editor/database/trait_list_view.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class EnemyDatabaseDialog : public DatabaseSheetPage<MyrEnemyList, MyrEnemyData> {
public:
    // The preview: the picture of the catalogue's enemy image with the held number, at the
    // catalogue's scale times 0.9, centred, its bottom on the pane's bottom (216).
    class EnemyGraphicsPane : public toolkit::Component {
    public:
        static constexpr int kWidth = 288;
        static constexpr int kHeight = 216;
        EnemyGraphicsPane();
        ~EnemyGraphicsPane() override;
        void paint(Graphics& g) override;
        void setImageId(int id);
        int getImageId() const { return imageId; }
        // Where paint draws the picture (empty when it draws nothing).
        Rect pictureRect() const;

    private:
        int imageId = -1;
    };

    static constexpr int kNameBytes = 20;

    bool onInitDialog() override;
    // The descriptions pane reaches down to the page's bottom.
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool onSetActive() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onRowsMoved(int from, int to) override;
    void showData(MyrEnemyData& record) override;
    void storeData(MyrEnemyData& record) override;

    void refreshImageList();
    void refreshFollowerList(const MyrEnemyData* record);
    void updateActionTooltip();
    // The number of the picture chosen in the picture box, -1 for none.
    int getSelectedImageId();

    toolkit::ComboBox& getChoice(int field) { return choices[static_cast<size_t>(field)]; }
    toolkit::TextField& getName2Field() { return name2Field; }
    toolkit::UpDownTextField& getFollowerRateField() { return followerRateField; }
    toolkit::UpDownTextField& getGoldField() { return goldField; }
    toolkit::UpDownTextField& getExpField() { return expField; }
    toolkit::Button& getDescriptionsButton() { return descriptionsButton; }
    toolkit::UpDownTextField& getAcField() { return acField; }
    toolkit::UpDownTextField& getAutoHealingField() { return autoHealingField; }
    toolkit::UpDownTextField& getSpellNullificationField() { return spellNullificationField; }
    toolkit::UpDownTextField& getFriendlyRateField() { return friendlyRateField; }
    toolkit::UpDownTextField& getDrainLevelField() { return drainLevelField; }
    toolkit::CheckBox& getRunnableCheck() { return runnableCheck; }
    toolkit::CheckBox& getCallForHelpCheck() { return callForHelpCheck; }
    toolkit::CheckBox& getCriticalCheck() { return criticalCheck; }
    toolkit::CheckBox& getRegisterableCheck() { return registerableCheck; }
    AbilityListView& getAbilityList() { return abilityList; }
    DiceWindow& getHpDice() { return hpDice; }
    DiceWindow& getEmergeDice() { return emergeDice; }
    DiceWindow& getDamageDice() { return damageDice; }
    toolkit::UpDownTextField& getAttackCountField() { return attackCountField; }
    toolkit::Button& getPictureButton() { return pictureButton; }
    TraitListView& getTraitList() { return traitList; }
    EnemyGraphicsPane& getPreview() { return preview; }
    DescriptionsPane& getDescriptions() { return descriptions; }

private:
    void refill(int field, const std::vector<std::string>& entries);
    void applyImageSelection();
    // The author picked an entry of a choice: refused (and shown as before) when its id does
    // not fit the record's byte.
    void pickChoice(int field);
    EnemyForm::Controls readControls();

    toolkit::SecondLanguageTextField name2Field;
    std::array<toolkit::Label, 4> captions;
    std::array<toolkit::ComboBox, EnemyForm::kChoiceFields> choices;
    toolkit::UpDownTextField followerRateField;
    toolkit::UpDownTextField goldField;
    toolkit::UpDownTextField expField;
    toolkit::Button descriptionsButton;
    toolkit::UpDownTextField acField;
    toolkit::UpDownTextField autoHealingField;
    toolkit::UpDownTextField spellNullificationField;
    toolkit::UpDownTextField friendlyRateField;
    toolkit::UpDownTextField drainLevelField;
    toolkit::GroupBox actionGroup;
    toolkit::Label breathLabel;
    toolkit::CheckBox runnableCheck;
    toolkit::CheckBox callForHelpCheck;
    toolkit::CheckBox criticalCheck;
    AbilityListView abilityList;
    toolkit::CheckBox registerableCheck;
    toolkit::GroupBox diceGroup;
    DiceWindow hpDice;
    DiceWindow emergeDice;
    toolkit::Label attackLabel;
    toolkit::Label damageLabel;
    toolkit::UpDownTextField attackCountField;
    DiceWindow damageDice;
    // The traits table under the dice group, over the preview.
    TraitListView traitList;
    toolkit::Button pictureButton;
    EnemyGraphicsPane preview;
    DescriptionsPane descriptions;
    EnemyForm form;
    bool showing = false;
};

}  // namespace editor
