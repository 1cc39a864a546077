/*
 * Lays out the controls of the race tab and moves a race's values between its record and those
 * controls. Values reach the controls through the form's show and return through its store, so the
 * form can keep a number that a field cannot display. Typing into an efficiency or resistivity
 * field releases that number, after which the field's content counts. The showing flag separates
 * such typing from the page's own filling of the fields. Captions are refreshed on each activation
 * because they come from the attribute and state lists.
 */
#include "editor/database/race_page.h"

#include <algorithm>

#include "database/attribute_database.h"
#include "database/state_database.h"
#include "editor/database/language_names.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/messages.h"

namespace editor {

MyrCharRaceDialog::MyrCharRaceDialog() = default;
MyrCharRaceDialog::~MyrCharRaceDialog() = default;

// The controls are created before onSetActive writes captions into them, and the rows are
// initialized last, when there are fields to show a record in.
bool MyrCharRaceDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    const int y = createNameField(138, 4, 110, 20, true);
    name2Field.createPane(m_hWnd, 138, y + 3, 110, 20);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Short Name"), 138, 68, 110, 20);
    shortNameField.createPane(m_hWnd, 138, 90, 110, 20);
    shortNameField.setMaxLength(6);
    initialAttributeView.setRange(0, 99);
    initialAttributeView.build(m_hWnd, StringTable::getNarrow("Initial Attributes"), 138, 112, 110, 76);
    const int flagsY = 112 + 76 + 4;
    toolkit::createSeparatorLabel(m_hWnd, StringTable::getNarrow("Flags"), 138, flagsY, 110, 20);
    undeadCheck.create(m_hWnd, "Undead", 138, flagsY + 20, 110, 20);
    undeadCheck.localize("Undead Race");
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Attributes Efficiency"), 260, 4, 130, 20);
    // Rows are 22 apart and 20 high: field 0 sits at y 26, field 1 at 48, field 2 at 70. The
    // resistivity column uses the same formula, so equal indices line up.
    for (int i = 0; i < kFields; ++i) {
        toolkit::UpDownTextField& field = attributeEfficiencyFields[size_t(i)];
        field.createPane(m_hWnd, 260, 26 + 22 * i, 110, 20);
        field.setRange(RaceForm::kEfficiencyMin, RaceForm::kEfficiencyMax);
    }
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("State Resistivity"), 394, 4, 130, 20);
    for (int i = 0; i < kFields; ++i) stateResistivityFields[size_t(i)].createPane(m_hWnd, 394, 26 + 22 * i, 110, 20);
    onSetActive();
    initRows();
    return true;
}

bool MyrCharRaceDialog::onSetActive() {
    // Clamped to the number of fields, so a longer list cannot index past the arrays. With a
    // shorter list, the fields past its end get no caption here.
    const int attributes = std::min(MyrAttributeList::getInstance().size(), kFields);
    for (int i = 0; i < attributes; ++i) {
        const MyrAttributeData* attribute = MyrAttributeList::getInstance().get(i);
        attributeEfficiencyFields[size_t(i)].setText(toMultiByte(attribute->getLocalizedName()));
    }
    const int states = std::min(StateDatabase::getInstance().size(), kFields);
    for (int i = 0; i < states; ++i) {
        const StateModel* state = StateDatabase::getInstance().get(i);
        stateResistivityFields[size_t(i)].setText(toMultiByte(state->getLocalizedName()));
    }
    // Shows the record again when the selected row is also the current one. The null test comes
    // first, since two missing records would compare equal.
    if (MyrCharRaceData* record = dataAt(getSelectedIndex()); record && record == dataAt(currentIndex)) showData(*record);
    return true;
}

void MyrCharRaceDialog::showData(MyrCharRaceData& record) {
    // Filling a field can raise EN_CHANGE just as typing does. Without the flag, onCommand would
    // release the numbers that form.show has just held.
    showing = true;
    const RaceValues values = form.show(record);
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    const auto [name, otherName] = languageNames(record);
    setName(name);
    name2Field.setText(toMultiByte(otherName));
    shortNameField.setText(toMultiByte(values.shortName));
    undeadCheck.setStateAndRepaint(values.undead);
    for (int i = 0; i < AbilityListView::kCount; ++i) initialAttributeView.setValue(i, values.abilities[size_t(i)]);
    for (int i = 0; i < kFields; ++i) {
        attributeEfficiencyFields[size_t(i)].setValue(values.efficiency[size_t(i)]);
        stateResistivityFields[size_t(i)].setValue(values.resistivity[size_t(i)]);
    }
    showing = false;
}

// Reads all the controls, including fields without an attribute or state behind them. The list
// sizes passed to form.store keep those surplus values out of the record.
void MyrCharRaceDialog::storeData(MyrCharRaceData& record) {
    storeLanguageNames(record, getName(), name2Field.getWideText());
    RaceValues values;
    values.shortName = shortNameField.getWideText();
    values.undead = undeadCheck.isOn();
    for (int i = 0; i < AbilityListView::kCount; ++i) values.abilities[size_t(i)] = initialAttributeView.getValue(i);
    for (int i = 0; i < kFields; ++i) {
        values.efficiency[size_t(i)] = attributeEfficiencyFields[size_t(i)].getIntValue();
        values.resistivity[size_t(i)] = stateResistivityFields[size_t(i)].getIntValue();
    }
    form.store(values, record, MyrAttributeList::getInstance().size(), StateDatabase::getInstance().size());
}

// An efficiency field releases its own index and a resistivity field its index after the base, so
// resistivity 3 releases kFields + 3. The base class gets the command in either case.
void MyrCharRaceDialog::onCommand(toolkit::HWND control, int id, int code) {
    if (!showing && control && code == toolkit::EN_CHANGE) {
        for (int i = 0; i < kFields; ++i) {
            if (control == attributeEfficiencyFields[size_t(i)].getHWND()) form.release(i);
            if (control == stateResistivityFields[size_t(i)].getHWND()) form.release(RaceForm::kResistivityBase + i);
        }
    }
    DatabaseSheetPage::onCommand(control, id, code);
}

}  // namespace editor
