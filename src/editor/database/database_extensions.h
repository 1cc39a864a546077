#pragma once
// Plugs the database dialogs into the editor frame: each operation is registered on the
// installed EditorExtensions (call after the extensions are installed; apps/editor and dkit's
// editor commands do).
namespace editor {

class EditorExtensions;

void installDatabaseExtensions(EditorExtensions& extensions);

}  // namespace editor
