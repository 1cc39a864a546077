#include "foundation/thread.h"
#include "foundation/thread_suspensions.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/manual_reset_event.h"

// Everything the worker touches of its Thread: owned jointly by the object and the worker.
struct Thread::Shared {
    platform::StopFlag stopRequested;
    // Created signalled, so the worker counts as waiting only once it has suspended itself.
    platform::ManualResetEvent resumeEvent{true};
    std::atomic<bool> ended{false};
    std::atomic<int32_t> exitCode{0};
    bool started = false;
    // The body runs on an object of its own (moveBodyTo).
    std::atomic<bool> bodyMoved{false};
    // How often the worker has suspended itself (read by the worker only).
    uint64_t suspensions = 0;
};

namespace {

std::function<bool()>& waitHook() {
    static std::function<bool()>* hook = new std::function<bool()>;
    return *hook;
}

// The block of the worker running on this thread, so that the body's calls never read the
// object's own bookkeeping (which a later start() replaces).
struct CurrentWorker {
    const Thread* object = nullptr;
    Thread::Shared* shared = nullptr;
    const Thread* body = nullptr;
};
thread_local CurrentWorker currentWorker;

std::atomic<uint64_t> activityCount{0};
// Quiet waits the worker on this thread is inside.
thread_local int quietWaits = 0;

// Never throws: it also reports a worker that ran out of memory, where logging may fail too.
void reportError(const char* text) noexcept {
    std::fprintf(stderr, "ERROR: %s\n", text);
    try {
        logErrorLine(toWide(text));
    } catch (...) {
        std::fputs("ERROR: the error above could not be logged\n", stderr);
    }
}

void reportError(const std::string& text) noexcept { reportError(text.c_str()); }

// A worker resumed for one frame's step mostly suspends itself again within microseconds.
// Giving up the core a few times before sleeping on the main thread's wake-up lets it do so
// without the sleep and the wake-up of the waiting side (on one core, each yield runs the
// worker at once). True when `settled` came true meanwhile.
template <class Settled>
bool yieldUntil(const Settled& settled) {
    constexpr int kYields = 64;
    for (int i = 0; i < kYields; ++i) {
        if (settled()) return true;
        std::this_thread::yield();
    }
    return settled();
}

std::shared_ptr<Thread::Shared> idleBlock() {
    auto block = std::make_shared<Thread::Shared>();
    block->stopRequested.set();
    return block;
}

}  // namespace

Thread::Thread() : shared(idleBlock()) {}

Thread::~Thread() {
    // A subclass must stop its worker in its own destructor: by now its members are gone.
    assert(!worker.joinable() || shared->ended.load());
    Thread::stop();
    if (worker.joinable()) {
        worker.detach();  // destroyed on its own worker
        return;
    }
    // A body left running would outlive the object it runs on, unless it moved off it.
    assert(!shared->started || shared->ended.load() || shared->bodyMoved.load());
}

void Thread::threadEntry(std::shared_ptr<Shared> block, Thread* object) {
    currentWorker = {object, block.get()};
    int32_t code = -1;
    try {
        code = object->run();
    } catch (const std::exception& e) {
        reportError(e.what());
    } catch (...) {
        reportError("unknown exception in a worker thread");
    }
    currentWorker = {};
    block->exitCode.store(code);
    block->ended.store(true);
    platform::MainThread::notifyWaiters();
}

uint32_t Thread::start() {
    stop();
    std::shared_ptr<Shared> previous = shared;
    shared = std::make_shared<Shared>();
    shared->started = true;
    try {
        worker = std::thread(&Thread::threadEntry, shared, this);
    } catch (const std::system_error& e) {
        shared = std::move(previous);
        reportError(std::string("cannot create a thread: ") + e.what());
        return 0;
    }
    threadId = worker.get_id();
    return 1;
}

bool Thread::onWorker() const {
    return currentWorker.shared && (currentWorker.object == this || currentWorker.body == this);
}

void Thread::moveBodyTo(const Thread& body) {
    if (!currentWorker.shared) return;
    currentWorker.body = &body;
    currentWorker.shared->bodyMoved.store(true);
}

void Thread::stop() {
    if (onWorker()) {
        currentWorker.shared->stopRequested.set();
        return;
    }
    std::shared_ptr<Shared> block = shared;
    block->stopRequested.set();
    if (!worker.joinable()) return;
    resume();
    // A safety limit: real time, whatever clock the game runs on.
    platform::Clock& clock = platform::realClock();
    const uint32_t startMs = clock.nowMs();
    for (;;) {
        pumpMessagesWhileWaiting();
        if (platform::MainThread::waitUntil([&] { return block->ended.load(); }, 1)) {
            worker.join();
            return;
        }
        if (clock.nowMs() - startMs > stopLimitMs) {
            reportError("thread did not stop within " + std::to_string(stopLimitMs) +
                        " ms; left running");
            worker.detach();
            return;
        }
    }
}

void Thread::resume() {
    if (shared->started) shared->resumeEvent.set();
}

bool Thread::isWaiting() const {
    return !shared->resumeEvent.isSet();
}

bool Thread::isRunning() {
    pumpMessagesWhileWaiting();
    return shared->started && !shared->ended.load();
}

void Thread::suspend() {
    if (!onWorker()) return;
    Shared& block = *currentWorker.shared;
    if (!block.resumeEvent.isSet() || block.stopRequested.isSet()) return;
    block.resumeEvent.reset();
    // A stop requested just before the reset may not have resumed us: go on instead.
    if (block.stopRequested.isSet()) {
        block.resumeEvent.set();
        return;
    }
    ++block.suspensions;
    platform::MainThread::notifyWaiters();
    block.resumeEvent.wait();
    if (quietWaits == 0) noteActivity();
}

uint64_t Thread::getActivityCount() { return activityCount.load(); }

void Thread::noteActivity() { activityCount.fetch_add(1); }

Thread::QuietWait::QuietWait() { ++quietWaits; }

Thread::QuietWait::~QuietWait() {
    --quietWaits;
    noteActivity();
}

uint64_t suspensionsOfCurrentWorker() {
    return currentWorker.shared ? currentWorker.shared->suspensions : 0;
}

Thread::WaitResult Thread::resumeAndWait(std::optional<uint32_t> limitMs) {
    resume();
    return waitForSuspension(limitMs);
}

Thread::WaitResult Thread::waitForSuspension(std::optional<uint32_t> limitMs) {
    if (!shared->started) return WaitResult::Ended;
    std::shared_ptr<Shared> block = shared;
    auto settled = [&] { return block->ended.load() || !block->resumeEvent.isSet(); };
    platform::Clock& clock = platform::realClock();
    const uint32_t startMs = clock.nowMs();
    for (bool first = true;; first = false) {
        if (block->ended.load()) return WaitResult::Ended;
        if (!block->resumeEvent.isSet()) return WaitResult::Suspended;
        pumpMessagesWhileWaiting();
        if (first && yieldUntil(settled)) continue;
        if (platform::MainThread::waitUntil(settled, 1)) continue;
        if (limitMs && clock.nowMs() - startMs > *limitMs) return WaitResult::TimedOut;
    }
}

bool Thread::hasAbandonedWorker() const {
    return shared->started && !shared->ended.load() && !worker.joinable() && !onWorker();
}

bool Thread::isWorkerActiveElsewhere() const {
    return !onWorker() && shared->started && !shared->ended.load() && shared->resumeEvent.isSet();
}

bool Thread::isStopRequested() const {
    return stopFlag().isSet();
}

const platform::StopFlag& Thread::stopFlag() const {
    if (onWorker()) return currentWorker.shared->stopRequested;
    return shared->stopRequested;
}

int32_t Thread::getExitCode() const {
    return shared->exitCode.load();
}

bool Thread::pumpMessagesWhileWaiting() {
    const std::function<bool()>& hook = waitHook();
    if (hook) return hook();
    return platform::MainThread::isMainThread() && platform::MainThread::serve();
}

void Thread::setWaitHook(std::function<bool()> hook) {
    waitHook() = std::move(hook);
}
