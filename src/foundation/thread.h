#pragma once
// Base of every object that runs code on a thread of its own (script interpreters, audio and
// video players). A subclass supplies run(). A script thread and the main thread hand control
// to each other: the worker suspends itself on its resume event, and the main thread resumes
// it and keeps serving its own calls until the worker suspends again or ends.
//
// Nothing is ever killed: stop() sets the stop flag, wakes the worker and waits for it in short
// slices while serving the main thread; a worker still running past the limit is logged and
// left running. The stop limit and the hand-over limit are real time (platform::realClock), so
// they expire even while a test or a headless run holds the game clock still. What the worker touches of this base lives in a block it shares with the
// object, so an abandoned worker never touches freed bookkeeping. Subclasses call stop() in
// their own destructor, so that run() has ended before their members go.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/stop_flag.h"

class Thread {
public:
    enum class WaitResult { Suspended, Ended, TimedOut };

    static constexpr uint32_t defaultStopLimitMs = 10000;

    Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    // The thread body; its result is the thread's exit code.
    virtual int32_t run() = 0;

    // Stops an earlier thread of this object, then starts a new one with the stop flag cleared.
    // 1, or 0 when the thread cannot be created.
    virtual uint32_t start();
    // Sets the stop flag and, unless called on the worker itself, wakes the worker and waits
    // for its end; past the stop limit (real time) logs an error and leaves it.
    virtual void stop();

    // Wakes the worker when it is suspended.
    void resume();
    // The worker has suspended itself and was not resumed since.
    bool isWaiting() const;
    // One pumpMessagesWhileWaiting round, then: a thread exists and its body has not ended.
    bool isRunning();
    // On the worker: waits until resumed. Returns at once when already waiting, when no thread
    // exists, or when a stop is requested.
    void suspend();
    // Serves the calling thread and waits in slices of at most 1 ms until the worker has
    // suspended itself or ended, or limitMs of real time have passed. After start(),
    // this waits for the worker's first suspension.
    WaitResult waitForSuspension(std::optional<uint32_t> limitMs = std::nullopt);
    // The hand-over: resume(), then waitForSuspension(limitMs).
    WaitResult resumeAndWait(std::optional<uint32_t> limitMs = std::nullopt);

    // The body polls this and returns soon after it is set.
    bool isStopRequested() const;
    // The flag itself, for interruptible sleeps of the body.
    const platform::StopFlag& stopFlag() const;

    // stop() left the last worker running past its limit and it has not ended yet.
    bool hasAbandonedWorker() const;
    // Called off the worker: a worker exists, has not ended and is not suspended, so it may
    // be using whatever it shares with the caller.
    bool isWorkerActiveElsewhere() const;

    // Exit code of the last body that ended (-1 when it threw); 0 before.
    int32_t getExitCode() const;

    // Stored and ignored: every worker runs at the system's normal priority.
    void setPriority(int32_t value) { priority = value; }
    int32_t getPriority() const { return priority; }
    std::thread::id getThreadId() const { return threadId; }

    // How long stop() waits before it leaves a worker running.
    void setStopLimitMs(uint32_t ms) { stopLimitMs = ms; }

    // ---- what the workers did ----
    // A process-wide count that goes up whenever a worker may have changed something other
    // threads see: a worker's suspend returned outside a quiet wait, a worker left a quiet
    // wait, or (the interpreter's note) script code began to run. Comparing it across a frame
    // tells the game that no script did anything in that frame.
    static uint64_t getActivityCount();
    static void noteActivity();
    // On a worker, for the span of a wait that only polls for something other threads change
    // (a modal window closing) and changes nothing itself: the turns it is resumed for and
    // suspends again in are not counted; leaving it is.
    class QuietWait {
    public:
        QuietWait();
        ~QuietWait();
        QuietWait(const QuietWait&) = delete;
        QuietWait& operator=(const QuietWait&) = delete;
    };

    // One step of the calling thread's own work while it waits for a worker: the wait hook
    // when set (its result), else one MainThread::serve() round on the main thread.
    static bool pumpMessagesWhileWaiting();
    // The process-wide wait hook; set at start-up (or in a test) while no worker is waited for.
    // An empty function removes it. The game's hook must serve the main-thread queue too.
    static void setWaitHook(std::function<bool()> hook);

    struct Shared;

protected:
    // On the worker: `body`, an object of the body's own that shares nothing with this one's
    // members, answers as this worker from now on too (suspend, stopFlag, stop). The object may
    // then be destroyed while an abandoned body still runs on `body`.
    static void moveBodyTo(const Thread& body);

private:
    static void threadEntry(std::shared_ptr<Shared> shared, Thread* object);
    bool onWorker() const;

    int32_t priority = 2;
    uint32_t stopLimitMs = defaultStopLimitMs;
    std::thread::id threadId;
    std::thread worker;
    std::shared_ptr<Shared> shared;
};
