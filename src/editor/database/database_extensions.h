#pragma once
// Plugs the database dialogs into the editor frame: the item-ID version control dialog on the
// record dialog template and the "Database" sheet, each registered on the installed
// EditorExtensions (call after the extensions are installed and before the main window is made;
// apps/editor and dkit's editor commands do).
namespace editor {

class EditorExtensions;

void installDatabaseExtensions(EditorExtensions& extensions);

}  // namespace editor
