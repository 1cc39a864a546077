#pragma once
// The longest any script may compute without waiting, in milliseconds of processor time of the
// thread it runs on; past it the script ends with a run-time error, so a loop that never waits
// cannot hold the program. 0 (the default): no limit. Process-wide; the game sets it.
#include <cstdint>

void setScriptWaitlessLimitMs(uint32_t milliseconds);
uint32_t scriptWaitlessLimitMs();
