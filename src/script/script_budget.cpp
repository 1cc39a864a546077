#include "script/script_budget.h"

#include <time.h>

#include <atomic>
#include <string>

#include "foundation/text_conversion.h"
#include "foundation/thread_suspensions.h"
#include "platform/main_thread.h"
#include "platform/quit_signal.h"
#include "script/interpreter.h"
#include "script/script_error_report.h"
#include "script/waitless_limit.h"

namespace scriptbudget {

thread_local int64_t unitsLeft = kCheckpointUnits;

namespace {

thread_local Watch* watched = nullptr;

// Processor time of the calling thread, in milliseconds: a loaded machine does not make a
// script look slow, and the waits of other threads (a box the script waits on) do not count.
// Page faults of the memory a script fills count: they are the thread's own system time.
uint64_t threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

// The coarse wall clock: a read of the kernel's last tick, without a system call. It paces the
// reads of the processor clock, which is one.
uint64_t coarseMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

// At most one read of the processor clock in this many milliseconds of wall time.
constexpr uint64_t kClockReadMs = 2;
// A synchronous run on the main thread serves the window once it has run this long, then at
// most every kPumpEveryMs.
constexpr uint64_t kPumpAfterMs = 100;
constexpr uint64_t kPumpEveryMs = 20;

std::function<void()>& runPump() {
    static std::function<void()> pump;
    return pump;
}

}  // namespace

Watch::Watch() : outer(watched), limitMs(scriptWaitlessLimitMs()) {
    const uint64_t wall = coarseMs();
    if (outer) {
        // A run inside another on the same thread (a formula a script's native evaluates)
        // spends the budget of the run it is part of.
        if (!outer->cpuKnown) outer->readClock();
        sinceCpuMs = outer->sinceCpuMs;
        sleptMs = outer->sleptMs;
        waits = outer->waits;
        startWallMs = outer->startWallMs;
        lastPumpWallMs = outer->lastPumpWallMs;
    } else {
        // The processor clock is a system call: it is first read at the first look that needs
        // it (a formula that ends before that never reads it), and the time before that counts
        // as the wall time that passed.
        cpuKnown = false;
        waits = suspensionsOfCurrentWorker();
        startWallMs = wall;
        lastPumpWallMs = wall;
    }
    lastReadWallMs = wall;
    watched = this;
    unitsLeft = kCheckpointUnits;
}

Watch::~Watch() {
    watched = outer;
    if (outer && outer->sinceCpuMs == sinceCpuMs) {
        outer->sleptMs = sleptMs;
        outer->lastPumpWallMs = lastPumpWallMs;
    }
}

Watch* Watch::current() { return watched; }

void Watch::readClock() {
    const uint64_t cpu = threadCpuMs();
    if (!cpuKnown) {
        const uint64_t elapsed = coarseMs() - startWallMs;
        sinceCpuMs = cpu > elapsed ? cpu - elapsed : 0;
        cpuKnown = true;
    }
    cpuNowMs = cpu;
}

uint64_t Watch::usedMs() {
    readClock();
    return (cpuNowMs > sinceCpuMs ? cpuNowMs - sinceCpuMs : 0) + sleptMs;
}

Verdict Watch::check() {
    if (platform::quitSignalled()) return Verdict::Quit;
    if (reported) return Verdict::Overrun;
    if (const uint64_t count = suspensionsOfCurrentWorker(); count != waits) {
        // The script waited for a frame since the last look: its budget starts again.
        waits = count;
        sinceCpuMs = threadCpuMs();
        cpuKnown = true;
        sleptMs = 0;
        lastReadWallMs = coarseMs();
        return Verdict::Go;
    }
    const uint64_t wall = coarseMs();
    if (wall - lastReadWallMs < kClockReadMs) return Verdict::Go;
    lastReadWallMs = wall;
    const std::function<void()>& pump = runPump();
    if (pump && wall - startWallMs >= kPumpAfterMs && wall - lastPumpWallMs >= kPumpEveryMs &&
        platform::MainThread::isMainThread()) {
        // A formula or a host call holds the main thread: the window is served, so that its
        // close box is heard (the game turns it into the request to end).
        lastPumpWallMs = wall;
        pump();
        if (platform::quitSignalled()) return Verdict::Quit;
    }
    if (limitMs == 0 || usedMs() <= limitMs) return Verdict::Go;
    return Verdict::Overrun;
}

void Watch::raise(Verdict verdict) {
    if (verdict == Verdict::Quit) throw ScriptInterrupted(u"the program is ending", "Interpreter", 0, 1);
    const bool shown = reported;
    for (Watch* run = this; run; run = run->outer) run->reported = true;
    if (shown) throw ScriptBudgetSpent(u"Exception: the script's budget is spent", "Interpreter", 0, 1);
    const std::u16string text = u"Exception: the script computed for more than " + toWide(std::to_string(limitMs)) +
                                u" ms without waiting for a frame (a loop without waitFrame?), so it was ended.";
    reportScriptError(text);
    throw ScriptBudgetSpent(text, "Interpreter", 0, 1);
}

void checkpoint() {
    unitsLeft = kCheckpointUnits;
    Watch* watch = watched;
    if (!watch) return;
    const Verdict verdict = watch->check();
    if (verdict != Verdict::Go) watch->raise(verdict);
}

}  // namespace scriptbudget

void noteScriptSleptMs(uint64_t milliseconds) {
    if (scriptbudget::Watch* watch = scriptbudget::Watch::current()) watch->addSleep(milliseconds);
}

uint64_t scriptBudgetUsedMs() {
    scriptbudget::Watch* watch = scriptbudget::Watch::current();
    return watch ? watch->usedMs() : 0;
}

void setScriptRunPump(std::function<void()> pump) { scriptbudget::runPump() = std::move(pump); }

// ---- script memory ----------------------------------------------------------------------------

namespace {

// Bytes taken from the account by the threads (held by values, or a thread's unused chunk).
std::atomic<int64_t> memoryTaken{0};
std::atomic<int64_t> takenAtCollection{0};
std::atomic<size_t> memoryLimit{kDefaultScriptMemoryLimit};

// What is held after a give-back is the new low mark the next collection counts its growth from:
// a script that held much and ended must not leave a mark the next script's values cannot
// outgrow before the bound (its garbage would never be collected).
void lowerCollectionMark(int64_t held) noexcept {
    int64_t mark = takenAtCollection.load(std::memory_order_relaxed);
    while (mark > held && !takenAtCollection.compare_exchange_weak(mark, held, std::memory_order_relaxed)) {
    }
}

// Gives the thread's unused bytes back when it ends.
struct CreditReturn {
    ~CreditReturn() {
        const int64_t back = scriptbudget::memoryCredit;
        lowerCollectionMark(memoryTaken.fetch_sub(back, std::memory_order_relaxed) - back);
        scriptbudget::memoryCredit = 0;
    }
};
thread_local CreditReturn creditReturn;

}  // namespace

namespace scriptbudget {

thread_local int64_t memoryCredit = 0;

void refillMemory(size_t bytes) {
    (void)&creditReturn;  // registers the return at the thread's end
    const int64_t take = -memoryCredit + kMemoryChunk;
    const int64_t taken = memoryTaken.fetch_add(take, std::memory_order_relaxed) + take;
    if (taken - kMemoryChunk <= static_cast<int64_t>(memoryLimit.load(std::memory_order_relaxed)) || !Watch::current()) {
        memoryCredit += take;
        return;
    }
    memoryTaken.fetch_sub(take, std::memory_order_relaxed);
    memoryCredit += static_cast<int64_t>(bytes);
    throw ScriptMemoryExhausted("out of memory: the script's strings, arrays and dictionaries would hold more than " +
                                std::to_string(memoryLimit.load() >> 20) + " MB");
}

void returnMemory() noexcept {
    const int64_t back = memoryCredit - kMemoryChunk;
    lowerCollectionMark(memoryTaken.fetch_sub(back, std::memory_order_relaxed) - back);
    memoryCredit -= back;
}

}  // namespace scriptbudget

size_t scriptMemoryHeld() {
    const int64_t held = memoryTaken.load(std::memory_order_relaxed) - scriptbudget::memoryCredit;
    return held > 0 ? static_cast<size_t>(held) : 0;
}

bool scriptMemoryCollectionDue() {
    return memoryTaken.load(std::memory_order_relaxed) - takenAtCollection.load(std::memory_order_relaxed) >
           static_cast<int64_t>(memoryLimit.load(std::memory_order_relaxed) / 8);
}

void noteScriptMemoryCollected() { takenAtCollection.store(memoryTaken.load(std::memory_order_relaxed)); }

void setScriptMemoryLimit(size_t bytes) { memoryLimit.store(bytes); }

size_t scriptMemoryLimit() { return memoryLimit.load(); }
