#pragma once
// The input classes scripts see: Key (the frame's key tests, the action keys and the repeat
// timers), Mouse (position and buttons) and Keyboard (key-code constants). All read the script
// library's current input state.
namespace game {

void registerKeyClass();
void registerMouseClass();
void registerKeyboardClass();

}  // namespace game
