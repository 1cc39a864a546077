/*
 * Builds the tab's controls and carries a class record to them and back. showData passes the
 * record to the form, and showForm copies the form into the controls; storeData runs the other way
 * through readForm. The learning table takes its entries from the record directly. While the page
 * fills controls, the showing flag is set, so that only the author's own changes release a held
 * value in the form.
 */
#include "editor/database/class_page.h"

#include <cstdio>

#include "database/editor_lists.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

// Both formula rows get the same declarations, two Battler variables named a and b.
constexpr const char* kFormulaDeclarations = "var a: Battler;\nvar b: Battler;";

// Compares ids over the whole list, as an id is not a list position. The form uses the answer to
// tell a formula that can be shown from one it must hold.
bool hasFormula(int id) {
    const FormulaDatabase& formulas = FormulaDatabase::getInstance();
    for (int i = 0; i < formulas.size(); ++i) {
        if (formulas.get(i)->getId() == id) return true;
    }
    return false;
}

// Both tables get three rows, matching the three bits of ClassForm::kTableBoxes (0x7); a change in
// the number of rows needs a change there too.
void createCheckTable(Table& table, HWND parent, const std::string& title, const std::vector<std::string>& rows, int x) {
    table.create(parent);
    table.setBounds(x, 314, 120, 84);
    table.setExtendedStyle(table.getExtendedStyle() | static_cast<int>(LVS_EX_CHECKBOXES));
    table.addColumn(title, 120);
    for (size_t i = 0; i < rows.size(); ++i) table.insertItem(rows[i], static_cast<int>(i));
}

}  // namespace

MyrCharClassDialog::MyrCharClassDialog() = default;
MyrCharClassDialog::~MyrCharClassDialog() = default;

bool MyrCharClassDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    createNameField(138, 4, 120, 20, true);
    nameField.setMaxLength(kNameBytes);
    name2Field.createPane(m_hWnd, 138, 43, 120, 20);
    name2Field.setMaxLength(kNameBytes);
    createStaticText(m_hWnd, StringTable::getNarrow("Short Name"), 138, 68, 64, 20);
    shortNameField.createPane(m_hWnd, 202, 68, 56, 20);
    shortNameField.setMaxLength(kShortNameBytes);
    struct NumberSpec {
        UpDownTextField* field;
        const char* key;
        int y;
    };
    const NumberSpec numbers[] = {{&hpDiceField, "HP Dice", 90},
                                  {&mpDiceField, "MP Dice", 112},
                                  {&thiefLevelField, "Thief Level", 112},
                                  {&detectionLevelField, "Detection Level", 134}};
    for (const NumberSpec& spec : numbers) {
        // Up to the experience group, so that "Detection Level" stands whole beside its number.
        spec.field->createPane(m_hWnd, 138, spec.y, 127, 20);
        spec.field->localize(spec.key);
        spec.field->setRange(0, ClassForm::kLevelFieldMax);
    }
    // MP Dice stands at the same place as Thief Level (y 112), so it is hidden. showForm and
    // readForm still pass its number through, which carries the record's value from showing to
    // storing.
    mpDiceField.setVisible(false);
    requiredParameterView.setRange(0, 99);
    requiredParameterView.build(m_hWnd, StringTable::getNarrow("Required Parameters"), 138, 154, 120, 76);
    createCheckTable(specialSkillTable, m_hWnd, StringTable::getNarrow("Special Skills"),
                     {StringTable::getNarrow("Identify"), StringTable::getNarrow("Critical"), StringTable::getNarrow("Dispell")},
                     138);
    expGroup.create(m_hWnd, StringTable::getNarrow("Required EXP"), 266, 4, 120, 300);
    for (int k = 0; k < ClassForm::kExpFields; ++k) {
        UpDownTextField& field = expFields[size_t(k)];
        // The last field (k = 12) starts at 18 + 22 * 12 = 282 and ends at 302, just inside the
        // group, which ends at 304.
        field.createPane(m_hWnd, 270, 18 + 22 * k, 112, 20);
        char caption[16];
        std::snprintf(caption, sizeof caption, "%dLV:", k + 1);
        field.setText(caption);  // a level number in every language, no text key
        field.setRange(0, ClassForm::kExpMax);
    }
    createCheckTable(alignmentTable, m_hWnd, StringTable::getNarrow("Target Alignment"),
                     {StringTable::getTextById(31), StringTable::getTextById(32), StringTable::getTextById(33)}, 266);
    // The order of the two addRow calls fixes the row numbers: 0 is the AC formula and 1 the
    // attack count formula in the pick listener, showForm and readForm.
    formulaPane.addRow(StringTable::getNarrow("Classes: AC formula"), StringTable::getNarrow("FormulaDatabase: Example"),
                       kFormulaDeclarations);
    formulaPane.addRow(StringTable::getNarrow("Classes: ATC formula"), StringTable::getNarrow("FormulaDatabase: Example"),
                       kFormulaDeclarations);
    formulaPane.setCaptionWidth(32);
    formulaPane.create(m_hWnd);
    formulaPane.setBounds(394, 4, 270, formulaPane.getPreferredHeight());
    formulaPane.setPickListener([this](int row) {
        // A pick by the author ends the hold on a formula id that no longer exists; from then on
        // the picked one is stored.
        if (!showing) form.release(row == 0 ? ClassForm::AcFormula : ClassForm::AttackCountFormula);
    });
    learningSkillTable.create(m_hWnd);
    learningSkillTable.setBounds(394, 4 + formulaPane.getPreferredHeight() + 4, 270, 350);
    initRows();
    return true;
}

// Skills and formulas may have changed since the tab was last shown, so their lists are filled
// again. The form is not shown anew, and its held values stay held. Without a current record only
// the rows already in the table are refreshed.
bool MyrCharClassDialog::onSetActive() {
    showing = true;
    learningSkillTable.refreshSkills();
    if (MyrCharClassData* record = dataAt(getCurrentIndex())) learningSkillTable.showEntries(*record);
    formulaPane.fillLists();
    showing = false;
    return true;
}

void MyrCharClassDialog::showData(MyrCharClassData& record) {
    showing = true;
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getLocalizedName());
    name2Field.setText(toMultiByte(record.getOtherLanguageName()));
    shortNameField.setText(toMultiByte(record.getShortName()));
    ClassFormContext context;
    context.hasFormula = hasFormula;
    // The form must take the record before showForm runs, since showForm reads nothing but the
    // form.
    form.show(record, context);
    showForm();
    learningSkillTable.showEntries(record);
    showing = false;
}

void MyrCharClassDialog::storeData(MyrCharClassData& record) {
    const std::u16string name = getName();
    const std::u16string name2 = name2Field.getWideText();
    // The main name field shows the name in the current language. With the second language on,
    // that is the record's second name, so the two texts swap places here.
    if (LanguageSetting::getInstance().isSecondLanguage()) {
        record.setName2(name);
        record.setName(name2);
    } else {
        record.setName(name);
        record.setName2(name2);
    }
    record.setShortName(shortNameField.getWideText());
    // Brings the form up to date with the controls; without it form.store would write the numbers
    // from the last time the form was filled.
    readForm();
    form.store(record);
    learningSkillTable.storeEntries(record);
}

// Runs with showing set: a change notice from one of these setValue calls would otherwise count as
// an edit and release a held value.
void MyrCharClassDialog::showForm() {
    hpDiceField.setValue(form.hpDice);
    mpDiceField.setValue(form.mpDice);
    thiefLevelField.setValue(form.thiefLevel);
    detectionLevelField.setValue(form.detectionLevel);
    specialSkillTable.setCheckedMask(form.specialSkills);
    alignmentTable.setCheckedMask(form.alignments);
    formulaPane.setFormulaId(0, form.acFormula);
    formulaPane.setFormulaId(1, form.attackCountFormula);
    // kCount must not exceed the six entries of baseAbility, here and in readForm.
    for (int i = 0; i < AbilityListView::kCount; ++i) requiredParameterView.setValue(i, form.baseAbility[size_t(i)]);
    for (int k = 0; k < ClassForm::kExpFields; ++k) expFields[size_t(k)].setValue(form.exp[size_t(k)]);
}

void MyrCharClassDialog::readForm() {
    form.hpDice = hpDiceField.getIntValue();
    form.mpDice = mpDiceField.getIntValue();
    form.thiefLevel = thiefLevelField.getIntValue();
    form.detectionLevel = detectionLevelField.getIntValue();
    form.specialSkills = specialSkillTable.getCheckedMask();
    form.alignments = alignmentTable.getCheckedMask();
    form.acFormula = formulaPane.getFormulaId(0);
    form.attackCountFormula = formulaPane.getFormulaId(1);
    for (int i = 0; i < AbilityListView::kCount; ++i) {
        // The view's range is 0 to 99, which fits into int8_t.
        form.baseAbility[size_t(i)] = static_cast<int8_t>(requiredParameterView.getValue(i));
    }
    // The fields hold steps, not totals: 0, 1000 and 1500 in the first three stand for the stored
    // entries 0, 1000 and 2500.
    for (int k = 0; k < ClassForm::kExpFields; ++k) form.exp[size_t(k)] = expFields[size_t(k)].getIntValue();
}

void MyrCharClassDialog::onCommand(HWND control, int id, int code) {
    if (!control || (id == 0 && code == 0)) return;
    if (!showing && code == EN_CHANGE) {
        const struct {
            UpDownTextField* field;
            ClassForm::Field name;
        } sources[] = {{&hpDiceField, ClassForm::HpDice},
                       {&mpDiceField, ClassForm::MpDice},
                       {&thiefLevelField, ClassForm::ThiefLevel},
                       {&detectionLevelField, ClassForm::DetectionLevel}};
        for (const auto& source : sources) {
            if (source.field->getHWND() == control) form.release(source.name);
        }
        // The experience table has a single hold, so editing one of the 13 fields releases the
        // whole table.
        for (UpDownTextField& field : expFields) {
            if (field.getHWND() == control) form.release(ClassForm::Experience);
        }
    }
    // The base gets the notice after the release, and also while showing is set.
    DatabaseSheetPage::onCommand(control, id, code);
}

}  // namespace editor
