#pragma once
// SIGTERM and SIGINT as a request to quit: the handler only sets a flag, and the program's loop
// reads it between frames and closes the way closing its window does (settings written, audio
// stopped). Without this, whoever installed the first handler decided what the signals meant.
namespace platform {

// Installs the handler for SIGTERM and SIGINT (idempotent). Call it before any library that
// would install handlers of its own.
void installQuitSignals();
// A quit signal arrived since the start (or since clearQuitSignal).
bool quitSignalled();
void clearQuitSignal();

}  // namespace platform
