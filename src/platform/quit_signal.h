#pragma once
// SIGTERM and SIGINT as a request to quit: the handler only sets a flag, and the program's loop
// reads it between frames and closes the way closing its window does (settings written, audio
// stopped). Without this, whoever installed the first handler decided what the signals meant.
// A modal box (toolkit/qt_notifier.h) reads the flag while it waits, ends itself when it is set,
// and sets it when the program's main window is closed under it.
namespace platform {

// Installs the handler for SIGTERM and SIGINT (idempotent). Call it before any library that
// would install handlers of its own.
void installQuitSignals();
// Whether installQuitSignals ran: the program reads the flag, so a request to quit is honoured.
bool quitSignalsInstalled();
// A quit signal (or requestQuit) arrived since the start (or since clearQuitSignal).
bool quitSignalled();
// The same request without a signal (the main window closed while a modal box held it).
void requestQuit();
void clearQuitSignal();

}  // namespace platform
