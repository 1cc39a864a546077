#pragma once
// Pictures of the small record dialogs for `dkit editor shot --open NAME`: npcs, markers,
// flags, treasure-boxes and types (the type sheet on its start tab), each over the project's
// files as its menu command loads them; and folder-chooser, "Select a Folder" on the project's
// Data folder.
#include <QPixmap>

#include <optional>
#include <string>

namespace toolkit {
class Dialog;
}

namespace record_dialog_shots {

// Shows the dialog modeless, grabs its window and closes it.
QPixmap grabModeless(toolkit::Dialog& dialog);

// The dialog NAME alone, on its first record; nullopt for another name.
std::optional<QPixmap> shootRecordDialog(const std::string& name);

}  // namespace record_dialog_shots
