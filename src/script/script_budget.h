#pragma once
// What a script run may cost, and what ends it early (docs/script.md, "The budget"):
//
// - The waitless budget (waitless_limit.h): processor time of the thread a script runs on since
//   it last waited for a frame, and the time it slept in place; past it the script ends with a
//   run-time error. Formulas and the host's synchronous calls run under the same budget.
// - The program's request to end (SIGTERM, SIGINT, the main window's close box:
//   platform::quitSignalled): a running script or formula ends at once, without a report.
// - Script memory: the bytes held by the Strings, Array element buffers and Dictionary entries
//   of every script of the process, at most scriptMemoryLimit() (256 MiB by default). A String,
//   Array or entry that would take it past the bound is a script error ("out of memory") that
//   ends the script, instead of an allocation of gigabytes.
//
// The machine's loop looks at the clock after every slice of instructions. Work whose cost grows
// with the size of its operands (texts copied, searched or compared, array elements copied or
// moved, dictionary keys) is charged here in units of about one code unit or element each, and
// the clock is looked at again whenever kCheckpointUnits units have been charged: no single
// instruction, however costly, keeps a script running long past its budget or past a request
// to end. Outside a run (host code) charges only count.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace scriptbudget {

// Units of work between two looks at the clock (a fraction of a millisecond of copying).
constexpr int64_t kCheckpointUnits = int64_t(1) << 18;

// Units this thread may still charge before the next checkpoint.
extern thread_local int64_t unitsLeft;

// Looks at the run on this thread (when one is watched): ends it, by a ScriptAbort, when the
// program was asked to end or the waitless budget is spent. Then starts a new allowance.
void checkpoint();

}  // namespace scriptbudget

// Charges `units` of work to the run on this thread.
inline void chargeScriptWork(uint64_t units) {
    scriptbudget::unitsLeft -= static_cast<int64_t>(units > uint64_t(INT64_MAX / 2) ? uint64_t(INT64_MAX / 2) : units);
    if (scriptbudget::unitsLeft < 0) scriptbudget::checkpoint();
}

// A look at the clock now, for work whose cost cannot be told from its size (a regular
// expression's search); cheap when made often (it reads the coarse clock).
inline void scriptBudgetCheckpoint() { scriptbudget::checkpoint(); }

// Milliseconds a synchronous run slept in place (System.sleep): counted into its budget.
void noteScriptSleptMs(uint64_t milliseconds);
// What the run on this thread has used of its budget, in milliseconds (0 when none is watched).
uint64_t scriptBudgetUsedMs();

// A step of the program's own work while a synchronous run (a formula, a host call) holds the
// main thread: the game serves its window there, so that a close box pressed meanwhile is
// heard. Called at checkpoints, at most every few tens of milliseconds, once the run has lasted
// a while. Empty: none.
void setScriptRunPump(std::function<void()> pump);

// ---- script memory ----------------------------------------------------------------------------

constexpr size_t kDefaultScriptMemoryLimit = size_t(256) << 20;

// A script error: the bytes of scripts' values would pass the memory bound. It ends the
// script (a native's call does not swallow it).
class ScriptMemoryExhausted : public std::length_error {
public:
    using std::length_error::length_error;
};

namespace scriptbudget {

// Each thread takes bytes from the process's account in chunks and counts its values against
// them, so that making and dropping a short text costs no atomic operation; what it holds
// unused goes back to the account past two chunks and when the thread ends.
constexpr int64_t kMemoryChunk = int64_t(64) << 10;
extern thread_local int64_t memoryCredit;
void refillMemory(size_t bytes);
void returnMemory() noexcept;

}  // namespace scriptbudget

// Counts `bytes` more held by script values. Inside a watched run, bytes that would take the
// total past the bound are refused (nothing counted) with ScriptMemoryExhausted; host code
// outside a run is never refused.
inline void chargeScriptMemory(size_t bytes) {
    scriptbudget::memoryCredit -= static_cast<int64_t>(bytes);
    if (scriptbudget::memoryCredit < 0) scriptbudget::refillMemory(bytes);
}
// Counts `bytes` fewer.
inline void releaseScriptMemory(size_t bytes) noexcept {
    scriptbudget::memoryCredit += static_cast<int64_t>(bytes);
    if (scriptbudget::memoryCredit > 2 * scriptbudget::kMemoryChunk) scriptbudget::returnMemory();
}
// Bytes held now by script values of the whole process (within a chunk or two of each other
// thread that made values).
size_t scriptMemoryHeld();
// Whether the bytes held grew by an eighth of the bound since the last collection that was
// noted, or since the least held after it (values given back lower the mark): the heap collects then, so that Arrays no longer reachable give their bytes back
// before the bound is met.
bool scriptMemoryCollectionDue();
void noteScriptMemoryCollected();
// The bound (tests shorten it).
void setScriptMemoryLimit(size_t bytes);
size_t scriptMemoryLimit();

// ---- for the interpreter ----------------------------------------------------------------------

namespace scriptbudget {

enum class Verdict { Go, Quit, Overrun };

// Watches the run on this thread while it lives (runs nest: a formula inside a script's native
// keeps the budget of the script it runs in). `limitMs` is the waitless limit (0: the request to
// end only).
class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The look at the end of a slice of instructions (checkpoint() makes the same one).
    Verdict check();
    // Ends the run for a verdict other than Go: ScriptInterrupted for Quit; for Overrun the
    // run-time error's box (unless a run inside this one showed it) and ScriptAbort. The runs
    // this one is part of end with it, without a box of their own.
    [[noreturn]] void raise(Verdict verdict);

    // The run watched on this thread (null when none).
    static Watch* current();
    // Sleep in place of a synchronous run, counted into the budget.
    void addSleep(uint64_t ms) { sleptMs += ms; }
    // What the run has used of its budget.
    uint64_t usedMs();

private:
    // Reads the processor clock (the first read also fixes where the budget began).
    void readClock();

    Watch* outer;
    uint32_t limitMs;
    uint64_t sinceCpuMs = 0;     // processor time when the script last waited (or began)
    uint64_t cpuNowMs = 0;       // the last read of the processor clock
    bool cpuKnown = true;        // sinceCpuMs was read (a fresh run reads it at its first look)
    uint64_t sleptMs = 0;        // slept in place since then
    uint64_t waits = 0;          // the worker's suspensions seen
    uint64_t startWallMs = 0;    // coarse wall clock at the start of the outermost run
    uint64_t lastReadWallMs = 0; // coarse wall clock of the last read of the processor clock
    uint64_t lastPumpWallMs = 0;
    bool reported = false;       // an inner run reported the overrun of this budget
};

}  // namespace scriptbudget
