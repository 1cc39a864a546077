#include "editor/database/database_extensions.h"

#include "editor/database/version_control_dialog.h"
#include "editor/database/database_sheet.h"
#include "editor/database/novel_script_dialog.h"
#include "editor/database/message_table_dialog.h"
#include "editor/database/resource_manager_dialog.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"

namespace editor {

void installDatabaseExtensions(EditorExtensions& extensions) {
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

}  // namespace editor
