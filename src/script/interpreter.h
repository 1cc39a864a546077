#pragma once
// The script engine instance: a compiler, the compiled program in the machine's own form, and
// the stack machine that runs it, either on a thread of its own (handing over to the main
// thread frame by frame) or synchronously on the caller's thread.
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exception.h"
#include "foundation/thread.h"
#include "platform/stop_flag.h"
#include "script/class_registry.h"
#include "script/object_heap.h"
#include "script/operand_data.h"
#include "script/program.h"

class Compiler;
class BoundFunction;

namespace platform {
class PathResolver;
}

namespace interpreter {
// A script error: a wrong argument count of a native, a bad argument, a failure of the machine.
class InterpreterException : public Exception {
public:
    using Exception::Exception;
    // Code 1 is the engine's own "wrong arguments" code, not a system error number.
    std::u16string getErrorText(int32_t code) const override;
};
}  // namespace interpreter

// A failure after which the script's stack cannot be trusted. It has been reported where it
// happened; it ends only the script that caused it.
class ScriptAbort : public interpreter::InterpreterException {
public:
    using interpreter::InterpreterException::InterpreterException;
};

// The waitless budget of the run was spent (script/script_budget.h); reported where it happened.
class ScriptBudgetSpent : public ScriptAbort {
public:
    using ScriptAbort::ScriptAbort;
};

// The program was asked to end (platform::quitSignalled) while a script ran: the script ends
// at once, as one stopped from outside, with no report.
class ScriptInterrupted : public ScriptAbort {
public:
    using ScriptAbort::ScriptAbort;
};

// A block of the host program's own carried in the interpreter's state, so that every view of
// that state (the object and its running thread body) answers the same one.
class InterpreterHostExtension {
public:
    virtual ~InterpreterHostExtension() = default;
};

class Interpreter : public Thread {
public:
    // run() results.
    static constexpr int32_t kFinished = 0;
    static constexpr int32_t kStopped = 1;
    static constexpr int32_t kNoProgram = 2;
    static constexpr int32_t kRuntimeError = 3;
    // runSteps() result: the steps were used up before the program ended.
    static constexpr int32_t kStepsUsedUp = 4;

    // Largest stack, in slots.
    static constexpr int32_t kMaxStackSlots = 1048576;
    // Default heap cap: live objects a script may hold before it ends with "out of memory".
    static constexpr size_t kDefaultObjectLimit = ObjectHeap::kDefaultLimit;

    Interpreter();
    ~Interpreter() override;

    // ---- compiling ----
    void setIncludeGlobalScript(bool value) { state->includeGlobal = value; }
    // The name of the main script, used in error texts.
    void setSourceName(std::u16string name) { state->sourceName = std::move(name); }
    // The project folder compileFile, includes and "Scripts/Global.txt" are looked up in (the
    // current folder by default).
    void setWorkingFolder(std::filesystem::path folder);
    // Compiler::setPathResolver: a resolver of the working folder kept across compiles.
    void setPathResolver(std::shared_ptr<const platform::PathResolver> resolver);
    // Compiles the text (with "Scripts/Global.txt" when enabled) and builds it; a compile
    // error is thrown as CompileException and leaves no program. While a thread body that
    // stop() had to leave running has not ended, compileScript, build, resetStack, runToEnd
    // and runSteps report and throw InterpreterException, and start() answers 0: that body
    // still uses the state.
    void compileScript(const std::u16string& text, const std::u16string& extraIncludeText = {});
    // Finds the script as an include is found (Compiler::findScript: the archive, then the
    // project folder) and compiles it; false for a missing, refused, empty or unreadable file.
    bool compileFile(const std::u16string& path);
    // Resets the stack and turns the compiler's code into the machine's form.
    void build();
    bool hasProgram() const { return !state->program->empty(); }
    Compiler& getCompiler() { return *state->compiler; }

    // ---- running ----
    // The thread body: 2 without a program, 1 stopped from outside, 3 ended by a run-time
    // error, 0 finished. It runs on an Interpreter object of its own over this one's state:
    // natives called on a thread receive that object, which answers like this one (stack,
    // program, objects, suspend, the stop flag) but is not this object.
    int32_t run() override;
    // Runs on the calling thread until the program ends; a run-time error that ends the
    // script is passed on as ScriptAbort.
    void runToEnd();
    // Runs at most `steps` instructions on the calling thread: kFinished, or kStepsUsedUp; a
    // run-time error that ends the script is passed on.
    int32_t runSteps(uint64_t steps);
    // One instruction; false when the program has finished.
    bool step();
    // Calls a script function by name / by entry with the given arguments. A script that is
    // running or waiting is not touched (a waiting one is let run up to its next wait) and the
    // call answers false, as it does for an unknown function. A synchronous call with a
    // `stepLimit` other than 0 runs at most that many instructions: a call that does not return
    // within them is abandoned (its frames are dropped, the stack is as before the call) and
    // answers false.
    bool callFunction(std::u16string_view name, std::span<const OperandData> arguments, bool asynchronous,
                      uint64_t stepLimit = 0);
    bool callFunctionAt(int32_t entry, std::span<const OperandData> arguments, bool asynchronous,
                        uint64_t stepLimit = 0);
    // Calls the global native of that name from the host, without arguments; its failures are
    // reported as a script's call of it reports them. -1 when no native has the name, 0 after a
    // failure, else the native's answer.
    int callGlobalFunction(std::string_view name);
    // Refuses (0) while a thread body left running by stop() has not ended.
    uint32_t start() override;
    // Empties the stack (1024 int 0 slots when a compiler exists), destroys every object,
    // drops the host values; the program stays.
    virtual void resetStack();

    // ---- the stack interface of natives ----
    // Argument count of the current native call (the int on top).
    int32_t getTop() const { return state->stack[static_cast<size_t>(state->top)].toInt(); }
    // Argument i of the current native call (0 first).
    const OperandData& argument(int32_t i) const {
        return state->stack[static_cast<size_t>(state->top - getTop() + i)];
    }
    int32_t getType(int32_t i) const { return argument(i).type; }
    OperandData getOperand(int32_t i) const { return argument(i); }
    std::u16string getString(int32_t i) const { return argument(i).toString(); }
    int64_t getInteger(int32_t i) const { return argument(i).toInt64(); }

    void push(const OperandData& value) {
        assert(!isWorkerActiveElsewhere());
        State& s = *state;
        if (s.top + 1 >= static_cast<int32_t>(s.stack.size())) growFor(s.top + 1);
        s.stack[static_cast<size_t>(++s.top)] = value;
    }
    void pushInt(int32_t value) {
        assert(!isWorkerActiveElsewhere());
        State& s = *state;
        if (s.top + 1 >= static_cast<int32_t>(s.stack.size())) growFor(s.top + 1);
        s.stack[static_cast<size_t>(++s.top)].set(VM_INT, value);
    }
    // A text longer than kMaxStringLength throws std::length_error (a native's call reports it).
    void pushString(std::u16string_view text) { push(OperandData(text)); }
    OperandData pop() {
        assert(!isWorkerActiveElsewhere());
        return state->stack[static_cast<size_t>(state->top--)];
    }
    // Index of the top slot (-1 when empty).
    int32_t getStackTop() const { return state->top; }

    void setReturnValue(const OperandData& value);
    OperandData getReturnValue() const;
    double getReturnNumber() const { return getReturnValue().toNumber(); }

    // Registers a new object of the named class (type 7 "Array", 8 "Object", 9 otherwise) and
    // pushes it.
    void newObject(std::string_view className, void* instance);
    // A value of type 10 for an instance the host owns, of a registered class. Its record lives
    // while the script can reach the value (stack, args, pinned values, objects) and is freed
    // by the collector after that: a host that keeps such a value elsewhere pins it.
    // Registers a new Array made by a native and pushes it.
    void pushNewArray(Array<OperandData>* array);
    OperandData makeUserPointer(std::string_view className, void* instance);
    void pushUserPointer(std::string_view className, void* instance) {
        push(makeUserPointer(className, instance));
    }

    // The heap cap (live objects after a collection) of this interpreter's scripts.
    void setObjectLimit(size_t count);
    size_t getObjectLimit() const;

    // Values a running native keeps across calls that may collect (roots of the collector).
    void pin(const OperandData& value) { state->pinned.push_back(value); }
    void unpinAll() { state->pinned.clear(); }

    // Values the host hands in, read by _getArgs.
    std::vector<OperandData>& args() { return state->args; }

    // ---- the host's extension block ----
    // Replaces the block (null removes it); it is released before the state's objects.
    void setHostExtension(std::shared_ptr<InterpreterHostExtension> extension);
    // The block, or null.
    InterpreterHostExtension* getHostExtension() const;

    // ---- for the waits ----
    // Whether the current run is on the caller's thread (formulas, synchronous calls).
    bool isSynchronous() const { return state->synchronous; }
    // Whether the current run was asked to stop.
    bool isStopping() const { return state->activeStop && state->activeStop->isSet(); }
    // The stop flag of the current run (null when not running), for interruptible sleeps.
    const platform::StopFlag* getActiveStopFlag() const { return state->activeStop; }

    // ---- for tests and tools ----
    int32_t getMark() const { return state->mark; }
    int32_t getPc() const { return state->pc; }
    size_t getStackCapacity() const { return state->stack.size(); }
    size_t getObjectCount() const { return state->heap.objectCount(); }
    size_t getHostRecordCount() const { return state->heap.hostRecordCount(); }
    size_t getCollectThreshold() const { return state->heap.getThreshold(); }
    // Runs the collector now, whatever the threshold.
    void collectGarbage();
    const std::u16string& getSourceName() const { return state->sourceName; }

    // The record of an object value that belongs to no interpreter (never collected).
    static ObjectRecord* makePermanentRecord(ClassInterface* classDef, void* instance);

private:
    using Instr = Program::Instr;
    using CallCache = Program::CallCache;

    // Everything the machine works on lives in one block shared by this object and a running
    // thread body: the compiler and the built program, the stack with the registers, the
    // object heap and the host's values. The body runs on an Interpreter of its own over the
    // same block, so a body the foundation had to abandon at stop() keeps the block alive, and
    // nothing is freed under it, after this object is gone.
    struct State {
        State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        ~State();

        // ---- compiling ----
        std::unique_ptr<Compiler> compiler;
        // Never null: an empty program until one is built. A build replaces it whole.
        std::unique_ptr<Program> program;
        std::u16string sourceName;
        bool includeGlobal = true;

        // ---- the machine ----
        std::vector<OperandData> stack;
        int32_t top = -1;
        int32_t mark = 0;
        int32_t pc = 0;
        ObjectHeap heap;
        bool returnPending = false;
        std::vector<OperandData> pinned;
        OperandData callReceiver;
        // A record just made, kept alive by a collection that runs before it is on the stack.
        ObjectRecord* pendingRoot = nullptr;
        std::vector<OperandData> args;

        // ---- the current run ----
        bool synchronous = false;
        const platform::StopFlag* activeStop = nullptr;
        platform::StopFlag syncStop;

        std::shared_ptr<InterpreterHostExtension> hostExtension;
    };
    std::shared_ptr<State> state;

    // Another view of the same state (the thread body's own object).
    explicit Interpreter(std::shared_ptr<State> shared);
    // run() on the body's own object.
    int32_t runBody();

    // kFinished, kStopped or kStepsUsedUp. `exact`: every instruction of a fused sequence
    // counts against the budget (else a sequence counts as one).
    int32_t execute(const platform::StopFlag& stop, uint64_t budget, bool exact);
    // execute in slices under a watch of the budget (script/script_budget.h), at most `steps`
    // instructions in all (the largest value: no count). A spent budget ends the run with
    // its report and ScriptAbort, the program's request to end with ScriptInterrupted.
    int32_t executeWatched(const platform::StopFlag& stop, uint64_t steps);
    // execute on the calling thread; an error that ends the script is passed on as ScriptAbort
    // (named after `where`), after it was reported.
    int32_t executeSynchronously(uint64_t budget, const char* where);
    // The instruction loop; only a Counted loop counts the budget (see interpreter_loop.cpp).
    template <bool Counted, bool Exact>
    int32_t executeLoop(const platform::StopFlag& stop, uint64_t budget);
    void growFor(int64_t slot);
    void growTo(int64_t size);
    void ensureSlot(int64_t slot);
    int32_t argCount();
    [[noreturn]] void fail(const std::u16string& text);
    // The element of `slot` the keys under the index-count marker on top address. A read keeps
    // the value itself where a key does not apply to it; a store refuses such a key.
    enum class Access { Read, Write };
    // `variable` is the name index a store names the variable with (-1: the slot's own).
    OperandData& resolveElement(int32_t slot, Access access, int32_t variable = -1);
    // Ends the script: the key at stack index `key` (keys start at `first`) cannot be stored
    // through `holder`, the value the keys before it reached.
    std::string variableName(int32_t slot, int32_t variable) const;
    [[noreturn]] void refuseStore(const std::string& variable, int32_t first, int32_t key, const OperandData& holder);
    int32_t argumentSlot(int32_t b);
    int32_t storageSlot(int32_t op, int32_t b);
    void doStore(int32_t slot, int32_t nameIndex);
    void doLoad(int32_t slot);
    void doIncDec(int32_t slot, int32_t nameIndex, int delta);
    void doDivMod(bool mod);
    void doReturn();
    // Adds int 0 for the parameters a call did not pass, under the count and return address.
    void padArguments(int32_t parameters);
    void doCallScript(int32_t slot);
    void doCallNative(const Instr& instr);
    void doMethodCall(const Instr& instr);
    void doNew(const Instr& instr);
    // Appends a record to the object heap, collecting then (with the new record as a root)
    // when the heap has reached its threshold or its cap.
    ObjectRecord* addObject(ClassInterface* cls, void* instance, int32_t& type);
    // Reports and throws while an abandoned thread body still uses the state.
    void refuseWhileAbandoned(const char* what);
    void reportError(const std::u16string& text);
    const std::string& nameAt(int32_t index) const;
    std::string slotName(const OperandData& value) const;
    ClassInterface* lookupClass(CallCache& cache, std::string_view name, int32_t keyType, const void* keyClass);
};
