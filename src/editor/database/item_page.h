#pragma once
// The "Items" tab: every field of an item, its weapon values, equippable classes, traits and two
// descriptions, the special power with its "SP..." button, and the item filter. What the
// controls show and store, and which are enabled or shown for the item's kind, is ItemForm's;
// the page copies the form into its controls and back and tells it which control the author
// acted on, so a value the controls cannot show survives browsing.
#include "database/item_database.h"
#include "editor/database/ability_list_view.h"
#include "editor/database/database_sheet_page.h"
#include "editor/database/description_window.h"
#include "editor/database/dice_window.h"
#include "editor/database/item_form.h"
#include "editor/database/trait_list_view.h"
#include "editor/text/text_field.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/combo_box.h"
#include "toolkit/group_box.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class MyrItemDialog : public DatabaseSheetPage<MyrItemList, MyrItemModel> {
public:
    MyrItemDialog();
    ~MyrItemDialog() override;

    bool onInitDialog() override;
    bool onSetActive() override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void showData(MyrItemModel& record) override;
    void storeData(MyrItemModel& record) override;
    bool matchesFilter(FilterPane& pane, MyrItemModel& record) override;

    // The "SP..." button: the script dialog on the chosen script; the choice is refilled and
    // keeps its script, found again by id.
    void chooseSpecialPower();

    const ItemForm& getForm() const { return form; }
    toolkit::SecondLanguageTextField& getName2Field() { return name2Field; }
    TextField& getUncertainName1() { return uncertainName1; }
    TextField& getUncertainName2() { return uncertainName2; }
    toolkit::ComboBox& getKindChoice() { return kindChoice; }
    toolkit::ComboBox& getSubtypeChoice() { return subtypeChoice; }
    toolkit::UpDownTextField& getNumberField(ItemForm::Field field);
    toolkit::ComboBox& getAlignmentChoice() { return alignmentChoice; }
    toolkit::Button& getSpButton() { return spButton; }
    toolkit::ComboBox& getSpecialPowerChoice() { return specialPowerChoice; }
    toolkit::ComboBox& getSkillOnUseChoice() { return skillOnUseChoice; }
    toolkit::CheckBox& getUsableForClassesCheck() { return usableForClassesCheck; }
    toolkit::CheckBox& getRegisterableCheck() { return registerableCheck; }
    AbilityListView& getAbilityList() { return abilityList; }
    toolkit::CheckBox& getCursedCheck() { return cursedCheck; }
    toolkit::CheckBox& getCriticalCheck() { return criticalCheck; }
    toolkit::CheckBox& getAcFormulaCheck() { return acFormulaCheck; }
    toolkit::GroupBox& getWeaponGroup() { return weaponGroup; }
    toolkit::ComboBox& getRangeChoice() { return rangeChoice; }
    DiceWindow& getDamageDice() { return damageDice; }
    toolkit::CheckBoxListView& getClassList() { return classList; }
    TraitListView& getTraitList() { return traitList; }
    DescriptionWindow& getDescriptionWindow() { return descriptionWindow; }
    DescriptionWindow& getDescription2Window() { return description2Window; }

private:
    // Sizes the class grid to its rows and puts the trait table below it, for a page of the size.
    void layOutClassesAndTraits(int width, int height);
    static ItemFormContext context();
    void fillSubtypeChoices();
    void fillSpecialPowers(int selectedId);
    void fillSkills();
    // The form's values into the controls, and the controls' values into the form.
    void showForm();
    void readForm();
    void showControlStates();
    // The uncertain names' captions and the class list's suggestion for the weapon kind shown.
    void showWeaponType();
    // The author picked a skill on use: refused (and shown as before) when its id does not fit.
    void pickSkillOnUse();

    ItemForm form;
    bool showing = false;
    // The description windows' top: below the columns above them.
    int descriptionY = 390;
    int shownSkillOnUse = -1;
    toolkit::SecondLanguageTextField name2Field;
    TextField uncertainName1;
    TextField uncertainName2;
    toolkit::ComboBox kindChoice;
    toolkit::ComboBox subtypeChoice;
    toolkit::UpDownTextField stockField;
    toolkit::UpDownTextField priceField;
    toolkit::ComboBox alignmentChoice;
    toolkit::UpDownTextField healingField;
    toolkit::Button spButton;
    // Plain combo boxes: a held id shows no selection, which the light box cannot show.
    toolkit::ComboBox specialPowerChoice;
    toolkit::ComboBox skillOnUseChoice;
    toolkit::UpDownTextField breakingRateField;
    toolkit::CheckBox usableForClassesCheck;
    toolkit::CheckBox registerableCheck;
    toolkit::UpDownTextField acField;
    toolkit::UpDownTextField hitBonusField;
    toolkit::UpDownTextField breathResistanceField;
    AbilityListView abilityList;
    toolkit::CheckBox cursedCheck;
    toolkit::CheckBox criticalCheck;
    toolkit::CheckBox acFormulaCheck;
    toolkit::GroupBox weaponGroup;
    // The captions of the range choice and the damage dice: shown with the weapon group.
    toolkit::HWND rangeLabel = nullptr;
    toolkit::HWND diceLabel = nullptr;
    toolkit::ComboBox rangeChoice;
    toolkit::UpDownTextField attackCountField;
    DiceWindow damageDice;
    toolkit::CheckBoxListView classList{32};
    TraitListView traitList;
    DescriptionWindow descriptionWindow;
    DescriptionWindow description2Window;
};

}  // namespace editor
