#pragma once

namespace platform {

// Work a program must do when it ends however it ends normally (temporary folders removed,
// audio stopped, the log closed). Registered with std::atexit, and kept so that a process which
// ends without exit() (a forked child calling _exit) can still run it first.
void atProgramExit(void (*handler)());

// Runs the registered handlers once, the last registered first; a later exit() runs none again.
void runProgramExitHandlers();

}  // namespace platform
