#include "editor/database/database_extensions.h"

#include <QApplication>
#include <QWidget>

#include "editor/database/version_control_dialog.h"
#include "editor/database/formula_database_dialog.h"
#include "editor/database/script_database_dialog.h"
#include "editor/database/database_sheet.h"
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
    extensions.setCommandDialog(236, [](int, AppFrame& frame) { runFormulaDatabaseDialog(frame.getHWND(), 0); });
    extensions.formulaDatabaseOpener = [](int position, const std::string& description, const std::string& declarations) {
        runFormulaDatabaseDialog(formulaOwner(), position, description, toWide(declarations));
    };
}

}  // namespace editor
