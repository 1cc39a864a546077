#pragma once
// Plugs the record dialogs into the editor frame's extensions: the item-ID version control
// dialog on the record dialog template. Call after the extensions are installed and before the
// main window is made (apps/editor and dkit's editor commands do).
namespace editor {

class EditorExtensions;

void installDatabaseExtensions(EditorExtensions& extensions);

}  // namespace editor
