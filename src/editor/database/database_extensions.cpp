#include "editor/database/database_extensions.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "editor/database/database_sheet.h"
#include "editor/database/flag_list_dialog.h"
#include "editor/database/formula_database_dialog.h"
#include "editor/database/marker_database_dialog.h"
#include "editor/database/message_table_dialog.h"
#include "editor/database/novel_script_dialog.h"
#include "editor/database/resource_manager_dialog.h"
#include "editor/database/script_database_dialog.h"
#include "editor/database/trap_table_pane.h"
#include "editor/database/treasure_box_dialog.h"
#include "editor/database/type_database_sheet.h"
#include "editor/database/version_control_dialog.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"
#include "foundation/text_conversion.h"
#include "toolkit/window_registry.h"

namespace editor {

void installScriptAndFormulaDialogs(EditorExtensions& extensions);
void installRecordDialogExtensions(EditorExtensions& extensions);
void installNpcDialog(EditorExtensions& extensions);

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
    installRecordDialogExtensions(extensions);
    installNpcDialog(extensions);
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

// ---- the type sheet (238), treasure boxes (226), markers (237) and flags (223) ----
void installRecordDialogExtensions(EditorExtensions& extensions) {
    extensions.setCommandDialog(238, [](int, AppFrame& frame) {
        runTypeDatabaseSheet(frame.getHWND(), [&frame] {
            if (auto* area = dynamic_cast<AreaSettingPort*>(&frame.getAreaPane())) area->refreshEnemyTables();
        });
    });
    extensions.setCommandDialog(226, [](int, AppFrame& frame) { runTreasureBoxDialog(frame.getHWND()); });
    const auto runFlagManager = [](toolkit::HWND owner) {
        FlagListDialog dialog;
        toolkit::Dialog::showModal(owner, dialog);
    };
    extensions.flagManagerOpener = runFlagManager;
    extensions.setCommandDialog(223, [runFlagManager](int, AppFrame& frame) { runFlagManager(frame.getHWND()); });
    // A database dialog's "Edit Marker" sends 237 with its own window, which then owns the dialog.
    extensions.markerDatabaseOpener = [](toolkit::HWND owner) { runMarkerDatabaseDialog(owner); };
}

// ---- the NPC database (232) ----
void runNpcDialog(toolkit::HWND owner);

void installNpcDialog(EditorExtensions& extensions) {
    extensions.setCommandDialog(232, [](int, AppFrame& frame) { runNpcDialog(frame.getHWND()); });
}

}  // namespace editor
