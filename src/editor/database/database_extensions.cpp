#include "editor/database/database_extensions.h"

#include "editor/database/version_control_dialog.h"
#include "editor/database/database_sheet.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"

namespace editor {

void installRecordDialogExtensions(EditorExtensions& extensions);

void installDatabaseExtensions(EditorExtensions& extensions) {
    extensions.versionControlDialogOpener = runVersionControlDialog;
    // Command 221: the "Database" sheet; the area pane refills its enemy tables afterwards.
    extensions.setCommandDialog(221, [](int, AppFrame& frame) {
        runDatabaseSheet(frame.getHWND(), [&frame] {
            if (auto* area = dynamic_cast<AreaSettingPort*>(&frame.getAreaPane())) area->refreshEnemyTables();
        });
    });
    installRecordDialogExtensions(extensions);
}

}  // namespace editor

// ---- the type sheet (238), treasure boxes (226), markers (237) and flags (223) ----
#include <QApplication>

#include "editor/database/flag_list_dialog.h"
#include "editor/database/marker_database_dialog.h"
#include "editor/database/treasure_box_dialog.h"
#include "editor/database/type_database_sheet.h"
#include "toolkit/window_registry.h"

namespace editor {

void installRecordDialogExtensions(EditorExtensions& extensions) {
    extensions.setCommandDialog(238, [](int, AppFrame& frame) {
        runTypeDatabaseSheet(frame.getHWND(), [&frame] {
            if (auto* area = dynamic_cast<AreaSettingPort*>(&frame.getAreaPane())) area->refreshEnemyTables();
        });
    });
    extensions.setCommandDialog(226, [](int, AppFrame& frame) { runTreasureBoxDialog(frame.getHWND()); });
    extensions.setCommandDialog(223, [](int, AppFrame& frame) {
        FlagListDialog dialog;
        toolkit::Dialog::showModal(frame.getHWND(), dialog);
    });
    // A database dialog's "Edit Marker" sends 237 while it runs modally: it owns the dialog.
    extensions.setCommandDialog(237, [](int, AppFrame& frame) {
        toolkit::HWND owner = QApplication::activeModalWidget();
        runMarkerDatabaseDialog(owner && toolkit::isWindow(owner) ? owner : frame.getHWND());
    });
}

}  // namespace editor
