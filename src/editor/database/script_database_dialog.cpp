/*
 * Edits script records in a modal window: showData copies a record's names, id and text into the
 * controls, and storeData copies all but the id back.
 */
#include "editor/database/script_database_dialog.h"

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"

namespace editor {

ScriptDatabaseDialog::ScriptDatabaseDialog(int initialRow) { setInitialIndex(initialRow); }
ScriptDatabaseDialog::~ScriptDatabaseDialog() = default;

void ScriptDatabaseDialog::loadList() { loadScriptDatabase("Scripts.xml", 0); }

bool ScriptDatabaseDialog::onInitDialog() {
    beginBuild(StringTable::getNarrow("ScriptDatabase"));
    createRecordTable(0, 0, kRecordTableWidth);
    createMaximumButton();
    // The second name field and finishBuild both take their position from createNameField's
    // result, so a change there moves them together.
    const int y = 4 + createNameField(kFieldX, 4, 160, 20, true);
    name2Field.createPane(getHWND(), kFieldX, y - 5, 160, 20);
    finishBuild(y + 20, kScriptHeader, u"");
    return false;
}

void ScriptDatabaseDialog::showData(ScriptData& record) {
    setName(record.getName(0));
    name2Field.setText(toMultiByte(record.getName(1)));
    idLabel.setText("ID: " + std::to_string(record.getId()));
    showText(record.getScript());
}

void ScriptDatabaseDialog::storeData(ScriptData& record) {
    record.setName(getName());
    record.setName2(name2Field.getWideText());
    record.setScript(storedText());
}

void runScriptDatabaseDialog(toolkit::HWND owner, int initialRow) {
    ScriptDatabaseDialog dialog(initialRow);
    // The dialog lives in this stack frame, so showModal must not return before the window is done
    // with it.
    toolkit::Dialog::showModal(owner, dialog);
}

}  // namespace editor
