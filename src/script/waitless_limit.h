#pragma once
// The longest any script may compute without waiting, in milliseconds of processor time of the
// thread it runs on; past it the script ends with a run-time error, so a loop that never waits
// cannot hold the program. 0 (the default): no limit. Process-wide; the game sets it.
#include <cstdint>

void setScriptWaitlessLimitMs(uint32_t milliseconds);
uint32_t scriptWaitlessLimitMs();

// The range the game takes the budget in from its settings file ([Game] ScriptWaitlessLimit):
// a file may shorten it, never lengthen it past the default, as a project's archive writes that
// file on the first start and the budget guards the player against the project's scripts.
constexpr int kShortestWaitlessLimitMs = 100;
constexpr int kLongestWaitlessLimitMs = 5000;
