// The interpreter: compiling, running on a thread or synchronously, host calls and the roots of
// the collector. The built program is a Program, the objects live in an ObjectHeap, and the
// instruction loop is in interpreter_loop.cpp.
#include "script/interpreter.h"
#include "script/script_error_report.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>

#include "foundation/message_box.h"
#include "script/bound_class.h"
#include "script/compiler.h"
#include "script/script_budget.h"
#include "script/script_containers.h"
#include "script/waitless_limit.h"

namespace {
constexpr size_t kInitialStackSlots = 1024;
}  // namespace

Interpreter::State::State() : compiler(std::make_unique<Compiler>()), program(std::make_unique<Program>()) {}

Interpreter::State::~State() {
    // The host's block first, then every value: they may point at records.
    hostExtension.reset();
    stack.clear();
    args.clear();
    pinned.clear();
    callReceiver = OperandData();
    heap.destroyAll();
}

Interpreter::Interpreter() : Interpreter(std::make_shared<State>()) {}

Interpreter::Interpreter(std::shared_ptr<State> shared) : state(std::move(shared)) {}

// The state goes with the last of this object and a thread body still running on it.
Interpreter::~Interpreter() { Thread::stop(); }

void Interpreter::setHostExtension(std::shared_ptr<InterpreterHostExtension> extension) {
    state->hostExtension = std::move(extension);
}

InterpreterHostExtension* Interpreter::getHostExtension() const { return state->hostExtension.get(); }

std::u16string interpreter::InterpreterException::getErrorText(int32_t errorCode) const {
    if (errorCode == 1) return u"The number of arguments does not match.";
    return Exception::getErrorText(errorCode);
}

void Interpreter::setWorkingFolder(std::filesystem::path folder) {
    state->compiler->setWorkingFolder(std::move(folder));
}

void Interpreter::setPathResolver(std::shared_ptr<const platform::PathResolver> resolver) {
    state->compiler->setPathResolver(std::move(resolver));
}

// ---- compiling and building ---------------------------------------------------------------

void Interpreter::refuseWhileAbandoned(const char* what) {
    if (!hasAbandonedWorker()) return;
    const std::u16string text = u"Exception: the script's previous run has not ended yet (" + toWide(what) + u")";
    reportError(text);
    throw interpreter::InterpreterException(text, "Interpreter", 0, 1);
}

uint32_t Interpreter::start() {
    if (hasAbandonedWorker()) {
        reportError(u"Exception: the script's previous run has not ended yet (start)");
        return 0;
    }
    return Thread::start();
}

void Interpreter::compileScript(const std::u16string& text, const std::u16string& extraIncludeText) {
    refuseWhileAbandoned("compile");
    try {
        state->compiler->setSource(text, state->sourceName);
        if (!extraIncludeText.empty()) state->compiler->includeScript(u"", extraIncludeText);
        if (state->includeGlobal) {
            // Only when it exists; pushed under the name an #include of it resolves to, so it
            // is compiled once.
            std::u16string path;
            std::u16string global;
            if (state->compiler->findScript(u"Scripts/Global.txt", path, global) && !global.empty())
                state->compiler->includeScript(path, std::move(global));
        }
        state->compiler->parse();
        state->compiler->generate();
        build();
    } catch (...) {
        state->program = std::make_unique<Program>();
        state->compiler->reset();
        throw;
    }
}

bool Interpreter::compileFile(const std::u16string& path) {
    std::u16string resolved;
    std::u16string text;
    if (!state->compiler->findScript(path, resolved, text) || text.empty()) return false;
    state->sourceName = path;
    compileScript(text);
    return true;
}

void Interpreter::build() {
    refuseWhileAbandoned("build");
    std::unique_ptr<Program> built = Program::build(state->compiler->getOutput(), state->compiler->getNames());
    resetStack();
    state->returnPending = false;
    state->program = std::move(built);
}

// ---- reset, objects and the collector ------------------------------------------------------

void Interpreter::resetStack() {
    refuseWhileAbandoned("reset");
    assert(!isWorkerActiveElsewhere());
    // Values first: they may point at records.
    state->stack.clear();
    state->args.clear();
    state->pinned.clear();
    state->callReceiver = OperandData();
    state->heap.destroyAll();
    if (state->compiler) state->stack.resize(kInitialStackSlots);
    state->pc = 0;
    state->top = -1;
    state->mark = 0;
}

ObjectRecord* Interpreter::addObject(ClassInterface* cls, void* instance, int32_t& type) {
    auto* bound = dynamic_cast<BoundClass*>(cls);
    Object<OperandData>* values = bound ? bound->scriptValues(instance) : nullptr;
    type = VM_OBJECT;
    if (cls && values) {
        if (cls->getName() == "Array" && dynamic_cast<Array<OperandData>*>(values))
            type = VM_ARRAY;
        else if (cls->getName() == "Object")
            type = VM_TABLE;
    }
    ObjectRecord* record = state->heap.addObject(cls, instance, values);
    // Collected when the heap has reached its threshold, and when script memory grew by an
    // eighth of its bound since the last collection: arrays no longer reachable give their
    // element buffers back before the bound is met.
    if (state->heap.collectionDueAfterObject() || scriptMemoryCollectionDue()) {
        state->pendingRoot = record;
        collectGarbage();
        noteScriptMemoryCollected();
        state->pendingRoot = nullptr;
        // The script's heap cap: it ends the script instead of the machine's memory.
        if (state->heap.overLimit()) fail(u"Exception: out of memory");
    }
    return record;
}

void Interpreter::collectGarbage() {
    state->heap.collect([this](const auto& visit) {
        // Every slot of the stack vector is a root, the ones above the top too: a slot keeps
        // what it last held until it is overwritten, and a later access may read it.
        for (const OperandData& value : state->stack) visit(value);
        for (const OperandData& value : state->args) visit(value);
        for (const OperandData& value : state->pinned) visit(value);
        visit(state->callReceiver);
        if (state->pendingRoot) visit(OperandData::object(VM_OBJECT, state->pendingRoot));
    });
}

void Interpreter::setObjectLimit(size_t count) { state->heap.setLimit(count); }

size_t Interpreter::getObjectLimit() const { return state->heap.getLimit(); }

void Interpreter::newObject(std::string_view className, void* instance) {
    ClassInterface* cls = findScriptClass(className);
    if (!cls) cls = findBuiltinClass(className);
    int32_t type = VM_OBJECT;
    ObjectRecord* record = addObject(cls, instance, type);
    push(OperandData::object(type, record));
}

OperandData Interpreter::makeUserPointer(std::string_view className, void* instance) {
    // Host records count towards the collector's threshold like objects, so a script that is
    // handed host values every frame does not pile them up.
    if (state->heap.collectionDue()) collectGarbage();
    ClassInterface* cls = findScriptClass(className);
    auto* bound = dynamic_cast<BoundClass*>(cls);
    ObjectRecord* record = state->heap.addHostRecord(cls, instance, bound && instance ? bound->scriptValues(instance) : nullptr);
    return OperandData::object(VM_USERPTR, record);
}

ObjectRecord* Interpreter::makePermanentRecord(ClassInterface* classDef, void* instance) {
    // Marked for good: the collector neither follows nor frees it.
    return new ObjectRecord{classDef, instance, nullptr, true};
}

void Interpreter::setReturnValue(const OperandData& value) {
    if (state->stack.empty()) state->stack.resize(kInitialStackSlots);
    if (state->top < 0) state->top = 0;
    state->stack[0] = value;
}

OperandData Interpreter::getReturnValue() const {
    if (state->stack.empty() || state->top < 0) return OperandData();
    return state->stack[0];
}

// ---- stack growth and errors ---------------------------------------------------------------

void Interpreter::growFor(int64_t slot) {
    if (slot < 0) fail(u"Exception: invalid stack slot");
    if (slot >= kMaxStackSlots) fail(u"Exception: stack overflow");
    size_t size = std::max<size_t>(state->stack.size(), 64);
    while (static_cast<int64_t>(size) <= slot) size *= 2;
    size = std::min<size_t>(size, kMaxStackSlots);
    state->stack.resize(size);
}

void Interpreter::ensureSlot(int64_t slot) {
    if (slot < 0 || slot >= static_cast<int64_t>(state->stack.size())) growFor(slot);
}

namespace {
thread_local bool reportingError = false;
}

void reportScriptError(const std::u16string& text) {
    reportingError = true;
    showMessage(text);
    reportingError = false;
}

void Interpreter::reportError(const std::u16string& text) { reportScriptError(text); }

bool isReportingScriptErrorBox() { return reportingError; }

void Interpreter::fail(const std::u16string& text) {
    reportError(text);
    throw ScriptAbort(text, "Interpreter", 0, 1);
}

const std::string& Interpreter::nameAt(int32_t index) const { return state->program->name(index); }

std::string Interpreter::slotName(const OperandData& value) const { return nameAt(value.nameIndex); }

// ---- running -------------------------------------------------------------------------------

namespace {
struct RunMode {
    RunMode(bool& syncFlag, const platform::StopFlag*& active, bool sync, const platform::StopFlag* flag)
        : syncFlag(syncFlag), active(active), savedSync(syncFlag), savedFlag(active) {
        syncFlag = sync;
        active = flag;
    }
    ~RunMode() {
        syncFlag = savedSync;
        active = savedFlag;
    }
    bool& syncFlag;
    const platform::StopFlag*& active;
    bool savedSync;
    const platform::StopFlag* savedFlag;
};
}  // namespace

namespace {

std::atomic<uint32_t> waitlessLimitMs{0};

// Instructions between two looks at the budget (a fraction of a millisecond).
constexpr uint64_t kSlice = 1 << 16;

}  // namespace

int32_t Interpreter::executeWatched(const platform::StopFlag& stop, uint64_t steps) {
    scriptbudget::Watch watch;
    const bool counted = steps != std::numeric_limits<uint64_t>::max();
    uint64_t left = steps;
    for (;;) {
        const uint64_t slice = counted ? std::min(left, kSlice) : kSlice;
        const int32_t result = execute(stop, slice, counted);
        if (result != kStepsUsedUp) return result;
        if (counted && (left -= slice) == 0) return kStepsUsedUp;
        const scriptbudget::Verdict verdict = watch.check();
        if (verdict != scriptbudget::Verdict::Go) watch.raise(verdict);
    }
}

void setScriptWaitlessLimitMs(uint32_t milliseconds) { waitlessLimitMs.store(milliseconds); }

uint32_t scriptWaitlessLimitMs() { return waitlessLimitMs.load(); }

int32_t Interpreter::run() {
    // The body's own object over the same state: from here on the body never touches this
    // one, which its owner may destroy while the body is abandoned in a native that ignores
    // the stop request.
    Interpreter body(state);
    moveBodyTo(body);
    return body.runBody();
}

int32_t Interpreter::runBody() {
    if (state->program->empty()) return kNoProgram;
    const platform::StopFlag& flag = stopFlag();
    RunMode mode(state->synchronous, state->activeStop, false, &flag);
    bool aborted = false;
    int32_t result = kFinished;
    try {
        result = executeWatched(flag, std::numeric_limits<uint64_t>::max());
    } catch (const ScriptInterrupted&) {
        result = kStopped;  // the program is ending: no box
    } catch (const ScriptAbort&) {
        aborted = true;
    } catch (const std::exception& e) {
        reportError(u"Exception: " + toWide(e.what()));
        aborted = true;
    }
    unpinAll();
    state->callReceiver = OperandData();
    if (state->returnPending && state->top >= 0) {
        state->stack[0] = state->stack[static_cast<size_t>(state->top)];
        state->returnPending = false;
    }
    const bool stoppedFromOutside = result == kStopped && !aborted;
    Thread::stop();  // on the worker this only sets the flag
    if (aborted) return kRuntimeError;
    return stoppedFromOutside ? kStopped : kFinished;
}

void Interpreter::runToEnd() {
    refuseWhileAbandoned("run");
    if (state->program->empty()) return;
    executeSynchronously(std::numeric_limits<uint64_t>::max(), "Interpreter::runToEnd");
}

int32_t Interpreter::runSteps(uint64_t steps) {
    refuseWhileAbandoned("run");
    if (state->program->empty()) return kNoProgram;
    return executeSynchronously(steps, "Interpreter::runSteps");
}

int32_t Interpreter::executeSynchronously(uint64_t budget, const char* where) {
    state->syncStop.clear();
    RunMode mode(state->synchronous, state->activeStop, true, &state->syncStop);
    try {
        const int32_t result = executeWatched(state->syncStop, budget);
        unpinAll();
        return result;
    } catch (const ScriptAbort&) {
        unpinAll();
        throw;
    } catch (const std::exception& e) {
        unpinAll();
        const std::u16string text = u"Exception: " + toWide(e.what());
        reportError(text);
        throw ScriptAbort(text, where, 0, 1);
    }
}

bool Interpreter::step() { return runSteps(1) == kStepsUsedUp; }

bool Interpreter::callFunction(std::u16string_view name, std::span<const OperandData> arguments, bool asynchronous,
                               uint64_t stepLimit) {
    return callFunctionAt(state->program->findFunction(name), arguments, asynchronous, stepLimit);
}

bool Interpreter::callFunctionAt(int32_t entry, std::span<const OperandData> arguments, bool asynchronous,
                                 uint64_t stepLimit) {
    if (isRunning()) {
        // The script is busy: its stack is not the caller's to touch. A waiting script may
        // still be let run up to its next wait.
        if (isWaiting()) resumeAndWait();
        return false;
    }
    if (!state->program->isEntry(entry)) return false;
    const int32_t topBefore = state->top;
    const int32_t markBefore = state->mark;
    for (const OperandData& value : arguments) push(value);
    state->returnPending = true;
    pushInt(static_cast<int32_t>(arguments.size()));
    pushInt(state->program->endIndex());
    state->pc = entry;
    if (!asynchronous) {
        try {
            if (stepLimit == 0) {
                runToEnd();
            } else if (runSteps(stepLimit) == kStepsUsedUp) {
                // Out of steps inside the call: drop its frames and leave the program at its end.
                state->top = topBefore;
                state->mark = markBefore;
                state->pc = state->program->endIndex();
                state->returnPending = false;
                return false;
            }
        } catch (const ScriptAbort&) {
            state->returnPending = false;
            return false;
        }
        if (state->returnPending && state->top >= 0) state->stack[0] = state->stack[static_cast<size_t>(state->top)];
        state->returnPending = false;
        return true;
    }
    if (!start()) return false;
    waitForSuspension();
    return true;
}
