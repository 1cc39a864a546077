#pragma once
// The process-wide table of key codes assigned to the logical input buttons (0 B, 1 A, 2 Y,
// 3 X, 4 L1, 5 R1, 6 Select, 7 Start, 8 Menu, 9, 10 system menu, ... up to 31). Every entry
// starts at 0 (unassigned). The game fills it from its settings; readers only look codes up.
// Entries are atomic, so a script thread may read while the settings are applied.
#include <cstdint>

constexpr int kKeyAssignmentCount = 32;

// The code assigned to the button; for an unassigned button 0, or 193 + button when
// `fallback` is set. A button outside 0..31 has no entry and answers 0.
uint32_t getKeyAssignment(int button, bool fallback);
// Stores the code of the button; a button outside 0..31 is ignored.
void setKeyAssignment(int button, uint32_t code);

// The code of each named button, with the fallback: A (1), Y (2), X (3), L1 (4), R1 (5) and the
// system menu (10).
uint32_t getKeyOfA();
uint32_t getKeyOfY();
uint32_t getKeyOfX();
uint32_t getKeyOfL1();
uint32_t getKeyOfR1();
uint32_t getKeyOfSystemMenu();
