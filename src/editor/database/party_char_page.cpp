/*
 * Moves a party character between its record and the page's controls, and writes it back only if
 * something changed. onInitDialog builds the controls once; onSetActive rereads the project's
 * races, classes, skills and spell types, then shows the current record again. showData fills the
 * controls and keeps a snapshot of what they hold, which storeData compares with a second reading
 * by the same readControls. The flag showing is set while code fills the controls, so the
 * notifications this raises are not taken for edits. Records added by the count button are tracked
 * by address and stored even when unchanged.
 */
#include "editor/database/party_char_page.h"

#include <algorithm>
#include <set>

#include "database/class_database.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "editor/database/database_adapters.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

MyrPartyCharDialog::MyrPartyCharDialog() = default;
MyrPartyCharDialog::~MyrPartyCharDialog() = default;

// A project with no spell types or one still gets 2 rows, and one with six gets 4, the number of
// rows that have controls.
int MyrPartyCharDialog::spellRowCount() { return std::clamp(SpellTypeDatabase::getInstance().size(), 2, kSpellTypes); }

// Because at least two rows are shown, a row can lack a spell type: with one type defined, row 1
// takes the default "Priest" through the string table. The range test keeps other numbers from
// indexing past the four defaults.
std::string MyrPartyCharDialog::spellRowCaption(int type) {
    static constexpr const char* kDefaults[kSpellTypes] = {"Mage", "Priest", "Spell3", "Spell4"};
    std::string name;
    if (const auto* spellType = SpellTypeDatabase::getInstance().get(type)) {
        name = toMultiByte(spellType->getLocalizedName());
    } else {
        name = type >= 0 && type < kSpellTypes ? StringTable::getNarrow(kDefaults[type]) : "?";
    }
    return name + "MP";
}

bool MyrPartyCharDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    createMaximumButton();
    const int nameBottom = createNameField(138, 4, 144, 20, false);
    name2Field.createPane(m_hWnd, 138, nameBottom + 3, 144, 20);
    // The second name field ends at nameBottom + 23, so the first choice row starts 3 pixels below
    // it.
    int y = nameBottom + 26;
    toolkit::ComboBox* choices[] = {&alignmentChoice, &raceChoice, &classChoice};
    static constexpr const char* kChoiceKeys[] = {"Alignment", "Race", "Class"};
    for (int i = 0; i < 3; ++i, y += 22) {
        toolkit::createStaticText(m_hWnd, StringTable::getNarrow(kChoiceKeys[i]), 138, y, 64, 20);
        choices[i]->createPane(m_hWnd, 202, y, 80, 200);
    }
    const struct {
        toolkit::UpDownTextField* field;
        const char* key;
        int minimum, maximum;
    } numbers[] = {{&levelField, "Level", 1, CharacterForm::kMaxLevel},
                   {&ageField, "Age", 1, CharacterForm::kMaxAge},
                   {&maxHpField, "MaxHP", 1, CharacterForm::kMaxHp},
                   {&expField, "Exp", 0, CharacterForm::kMaxMoney},
                   {&goldField, "Gold", 0, CharacterForm::kMaxMoney}};
    for (const auto& number : numbers) {
        toolkit::createStaticText(m_hWnd, StringTable::getNarrow(number.key), 138, y, 64, 20);
        number.field->createPane(m_hWnd, 202, y, 80, 20);
        number.field->setRange(number.minimum, number.maximum);
        y += 22;
    }
    // Three choice rows and five number rows of 22 pixels have moved y from nameBottom + 26 to
    // nameBottom + 202, so the ability grid starts at nameBottom + 210.
    const int abilityTop = y + 8;
    abilityList.setRange(3, 99);
    abilityList.build(m_hWnd, StringTable::getNarrow("Ability"), 138, abilityTop, 144, 88);
    for (int i = 0; i < AbilityListView::kCount; ++i) {
        if (toolkit::UpDownTextField* field = abilityList.getField(i)) field->addEventListener(&abilityEdits);
    }
    // All four rows are created whatever the project defines, because the number of spell types
    // can differ at the next onSetActive, which then only has to show or hide them. Row 2 lies at
    // abilityTop + 164.
    for (int type = 0; type < kSpellTypes; ++type) {
        const int rowY = abilityTop + 120 + 22 * type;
        spellCaptions[size_t(type)] = toolkit::createStaticText(m_hWnd, spellRowCaption(type), 138, rowY, 64, 20);
        // Named after the project's spell kind.
        toolkit::markDataCaption(spellCaptions[size_t(type)]);
        for (int level = 0; level < kSpellLevels; ++level) {
            toolkit::UpDownTextField& field = spellFields[size_t(type)][size_t(level)];
            field.createPane(m_hWnd, 202 + 32 * level, rowY, 32, 20);
            field.setRange(0, CharacterForm::kMaxSpellPoints);
        }
    }
    itemTable.create(m_hWnd);
    itemTable.setBounds(290, 4, 160, 168);
    skillTable.create(m_hWnd);
    skillTable.setBounds(290, 180, 160, 180);
    skillTable.addColumn(StringTable::getNarrow("Skills"), 160 - 18);
    skillTable.enableCheckBoxes(0);
    if (skillTable.getModel()) skillTable.getModel()->addTableModelListener(this);
    stateList.create(m_hWnd);
    stateList.setAdapter(new StateDatabaseAdapter());
    stateList.localize("State");
    stateList.setBounds(458, 4, 120, 200);
    // Choices, skill rows and captions must be in place before initRows: showData selects races
    // and classes by their index in the choices and ticks only skill rows that exist.
    onSetActive();
    initRows();
    return true;
}

// Selections are kept by index, and no selection (-1) becomes entry 0. An index may mean another
// race or class once the project's lists have changed; showing the record again selects by id. The
// caller sets showing around this, since refilling would otherwise count as an edit.
void MyrPartyCharDialog::refillChoices() {
    const int alignment = alignmentChoice.getSelectedIndex();
    const int race = raceChoice.getSelectedIndex();
    const int characterClass = classChoice.getSelectedIndex();
    alignmentChoice.removeAllItems();
    for (unsigned id = 31; id <= 33; ++id) alignmentChoice.addItem(StringTable::getTextById(id));
    raceChoice.removeAllItems();
    for (int i = 0; i < MyrCharRace::getInstance().size(); ++i) {
        raceChoice.addItem(toMultiByte(MyrCharRace::getInstance().get(i)->getLocalizedName()));
    }
    classChoice.removeAllItems();
    for (int i = 0; i < MyrCharClassList::getInstance().size(); ++i) {
        classChoice.addItem(toMultiByte(MyrCharClassList::getInstance().get(i)->getLocalizedName()));
    }
    alignmentChoice.setSelectedIndex(std::max(alignment, 0));
    raceChoice.setSelectedIndex(std::max(race, 0));
    classChoice.setSelectedIndex(std::max(characterClass, 0));
}

bool MyrPartyCharDialog::onSetActive() {
    showing = true;
    stateList.refreshCaptions();
    refillChoices();
    itemTable.refreshItemChoices();
    itemTable.setRowLimit(CarriedItemRows::rowLimit(getItemSlotCount()));
    const SkillDatabase& skills = SkillDatabase::getInstance();
    // Rows are rebuilt only when the number of skills differs, which also drops their ticks until
    // showData sets them again. The names are written every time, so a renamed skill is picked up
    // without a rebuild.
    if (skillTable.getRowCount() != skills.size()) {
        skillTable.removeAllItems();
        for (int i = 0; i < skills.size(); ++i) skillTable.insertRow(u"", -1);
    }
    for (int i = 0; i < skills.size(); ++i) skillTable.setValueAt(skills.get(i)->getLocalizedName(), i, 0);
    const int rows = spellRowCount();
    for (int type = 0; type < kSpellTypes; ++type) {
        toolkit::setWindowText(spellCaptions[size_t(type)], spellRowCaption(type));
        toolkit::showWindow(spellCaptions[size_t(type)], type < rows);
        for (int level = 0; level < kSpellLevels; ++level) {
            // With two spell types, rows 2 and 3 are hidden. The first and last level are hidden
            // in every row, yet showData still fills these fields and readControls still reads
            // them, so their numbers travel with the rest.
            spellFields[size_t(type)][size_t(level)].setVisible(type < rows && level > 0 && level < kSpellLevels - 1);
        }
    }
    showing = false;
    // The selected row and currentIndex must give the same record, otherwise the controls would be
    // filled from a record that is not the page's current one. showing is cleared before this
    // because showData sets and clears it itself.
    if (MyrCharacter* record = dataAt(getSelectedIndex()); record && record == dataAt(currentIndex)) showData(*record);
    return true;
}

// One bit for each state that has a box, telling the form which bits the list can decide: 5 states
// give 0x1F, none give 0. 32 is handled apart because shifting a 32-bit value by 32 is undefined.
uint32_t MyrPartyCharDialog::stateBoxMask() const {
    const int boxes = std::min(StateDatabase::getInstance().size(), 32);
    return boxes >= 32 ? 0xFFFFFFFFu : (1u << boxes) - 1;
}

// A race or class id the project no longer has gives index -1; the form is told so, and the choice
// is given -1 instead of some other entry. form.show has to run first, since the numbers put in
// the controls are its result and not the record's own.
void MyrPartyCharDialog::showData(MyrCharacter& record) {
    showing = true;
    const int raceIndex = MyrCharRace::getInstance().indexOf(record.getRaceId());
    const int classIndex = MyrCharClassList::getInstance().indexOf(record.getClassId());
    const CharacterValues values = form.show(record, raceIndex >= 0, classIndex >= 0);
    setName(record.getName());
    name2Field.setText(toMultiByte(record.getName2()));
    alignmentChoice.setSelectedIndex(values.alignment);
    classChoice.setSelectedIndex(classIndex);
    raceChoice.setSelectedIndex(raceIndex);
    maxHpField.setValue(values.maxHp);
    for (int type = 0; type < kSpellTypes; ++type) {
        for (int level = 0; level < kSpellLevels; ++level) {
            spellFields[size_t(type)][size_t(level)].setValue(values.spellPoints[size_t(type)][size_t(level)]);
        }
    }
    ageField.setValue(values.age);
    expField.setValue(values.exp);
    goldField.setValue(values.gold);
    levelField.setValue(values.level);
    stateList.setCheckedMask(values.states);
    for (int i = 0; i < AbilityListView::kCount; ++i) abilityList.setValue(i, values.abilities[size_t(i)]);
    itemTable.showItems(CarriedItemRows::read(record));
    const SkillDatabase& skills = SkillDatabase::getInstance();
    for (int i = 0; i < skillTable.getRowCount(); ++i) {
        const SkillModel* skill = skills.get(i);
        setCellChecked(skillTable, i, 0, skill && record.isSkillLearned(skill->getId()));
    }
    // Read back from the controls instead of copied from values: if a control clips a number to
    // its range, both sides of the later comparison hold the clipped one, and no edit is seen.
    shownAtStart = readControls();
    showing = false;
}

// Serves both the snapshot and the store, so a control added to the page has to be read here or
// its edits go unnoticed. A choice with no matching race or class yields id -1.
MyrPartyCharDialog::Shown MyrPartyCharDialog::readControls() {
    Shown shown;
    shown.name = getName();
    shown.name2 = name2Field.getWideText();
    CharacterValues& values = shown.values;
    values.alignment = alignmentChoice.getSelectedIndex();
    const MyrCharRaceData* race = MyrCharRace::getInstance().get(raceChoice.getSelectedIndex());
    values.raceId = race ? race->getId() : -1;
    const MyrCharClassData* characterClass = MyrCharClassList::getInstance().get(classChoice.getSelectedIndex());
    values.classId = characterClass ? characterClass->getId() : -1;
    values.level = levelField.getIntValue();
    values.age = ageField.getIntValue();
    values.maxHp = maxHpField.getIntValue();
    values.exp = expField.getIntValue();
    values.gold = goldField.getIntValue();
    for (int i = 0; i < AbilityListView::kCount; ++i) values.abilities[size_t(i)] = abilityList.getValue(i);
    for (int type = 0; type < kSpellTypes; ++type) {
        for (int level = 0; level < kSpellLevels; ++level) {
            values.spellPoints[size_t(type)][size_t(level)] = spellFields[size_t(type)][size_t(level)].getIntValue();
        }
    }
    values.states = stateList.getCheckedMask();
    shown.items = itemTable.readItems();
    for (int i = 0; i < skillTable.getRowCount(); ++i) shown.skills.push_back(isCellChecked(skillTable, i, 0));
    return shown;
}

void MyrPartyCharDialog::storeData(MyrCharacter& record) {
    const Shown shown = readControls();
    // Erased before the comparison, so a new record is forced through one store only; after that
    // it is treated like the others.
    const bool madeByCount = madeHere.erase(&record) != 0;
    if (shown == shownAtStart && !madeByCount) return;
    record.setName(shown.name);
    record.setName2(shown.name2);
    form.store(shown.values, stateBoxMask(), record);
    CarriedItemRows::store(shown.items, record);
    // One row per skill; a row whose id lies outside the learned bits or repeats an earlier
    // row's id decides nothing.
    std::set<int> seen;
    const SkillDatabase& skills = SkillDatabase::getInstance();
    for (size_t i = 0; i < shown.skills.size(); ++i) {
        const SkillModel* skill = skills.get(static_cast<int>(i));
        // The insert stands last, so only ids that passed the range test enter the set. Of two
        // rows with id 7, the first writes its tick and the second is skipped.
        if (!skill || skill->getId() < 0 || skill->getId() > kMaxSkillId || !seen.insert(skill->getId()).second) continue;
        record.setSkillLearned(skill->getId(), shown.skills[i]);
    }
    CharacterForm::finish(record);
    // Makes the stored state the new reference, so storing again without an edit returns early.
    shownAtStart = shown;
}

void MyrPartyCharDialog::setDataCount(int count) {
    const MyrCharacterList& list = MyrCharacterList::getInstance();
    // Taken before the base class changes the list: going from 3 to 5 records marks indexes 3 and
    // 4 as new.
    const int before = list.size();
    DatabaseSheetPage::setDataCount(count);
    // The records the count kept or added; a removed one's address is not in the list.
    std::set<const MyrCharacter*> made;
    for (int i = 0; i < list.size(); ++i) {
        const MyrCharacter* record = list.get(i);
        if (i >= before || madeHere.count(record)) made.insert(record);
    }
    // The set is replaced, not extended, so no address of a deleted record stays behind to match a
    // later record allocated at the same place.
    madeHere = std::move(made);
}

void MyrPartyCharDialog::tableChanged(toolkit::TableModelEvent& event) {
    if (!showing && event.type == toolkit::TableModelEvent::CHECK_TOGGLED) notifyModified();
}

void MyrPartyCharDialog::onCommand(toolkit::HWND control, int id, int code) {
    if (!showing && control && (code == toolkit::EN_CHANGE || code == toolkit::CBN_SELCHANGE)) {
        const std::pair<toolkit::BaseWindow*, int> fields[] = {
            {&alignmentChoice, CharacterForm::Alignment},
            {&raceChoice, CharacterForm::Race},
            {&classChoice, CharacterForm::Class},
        };
        // Picking an entry by hand releases what the form holds for that field, so the choice made
        // counts from then on. Filling the choices from code must not do this, hence the test of
        // showing above.
        for (const auto& [window, field] : fields) {
            if (window->getHWND() == control) form.release(field);
        }
        if (control == nameField.getHWND() && code == toolkit::EN_CHANGE) {
            const std::u16string name = nameField.getWideText();
            // Length is counted in UTF-16 units, and a name exactly at the limit is left alone.
            // Setting the shortened text can raise another change notification, so showing is set
            // around it to keep this branch from running again.
            if (name.size() > size_t(CharacterForm::kMaxNameUnits)) {
                showing = true;
                nameField.setText(toMultiByte(MyrCharacter::cutName(name)));
                showing = false;
            }
        }
    }
    DatabaseSheetPage::onCommand(control, id, code);
}

}  // namespace editor
