// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/version_control_dialog.h"
#include "editor/database/novel_script_dialog.h"
#include "editor/database/message_table_dialog.h"
// clang-format off
#include "editor_export_shots.h"
// clang-format on

#include <QCoreApplication>

#include <memory>

#include "editor/frame/create_project_dialog.h"
#include "editor/frame/export_project_dialog.h"
#include "editor/frame/map_html_dialogs.h"
#include "editor/frame/string_table_dialog.h"
#include "editor/frame/system_dialog.h"
#include "record_dialog_shots.h"
#include "layout_check.h"

namespace editor_export_shots {

using record_dialog_shots::grabModeless;

// Except for the message table, each branch builds its dialog as a local, takes the picture and
// lets the return destroy it. An unmatched name is handed to shootRecordDialog, and its answer,
// picture or nullopt, becomes this function's answer.
std::optional<QPixmap> shootDialog(const std::string& name, const editor::EditorPaths& paths) {
    if (name == "export") {
        editor::ExportProjectDialog dialog(paths.project);
        dialog.setPath("/tmp/export");
        return grabModeless(dialog);
    }
    if (name == "system") {
        editor::SystemDialog dialog;
        return grabModeless(dialog);
    }
    // One dialog class serves both names; the last argument is true just for "string-table-2".
    if (name == "string-table" || name == "string-table-2") {
        editor::StringTableDialog dialog(paths.project, paths.program, name == "string-table-2");
        return grabModeless(dialog);
    }
    if (name == "version-control") {
        editor::VersionControlDialog dialog;
        return grabModeless(dialog);
    }
    if (name == "create-project") {
        editor::CreateProjectDialog dialog("/tmp/projects", paths.project);
        return grabModeless(dialog);
    }
    if (name == "html-template") {
        // The store is declared before the dialog built on it, so it is destroyed after the
        // dialog.
        editor::MapPageTemplateStore store;
        store.loadFile({});
        editor::MapTemplateDialog dialog(store);
        return grabModeless(dialog);
    }
    if (name == "novel-scripts") {
        // The dialog takes no argument, so the script list is loaded into the static database
        // before it is constructed.
        NovelScriptDatabase::loadList("NovelScripts.xml", 0);
        editor::NovelScriptDatabaseDialog dialog;
        return grabModeless(dialog);
    }
    if (name == "message-table") {
        // The one window of the run, as menu command 233 opens it.
        editor::openMessageTableDialog(nullptr);
        // This dialog comes from getInstance and is no local, so leaving the scope does not end
        // it: pending events are handled first, then the window is grabbed, and close comes last,
        // once the picture exists.
        editor::MessageTableDialog& dialog = editor::MessageTableDialog::getInstance();
        QCoreApplication::processEvents();
        QPixmap picture = dkit::grabShown(dialog.getHWND()->window());
        dialog.close(0);
        return picture;
    }
    return record_dialog_shots::shootRecordDialog(name);
}

}  // namespace editor_export_shots
