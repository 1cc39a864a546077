#include "editor/database/database_extensions.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "editor/database/version_control_dialog.h"
#include "editor/database/formula_database_dialog.h"
#include "editor/database/script_database_dialog.h"
#include "editor/database/database_sheet.h"
#include "editor/database/novel_script_dialog.h"
#include "editor/database/message_table_dialog.h"
#include "editor/database/resource_manager_dialog.h"
#include "editor/database/trap_table_pane.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/text_conversion.h"

namespace editor {

void installScriptAndFormulaDialogs(EditorExtensions& extensions);

void installDatabaseExtensions(EditorExtensions& extensions) {
    installScriptAndFormulaDialogs(extensions);
    extensions.versionControlDialogOpener = runVersionControlDialog;
    // Command 221: the "Database" sheet; the area pane refills its enemy tables afterwards.
    extensions.setCommandDialog(221, [](int, AppFrame& frame) {
        runDatabaseSheet(frame.getHWND(), [&frame] {
            if (auto* area = dynamic_cast<AreaSettingPort*>(&frame.getAreaPane())) area->refreshEnemyTables();
        });
    });
    // Command 235: the novel-script dialog over the main window.
    extensions.setCommandDialog(235, [](int, AppFrame& frame) { runNovelScriptDatabaseDialog(frame.getHWND()); });
    installMessageTableDialog(extensions);
    // Command 222: the resource manager with the music first; the floor is drawn again whatever
    // the answer (its pictures may have changed).
    extensions.resourceManagerOpener = runResourceManager;
    extensions.setCommandDialog(222, [](int, AppFrame& frame) {
        editorExtensions().openResourceManager(frame.getHWND(), ResourceBackgroundMusic);
        frame.getMapEditor().refresh();
    });
}

// ---- the script and formula database dialogs ----
namespace {

// The window a dialog opened from a picker runs over: the active modal one, else the main window.
toolkit::HWND formulaOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

void installScriptAndFormulaDialogs(EditorExtensions& extensions) {
    extensions.setCommandDialog(234, [](int, AppFrame& frame) { runScriptDatabaseDialog(frame.getHWND()); });
    // The script choosers' and the trap table's "..." open the same dialog on their row.
    extensions.scriptDatabaseDialogOpener = [](toolkit::HWND owner, int row) { runScriptDatabaseDialog(owner, std::max(0, row)); };
    MyrTrapTablePnae::scriptDialogRunner() = [](toolkit::HWND owner, int row) { runScriptDatabaseDialog(owner, std::max(0, row)); };
    extensions.setCommandDialog(236, [](int, AppFrame& frame) { runFormulaDatabaseDialog(frame.getHWND(), 0); });
    extensions.formulaDatabaseOpener = [](int position, const std::string& description, const std::string& declarations) {
        runFormulaDatabaseDialog(formulaOwner(), position, description, toWide(declarations));
    };
}

}  // namespace editor
