#pragma once
// Whether the calling thread is inside the interpreter's report of a script error (its box is
// being shown), so that a recording notifier can tell a script error from any other box.
bool isReportingScriptErrorBox();
