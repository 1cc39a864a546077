#pragma once
// The pump the game runs while its main thread waits (a script's hand-over, a formula or a host
// call that computes long, a sound starting): Qt's events except the player's input, which is
// kept for the next frame's full pump.

namespace game::app {

// Processes the pending events but the user's input, and leaves the event dispatcher woken so
// that the next full pump reads the input held back. Once the main thread has gone a quarter
// of a second without a full pump (a script or formula that computes long), the window
// system's events are all taken, so that the main window's close box is heard; keys and mouse
// events are held then and handed on at the next full pump, in their order.
void pumpEventsWithoutInput();

// The frame's full pump: the input held back first, then every pending event.
void pumpAllEvents();

}  // namespace game::app
