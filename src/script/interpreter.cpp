// The interpreter: compiling, building, running on a thread or synchronously, host calls and
// the object list with its collector. The instruction loop is in interpreter_loop.cpp.
#include "script/interpreter.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "foundation/message_box.h"
#include "script/bound_class.h"
#include "script/compiler.h"
#include "script/object_heap.h"
#include "script/script_containers.h"
#include "script/script_library.h"

namespace {

constexpr size_t kInitialStackSlots = 1024;


}  // namespace

struct Interpreter::State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        // The host's block first: its values may point at records.
        hostExtension.reset();
        // Values first: they may point at records.
        stack.clear();
        args.clear();
        pinned.clear();
        callReceiver = OperandData();
        heap.destroyAll();
        for (SCString* text : stringConstants) text->release();
    }

    std::unique_ptr<Compiler> compiler = std::make_unique<Compiler>();
    std::vector<Instr> program;
    std::vector<CallCache> caches;
    std::vector<Label> labels;
    std::vector<SCString*> stringConstants;
    std::vector<double> numberConstants;
    std::vector<std::u16string> wideNames;
    std::u16string sourceName;
    bool includeGlobal = true;

    std::vector<OperandData> stack;
    int32_t top = -1;
    int32_t mark = 0;
    int32_t pc = 0;
    ObjectHeap heap;
    bool returnPending = false;
    std::vector<OperandData> pinned;
    OperandData callReceiver;
    ObjectRecord* pendingRoot = nullptr;
    std::vector<OperandData> args;

    bool synchronous = false;
    const platform::StopFlag* activeStop = nullptr;
    platform::StopFlag syncStop;

    std::shared_ptr<InterpreterHostExtension> hostExtension;
};

Interpreter::Interpreter() : Interpreter(std::make_shared<State>()) {}

Interpreter::Interpreter(std::shared_ptr<State> shared)
    : state(std::move(shared)),
      args(state->args),
      compiler(state->compiler),
      program(state->program),
      caches(state->caches),
      labels(state->labels),
      stringConstants(state->stringConstants),
      numberConstants(state->numberConstants),
      wideNames(state->wideNames),
      sourceName(state->sourceName),
      includeGlobal(state->includeGlobal),
      stack(state->stack),
      top(state->top),
      mark(state->mark),
      pc(state->pc),
      heap(state->heap),
      returnPending(state->returnPending),
      pinned(state->pinned),
      callReceiver(state->callReceiver),
      pendingRoot(state->pendingRoot),
      synchronous(state->synchronous),
      activeStop(state->activeStop),
      syncStop(state->syncStop) {}

// The state goes with the last of this object and a thread body still running on it.
Interpreter::~Interpreter() { Thread::stop(); }

void Interpreter::setHostExtension(std::shared_ptr<InterpreterHostExtension> extension) {
    state->hostExtension = std::move(extension);
}

InterpreterHostExtension* Interpreter::getHostExtension() const { return state->hostExtension.get(); }

void Interpreter::setWorkingFolder(std::filesystem::path folder) {
    compiler->setWorkingFolder(std::move(folder));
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
        compiler->setSource(text, sourceName);
        if (!extraIncludeText.empty()) compiler->includeScript(u"", extraIncludeText);
        if (includeGlobal) {
            // Only when it exists; pushed under the name an #include of it resolves to, so it
            // is compiled once.
            std::u16string path;
            std::u16string global;
            if (compiler->findScript(u"Scripts/Global.txt", path, global) && !global.empty())
                compiler->includeScript(path, std::move(global));
        }
        compiler->parse();
        compiler->generate();
        build();
    } catch (...) {
        program.clear();
        labels.clear();
        compiler->reset();
        throw;
    }
}

bool Interpreter::compileFile(const std::u16string& path) {
    std::u16string resolved;
    std::u16string text;
    if (!compiler->findScript(path, resolved, text) || text.empty()) return false;
    sourceName = path;
    compileScript(text);
    return true;
}

void Interpreter::build() {
    refuseWhileAbandoned("build");
    for (const std::u16string& text : compiler->getOutput().strings)
        if (text.size() > kMaxStringLength) throw CompileException(u"A string constant is too long.");
    resetStack();
    labels.clear();
    returnPending = false;
    const CodeGenerator& output = compiler->getOutput();
    const std::vector<INSTR>& code = output.code;

    for (SCString* text : stringConstants) text->release();
    stringConstants.clear();
    for (const std::u16string& text : output.strings) stringConstants.push_back(SCString::make(text));
    numberConstants = output.numbers;
    wideNames.clear();
    for (const std::string& name : compiler->getNames()) wideNames.push_back(toWide(name));

    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i].opcode == OP_LABEL || code[i].opcode == OP_ENTRY)
            labels.push_back(Label{static_cast<int32_t>(i), code[i].b, code[i].opcode == OP_ENTRY});
    }

    program.clear();
    caches.clear();
    program.reserve(code.size());
    for (const INSTR& in : code) {
        Instr out{in.opcode, in.opcode, in.a, in.b, 0};
        switch (in.opcode) {
        case OP_GOTO: {
            const int32_t target = findLabel(in.b, false, true);
            if (target >= 0) {
                out.op = OP_JUMP_RESOLVED;
                out.b = target;
            } else {
                out.op = OP_NOP;
            }
            break;
        }
        case OP_PUSHS:
            if (in.b < 0 || in.b >= static_cast<int32_t>(stringConstants.size())) out = Instr{OP_PUSHI, OP_PUSHI, 0, 0, 0};
            break;
        case OP_PUSHD:
            if (in.b < 0 || in.b >= static_cast<int32_t>(numberConstants.size())) out = Instr{OP_PUSHI, OP_PUSHI, 0, 0, 0};
            break;
        case OP_CCALL:
        case OP_NEW:
            out.c = static_cast<int32_t>(caches.size());
            caches.emplace_back();
            break;
        case OP_CALL:
            if (in.a == 0) {
                out.c = static_cast<int32_t>(caches.size());
                caches.emplace_back();
            }
            break;
        case OP_INC:
        case OP_DEC: out.c = in.mode; break;
        default:
            if (in.opcode > OP_SETSP) out.op = OP_NOP;
            break;
        }
        program.push_back(out);
    }
    fuseInstructions();
}

int32_t Interpreter::findLabel(int32_t id, bool entry, bool last) const {
    if (last) {
        for (size_t i = labels.size(); i-- > 0;)
            if (labels[i].id == id && labels[i].entry == entry) return labels[i].index;
    } else {
        for (const Label& label : labels)
            if (label.id == id && label.entry == entry) return label.index;
    }
    return -1;
}

bool Interpreter::isEntry(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(program.size()) && program[static_cast<size_t>(index)].op == OP_ENTRY;
}

// ---- reset, objects and the collector ------------------------------------------------------

void Interpreter::resetStack() {
    refuseWhileAbandoned("reset");
    assert(!isWorkerActiveElsewhere());
    // Values first: they may point at records.
    stack.clear();
    args.clear();
    pinned.clear();
    callReceiver = OperandData();
    heap.destroyAll();
    if (compiler) stack.resize(kInitialStackSlots);
    pc = 0;
    top = -1;
    mark = 0;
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
    ObjectRecord* record = heap.addObject(cls, instance, values);
    if (heap.collectionDueAfterObject()) {
        pendingRoot = record;
        collectGarbage();
        pendingRoot = nullptr;
        // The script's heap cap: it ends the script instead of the machine's memory.
        if (heap.overLimit()) fail(u"Exception: out of memory");
    }
    return record;
}

void Interpreter::collectGarbage() {
    heap.collect([this](const auto& mark) {
        // Every slot of the stack vector is a root, the ones above the top too: a slot keeps
        // what it last held until it is overwritten, and a later access may read it.
        for (const OperandData& value : stack) mark(value);
        for (const OperandData& value : args) mark(value);
        for (const OperandData& value : pinned) mark(value);
        mark(callReceiver);
        if (pendingRoot) mark(OperandData::object(VM_OBJECT, pendingRoot));
    });
}

void Interpreter::setObjectLimit(size_t count) { heap.setLimit(count); }

size_t Interpreter::getObjectLimit() const { return heap.getLimit(); }

void Interpreter::newObject(std::string_view className, void* instance) {
    ClassInterface* cls = findScriptClass(className);
    if (!cls) cls = builtinClassFallback(className);
    int32_t type = VM_OBJECT;
    ObjectRecord* record = addObject(cls, instance, type);
    push(OperandData::object(type, record));
}

OperandData Interpreter::makeUserPointer(std::string_view className, void* instance) {
    // Host records count towards the collector's threshold like objects, so a script that is
    // handed host values every frame does not pile them up.
    if (heap.collectionDue()) collectGarbage();
    ClassInterface* cls = findScriptClass(className);
    auto* bound = dynamic_cast<BoundClass*>(cls);
    ObjectRecord* record = heap.addHostRecord(cls, instance, bound && instance ? bound->scriptValues(instance) : nullptr);
    return OperandData::object(VM_USERPTR, record);
}

ObjectRecord* Interpreter::makePermanentRecord(ClassInterface* classDef, void* instance) {
    // Marked for good: the collector neither follows nor frees it.
    return new ObjectRecord{classDef, instance, nullptr, true};
}

void Interpreter::setReturnValue(const OperandData& value) {
    if (stack.empty()) stack.resize(kInitialStackSlots);
    if (top < 0) top = 0;
    stack[0] = value;
}

OperandData Interpreter::getReturnValue() const {
    if (stack.empty() || top < 0) return OperandData();
    return stack[0];
}

// ---- stack growth and errors ---------------------------------------------------------------

void Interpreter::growFor(int64_t slot) {
    if (slot < 0) fail(u"Exception: invalid stack slot");
    if (slot >= kMaxStackSlots) fail(u"Exception: stack overflow");
    size_t size = std::max<size_t>(stack.size(), 64);
    while (static_cast<int64_t>(size) <= slot) size *= 2;
    size = std::min<size_t>(size, kMaxStackSlots);
    stack.resize(size);
}

void Interpreter::ensureSlot(int64_t slot) {
    if (slot < 0 || slot >= static_cast<int64_t>(stack.size())) growFor(slot);
}

void Interpreter::reportError(const std::u16string& text) { showMessage(text); }

void Interpreter::fail(const std::u16string& text) {
    reportError(text);
    throw ScriptAbort(text, "Interpreter", 0, 1);
}

const std::string& Interpreter::nameAt(int32_t index) const {
    static const std::string unknown = "?";
    const std::vector<std::string>& names = compiler->getNames();
    if (index < 0 || index >= static_cast<int32_t>(names.size())) return unknown;
    return names[static_cast<size_t>(index)];
}

std::string Interpreter::slotName(const OperandData& value) const { return nameAt(value.nameIndex); }

// ---- running -------------------------------------------------------------------------------

namespace {
struct RunMode {
    RunMode(bool& synchronous, const platform::StopFlag*& active, bool sync, const platform::StopFlag* flag)
        : synchronous(synchronous), active(active), savedSync(synchronous), savedFlag(active) {
        synchronous = sync;
        active = flag;
    }
    ~RunMode() {
        synchronous = savedSync;
        active = savedFlag;
    }
    bool& synchronous;
    const platform::StopFlag*& active;
    bool savedSync;
    const platform::StopFlag* savedFlag;
};
}  // namespace

int32_t Interpreter::run() {
    // The body's own object over the same state: from here on the body never touches this
    // one, which its owner may destroy while the body is abandoned in a native that ignores
    // the stop request.
    Interpreter body(state);
    moveBodyTo(body);
    return body.runBody();
}

int32_t Interpreter::runBody() {
    if (program.empty()) return kNoProgram;
    const platform::StopFlag& flag = stopFlag();
    RunMode mode(synchronous, activeStop, false, &flag);
    bool aborted = false;
    int32_t result = kFinished;
    try {
        result = execute(flag, std::numeric_limits<uint64_t>::max());
    } catch (const ScriptAbort&) {
        aborted = true;
    } catch (const std::exception& e) {
        reportError(u"Exception: " + toWide(e.what()));
        aborted = true;
    }
    unpinAll();
    callReceiver = OperandData();
    if (returnPending && top >= 0) {
        stack[0] = stack[static_cast<size_t>(top)];
        returnPending = false;
    }
    const bool stoppedFromOutside = result == kStopped && !aborted;
    Thread::stop();  // on the worker this only sets the flag
    if (aborted) return kRuntimeError;
    return stoppedFromOutside ? kStopped : kFinished;
}

void Interpreter::runToEnd() {
    refuseWhileAbandoned("run");
    if (program.empty()) return;
    executeSynchronously(std::numeric_limits<uint64_t>::max(), "Interpreter::runToEnd");
}

int32_t Interpreter::runSteps(uint64_t steps) {
    refuseWhileAbandoned("run");
    if (program.empty()) return kNoProgram;
    return executeSynchronously(steps, "Interpreter::runSteps");
}

int32_t Interpreter::executeSynchronously(uint64_t budget, const char* where) {
    syncStop.clear();
    RunMode mode(synchronous, activeStop, true, &syncStop);
    try {
        const int32_t result = execute(syncStop, budget);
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

bool Interpreter::step() { return runSteps(1) == 4; }

bool Interpreter::callFunction(std::u16string_view name, std::span<const OperandData> arguments, bool asynchronous,
                               uint64_t stepLimit) {
    int32_t entry = -1;
    for (const Label& label : labels) {
        if (!label.entry || label.id < 0 || label.id >= static_cast<int32_t>(stringConstants.size())) continue;
        if (stringConstants[static_cast<size_t>(label.id)]->view() == name) {
            entry = label.index;
            break;
        }
    }
    return callFunctionAt(entry, arguments, asynchronous, stepLimit);
}

bool Interpreter::callFunctionAt(int32_t entry, std::span<const OperandData> arguments, bool asynchronous,
                                 uint64_t stepLimit) {
    if (isRunning()) {
        // The script is busy: its stack is not the caller's to touch. A waiting script may
        // still be let run up to its next wait.
        if (isWaiting()) resumeAndWait();
        return false;
    }
    if (entry < 0 || !isEntry(entry)) return false;
    const int32_t topBefore = top;
    const int32_t markBefore = mark;
    for (const OperandData& value : arguments) push(value);
    returnPending = true;
    pushInt(static_cast<int32_t>(arguments.size()));
    pushInt(static_cast<int32_t>(program.size()) - 1);
    pc = entry;
    if (!asynchronous) {
        try {
            if (stepLimit == 0) {
                runToEnd();
            } else if (runSteps(stepLimit) == 4) {
                // Out of steps inside the call: drop its frames and leave the program at its end.
                top = topBefore;
                mark = markBefore;
                pc = static_cast<int32_t>(program.size()) - 1;
                returnPending = false;
                return false;
            }
        } catch (const ScriptAbort&) {
            returnPending = false;
            return false;
        }
        if (returnPending && top >= 0) stack[0] = stack[static_cast<size_t>(top)];
        returnPending = false;
        return true;
    }
    if (!start()) return false;
    waitForSuspension();
    return true;
}

void Interpreter::initScriptLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { registerBuiltinClasses(); });
}
