#pragma once
// The compiled program in the machine's own form: the instructions with their jumps resolved
// and fused sequences marked, the labels and function entries, the constant tables, the names
// and one lookup cache per call site. Built once from the compiler's output; the machine only
// reads it (and fills the call-site caches).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/instruction.h"
#include "script/operand_data.h"

class BoundFunction;
class ClassInterface;
class CodeGenerator;
class Interpreter;
using NativeFunction = int (*)(Interpreter& vm);

// Opcodes of the built program beyond the compiler's own.
enum InternalOpcode : uint8_t {
    OP_JUMP_RESOLVED = OPCODE_COUNT,
    // Fused sequences: load, PUSHI, REL, BEQ0 / load, PUSHI, ADD, store of the same variable,
    // POP / store, POP / load, PUSHI, ADD or SUB / PUSHI, CALL.
    OP_FUSED_TEST_CONST,
    OP_FUSED_ADD_CONST,
    OP_FUSED_STORE_POP,
    OP_FUSED_LOAD_ARITH_CONST,
    OP_FUSED_PUSHI_CALL,
    // The same sequences on a local variable of a function frame, the test with its relation
    // in the opcode (LT, LE, EQ, NE, GE, GT).
    OP_FUSED_TEST_LOCAL_LT,
    OP_FUSED_TEST_LOCAL_LE,
    OP_FUSED_TEST_LOCAL_EQ,
    OP_FUSED_TEST_LOCAL_NE,
    OP_FUSED_TEST_LOCAL_GE,
    OP_FUSED_TEST_LOCAL_GT,
    OP_FUSED_ADD_LOCAL,
    // The test on an argument of the frame, with its relation in the opcode.
    OP_FUSED_TEST_ARG_LT,
    OP_FUSED_TEST_ARG_LE,
    OP_FUSED_TEST_ARG_EQ,
    OP_FUSED_TEST_ARG_NE,
    OP_FUSED_TEST_ARG_GE,
    OP_FUSED_TEST_ARG_GT,
    // load, PUSHI k, ADD or SUB of a frame local or an argument.
    OP_FUSED_LOCAL_PLUS_CONST,
    OP_FUSED_LOCAL_MINUS_CONST,
    OP_FUSED_ARG_PLUS_CONST,
    OP_FUSED_ARG_MINUS_CONST,
    // LOADL or LOADA, RET: returns a frame local or an argument.
    OP_FUSED_LOCAL_RET,
    OP_FUSED_ARG_RET,
    // LOADL index, ARRAYD 1, LOADL array: one element of an Array in a local.
    OP_FUSED_LOAD_ELEMENT_LOCAL,
    // A jump (or GOTO) to a SETSP: does the SETSP too.
    OP_FUSED_JUMP_SETSP,
    // After the last instruction: the program has ended. And where a jump outside the program
    // leads: the program counter is out of range. The machine needs no bounds check before an
    // instruction.
    OP_PROGRAM_END,
    OP_BAD_JUMP,
    OP_INTERNAL_COUNT
};

class Program {
public:
    enum class ArrayMethod : uint8_t { None, Push, Pop, Length };
    struct Instr {
        uint8_t op;
        // The compiler's opcode; `op` may be a fused form of the sequence starting here.
        uint8_t base;
        int32_t a;
        int32_t b;
        // The call-site cache of CCALL, NEW and native CALL; the storage kind of INC and DEC;
        // on an ENTRY followed by its FRAME the FRAME's parameter count plus one (else 0); on a
        // jump to a SETSP that SETSP's operand.
        int32_t c;
    };
    // What a call site last looked up, valid while the registries keep their generation.
    struct CallCache {
        uint64_t generation = 0;
        int32_t keyType = -1;
        const void* keyClass = nullptr;
        ClassInterface* cls = nullptr;
        BoundFunction* head = nullptr;
        NativeFunction native = nullptr;
        // Set by the build on a method call site whose name is one of the Array methods the
        // machine runs itself when the receiver is a library Array.
        ArrayMethod arrayMethod = ArrayMethod::None;
    };

    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // The compiler's code and constants with the compiler's name table. A string constant
    // longer than kMaxStringLength throws CompileException.
    static std::unique_ptr<Program> build(const CodeGenerator& output, const std::vector<std::string>& names);

    bool empty() const { return count == 0; }
    // The program's instructions; instructions()[size()] is OP_PROGRAM_END and the one after
    // it OP_BAD_JUMP, where every jump outside the program was turned.
    int32_t size() const { return count; }
    const Instr* instructions() const { return code.data(); }
    // Where a host call returns to: the last instruction.
    int32_t endIndex() const { return size() - 1; }

    CallCache& cache(int32_t index) { return caches[static_cast<size_t>(index)]; }
    // Constants by an index the build checked.
    SCString* stringConstant(int32_t index) const { return strings[static_cast<size_t>(index)]; }
    double numberConstant(int32_t index) const { return numbers[static_cast<size_t>(index)]; }
    // A name of the compiler's table ("?" outside it).
    const std::string& name(int32_t index) const;
    const std::u16string& wideName(int32_t index) const;
    // Whether the name at the index is "Object" (a method call on such a value looks up the
    // receiver's own class).
    // The library's Array class when the program was built (null without the library).
    ClassInterface* builtinArrayClass() const { return arrayClass; }
    bool isObjectName(int32_t index) const {
        return static_cast<uint32_t>(index) < objectNames.size() && objectNames[static_cast<size_t>(index)];
    }

    // An instruction index holding a function entry.
    bool isEntry(int32_t index) const;
    // The entry of the script function of that name, or -1.
    int32_t findFunction(std::u16string_view functionName) const;

private:
    struct Label {
        int32_t index;
        int32_t id;
        bool entry;
    };
    // Marks fused sequences and lets jumps skip LABELs.
    void fuse();

    std::vector<Instr> code;
    int32_t count = 0;
    std::vector<CallCache> caches;
    std::vector<Label> labels;
    std::vector<SCString*> strings;
    std::vector<double> numbers;
    std::vector<std::string> names;
    std::vector<std::u16string> wideNames;
    std::vector<bool> objectNames;
    ClassInterface* arrayClass = nullptr;
};
