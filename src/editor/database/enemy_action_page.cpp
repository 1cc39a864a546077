/*
 * Edits one enemy action pattern at a time: showData puts the record into a name field, a type
 * list and eight skill boxes, and storeData reads them back. The boxes work with list positions
 * while the record holds skill ids, so both directions go through SkillDatabase. onInitDialog
 * builds the controls, and onSetActive gives the boxes new skill lists before the record is shown
 * again.
 */
#include "editor/database/enemy_action_page.h"

#include "database/skill_database.h"
#include "editor/database/database_adapters.h"
#include "foundation/string_table.h"
#include "toolkit/base_window.h"

namespace editor {

EnemyActionDialog::EnemyActionDialog() = default;
EnemyActionDialog::~EnemyActionDialog() = default;

bool EnemyActionDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    createMaximumButton();
    createNameField(138, 4, 160, 20, true);
    nameField.setMaxLength(kNameBytes);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Type"), 138, 48, 46, 20);
    typeChoice.createPane(m_hWnd, 138, 68, 160, 120);
    for (const char* key : {"Random", "Action 1 Priority", "Action 1 Strong Priority", "In Order"}) {
        typeChoice.addItem(StringTable::getNarrow(key));
    }
    typeChoice.setSelectedIndex(0);
    toolkit::createStaticText(m_hWnd, StringTable::getNarrow("Action"), 138, 88, 160, 20);
    for (int i = 0; i < kActionCount; ++i) actionChoices[i].createPane(m_hWnd, 138, 108 + 20 * i, 160, 300);
    initRows();
    return true;
}

bool EnemyActionDialog::onSetActive() {
    // The updating flag stays raised while the lists are replaced; the earlier value is put back
    // rather than false, so an outer update stays in force.
    const bool previous = setUpdating(true);
    for (toolkit::ComboBoxLight& box : actionChoices) {
        box.removeAllItems();
        box.setListAdapter(new SkillListAdapter());
    }
    setUpdating(previous);
    if (EnemyActionData* record = dataAt(getSelectedIndex())) showData(*record);
    return true;
}

void EnemyActionDialog::showData(EnemyActionData& record) {
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getName());
    // A type of 4 or more clears the selection, which storeData takes as "leave the stored type
    // alone".
    typeChoice.setSelectedIndex(record.getType() < 4 ? record.getType() : -1);
    for (int i = 0; i < kActionCount; ++i) {
        const int index = SkillDatabase::getInstance().indexOf(record.getCommandSkillId(i));
        // A skill that is gone leaves the box without a selection (the list, a view of the
        // skills, stays).
        if (index < 0 || index >= SkillDatabase::getCount()) actionChoices[i].removeAllItems();
        else actionChoices[i].setSelectedIndex(index);
    }
}

void EnemyActionDialog::storeData(EnemyActionData& record) {
    // The ids are gathered before clearCommandSkillIds runs, because a box without a selection
    // falls back on the id the record still holds in that place.
    int ids[kActionCount];
    for (int i = 0; i < kActionCount; ++i) {
        const SkillModel* skill = SkillDatabase::getInstance().get(actionChoices[i].getSelectedIndex());
        ids[i] = skill ? skill->getId() : record.getCommandSkillId(i);
    }
    record.setName(getName());
    const int type = typeChoice.getSelectedIndex();
    if (type >= 0) record.setType(static_cast<uint8_t>(type));
    record.clearCommandSkillIds();
    for (int id : ids) record.addCommandSkillId(id);
}

}  // namespace editor
