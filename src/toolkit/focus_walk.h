#pragma once
// The Tab walk among toolkit windows: the next (previous) sibling in creation order that can
// take the focus (a sibling with WS_EX_CONTROLPARENT, such as a property page, is entered at
// its first or last such window); at the end of the siblings a group with a tab stop takes the focus itself,
// a group inside a dialog hands the walk on among its own siblings, and a dialog wraps round.
#include "toolkit/messages.h"

namespace toolkit {

// Enabled, visible and with WS_TABSTOP.
bool canTakeFocus(HWND window);
// True when the focus moved.
bool moveFocusFrom(bool forward, HWND start);
// The first window of parent's subtree (in creation order) that can take the focus, or null.
HWND findFirstTabStop(HWND parent);

}  // namespace toolkit
