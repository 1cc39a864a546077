/*
 * Installs the map and database extensions before handing control to the editor, whose result
 * becomes the exit status.
 */
#include "editor/database/database_extensions.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/editor_main.h"
#include "editor/map/map_editor_extensions.h"

int main(int argc, char** argv) {
    editor::installMapEditor();
    editor::installDatabaseExtensions(editor::editorExtensions());
    return editor::runEditor(argc, argv);
}
