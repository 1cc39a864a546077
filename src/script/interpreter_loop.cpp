// The instruction loop of the script machine and the instructions that leave it (calls,
// element resolution, object creation).
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "foundation/message_box.h"
#include "platform/notifier.h"
#include "script/bound_class.h"
#include "script/interpreter.h"
#include "script/script_budget.h"
#include "script/script_containers.h"

namespace {

bool isNumeric(const OperandData& v) { return v.isIntLike() || v.type == VM_NUMBER; }
// The value of an int or Number operand.
double numericValue(const OperandData& v) { return v.type == VM_NUMBER ? v.u.d : v.u.i; }

// The relation of REL (kind OP_BLT to OP_BGT) between two ints or two doubles; NaN makes every
// relation but "not equal" false, as the operator rules say.
template <class X>
bool relate(int32_t kind, X a, X b) {
    switch (kind) {
    case OP_BLT: return a < b;
    case OP_BLE: return a <= b;
    case OP_BEQ: return a == b;
    case OP_BNE: return a != b;
    case OP_BGE: return a >= b;
    default: return a > b;
    }
}

// The slot a load or store instruction names, when the plain path can take it (for LOADA and
// STOREA only in a sound frame); -1 otherwise.
template <class I>
[[gnu::always_inline]] inline int64_t variableSlot(const I& x, int64_t m, int64_t t, const OperandData* S) {
    switch (x.base) {
    case OP_LOADG:
    case OP_STOREG: return x.b;
    case OP_LOADL: return m == 0 ? x.b : int64_t(m) + 1 + x.b;
    case OP_STOREL: return int64_t(m) + 1 + x.b;
    default:
        if (m < 2 || m > t || !S[m - 2].isIntLike()) return -1;
        return int64_t(m) - S[m - 2].u.i - 2 + x.b;
    }
}

// Whether the frame at mark m is one RET can leave on the plain path: saved mark, return
// address and argument count are ints, and the count and the saved mark lie below the frame.
[[gnu::always_inline]] inline bool soundFrame(const OperandData* S, int64_t m, int64_t t) {
    if (m < 3 || m > t) return false;
    const OperandData& savedMark = S[m];
    const OperandData& returnPc = S[m - 1];
    const OperandData& count = S[m - 2];
    // An int-like type less VM_UNDEF_INT is 0 or 1: so is the bitwise or of the three exactly
    // when all three are int-like. With m >= 3 the ranges compare as unsigned.
    const uint32_t kinds = static_cast<uint32_t>(savedMark.type - VM_UNDEF_INT) |
                           static_cast<uint32_t>(returnPc.type - VM_UNDEF_INT) |
                           static_cast<uint32_t>(count.type - VM_UNDEF_INT);
    return kinds <= 1 && static_cast<uint32_t>(count.u.i) <= m - 2 && static_cast<uint32_t>(savedMark.u.i) <= m - 3;
}

// The element fast path of LOADL and LOADG with an index-count marker on top: one int key of
// an Array, in range; key and marker make way for a copy of the element.
[[gnu::always_inline]] inline bool loadElement(OperandData* S, int64_t& t, int64_t slot) {
    if (t < 1 || S[t].u.i != 1) return false;
    const OperandData& key = S[t - 1];
    const OperandData& base = S[slot];
    if (base.type != VM_ARRAY || !key.isIntLike()) return false;
    const ValueVector<OperandData>& elements = static_cast<Array<OperandData>*>(base.u.o->values)->elements;
    if (static_cast<uint32_t>(key.u.i) >= elements.size()) return false;
    S[t - 1] = elements[static_cast<size_t>(key.u.i)];
    --t;
    return true;
}

// Whether this place of the program has not reported a member name it ignored yet. Places are
// told apart by the program they belong to and the instruction; a program built later at the
// address of a freed one may find its places taken, and then says nothing.
bool isFirstIgnoredMemberAt(const Program* program, int32_t pc) {
    static std::mutex mutex;
    static std::set<std::pair<const Program*, int32_t>> reported;
    std::lock_guard lock(mutex);
    return reported.emplace(program, pc).second;
}

void warnIgnoredMember(const std::u16string& holderPath, const std::string& member, const OperandData& holder,
                       const std::u16string& sourceName) {
    const std::string className = holder.getClassName();
    std::u16string text = u"Script: " + holderPath + u"." + toWide(member) + u" reads a member of a value of class " +
                          toWide(className) + u", which holds none: the name is ignored and the value itself is used";
    const ClassInterface* valueClass = findBuiltinClass(className);
    if (!valueClass) valueClass = findScriptClass(className);
    if (valueClass && valueClass->hasMember(member)) text += u"; to call its method write " + holderPath + u"." + toWide(member) + u"()";
    if (!sourceName.empty()) text += u" (" + sourceName + u")";
    platform::warn(toMultiByte(text));
}

}  // namespace

int32_t Interpreter::execute(const platform::StopFlag& stop, uint64_t budget, bool exact) {
    // Script code runs: whatever it changes, the game must not take its frame for a still one.
    Thread::noteActivity();
    if (budget == std::numeric_limits<uint64_t>::max()) return executeLoop<false, false>(stop, budget);
    if (exact) return executeLoop<true, true>(stop, budget);
    return executeLoop<true, false>(stop, budget);
}

// Counted: the loop leaves once `budget` instructions ran. Exact: each instruction of a fused
// sequence counts (runSteps), so the sequences run one instruction at a time; a slice of a
// watched run counts a fused sequence as one and keeps them, and there the stop flag is read
// after every call out of the loop (the only way a script reaches the host) and at the slice's
// end instead of before every instruction.
template <bool Counted, bool Exact>
int32_t Interpreter::executeLoop(const platform::StopFlag& stop, uint64_t budget) {
    Program& built = *state->program;
    const Instr* const code = built.instructions();
    const int32_t size = built.size();
    // The program counter is a pointer to the next instruction (ip), its index PC(). A program
    // counter from outside the program (the state, a return address on the stack) goes to the
    // instruction after the program's end (OP_PROGRAM_END), or before its start to
    // OP_BAD_JUMP; one within it needs no check before each instruction. The built program's
    // jumps lead within it.
#define PC() static_cast<int32_t>(ip - code)
#define SET_PC(index)                                                                   \
    do {                                                                                \
        const int32_t pc_ = (index);                                                    \
        ip = code + (static_cast<uint32_t>(pc_) <= static_cast<uint32_t>(size) ? pc_ : pc_ < 0 ? size + 1 : size); \
    } while (0)
    const Instr* ip = code;
    SET_PC(state->pc);
    // Top and mark are held 64 bits wide: they index the stack without a sign extension each.
    int64_t t = state->top;
    int64_t m = state->mark;
    OperandData* S = state->stack.data();
    int64_t cap = static_cast<int64_t>(state->stack.size());
    const Instr* in = nullptr;
    int32_t loadSlot = 0;
    int32_t callEntry = 0;
    int64_t valueSlot = 0;
    // The instructions a Counted loop may still run (a slice is at most 65,536): below 0 it leaves.
    int64_t left = Counted ? static_cast<int64_t>(budget) : 0;

    // The registers ip (program counter), t (top) and m (mark) live in locals; SAVE writes them
    // back before anything that reads the members or may throw, LOAD takes them up again.
#define SAVE() (state->pc = PC(), state->top = t, state->mark = m)
#define LOAD()                                                                                       \
    do {                                                                                             \
        t = state->top, m = state->mark, S = state->stack.data();                                    \
        cap = static_cast<int64_t>(state->stack.size());                                             \
        SET_PC(state->pc);                                                                           \
        if (Counted && !Exact && stop.isSet()) left = 0;                                               \
    } while (0)
#define ENSURE(n)                  \
    if (t + (n) >= cap) {          \
        SAVE();                    \
        growFor(int64_t(t) + (n)); \
        LOAD();                    \
    }
#define NEED(k) \
    if (t < (k) - 1) goto underflow;
    // The slot of a variable operand of a load or store (LOADA/STOREA only in a sound frame),
    // -1 when the plain path cannot take it.
#define VARIABLE_SLOT(x) variableSlot(x, m, t, S)

#if defined(__GNUC__)
    static void* const table[] = {
#define SCRIPT_OPCODE_LABEL(id, text) &&op_##id,
        SCRIPT_OPCODES(SCRIPT_OPCODE_LABEL)
#undef SCRIPT_OPCODE_LABEL
        &&op_JUMP_RESOLVED,   &&op_FUSED_TEST_CONST,        &&op_FUSED_ADD_CONST,
        &&op_FUSED_STORE_POP, &&op_FUSED_LOAD_ARITH_CONST, &&op_FUSED_PUSHI_CALL,
        &&op_FUSED_TEST_LOCAL_LT, &&op_FUSED_TEST_LOCAL_LE, &&op_FUSED_TEST_LOCAL_EQ,
        &&op_FUSED_TEST_LOCAL_NE, &&op_FUSED_TEST_LOCAL_GE, &&op_FUSED_TEST_LOCAL_GT,
        &&op_FUSED_ADD_LOCAL,
        &&op_FUSED_TEST_ARG_LT, &&op_FUSED_TEST_ARG_LE, &&op_FUSED_TEST_ARG_EQ,
        &&op_FUSED_TEST_ARG_NE, &&op_FUSED_TEST_ARG_GE, &&op_FUSED_TEST_ARG_GT,
        &&op_FUSED_LOCAL_PLUS_CONST, &&op_FUSED_LOCAL_MINUS_CONST,
        &&op_FUSED_ARG_PLUS_CONST, &&op_FUSED_ARG_MINUS_CONST,
        &&op_FUSED_LOCAL_RET, &&op_FUSED_ARG_RET,
        &&op_FUSED_LOAD_ELEMENT_LOCAL, &&op_FUSED_JUMP_SETSP,
        &&op_PROGRAM_END, &&op_BAD_JUMP,
    };
    static_assert(sizeof(table) / sizeof(table[0]) == OP_INTERNAL_COUNT);
#define DISPATCH_OP(o) goto* table[o]
#define CASE(id) op_##id:
#else
    uint8_t op = 0;
#define DISPATCH_OP(o) \
    do {               \
        op = (o);      \
        goto dispatch; \
    } while (0)
#define CASE(id) case OP_##id:
#endif
    // Every instruction ends with its own check and dispatch, so each has its own indirect
    // jump for the branch predictor. The stop flag is read before every instruction (a fused
    // sequence counts as one), but in a watched slice (see above).
    // A few instructions go straight on to the one that usually follows them when it does
    // (a sum returned, an argument computed for a call): the pair counts as one, like a fused
    // sequence, and skips a dispatch.
#define CHAIN_TO(opcode, label)                \
    if (!Exact && ip->op == (opcode)) {        \
        in = ip++;                             \
        goto label;                            \
    }
#define CHECK_BUDGET()                                                                \
    if ((!(Counted && !Exact) && stop.isSet()) || (Counted && --left < 0)) goto leave
#define NEXT                                                                          \
    do {                                                                              \
        CHECK_BUDGET();                                                               \
        in = ip++;                                                                    \
        DISPATCH_OP(in->op);                                                          \
    } while (0)

    NEXT;

#if !defined(__GNUC__)
dispatch:
    switch (op) {
#endif

    CASE(NOP)
    CASE(PUSH)
    CASE(POPR)
    CASE(LABEL)
    CASE(BLT)
    CASE(BLE)
    CASE(BEQ)
    CASE(BGE)
    CASE(BGT)
    CASE(ENTRY)
    CASE(ASSGN)
    CASE(PUSHF)
    CASE(SETFR)
    CASE(INCFR)
    CASE(DECFR)
    CASE(LVAL_DOT_METHOD_OR_PROPERTY)
    CASE(End)
    CASE(GOTO)  // resolved when the program is built
    NEXT;

    CASE(ADD) {
        NEED(2);
        OperandData& s = S[t - 1];
        const OperandData& v = S[t];
        if (s.isIntLike() && v.isIntLike()) {
            s.type = VM_INT;
            s.u.i = static_cast<int32_t>(static_cast<uint32_t>(s.u.i) + static_cast<uint32_t>(v.u.i));
        } else if (s.type == VM_NUMBER && isNumeric(v)) {
            s.u.d += numericValue(v);
        } else {
            scriptAdd(s, v);
        }
        --t;
        CHAIN_TO(OP_RET, returnTop);
        NEXT;
    }
    // Numbers and ints straight from their values; anything else through its number form.
#define NUMBER_OPERATION(operation)                                   \
    do {                                                              \
        NEED(2);                                                      \
        OperandData& s = S[t - 1];                                    \
        const OperandData& v = S[t];                                  \
        if (isNumeric(s) && isNumeric(v)) {                           \
            const double result = numericValue(s) operation numericValue(v); \
            s.type = VM_NUMBER;                                       \
            s.u.d = result;                                           \
        } else {                                                      \
            s.setNumber(s.toNumber() operation v.toNumber());         \
        }                                                             \
        --t;                                                          \
        NEXT;                                                         \
    } while (0)
    CASE(SUB) {
        NUMBER_OPERATION(-);
    }
    CASE(MUL) {
        NUMBER_OPERATION(*);
    }
#undef NUMBER_OPERATION
    CASE(DIV) {
        NEED(2);
        OperandData& s = S[t - 1];
        const OperandData& v = S[t];
        if (s.isIntLike() && v.isIntLike()) {
            if (v.u.i == 0) {
                SAVE();
                reportError(u"Exception: division by zero");
                LOAD();
                S[t - 1].set(VM_INT, 0);
            } else if (v.u.i == -1) {
                s.set(VM_INT, static_cast<int32_t>(0u - static_cast<uint32_t>(s.u.i)));
            } else {
                s.set(VM_INT, s.u.i / v.u.i);
            }
        } else {
            s.setNumber(s.toNumber() / v.toNumber());
        }
        --t;
        NEXT;
    }
    CASE(MOD) {
        NEED(2);
        const int32_t a = S[t - 1].toInt();
        const int32_t b = S[t].toInt();
        int32_t r = 0;
        if (b == 0) {
            SAVE();
            reportError(u"Exception: division by zero");
            LOAD();
        } else if (b != -1) {
            r = a % b;
        }
        S[t - 1].set(VM_INT, r);
        --t;
        NEXT;
    }
    CASE(CSIGN) {
        NEED(1);
        S[t].setNumber(-S[t].toNumber());
        NEXT;
    }
#define INT_OPERATION(operation)                                          \
    do {                                                                  \
        NEED(2);                                                          \
        S[t - 1].set(VM_INT, S[t - 1].toInt() operation S[t].toInt());    \
        --t;                                                              \
        NEXT;                                                             \
    } while (0)
    CASE(AND) {
        INT_OPERATION(&);
    }
    CASE(OR) {
        INT_OPERATION(|);
    }
    CASE(XOR) {
        INT_OPERATION(^);
    }
#undef INT_OPERATION
    CASE(RSHIFT) {
        NEED(2);
        S[t - 1].set(VM_INT, S[t - 1].toInt() >> (S[t].toInt() & 31));
        --t;
        NEXT;
    }
    CASE(LSHIFT) {
        NEED(2);
        S[t - 1].set(VM_INT, static_cast<int32_t>(static_cast<uint32_t>(S[t - 1].toInt()) << (S[t].toInt() & 31)));
        --t;
        NEXT;
    }
    CASE(LAND) {
        NEED(1);
        if (S[t].isZero())
            ip = code + in->b;
        else
            --t;
        NEXT;
    }
    CASE(LOR) {
        NEED(1);
        if (!S[t].isZero())
            ip = code + in->b;
        else
            --t;
        NEXT;
    }
    CASE(NOT) {
        NEED(1);
        S[t].setBoolean(S[t].isZero());
        NEXT;
    }
    CASE(COPY) {
        NEED(1);
        ENSURE(1);
        S[t + 1] = S[t];
        ++t;
        NEXT;
    }
    CASE(PUSHI) {
        ENSURE(1);
        ++t;
        S[t].set(VM_INT, in->b);
        S[t].nameIndex = -1;
        NEXT;
    }
    CASE(PUSHB) {
        ENSURE(1);
        ++t;
        S[t].setBoolean(in->b != 0);
        S[t].nameIndex = -1;
        NEXT;
    }
    CASE(PUSHD) {
        ENSURE(1);
        ++t;
        S[t].setNumber(built.numberConstant(in->b));
        S[t].nameIndex = -1;
        NEXT;
    }
    CASE(PUSHS) {
        ENSURE(1);
        ++t;
        SCString* text = built.stringConstant(in->b);
        text->retain();
        S[t] = OperandData::adopt(text);
        NEXT;
    }
    CASE(PUSHARY) {
        const int32_t count = in->b;
        if (count < 0 || count > t + 1) goto underflow;
        SAVE();
        {
            auto* array = new Array<OperandData>();
            try {
                array->elements.assign(state->stack.begin() + (state->top - count + 1), state->stack.begin() + state->top + 1);
                for (OperandData& element : array->elements) element.nameIndex = -1;
            } catch (...) {
                delete array;
                throw;
            }
            state->top -= count;
            pushNewArray(array);
        }
        LOAD();
        NEXT;
    }
    CASE(ARRAYD) {
        ENSURE(1);
        ++t;
        S[t].set(VM_INDEXCOUNT, in->b);
        NEXT;
    }
    CASE(DOT) {
        ENSURE(1);
        ++t;
        S[t].set(VM_MEMBER, in->b);
        NEXT;
    }
    CASE(REMOVE)
    CASE(POP) {
        if (t >= 0) --t;
        NEXT;
    }
    CASE(JUMP)
    CASE(JUMP_RESOLVED) {
        ip = code + in->b;
        NEXT;
    }
    CASE(COMP) {
        NEED(2);
        bool unordered = false;
        const int c = scriptCompare(S[t - 1], S[t], unordered);
        S[t - 1].set(VM_INT, c);
        --t;
        NEXT;
    }
    CASE(BEQ0) {
        NEED(1);
        const bool zero = S[t].isZero();
        --t;
        if (zero) ip = code + in->b;
        NEXT;
    }
    CASE(BNE) {
        NEED(1);
        const bool zero = S[t].isZero();
        --t;
        if (!zero) ip = code + in->b;
        NEXT;
    }
    CASE(REL) {
        const int32_t kind = in->b;
        if (kind < OP_BLT || kind > OP_BGT) NEXT;
        NEED(2);
        OperandData& s = S[t - 1];
        const OperandData& v = S[t];
        bool result;
        if (s.isIntLike() && v.isIntLike()) {
            result = relate(kind, s.u.i, v.u.i);
        } else if (isNumeric(s) && isNumeric(v)) {
            result = relate(kind, numericValue(s), numericValue(v));
        } else if (kind == OP_BEQ || kind == OP_BNE) {
            result = scriptEquals(s, v) == (kind == OP_BEQ);
        } else {
            bool unordered = false;
            const int c = scriptCompare(s, v, unordered);
            if (unordered) {
                result = false;
            } else {
                switch (kind) {
                case OP_BLT: result = c < 0; break;
                case OP_BLE: result = c <= 0; break;
                case OP_BGE: result = c >= 0; break;
                default: result = c > 0; break;
                }
            }
        }
        s.setBoolean(result);
        --t;
        NEXT;
    }
    CASE(CCALL) {
        // push, pop and length of a library Array, once the call site's cache has found the
        // Array class for this receiver: the same results (and the same name index on an int
        // result, the receiver's, as the adapter's push into the receiver's slot leaves it)
        // without the adapter's marshalling. Anything unusual takes the general call.
        if (t >= 2 && S[t - 1].type == VM_ARRAY && S[t].isIntLike() && S[t - 2].isIntLike()) {
            CallCache& cache = built.cache(in->c);
            const OperandData& receiver = S[t - 1];
            ClassInterface* arrayClass = built.builtinArrayClass();
            const int32_t classIndex = S[t].u.i;
            const bool dynamic = built.isObjectName(classIndex);
            if (cache.arrayMethod != Program::ArrayMethod::None && arrayClass && cache.cls == arrayClass &&
                receiver.u.o->classDef == arrayClass && receiver.u.o->instance &&
                cache.keyType == (dynamic ? -1 - VM_ARRAY : classIndex) &&
                cache.keyClass == (dynamic ? static_cast<const void*>(arrayClass) : nullptr) &&
                cache.generation == getScriptRegistryGeneration()) {
                auto* array = static_cast<Array<OperandData>*>(receiver.u.o->instance);
                ValueVector<OperandData>& elements = array->elements;
                const int32_t n = S[t - 2].u.i;
                const int32_t name = receiver.nameIndex;
                switch (cache.arrayMethod) {
                case Program::ArrayMethod::Push:
                    if (n == 1 && t >= 3 && elements.hasRoom() && elements.size() < kMaxArrayLength) {
                        elements.push_back(S[t - 3]);
                        t -= 3;
                        S[t].set(VM_INT, static_cast<int32_t>(elements.size()));
                        S[t].nameIndex = name;
                        NEXT;
                    }
                    break;
                case Program::ArrayMethod::Pop:
                    if (n == 0) {
                        t -= 2;
                        S[t] = array->pop();
                        NEXT;
                    }
                    break;
                case Program::ArrayMethod::Length:
                    if (n == 0) {
                        t -= 2;
                        S[t].set(VM_INT, static_cast<int32_t>(elements.size()));
                        S[t].nameIndex = name;
                        NEXT;
                    }
                    break;
                case Program::ArrayMethod::None: break;
                }
            }
        }
        SAVE();
        doMethodCall(*in);
        LOAD();
        NEXT;
    }
    CASE(CALL) {
        if (in->a == 2 || in->a == 3) {
            // A script function in a local or global variable.
            const int64_t slot = in->a == 2 ? int64_t(m) + in->b + 1 : in->b;
            if (slot >= 0 && slot < cap && t >= 0) {
                const OperandData& target = S[slot];
                const OperandData& count = S[t];
                if (target.type == VM_FUNCTION && static_cast<uint32_t>(target.u.i) < static_cast<uint32_t>(size) &&
                    code[target.u.i].op == OP_ENTRY && count.isIntLike() && count.u.i >= 0 && count.u.i <= t) {
                    callEntry = target.u.i;
                    goto enterFunction;
                }
            }
        }
        SAVE();
        if (in->a == 0)
            doCallNative(*in);
        else
            doCallScript(in->a == 1 ? argumentSlot(in->b) : in->a == 2 ? state->mark + in->b + 1 : in->b);
        LOAD();
        NEXT;
    }
    CASE(FRAME) {
        // Fewer arguments than parameters (a call through a variable or from the host): the
        // missing ones are made int 0 first, as a direct call passes them.
        if (in->a > 0 && t >= 1 && S[t - 1].isIntLike() && S[t - 1].u.i < in->a) {
            SAVE();
            padArguments(in->a);
            LOAD();
        }
        if (t + 101 < cap) {
            S[++t].set(VM_INT, m);
            m = t;
            NEXT;
        }
        SAVE();
        if (static_cast<int64_t>(state->stack.size()) <= int64_t(state->top) + 101) growTo(int64_t(state->top) + 200);
        if (static_cast<int64_t>(state->stack.size()) <= state->top) growTo(int64_t(state->top) + 1000);
        pushInt(state->mark);
        state->mark = state->top;
        LOAD();
        NEXT;
    }
    CASE(RET) {
    returnTop:
        if (soundFrame(S, m, t)) {
            valueSlot = t;
            goto frameReturn;
        }
        SAVE();
        doReturn();
        LOAD();
        NEXT;
    }
    // Returns S[valueSlot] from a frame soundFrame has accepted: the result takes the place of
    // the first argument.
frameReturn: {
        const int64_t result = m - 2 - S[m - 2].u.i;
        SET_PC(S[m - 1].u.i);
        m = S[m].u.i;
        S[result] = S[valueSlot];
        t = result;
        NEXT;
    }
    CASE(FUSED_LOCAL_RET) {
        // LOADL x, RET.
        if (Exact || !soundFrame(S, m, t) || S[t].type == VM_INDEXCOUNT) DISPATCH_OP(in->base);
        valueSlot = int64_t(m) + 1 + in->b;
        if (static_cast<uint64_t>(valueSlot) >= static_cast<uint64_t>(cap)) DISPATCH_OP(in->base);
        goto frameReturn;
    }
    CASE(FUSED_ARG_RET) {
        // LOADA x, RET.
        if (Exact || !soundFrame(S, m, t) || S[t].type == VM_INDEXCOUNT) DISPATCH_OP(in->base);
        valueSlot = int64_t(m) - S[m - 2].u.i - 2 + in->b;
        if (static_cast<uint64_t>(valueSlot) >= static_cast<uint64_t>(cap)) DISPATCH_OP(in->base);
        goto frameReturn;
    }
    CASE(HALT) {
        SAVE();
        while (state->mark != 0) {
            pushInt(0);
            doReturn();
        }
        return kFinished;
    }
    CASE(NEW) {
        SAVE();
        doNew(*in);
        LOAD();
        NEXT;
    }
    CASE(CAST) {
        NEED(1);
        S[t].cast(in->b);
        NEXT;
    }
    // A store into a slot at or below the top copies in place; anything else (an element
    // marker on top, a slot above the top) goes through doStore.
#define STORE_TO(slotExpression)                                                                 \
    do {                                                                                         \
        const int32_t slot = (slotExpression);                                                   \
        if (t >= 0 && S[t].type != VM_INDEXCOUNT && static_cast<uint32_t>(slot) <= static_cast<uint32_t>(t)) { \
            if (slot != t) S[slot] = S[t];                                                       \
            S[slot].nameIndex = in->a;                                                           \
            NEXT;                                                                                \
        }                                                                                        \
        SAVE();                                                                                  \
        doStore(slot, in->a);                                                                    \
        LOAD();                                                                                  \
        NEXT;                                                                                    \
    } while (0)
    CASE(STOREG) {
        STORE_TO(in->b);
    }
    CASE(STOREL) {
        STORE_TO(m + 1 + in->b);
    }
#undef STORE_TO
    CASE(STOREA) {
        SAVE();
        doStore(argumentSlot(in->b), in->a);
        LOAD();
        NEXT;
    }
    CASE(LOADG)
    loadSlot = in->b;
    goto loadVariable;
    CASE(LOADL)
    loadSlot = m == 0 ? in->b : m + 1 + in->b;
loadVariable:
    if (static_cast<uint32_t>(loadSlot) < static_cast<uint32_t>(cap)) {
        if (t < 0 || S[t].type != VM_INDEXCOUNT) {
            ENSURE(1);
            S[t + 1] = S[loadSlot];
            ++t;
            NEXT;
        }
        if (loadElement(S, t, loadSlot)) NEXT;
    }
    SAVE();
    doLoad(loadSlot);
    LOAD();
    NEXT;
    CASE(LOADA) {
        if (m >= 2 && m <= t && S[m - 2].isIntLike() && S[t].type != VM_INDEXCOUNT) {
            const int64_t slot = int64_t(m) - S[m - 2].u.i - 2 + in->b;
            if (slot >= 0 && slot < cap) {
                ENSURE(1);
                S[t + 1] = S[slot];
                ++t;
                NEXT;
            }
        }
        SAVE();
        doLoad(argumentSlot(in->b));
        LOAD();
        NEXT;
    }
    CASE(TYPEOF) {
        NEED(1);
        S[t] = OperandData(std::u16string_view(toWide(OperandData::getTypeName(S[t].type))));
        NEXT;
    }
    CASE(IS) {
        NEED(1);
        const bool same = S[t].getClassName() == nameAt(in->b);
        S[t] = OperandData::boolean(same);
        NEXT;
    }
    CASE(INC)
    CASE(DEC) {
        const int delta = in->op == OP_INC ? 1 : -1;
        SAVE();
        const int32_t slot = in->c == OP_STOREA ? argumentSlot(in->b) : in->c == OP_STOREL ? state->mark + 1 + in->b : in->b;
        doIncDec(slot, in->a, delta);
        LOAD();
        NEXT;
    }
    CASE(SETSP) {
    setStackPointer:
        const int64_t newTop = int64_t(m) + in->b;
        if (newTop < -1) {
            SAVE();
            fail(u"Exception: invalid stack slot");
        }
        if (newTop > t) {
            ENSURE(static_cast<int32_t>(newTop - t));
            for (int32_t i = t + 1; i <= newTop; ++i) {
                S[i].set(VM_INT, 0);
                S[i].nameIndex = -1;
            }
        }
        t = static_cast<int32_t>(newTop);
        NEXT;
    }

    CASE(FUSED_PUSHI_CALL) {
        // PUSHI n, CALL of a script function in a local or global variable.
    pushiCall:
        {
            if (Exact) DISPATCH_OP(in->base);
            const Instr& call = in[1];
            const int64_t slot = call.a == 2 ? int64_t(m) + call.b + 1 : call.b;
            // Neither the count nor the slot is negative: the build fuses no other call.
            const int32_t n = in->b;
            // The count goes to slot t + 1, which must not be the function's own slot.
            if (slot > t || n > t + 1) DISPATCH_OP(in->base);
            const OperandData& target = S[slot];
            if (target.type != VM_FUNCTION || static_cast<uint32_t>(target.u.i) >= static_cast<uint32_t>(size) ||
                code[target.u.i].op != OP_ENTRY)
                DISPATCH_OP(in->base);
            callEntry = target.u.i;
            if (code[callEntry].c - 1 <= n && code[callEntry].c > 0 && int64_t(t) + 103 < cap) {
                // The count, the return address and the FRAME's saved mark in one go: three
                // ints over what the slots held (a text there is let go first, as set does).
                OperandData* frame = S + t + 1;
                if ((frame[0].type == VM_STRING) | (frame[1].type == VM_STRING) | (frame[2].type == VM_STRING))
                    [[unlikely]] {
                    for (int k = 0; k < 3; ++k) frame[k].set(VM_INT, 0);
                }
                frame[0].type = VM_INT;
                frame[0].nameIndex = -1;
                frame[0].u.raw = static_cast<uint32_t>(n);
                frame[1].type = VM_INT;
                frame[1].u.raw = static_cast<uint32_t>(PC() + 1);
                frame[2].type = VM_INT;
                frame[2].u.raw = static_cast<uint32_t>(m);
                t += 3;
                m = t;
                ip = code + callEntry + 2;
                NEXT;
            }
        }
        ENSURE(1);
        ++t;
        S[t].set(VM_INT, in->b);
        S[t].nameIndex = -1;
        ++ip;
    }
    // Pushes the return address PC() and jumps past the ENTRY at callEntry, also doing the FRAME
    // that follows it.
enterFunction:
    ENSURE(2);
    S[++t].set(VM_INT, PC());
    if (!Exact && callEntry + 1 < size && code[callEntry + 1].base == OP_FRAME &&
        code[callEntry + 1].a <= S[t - 1].u.i && t + 101 < cap) {
        S[++t].set(VM_INT, m);
        m = t;
        ip = code + callEntry + 2;
    } else {
        ip = code + callEntry + 1;
    }
    NEXT;
    CASE(FUSED_LOAD_ARITH_CONST) {
        // load x, PUSHI k, ADD or SUB: pushes x + k or x - k.
        if ((Counted && left < 2) || (t >= 0 && S[t].type == VM_INDEXCOUNT)) DISPATCH_OP(in->base);
        const int64_t slot = VARIABLE_SLOT(*in);
        if (slot < 0 || slot >= cap) DISPATCH_OP(in->base);
        const int32_t k = in[1].b;
        const bool add = in[2].base == OP_ADD;
        const OperandData& x = S[slot];
        int32_t type;
        OperandData::Payload value;
        value.raw = 0;
        if (x.isIntLike() && add) {
            type = VM_INT;
            value.i = static_cast<int32_t>(static_cast<uint32_t>(x.u.i) + static_cast<uint32_t>(k));
        } else if (x.isIntLike() || x.type == VM_NUMBER) {
            // SUB always gives a Number; ADD of a Number stays a Number.
            type = VM_NUMBER;
            value.d = add ? x.u.d + k : numericValue(x) - k;
        } else {
            DISPATCH_OP(in->base);
        }
        const int32_t name = x.nameIndex;
        ENSURE(1);
        ++t;
        S[t].set(VM_INT, 0);
        S[t].type = type;
        S[t].u = value;
        S[t].nameIndex = name;
        if (Counted) left -= 2;
        ip += 2;
        NEXT;
    }
    CASE(FUSED_TEST_CONST) {
        // load x, PUSHI k, REL, BEQ0: branches when "x relation k" is false.
        if ((Counted && left < 3) || (t >= 0 && S[t].type == VM_INDEXCOUNT)) DISPATCH_OP(in->base);
        const int64_t slot = VARIABLE_SLOT(*in);
        if (slot < 0 || slot >= cap) DISPATCH_OP(in->base);
        const OperandData& x = S[slot];
        const int32_t k = in[1].b;
        bool result;
        if (x.isIntLike())
            result = relate(in[2].b, x.u.i, k);
        else if (x.type == VM_NUMBER)
            result = relate(in[2].b, x.u.d, static_cast<double>(k));
        else
            DISPATCH_OP(in->base);
        if (Counted) left -= 3;
        ip = result ? ip + 3 : code + in[3].b;
        NEXT;
    }
    CASE(FUSED_ADD_CONST) {
        // load x, PUSHI k, ADD, store x, POP: adds k to x in place.
        if ((Counted && left < 4) || (t >= 0 && S[t].type == VM_INDEXCOUNT)) DISPATCH_OP(in->base);
        const int64_t slot = VARIABLE_SLOT(*in);
        if (slot < 0 || slot > t || slot >= cap || VARIABLE_SLOT(in[3]) != slot) DISPATCH_OP(in->base);
        OperandData& x = S[slot];
        const int32_t k = in[1].b;
        if (x.isIntLike()) {
            x.type = VM_INT;
            x.u.i = static_cast<int32_t>(static_cast<uint32_t>(x.u.i) + static_cast<uint32_t>(k));
        } else if (x.type == VM_NUMBER) {
            x.u.d += k;
        } else {
            DISPATCH_OP(in->base);
        }
        x.nameIndex = in[3].a;
        if (Counted) left -= 4;
        ip += 4;
        NEXT;
    }
    CASE(FUSED_STORE_POP) {
        // store x, POP.
        if ((Counted && left < 1) || t < 0 || S[t].type == VM_INDEXCOUNT) DISPATCH_OP(in->base);
        const int64_t slot = VARIABLE_SLOT(*in);
        if (slot < 0 || slot > t) DISPATCH_OP(in->base);
        if (slot != t) S[slot] = S[t];
        S[slot].nameIndex = in->a;
        --t;
        if (Counted) left -= 1;
        ip += 1;
        NEXT;
    }

    // The fused sequences on a local of a function frame (m > 0, where LOADL and STOREL name
    // the same slot) or on an argument; anything else, an index-count marker on top included
    // (the load is an element's), takes the general form of the sequence.
#define LOCAL_SLOT(fallback)                                                           \
    if (Exact || m == 0 || (t >= 0 && S[t].type == VM_INDEXCOUNT)) DISPATCH_OP(fallback); \
    const int64_t slot = int64_t(m) + 1 + in->b;                                       \
    if (static_cast<uint64_t>(slot) >= static_cast<uint64_t>(cap)) DISPATCH_OP(fallback);
    // The marker's test reads S[t] once m >= 2 and t >= m are known.
#define ARG_SLOT(fallback)                                                             \
    if (Exact || m < 2 || m > t || !S[m - 2].isIntLike() || S[t].type == VM_INDEXCOUNT) \
        DISPATCH_OP(fallback);                                                         \
    const int64_t slot = int64_t(m) - S[m - 2].u.i - 2 + in->b;                        \
    if (static_cast<uint64_t>(slot) >= static_cast<uint64_t>(cap)) DISPATCH_OP(fallback);
    // load x, PUSHI k, REL, BEQ0: branches when "x relation k" is false.
#define TEST_CONST(SLOT, relation)                                                     \
    do {                                                                               \
        SLOT(OP_FUSED_TEST_CONST)                                                      \
        const OperandData& x = S[slot];                                                \
        const int32_t k = in[1].b;                                                     \
        bool result;                                                                   \
        if (x.isIntLike()) [[likely]]                                                  \
            result = x.u.i relation k;                                                 \
        else if (x.type == VM_NUMBER)                                                  \
            result = x.u.d relation static_cast<double>(k);                            \
        else                                                                           \
            DISPATCH_OP(in->base);                                                     \
        ip = result ? ip + 3 : code + in[3].b;                                         \
        NEXT;                                                                          \
    } while (0)
    CASE(FUSED_TEST_LOCAL_LT) {
        TEST_CONST(LOCAL_SLOT, <);
    }
    CASE(FUSED_TEST_LOCAL_LE) {
        TEST_CONST(LOCAL_SLOT, <=);
    }
    CASE(FUSED_TEST_LOCAL_EQ) {
        TEST_CONST(LOCAL_SLOT, ==);
    }
    CASE(FUSED_TEST_LOCAL_NE) {
        TEST_CONST(LOCAL_SLOT, !=);
    }
    CASE(FUSED_TEST_LOCAL_GE) {
        TEST_CONST(LOCAL_SLOT, >=);
    }
    CASE(FUSED_TEST_LOCAL_GT) {
        TEST_CONST(LOCAL_SLOT, >);
    }
    CASE(FUSED_TEST_ARG_LT) {
        TEST_CONST(ARG_SLOT, <);
    }
    CASE(FUSED_TEST_ARG_LE) {
        TEST_CONST(ARG_SLOT, <=);
    }
    CASE(FUSED_TEST_ARG_EQ) {
        TEST_CONST(ARG_SLOT, ==);
    }
    CASE(FUSED_TEST_ARG_NE) {
        TEST_CONST(ARG_SLOT, !=);
    }
    CASE(FUSED_TEST_ARG_GE) {
        TEST_CONST(ARG_SLOT, >=);
    }
    CASE(FUSED_TEST_ARG_GT) {
        TEST_CONST(ARG_SLOT, >);
    }
#undef TEST_CONST
    // load x, PUSHI k, ADD or SUB: pushes x + k (an int for an int x) or x - k (a Number). The
    // room for the result is made first (as the load would make it), so that nothing computed
    // lives across a growth of the stack.
#define ARITH_CONST(SLOT, add)                                                         \
    do {                                                                               \
        SLOT(OP_FUSED_LOAD_ARITH_CONST)                                                \
        ENSURE(1);                                                                     \
        const OperandData& x = S[slot];                                                \
        const int32_t k = in[1].b;                                                     \
        int32_t type;                                                                  \
        OperandData::Payload value;                                                    \
        value.raw = 0;                                                                 \
        if (add && x.isIntLike()) {                                                    \
            type = VM_INT;                                                             \
            value.i = static_cast<int32_t>(static_cast<uint32_t>(x.u.i) + static_cast<uint32_t>(k)); \
        } else if (x.isIntLike() || x.type == VM_NUMBER) {                             \
            type = VM_NUMBER;                                                          \
            value.d = add ? x.u.d + k : numericValue(x) - k;                           \
        } else {                                                                       \
            DISPATCH_OP(in->base);                                                     \
        }                                                                              \
        const int32_t name = x.nameIndex;                                              \
        ++t;                                                                           \
        S[t].set(VM_INT, 0);                                                           \
        S[t].type = type;                                                              \
        S[t].u = value;                                                                \
        S[t].nameIndex = name;                                                         \
        ip += 2;                                                                       \
        CHAIN_TO(OP_FUSED_PUSHI_CALL, pushiCall);                                      \
        NEXT;                                                                          \
    } while (0)
    CASE(FUSED_LOCAL_PLUS_CONST) {
        ARITH_CONST(LOCAL_SLOT, true);
    }
    CASE(FUSED_LOCAL_MINUS_CONST) {
        ARITH_CONST(LOCAL_SLOT, false);
    }
    CASE(FUSED_ARG_PLUS_CONST) {
        ARITH_CONST(ARG_SLOT, true);
    }
    CASE(FUSED_ARG_MINUS_CONST) {
        ARITH_CONST(ARG_SLOT, false);
    }
#undef ARITH_CONST
#undef ARG_SLOT
#undef LOCAL_SLOT
    CASE(FUSED_ADD_LOCAL) {
        // LOADL x, PUSHI k, ADD, STOREL x, POP.
        if (Exact || m == 0 || t < 0 || S[t].type == VM_INDEXCOUNT) DISPATCH_OP(OP_FUSED_ADD_CONST);
        // Each one of a chain finds these as the first did: it changes neither the mark nor the
        // top, and leaves an int or a Number where it adds.
    addLocal:
        const int64_t slot = int64_t(m) + 1 + in->b;
        if (static_cast<uint64_t>(slot) > static_cast<uint64_t>(t)) DISPATCH_OP(OP_FUSED_ADD_CONST);
        OperandData& x = S[slot];
        const int32_t k = in[1].b;
        if (x.isIntLike()) [[likely]] {
            x.type = VM_INT;
            x.u.i = static_cast<int32_t>(static_cast<uint32_t>(x.u.i) + static_cast<uint32_t>(k));
        } else if (x.type == VM_NUMBER) {
            x.u.d += k;
        } else {
            DISPATCH_OP(in->base);
        }
        x.nameIndex = in[3].a;
        ip += 4;
        // Another one straight after ("x = x + 1; i = i + 1;"): one fused sequence.
        CHAIN_TO(OP_FUSED_ADD_LOCAL, addLocal);
        NEXT;
    }
    CASE(FUSED_LOAD_ELEMENT_LOCAL) {
        // LOADL i, ARRAYD 1, LOADL a: pushes a copy of the element i of the Array a.
        if (Exact || m == 0 || t + 2 >= cap || (t >= 0 && S[t].type == VM_INDEXCOUNT)) DISPATCH_OP(in->base);
        const int64_t keySlot = int64_t(m) + 1 + in->b;
        const int64_t arraySlot = int64_t(m) + 1 + in[2].b;
        if (static_cast<uint64_t>(keySlot) >= static_cast<uint64_t>(cap) ||
            static_cast<uint64_t>(arraySlot) >= static_cast<uint64_t>(cap))
            DISPATCH_OP(in->base);
        const OperandData& key = S[keySlot];
        const OperandData& base = S[arraySlot];
        if (base.type != VM_ARRAY || !key.isIntLike()) DISPATCH_OP(in->base);
        const ValueVector<OperandData>& elements = static_cast<Array<OperandData>*>(base.u.o->values)->elements;
        if (static_cast<uint32_t>(key.u.i) >= elements.size()) DISPATCH_OP(in->base);
        ++t;
        S[t] = elements[static_cast<size_t>(key.u.i)];
        ip += 2;
        NEXT;
    }
    CASE(FUSED_JUMP_SETSP) {
        // A jump to a SETSP, which runs at once.
        if (Exact) {
            ip = code + in->b;
            NEXT;
        }
        ip = code + in->b + 1;
        if (int64_t(m) + in->c == t) {
            // The usual case at the head of a loop: the stack already has that height, and the
            // loop's test follows at once. The jump makes a check of its own, so that every turn
            // of a loop has one whatever its head and body are made of.
            CHECK_BUDGET();
            in = ip++;
            DISPATCH_OP(in->op);
        }
        in = code + in->b;
        goto setStackPointer;
    }

    CASE(PROGRAM_END) {
        ip = code + size;
        goto leave;
    }
    CASE(BAD_JUMP) {
        SAVE();
        state->pc = -1;
        goto leaveSaved;
    }

#if !defined(__GNUC__)
    default: NEXT;
    }
#endif

leave:
    SAVE();
leaveSaved:
    if (stop.isSet()) return kStopped;
    if (Counted && left < 0) return kStepsUsedUp;
    if (state->pc < 0) fail(u"Exception: program counter out of range");
    return kFinished;

underflow:
    SAVE();
    fail(u"Exception: stack underflow");

#undef PC
#undef SET_PC
#undef SAVE
#undef LOAD
#undef ENSURE
#undef NEED
#undef VARIABLE_SLOT
#undef NEXT
#undef CHECK_BUDGET
#undef CHAIN_TO
#undef DISPATCH_OP
#undef CASE
}

// ---- slots and element resolution ------------------------------------------------------------

void Interpreter::growTo(int64_t size) {
    if (size > kMaxStackSlots) size = kMaxStackSlots;
    if (size > static_cast<int64_t>(state->stack.size())) state->stack.resize(static_cast<size_t>(size));
    if (state->top + 1 >= static_cast<int32_t>(state->stack.size())) growFor(int64_t(state->top) + 1);
}

int32_t Interpreter::argCount() {
    if (state->top < 0) fail(u"Exception: stack underflow");
    const int32_t n = state->stack[static_cast<size_t>(state->top)].toInt();
    if (n < 0 || n > state->top) fail(u"Exception: stack underflow");
    return n;
}

int32_t Interpreter::argumentSlot(int32_t b) {
    if (state->mark < 2 || state->mark > state->top) fail(u"Exception: invalid stack slot");
    const int64_t n = state->stack[static_cast<size_t>(state->mark - 2)].toInt();
    const int64_t slot = int64_t(state->mark) - n - 2 + b;
    if (slot < 0 || slot >= kMaxStackSlots) fail(u"Exception: invalid stack slot");
    return static_cast<int32_t>(slot);
}

OperandData& Interpreter::resolveElement(int32_t slot, Access access, int32_t variable) {
    OperandData* base = &state->stack[static_cast<size_t>(slot)];
    const int32_t n = state->stack[static_cast<size_t>(state->top)].u.i;
    --state->top;
    if (n < 0 || n > state->top + 1) fail(u"Exception: stack underflow");
    const int32_t first = state->top - n + 1;
    for (int32_t k = first; k <= state->top; ++k) {
        const OperandData& key = state->stack[static_cast<size_t>(k)];
        if (key.type == VM_MEMBER) {
            if (base->type == VM_TABLE) {
                const int32_t name = key.u.i;
                base = &base->getTable()->getProperty(state->program->wideName(name));
            } else if (access == Access::Write) {
                // Only an Object holds members; storing through one that is not there would
                // overwrite the variable that holds the value.
                refuseStore(variableName(slot, variable), first, k, *base);
            } else if (isFirstIgnoredMemberAt(state->program.get(), state->pc)) {
                // Read, the name means nothing: the value itself is used. The author is told
                // once per place of the program.
                std::u16string holderPath = toWide(variableName(slot, variable));
                for (int32_t walked = first; walked < k; ++walked) {
                    const OperandData& step = state->stack[static_cast<size_t>(walked)];
                    holderPath += step.type == VM_MEMBER ? u"." + toWide(nameAt(step.u.i)) : u"[" + step.toString() + u"]";
                }
                warnIgnoredMember(holderPath, nameAt(key.u.i), *base, state->sourceName);
            }
        } else if (base->type != VM_ARRAY) {
            if (access == Access::Write) refuseStore(variableName(slot, variable), first, k, *base);
        } else {
            ValueVector<OperandData>& elements = base->getArray()->elements;
            const int32_t index = key.toInt();
            if (index < 0 || static_cast<size_t>(index) >= elements.size()) {
                fail(u"Exception: symbol name: " + toWide(slotName(*base)) + u"\r\n" + u"invalid array subscript " +
                     toWide(intToString(index)));
            }
            base = &elements[static_cast<size_t>(index)];
        }
    }
    state->top = first - 1;
    return *base;
}

std::string Interpreter::variableName(int32_t slot, int32_t variable) const {
    return variable >= 0 ? nameAt(variable) : slotName(state->stack[static_cast<size_t>(slot)]);
}

void Interpreter::refuseStore(const std::string& variable, int32_t first, int32_t key, const OperandData& holder) {
    // The path of the keys walked so far, as the script wrote it: "o.list[2]".
    std::u16string path = toWide(variable);
    std::u16string holderPath;
    for (int32_t k = first; k <= key; ++k) {
        if (k == key) holderPath = path;
        const OperandData& step = state->stack[static_cast<size_t>(k)];
        if (step.type == VM_MEMBER)
            path += u"." + toWide(nameAt(step.u.i));
        else
            path += u"[" + step.toString() + u"]";
    }
    const bool member = state->stack[static_cast<size_t>(key)].type == VM_MEMBER;
    fail(u"Exception: symbol name: " + toWide(variable) + u"\r\n" +
         u"cannot store " + path + u": " + holderPath + u" holds a value of class " + toWide(holder.getClassName()) +
         (member ? u", and only an Object takes members" : u", and only an Array takes elements"));
}

void Interpreter::doStore(int32_t slot, int32_t nameIndex) {
    if (slot < 0) fail(u"Exception: invalid stack slot");
    ensureSlot(slot);
    if (state->top < 0) fail(u"Exception: stack underflow");
    if (state->stack[static_cast<size_t>(state->top)].type == VM_INDEXCOUNT) {
        OperandData& target = resolveElement(slot, Access::Write, nameIndex);
        if (state->top < 0) fail(u"Exception: stack underflow");
        target = state->stack[static_cast<size_t>(state->top)];
        target.nameIndex = nameIndex;
        return;
    }
    OperandData& target = state->stack[static_cast<size_t>(slot)];
    target = state->stack[static_cast<size_t>(state->top)];
    target.nameIndex = nameIndex;
}

void Interpreter::doLoad(int32_t slot) {
    if (slot < 0) fail(u"Exception: invalid stack slot");
    ensureSlot(slot);
    if (state->top >= 0 && state->stack[static_cast<size_t>(state->top)].type == VM_INDEXCOUNT) {
        OperandData value = resolveElement(slot, Access::Read);
        push(value);
        return;
    }
    OperandData value = state->stack[static_cast<size_t>(slot)];
    push(value);
}

void Interpreter::doIncDec(int32_t slot, int32_t nameIndex, int delta) {
    if (slot < 0) fail(u"Exception: invalid stack slot");
    ensureSlot(slot);
    OperandData& target = state->top >= 0 && state->stack[static_cast<size_t>(state->top)].type == VM_INDEXCOUNT
                              ? resolveElement(slot, Access::Write, nameIndex)
                              : state->stack[static_cast<size_t>(slot)];
    target.nameIndex = nameIndex;
    if (target.isIntLike())
        target.set(VM_INT, static_cast<int32_t>(static_cast<uint32_t>(target.u.i) + static_cast<uint32_t>(delta)));
    else if (target.type == VM_NUMBER)
        target.u.d += delta;
}

// ---- calls -----------------------------------------------------------------------------------

void Interpreter::padArguments(int32_t parameters) {
    // The stack holds the arguments, their count and the return address.
    const int32_t n = state->stack[static_cast<size_t>(state->top - 1)].u.i;
    if (n < 0 || n > state->top - 1) fail(u"Exception: corrupt call frame");
    const OperandData returnAddress = state->stack[static_cast<size_t>(state->top)];
    state->top -= 2;
    for (int32_t i = n; i < parameters; ++i) {
        pushInt(0);
        state->stack[static_cast<size_t>(state->top)].nameIndex = -1;
    }
    pushInt(parameters);
    push(returnAddress);
}

void Interpreter::doReturn() {
    if (state->mark <= 0 || state->mark > state->top) fail(u"Exception: return without a frame");
    OperandData result = state->stack[static_cast<size_t>(state->top)];
    state->top = state->mark;
    const int32_t savedMark = state->stack[static_cast<size_t>(state->top--)].toInt();
    if (state->top < 1) fail(u"Exception: stack underflow");
    const int32_t returnPc = state->stack[static_cast<size_t>(state->top--)].toInt();
    const int32_t n = state->stack[static_cast<size_t>(state->top--)].toInt();
    if (n < 0 || n > state->top + 1 || savedMark < 0 || savedMark > state->top) fail(u"Exception: corrupt call frame");
    state->top -= n;
    state->mark = savedMark;
    state->pc = returnPc;
    push(result);
}

void Interpreter::doCallScript(int32_t slot) {
    if (slot < 0) fail(u"Exception: invalid stack slot");
    ensureSlot(slot);
    const OperandData& target = state->stack[static_cast<size_t>(slot)];
    if (target.type == VM_FUNCTION && state->program->isEntry(target.u.i)) {
        const int32_t entry = target.u.i;
        argCount();
        pushInt(state->pc);
        state->pc = entry;
        return;
    }
    const std::string name = slotName(target);
    reportError(toWide(name) + u" is not a function");
    const int32_t n = argCount();
    state->top -= n + 1;
    pushInt(0);
}

void Interpreter::doCallNative(const Instr& instr) {
    const std::string& name = nameAt(instr.b);
    CallCache& cache = state->program->cache(instr.c);
    const uint64_t generation = getScriptRegistryGeneration();
    if (cache.generation != generation) {
        cache.generation = generation;
        cache.native = findGlobalFunction(name);
    }
    const int32_t n = argCount();
    const int32_t before = state->top;
    if (cache.native) {
        try {
            cache.native(*this);
        } catch (const ScriptAbort&) {
            throw;
        } catch (const ScriptMemoryExhausted& e) {
            fail(u"Exception: " + toWide(e.what()));
        } catch (const Exception& e) {
            reportError(u"GlobalFunctionCallException: " + toWide(name) + u"()\r\n" + e.getMessage());
        } catch (const std::exception& e) {
            reportError(u"GlobalFunctionCallException: " + toWide(name) + u"()\r\n" + toWide(e.what()));
        }
    }
    OperandData result = state->top > before ? state->stack[static_cast<size_t>(state->top)] : getReturnValue();
    state->top = before - n - 1;
    push(result);
}

int Interpreter::callGlobalFunction(std::string_view name) {
    const NativeFunction native = findGlobalFunction(name);
    if (!native) return -1;
    const int32_t before = state->top;
    pushInt(0);  // the argument count the native reads
    int result = 0;
    try {
        result = native(*this);
    } catch (const ScriptAbort&) {
        state->top = before;
        throw;
    } catch (const Exception& e) {
        reportError(u"GlobalFunctionCallException: " + toWide(name) + u"()\r\n" + e.getMessage());
        result = 0;
    } catch (const std::exception& e) {
        reportError(u"GlobalFunctionCallException: " + toWide(name) + u"()\r\n" + toWide(e.what()));
        result = 0;
    }
    state->top = before;
    return result;
}

ClassInterface* Interpreter::lookupClass(CallCache& cache, std::string_view name, int32_t keyType, const void* keyClass) {
    const uint64_t generation = getScriptRegistryGeneration();
    if (cache.generation == generation && cache.keyType == keyType && cache.keyClass == keyClass) return cache.cls;
    cache.generation = generation;
    cache.keyType = keyType;
    cache.keyClass = keyClass;
    cache.cls = findScriptClass(name);
    cache.head = nullptr;
    return cache.cls;
}

namespace {

// The instance a bound method of `cls` may run on: the receiver's own when the receiver is of that
// class or of one derived from it, else null (the method then refuses the call). A variable typed
// as one class can hold an object of another; a method must never run on a foreign instance.
void* instanceFor(ClassInterface* cls, const OperandData& receiver) {
    void* instance = receiver.getInstance();
    if (!instance || !cls) return instance;
    ClassInterface* own = receiver.getClassDef();
    if (own == cls || receiver.getClassName() == cls->getName()) return instance;
    auto* target = dynamic_cast<BoundClass*>(cls);
    auto* bound = dynamic_cast<BoundClass*>(own);
    return target && bound ? bound->castTo(instance, target->instanceType()) : nullptr;
}

}  // namespace

void Interpreter::doMethodCall(const Instr& instr) {
    if (state->top < 1) fail(u"Exception: stack underflow");
    const int32_t classIndex = state->stack[static_cast<size_t>(state->top--)].toInt();
    state->callReceiver = state->stack[static_cast<size_t>(state->top--)];
    const int32_t n = argCount();
    // The member's name, made only where the cache does not answer and in reports.
    const auto method = [&]() -> const std::string& { return nameAt(instr.b); };
    CallCache& cache = state->program->cache(instr.c);

    // A site whose declared class is Object resolves the call on the receiver's own class.
    const bool object = state->program->isObjectName(classIndex);
    const int32_t keyType = object ? -1 - state->callReceiver.type : classIndex;
    const void* keyClass = object ? state->callReceiver.getClassDef() : nullptr;
    // A class the site found before is taken without making its name.
    ClassInterface* cls =
        cache.generation == getScriptRegistryGeneration() && cache.keyType == keyType && cache.keyClass == keyClass
            ? cache.cls
            : lookupClass(cache, object ? state->callReceiver.getClassName() : nameAt(classIndex), keyType, keyClass);
    // The class named in error reports: the receiver's own (the class found for it; a receiver
    // of no class calls nothing, so it is still in callReceiver) or the declared one.
    const auto className = [&]() -> std::string {
        if (!object) return nameAt(classIndex);
        return cls ? cls->getName() : state->callReceiver.getClassName();
    };
    if (cls && !cache.head) {
        if (auto* bound = dynamic_cast<BoundClass*>(cls)) cache.head = bound->findFunction(method());
    }

    const int32_t before = state->top;
    bool failed = false;
    bool accepted = false;
    try {
        if (cache.head) {
            void* instance = instanceFor(cls, state->callReceiver);
            for (BoundFunction* f = cache.head; f && !accepted; f = f->next.get()) accepted = f->call(*this, instance);
        } else if (cls) {
            accepted = cls->call(*this, method(), state->callReceiver);
        }
    } catch (const ScriptAbort&) {
        throw;
    } catch (const ScriptMemoryExhausted& e) {
        fail(u"Exception: " + toWide(e.what()));
    } catch (const Exception& e) {
        failed = true;
        reportError(u"ClassMethodCallException:\r\n===\r\n" + toWide(className()) + u"." + toWide(method()) +
                    u"()\r\n===\r\n" + e.getMessage());
    } catch (const std::exception& e) {
        failed = true;
        reportError(u"ClassMethodCallException:\r\n===\r\n" + toWide(className()) + u"." + toWide(method()) +
                    u"()\r\n===\r\n" + toWide(e.what()));
    }
    if (failed) state->top = before;

    if (!accepted && !failed && state->top == before) {
        // A script function held in a table property (or the receiver itself) called as a
        // method: arguments and count are already in call order.
        const OperandData* function = nullptr;
        if (state->callReceiver.type == VM_FUNCTION) {
            function = &state->callReceiver;
        } else if (state->callReceiver.type == VM_TABLE) {
            function = state->callReceiver.getTable()->findProperty(toWide(method()));
        }
        if (function && function->type == VM_FUNCTION && state->program->isEntry(function->u.i)) {
            const int32_t entry = function->u.i;
            state->callReceiver = OperandData();
            pushInt(state->pc);
            state->pc = entry;
            return;
        }
    }
    if (state->top <= before) {
        state->top = before;
        // A member that threw has been reported already.
        if (!failed) reportError(toWide(className()) + u"." + toWide(method()) + u" is passed invalidate args");
        push(getReturnValue());
    }
    state->callReceiver = OperandData();
    OperandData result = state->stack[static_cast<size_t>(state->top)];
    state->top = before - n - 1;
    push(result);
}

void Interpreter::doNew(const Instr& instr) {
    const std::string& className = nameAt(instr.b);
    CallCache& cache = state->program->cache(instr.c);
    ClassInterface* cls = lookupClass(cache, className, instr.b, nullptr);
    const int32_t n = argCount();
    if (!cls) {
        state->top -= n + 1;
        pushInt(0);
        return;
    }
    if (className == "String") {
        state->top -= n + 1;
        push(OperandData(std::u16string_view()));
        return;
    }
    void* instance = nullptr;
    try {
        instance = cls->construct(*this);
    } catch (const ScriptAbort&) {
        throw;
    } catch (const Exception& e) {
        fail(u"Exception: " + e.getMessage());
    } catch (const ScriptMemoryExhausted& e) {
        fail(u"Exception: " + toWide(e.what()));
    } catch (const std::exception& e) {
        fail(toWide(e.what()));
    }
    const int32_t count = argCount();
    state->top -= count + 1;
    int32_t type = VM_OBJECT;
    ObjectRecord* record = addObject(cls, instance, type);
    push(OperandData::object(type, record));
}

void Interpreter::pushNewArray(Array<OperandData>* array) {
    ClassInterface* cls = findBuiltinClass("Array");
    if (!cls) {
        // Without the library there is nothing that could destroy the array later.
        delete array;
        fail(u"Exception: the Array class is not registered");
    }
    int32_t type = VM_ARRAY;
    ObjectRecord* record = addObject(cls, array, type);
    push(OperandData::object(type, record));
}
