#pragma once
// The author's own ways into the main window for `dkit editor run`: an entry of the menu bar
// chosen by its titles, a key chord typed into the shown window (its shortcuts included), and
// idle passes of the event loop that count the window's layouts.
#include <optional>
#include <string>

namespace editor {
class AppFrame;
}

namespace dkit {

// Opens each pop-up on the path as the author would (so it takes its state) and chooses the
// entry. PATH: titles without their "&" marks joined by "/" ("Edit/Shift the Map/Left"). Empty
// when the entry was chosen, else why not.
std::string chooseMenuEntry(editor::AppFrame& frame, const std::string& path);

// Shows and activates the window, then types the chord (dkit::pressChord's names) into the
// focused widget; a chord bound as a shortcut runs its action. False for an unknown name.
bool typeIntoFrame(editor::AppFrame& frame, const std::string& chord);

// Runs the event loop `passes` times with nothing to do for the author and answers how often a
// part of the window was placed again (moved or resized) meanwhile.
int idleLayouts(editor::AppFrame& frame, int passes);

}  // namespace dkit
