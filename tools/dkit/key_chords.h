#pragma once
// Key chords as real Qt key events: "Ctrl+Shift+Z", "Ctrl+7+O", "BackSpace". Every name but the
// last is pressed and held in order, the last pressed and released, then the held ones released
// in reverse. Shared by dkit and the editor tests.
#include <string>

class QWidget;

namespace dkit {

// Names: Ctrl, Shift, Alt, A-Z, 0-9, F1-F12, Return, Escape, Space, Tab, BackSpace, Delete,
// Insert, Home, End, PageUp, PageDown, Up, Down, Left, Right, Menu, Equal, Minus, Slash,
// Period, Grave. False (nothing sent) for an unknown name. With shortcuts, a chord bound as a
// shortcut in the widget's window runs it instead of reaching the widget.
bool pressChord(QWidget* widget, const std::string& chord, bool shortcuts = false);

}  // namespace dkit
