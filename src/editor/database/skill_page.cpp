/*
 * Builds the skill tab's controls and moves records through a SkillForm in both directions.
 * showData lets the form read the record and then fills the controls from it; storeData reads the
 * controls into the form, which writes the record. In between, onCommand tells the form which
 * field the author changed and refreshes the enabled controls when the type or special type
 * changes. The showing flag is set while the page itself changes controls, so that their
 * notifications are not taken for the author's edits. Resizing keeps the check lists at the right
 * edge and fits the middle column to the space left.
 */
#include "editor/database/skill_page.h"

#include <algorithm>

#include "database/database_choices.h"
#include "database/editor_lists.h"
#include "database/state_database.h"
#include "database/attribute_database.h"
#include "editor/database/database_adapters.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/messages.h"
#include "toolkit/property_sheet.h"

namespace editor {

using namespace toolkit;

namespace {

// The success rate field's and the resistance formula's width beside the rank column.
constexpr int kSideWidth = 150;
// The state and attribute lists' least height: their title and five rows of boxes.
constexpr int kSkillCheckListHeight = 130;

// The item's position is the number the record stores, so the names must be added in order and
// without gaps. Clearing first lets the list be filled again.
void fillChoice(ComboBox& box, int count, std::string (*name)(int)) {
    box.removeAllItems();
    for (int i = 0; i < count; ++i) box.addItem(name(i));
}

// Both a changed selection and a pick the user confirms count as acting on the list. Other combo
// box notifications, such as gaining focus or dropping down, must not release a held value.
bool isChoiceCommand(int code) { return code == CBN_SELCHANGE || code == CBN_SELENDOK; }

}  // namespace

// ---- SkillLightSourcePane ----

bool SkillLightSourcePane::onCreate() {
    GroupComponent::onCreate();
    struct Spec {
        UpDownTextField* field;
        const char* key;
        int maximum;
    };
    const Spec specs[] = {{&halfDoorField, "1/2 Door Detection %", SkillForm::kDoorMax},
                          {&secretDoorField, "Secret Door Detection %", SkillForm::kDoorMax},
                          {&darknessField, "Decrease in Darkness", SkillForm::kDarknessMax}};
    // A field too narrow for its caption beside the number takes two lines; the fields stack
    // at their fitted heights and the pane is as high as they are.
    int y = 0;
    // The caption and range are set before fitLayout, and the height is read after it, since the
    // next field's position depends on it. Fitted heights of 20, 40 and 20 put the fields at 0, 20
    // and 60 and make the pane 80 high; kHeight is only the least height.
    for (const Spec& spec : specs) {
        spec.field->createPane(m_hWnd, 0, y, kWidth, 20);
        spec.field->localize(spec.key);
        spec.field->setRange(0, spec.maximum);
        spec.field->fitLayout();
        y += spec.field->getHeight();
    }
    setSize(kWidth, std::max(y, kHeight));
    return true;
}

// The field's own handle is passed on as lParam, because the page's onCommand finds the field by
// comparing handles.
bool SkillLightSourcePane::onCommand(HWND control, int id, int code) {
    // The page hears its fields' commands as its own.
    sendMessage(getParentWindow(m_hWnd), WM_COMMAND, makeWParam(id, code), reinterpret_cast<LPARAM>(control));
    return true;
}

// ---- MyrCharSkillDialog ----

MyrCharSkillDialog::MyrCharSkillDialog() = default;
MyrCharSkillDialog::~MyrCharSkillDialog() = default;

// It is built anew for each record shown, so the list sizes are the databases' current ones. The
// counts may exceed the 16 boxes; SkillForm clamps them when it makes its masks.
SkillFormContext MyrCharSkillDialog::context() const {
    SkillFormContext c;
    c.typeCount = getSkillTypeCount();
    c.stateCount = StateDatabase::getInstance().size();
    c.attributeCount = MyrAttributeList::getInstance().size();
    // The record stores a formula's id, not its row, so the rows have to be searched.
    c.hasFormula = [](int id) {
        const FormulaDatabase& formulas = FormulaDatabase::getInstance();
        for (int i = 0; i < formulas.size(); ++i) {
            if (formulas.get(i)->getId() == id) return true;
        }
        return false;
    };
    return c;
}

// The order matters in several places: rows and adapters are set before their windows are created,
// the light-source pane is placed from the formula pane's preferred height, and the attribute list
// from the state list's height. The choices are filled once their boxes exist, and initRows runs
// when the controls are complete.
bool MyrCharSkillDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    setFilterPane(std::make_unique<SkillFilterWindow>());
    createNameField(138, 4, 110, 20, true);
    nameField.setMaxLength(kNameBytes);
    name2Field.createPane(m_hWnd, 138, 43, 110, 20);
    name2Field.setMaxLength(kNameBytes);
    struct ChoiceSpec {
        ComboBox* box;
        const char* key;
        int y, height;
    };
    const ChoiceSpec choices[] = {{&typeChoice, "Type", 68, 120},         {&specialTypeChoice, "SpecialType", 108, 120},
                                  {&targetChoice, "Target", 148, 20},     {&usablePlaceChoice, "UsablePlace", 188, 20},
                                  {&abilityChangeChoice, "AbilityChange", 228, 300}};
    // Each caption has its box 20 pixels below it, and the next caption follows 20 after that:
    // Type has its caption at 68 and its box at 88, and SpecialType starts at 108.
    for (const ChoiceSpec& spec : choices) {
        createStaticText(m_hWnd, StringTable::getNarrow(spec.key), 138, spec.y, 110, 20);
        spec.box->createPane(m_hWnd, 138, spec.y + 20, 110, spec.height);
    }
    diceLabel.create(m_hWnd, StringTable::getNarrow("Effect Dice"), 138, 268, 110, 20);
    effectDiceWindow.createDice(m_hWnd, 138, 288, 110);
    descriptionWindow.create(m_hWnd);
    descriptionWindow.setBounds(138, 390, 250, DescriptionWindow::kHeight);
    descriptionWindow.setLimit(kDescriptionBytes);
    description2Window.setSuffix(": " + StringTable::getNarrow("Second Language"));
    description2Window.create(m_hWnd);
    description2Window.setBounds(387, 390, 250, DescriptionWindow::kHeight);
    rankField.createPane(m_hWnd, 256, 4, 110, 20);
    rankField.localize("Rank");
    rankField.setRange(0, SkillForm::kRankMax);
    mpCostField.createPane(m_hWnd, 256, 24, 110, 20);
    mpCostField.setText(StringTable::getNarrow("MP Cost"));
    mpCostField.setRange(0, SkillForm::kMpCostMax);
    successRateField.createPane(m_hWnd, 374, 4, kSideWidth, 20);
    successRateField.localize("SuccessRate");
    successRateField.setRange(0, SkillForm::kSuccessRateMax);
    resistanceFormulaPane.addRow(StringTable::getNarrow("Skills: Resistance formula"),
                                 StringTable::getNarrow("FormulaDatabase: Example"), "var a: Battler;\nvar b: Battler;");
    resistanceFormulaPane.setCaptionWidth(50);
    resistanceFormulaPane.create(m_hWnd);
    resistanceFormulaPane.setBounds(374, 24, kSideWidth, resistanceFormulaPane.getPreferredHeight());
    // Formula picks arrive through this listener and not through onCommand, whose table has no
    // entry for the pane. Without the showing test, filling the pane could release a held formula
    // id, and the next store would replace it with 0.
    resistanceFormulaPane.setPickListener([this](int) {
        if (!showing) form.release(SkillForm::ResistanceFormula);
    });
    lightSourcePane.create(m_hWnd);
    lightSourcePane.setLocation(374, 24 + resistanceFormulaPane.getPreferredHeight() + 4);
    // The adapter gets the same box limit as the form's masks, so that the list and the form agree
    // on which bits have a box.
    stateList.setAdapter(new StateDatabaseAdapter(SkillForm::kMaskBoxes));
    stateList.create(m_hWnd);
    stateList.setLocation(532, 4);
    stateList.localize("State change");
    attributeList.setAdapter(new AttributeDatabaseAdapter(SkillForm::kMaskBoxes));
    attributeList.create(m_hWnd);
    attributeList.setLocation(532, 4 + stateList.getHeight() + 8);
    attributeList.localize("Attribute");
    fillChoices();
    initRows();
    return true;
}

void MyrCharSkillDialog::fillChoices() {
    // The earlier value is put back at the end instead of false, so this can run inside an update
    // that has already set the flag.
    const bool wasShowing = showing;
    showing = true;
    fillChoice(typeChoice, getSkillTypeCount(), getSkillTypeName);
    fillChoice(specialTypeChoice, SkillForm::kSpecialTypeCount, getSkillSpecialTypeName);
    fillChoice(targetChoice, SkillForm::kTargetCount, getTargetName);
    fillChoice(usablePlaceChoice, SkillForm::kUsablePlaceCount, getUsablePlaceName);
    fillChoice(abilityChangeChoice, SkillForm::kAbilityChangeCount, getAbilityChangeName);
    // These selections are only a starting state; showForm replaces them with the record's own
    // positions.
    typeChoice.setSelectedIndex(1);
    specialTypeChoice.setSelectedIndex(0);
    targetChoice.setSelectedIndex(0);
    abilityChangeChoice.setSelectedIndex(7);
    usablePlaceChoice.setSelectedIndex(0);
    showing = wasShowing;
}

// Captions and formula lists are reread each time the tab becomes active. The lists are restacked
// after their refresh because stackCheckLists asks them for their preferred heights. Filling the
// formula lists falls under the showing flag, so it cannot release a hold.
bool MyrCharSkillDialog::onSetActive() {
    showing = true;
    stateList.refreshCaptions();
    attributeList.refreshCaptions();
    stackCheckLists();
    resistanceFormulaPane.fillLists();
    showing = false;
    return true;
}

void MyrCharSkillDialog::showData(SkillModel& record) {
    showing = true;
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getLocalizedName());
    name2Field.setText(toMultiByte(record.getOtherLanguageName()));
    descriptionWindow.setText(toMultiByte(record.getDescription()));
    description2Window.setText(toMultiByte(record.getDescription2()));
    // Row 0 counts as not selected, which disables nearly all controls and makes a store write 0
    // as the ability change. The form has to read the record before showForm copies its values
    // out.
    form.show(record, context(), getCurrentIndex() > 0);
    showForm();
    // showForm does not handle the dice, so they are set here straight from the record; readForm
    // does fetch them back into the form.
    effectDiceWindow.setDice(record.getEffectValueDice());
    descriptionWindow.updateCaption();
    description2Window.updateCaption();
    showing = false;
}

void MyrCharSkillDialog::storeData(SkillModel& record) {
    const std::u16string name = getName();
    const std::u16string name2 = name2Field.getWideText();
    const std::u16string description = toWide(descriptionWindow.getName());
    const std::u16string description2 = toWide(description2Window.getName());
    // The main name field shows the name in the current language. With the second language active
    // its text therefore belongs in name2 and the other field's text in name; the descriptions are
    // swapped the same way. Storing without the swap would exchange the two languages.
    if (LanguageSetting::getInstance().isSecondLanguage()) {
        record.setName2(name);
        record.setName(name2);
        record.setDescription2(description);
        record.setDescription(description2);
    } else {
        record.setName(name);
        record.setName2(name2);
        record.setDescription(description);
        record.setDescription2(description2);
    }
    // readForm also picks up the -1 or clamped number shown for a held field. That does no harm to
    // the record, because form.store checks the holds before writing.
    readForm();
    form.store(record);
}

// Must run with showing set. Setting an edit field's text sends EN_CHANGE, which onCommand would
// otherwise take for an edit: a held rank of 12, shown as 7, would be released and stored as 7. A
// position of -1 leaves a choice without a selection.
void MyrCharSkillDialog::showForm() {
    typeChoice.setSelectedIndex(form.type);
    specialTypeChoice.setSelectedIndex(form.specialType);
    targetChoice.setSelectedIndex(form.target);
    usablePlaceChoice.setSelectedIndex(form.usablePlace);
    abilityChangeChoice.setSelectedIndex(form.abilityChange);
    mpCostField.setValue(form.mpCost);
    rankField.setValue(form.rank);
    successRateField.setValue(form.successRate);
    lightSourcePane.getHalfDoorField().setValue(form.halfDoor);
    lightSourcePane.getSecretDoorField().setValue(form.secretDoor);
    lightSourcePane.getDarknessField().setValue(form.darkness);
    stateList.setCheckedMask(form.stateMask);
    attributeList.setCheckedMask(form.attributeMask);
    resistanceFormulaPane.setFormulaId(0, form.resistanceFormula);
    showControlStates();
}

// Disabled and hidden controls are read too. What may reach the record is decided later, in
// SkillForm::store.
void MyrCharSkillDialog::readForm() {
    form.type = typeChoice.getSelectedIndex();
    form.specialType = specialTypeChoice.getSelectedIndex();
    form.target = targetChoice.getSelectedIndex();
    form.usablePlace = usablePlaceChoice.getSelectedIndex();
    form.abilityChange = abilityChangeChoice.getSelectedIndex();
    form.mpCost = mpCostField.getIntValue();
    form.rank = rankField.getIntValue();
    form.successRate = successRateField.getIntValue();
    form.halfDoor = lightSourcePane.getHalfDoorField().getIntValue();
    form.secretDoor = lightSourcePane.getSecretDoorField().getIntValue();
    form.darkness = lightSourcePane.getDarknessField().getIntValue();
    form.stateMask = stateList.getCheckedMask();
    form.attributeMask = attributeList.getCheckedMask();
    form.dice = effectDiceWindow.getDice();
    form.resistanceFormula = resistanceFormulaPane.getFormulaId(0);
}

// The two panes are shown or hidden, not enabled or disabled. The form never asks for both at
// once: the light-source pane appears only for that special type, which has no resistance formula,
// and on row 0 both are hidden.
void MyrCharSkillDialog::showControlStates() {
    const SkillForm::States& s = form.states;
    typeChoice.setEnabled(s.type);
    specialTypeChoice.setEnabled(s.specialType);
    mpCostField.setEnabled(s.mpCost);
    rankField.setEnabled(s.rank);
    successRateField.setEnabled(s.successRate);
    targetChoice.setEnabled(s.target);
    usablePlaceChoice.setEnabled(s.usablePlace);
    abilityChangeChoice.setEnabled(s.abilityChange);
    effectDiceWindow.setEnabled(s.dice);
    stateList.setEnabled(s.stateList);
    attributeList.setEnabled(s.attributeList);
    resistanceFormulaPane.setVisible(s.resistanceShown);
    lightSourcePane.setVisible(s.lightSourceShown);
}

void MyrCharSkillDialog::onCommand(HWND control, int id, int code) {
    // A command without a control handle, such as one from a menu, has no field to release and
    // goes straight to the base class.
    if (!showing && control) {
        const struct {
            BaseWindow* window;
            SkillForm::Field field;
            bool choice;
        } sources[] = {{&typeChoice, SkillForm::Type, true},
                       {&specialTypeChoice, SkillForm::SpecialType, true},
                       {&targetChoice, SkillForm::Target, true},
                       {&usablePlaceChoice, SkillForm::UsablePlace, true},
                       {&abilityChangeChoice, SkillForm::AbilityChange, true},
                       {&mpCostField, SkillForm::MpCost, false},
                       {&rankField, SkillForm::Rank, false},
                       {&successRateField, SkillForm::SuccessRate, false},
                       {&lightSourcePane.getHalfDoorField(), SkillForm::HalfDoor, false},
                       {&lightSourcePane.getSecretDoorField(), SkillForm::SecretDoor, false},
                       {&lightSourcePane.getDarknessField(), SkillForm::Darkness, false}};
        for (const auto& source : sources) {
            if (source.window->getHWND() != control) continue;
            // Lists and number fields announce a change with different codes, and the choice flag
            // says which to expect. Any other code, such as a focus change, leaves the hold in
            // place, so merely visiting a field does not alter the stored value.
            if (source.choice ? isChoiceCommand(code) : code == EN_CHANGE) form.release(source.field);
        }
        // Only the special type is copied into the form here, as it is all that applyControlState
        // needs besides selected; the other controls are read at store time. The return means the
        // base class does not see this notification.
        if ((control == typeChoice.getHWND() || control == specialTypeChoice.getHWND()) && code == CBN_SELCHANGE) {
            form.specialType = specialTypeChoice.getSelectedIndex();
            form.applyControlState();
            showControlStates();
            return;
        }
    }
    DatabaseSheetPage::onCommand(control, id, code);
}

bool MyrCharSkillDialog::matchesFilter(FilterPane& pane, SkillModel& record) {
    // The cast gives null for any other kind of filter pane, and then no record matches.
    auto* choices = dynamic_cast<ChoiceFilterPane*>(&pane);
    return choices && matchesSkillFilter(choices->getChosenEntries(), record);
}

void MyrCharSkillDialog::stackCheckLists() {
    // Both windows must exist, since sizes and positions are read from them and onSize also calls
    // this function.
    if (!stateList.getHWND() || !attributeList.getHWND()) return;
    // Each list shows every row of its boxes; the attributes follow the states.
    for (CheckBoxListView* list : {&stateList, &attributeList}) {
        // The height grows with the rows but never falls below kSkillCheckListHeight. With the
        // state list at y 4, a preferred height of 90 gives 130 and puts the attributes at 142,
        // while 200 puts them at 212.
        list->setSize(list->getWidth(), std::max(kSkillCheckListHeight, list->getPreferredHeight()));
    }
    attributeList.setLocation(attributeList.getX(), stateList.getY() + stateList.getHeight() + 8);
}

LRESULT MyrCharSkillDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    // The description boxes keep Tab, Enter and Esc.
    if (isPageDialogKey(lParam) && (descriptionWindow.isTextFocused() || description2Window.isTextFocused())) return 1;
    return DatabaseSheetPage::onNotify(wParam, lParam);
}

// The steps build on each other: the lists move to the right edge first, stackCheckLists then
// keeps that x for the attributes, and the middle column is measured against the state list's new
// x.
void MyrCharSkillDialog::onSize(WPARAM wParam, LPARAM lParam) {
    DatabaseSheetPage::onSize(wParam, lParam);
    const int width = loWord(static_cast<uintptr_t>(lParam));
    for (CheckBoxListView* list : {&stateList, &attributeList}) {
        if (list->getHWND()) list->setLocation(width - list->getWidth(), list->getY());
    }
    stackCheckLists();
    // The success rate and the resistance formula end before the right-aligned lists.
    if (!stateList.getHWND() || !successRateField.getHWND()) return;
    // The width is what remains before the lists, less a gap of 4. With the field at x 374, a
    // state list at 500 leaves 122 and one at 600 gives the full 150. In a very narrow window the
    // result would be negative, so it is clamped to 0.
    const int fieldWidth = std::clamp(stateList.getX() - 4 - successRateField.getX(), 0, kSideWidth);
    successRateField.setSize(fieldWidth, successRateField.getHeight());
    // The pane lays its rows out (the choice and its "..." button) on setBounds.
    resistanceFormulaPane.setBounds(resistanceFormulaPane.getX(), resistanceFormulaPane.getY(), fieldWidth,
                                    resistanceFormulaPane.getHeight());
}

}  // namespace editor
