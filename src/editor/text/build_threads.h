#pragma once
// Threads that run the IDE's builds and stay for the next one: a build goes to an idle thread,
// or to a new thread when every one is busy, so that a build held up never delays the next
// Run. A fresh thread for each build made Run a fifth to a third slower than the compile (the
// thread's allocator arena and caches start cold every time).
#include <cstddef>
#include <functional>

namespace editor {

// Runs work on a build thread, then afterward on the same thread once it counts as idle again:
// a build's result is handed over in afterward, so a Run that follows at once finds the thread
// free instead of starting another one (a second thread brings a second allocator arena whose
// memory is cold). Both run on the calling thread when no thread can be made.
void runOnBuildThread(std::function<void()> work, std::function<void()> afterward = {});

// Destroys what the task holds on a thread of its own at the lowest priority, off the caller's
// path (an old compiled program whose release took a fifth of a Run on the main thread). It
// never takes a build thread, and on a busy core it waits until the main thread rests.
void releaseOnBuildThread(std::function<void()> holder);

// Waits until no build or release has work running or queued (benchmarks and tests, which must
// not time or race with a release still in progress).
void waitForBuildThreads();

// How many build threads were made (tests).
size_t buildThreadCount();

}  // namespace editor
