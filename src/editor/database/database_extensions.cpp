#include "editor/database/database_extensions.h"

#include "editor/database/version_control_dialog.h"
#include "editor/frame/editor_extensions.h"

namespace editor {

void installDatabaseExtensions(EditorExtensions& extensions) {
    extensions.versionControlDialogOpener = runVersionControlDialog;
}

}  // namespace editor
