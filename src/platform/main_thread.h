#pragma once
// The main thread's call queue. Worker threads never touch the user interface themselves: they
// post work to the main thread, or call it there and wait. The main thread serves the queue from
// its event loop and whenever it waits for a worker.
#include <cstdint>
#include <functional>

namespace platform {

class MainThread {
public:
    // Declares the calling thread the main thread (once, at start-up).
    static void setCurrentThreadAsMain();
    static bool isMainThread();

    // Queues fn to run on the main thread and returns at once; dropped after shutdown().
    static void post(std::function<void()> fn);
    // Runs fn on the main thread and waits for it; an exception from fn reaches the caller.
    // Runs inline on the main thread itself, and also when no main thread was declared (a
    // command-line tool has no loop to serve the queue). False, without running fn, after
    // shutdown(), also for a call still pending when shutdown() comes.
    static bool call(std::function<void()> fn);
    // Main thread only: runs every call pending when it starts; true when one ran.
    static bool serve();
    // Called after each post (from the posting thread), so an event loop can schedule serve().
    static void setWakeHook(std::function<void()> hook);
    // Program exit: pending and later calls return false, posts are dropped.
    static void shutdown();

    // Waits at most ms of real time until ready() holds; cut short by a post, by
    // notifyWaiters(), and on the main thread by calls already pending. Returns ready().
    static bool waitUntil(const std::function<bool()>& ready, uint32_t ms);
    // Wakes every waitUntil so that it checks its condition again.
    static void notifyWaiters();
};

}  // namespace platform
