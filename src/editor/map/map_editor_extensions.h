#pragma once
// Plugs the floor editor into the editor frame: the frame's map editor becomes MyrDedOzozor.
namespace editor {

class EditorExtensions;

// Installs the editor's extensions with the floor editor (call before the main window is
// made; apps/editor and dkit's editor commands do).
void installMapEditor();

}  // namespace editor
