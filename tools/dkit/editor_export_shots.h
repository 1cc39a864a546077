#pragma once
// Pictures of the project data dialogs for `dkit editor shot --open NAME`.
#include <QPixmap>

#include <optional>
#include <string>

#include "editor/frame/app_frame.h"

namespace editor_export_shots {

// The dialog NAME (export, system, string-table, string-table-2, version-control,
// create-project, html-template) over the project, alone;
// nullopt for another name.
std::optional<QPixmap> shootDialog(const std::string& name, const editor::EditorPaths& paths);

}  // namespace editor_export_shots
