#pragma once
#include <string>

// Whether the calling thread is inside the interpreter's report of a script error (its box is
// being shown), so that a recording notifier can tell a script error from any other box.
bool isReportingScriptErrorBox();

// Shows a script error's box as the interpreter does (isReportingScriptErrorBox answers true
// while it is up).
void reportScriptError(const std::u16string& text);
