#pragma once
// The pump the game runs while its main thread waits (a script's hand-over, a sound starting):
// Qt's events except the player's input, which stays queued for the next frame's full pump.

namespace game::app {

// Processes the pending events but the user's input, and leaves the event dispatcher woken so
// that the next full pump reads the input held back.
void pumpEventsWithoutInput();

}  // namespace game::app
