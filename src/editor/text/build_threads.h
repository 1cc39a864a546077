#pragma once
// Threads that run the IDE's builds and stay for the next one: a build goes to an idle thread,
// or to a new thread when every one is busy, so that a build held up never delays the next
// Run. A fresh thread for each build made Run a fifth to a third slower than the compile (the
// thread's allocator arena and caches start cold every time).
#include <functional>

namespace editor {

// Runs the task on a build thread; on the calling thread when no thread can be made.
void runOnBuildThread(std::function<void()> task);

}  // namespace editor
