#pragma once
// The warning beep of refused input. The programs ring the system bell; tests and dkit install
// a counting hook instead.
#include <functional>

namespace toolkit {

void beep();
// Replaces the bell by the hook (an empty hook restores the bell).
void setBeepHook(std::function<void()> hook);

}  // namespace toolkit
