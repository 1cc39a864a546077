#pragma once
// The names by which the dialogs' tests and `dkit editor dialog` find a dialog's controls: the
// widgets' object names (docs/editor.md lists each dialog's keys).
class QWidget;

namespace editor {

// Gives the widget the key; a control without a window is left alone.
void setControlKey(QWidget* widget, const char* key);

}  // namespace editor
