#pragma once
// The instruction record of the script machine and the names of its opcodes.
#include <cstdint>
#include <string_view>

// One row per opcode, in number order: X(enumerator, printed name).
#define SCRIPT_OPCODES(X)                                                                  \
    X(NOP, "NOP") X(ADD, "ADD") X(SUB, "SUB") X(MUL, "MUL") X(DIV, "DIV") X(MOD, "MOD")     \
    X(CSIGN, "CSIGN") X(AND, "AND") X(OR, "OR") X(XOR, "XOR") X(LAND, "LAND")               \
    X(LOR, "LOR") X(NOT, "NOT") X(COPY, "COPY") X(PUSH, "PUSH") X(PUSHI, "PUSHI")           \
    X(PUSHB, "PUSHB") X(PUSHD, "PUSHD") X(PUSHS, "PUSHS") X(PUSHARY, "PUSHARY")             \
    X(ARRAYD, "ARRAYD") X(REMOVE, "REMOVE") X(POP, "POP") X(POPR, "POPR") X(JUMP, "JUMP")   \
    X(GOTO, "GOTO") X(LABEL, "LABEL") X(COMP, "COMP") X(BEQ0, "BEQ0") X(BLT, "BLT")         \
    X(BLE, "BLE") X(BEQ, "BEQ") X(BNE, "BNE") X(BGE, "BGE") X(BGT, "BGT")                   \
    X(CCALL, "CCALL") X(CALL, "CALL") X(ENTRY, "ENTRY") X(FRAME, "FRAME") X(RET, "RET")     \
    X(HALT, "HALT") X(NEW, "NEW") X(CAST, "CAST") X(STOREA, "STOREA") X(STOREL, "STOREL")   \
    X(STOREG, "STOREG") X(LOADA, "LOADA") X(LOADL, "LOADL") X(LOADG, "LOADG")               \
    X(TYPEOF, "TYPEOF") X(IS, "IS") X(REL, "REL") X(DOT, "DOT") X(RSHIFT, "RSHIFT")         \
    X(LSHIFT, "LSHIFT") X(INC, "INC") X(DEC, "DEC") X(ASSGN, "ASSGN") X(PUSHF, "PUSHF")     \
    X(SETSP, "SETSP") X(SETFR, "SETFR") X(INCFR, "INCFR") X(DECFR, "DECFR")                 \
    X(LVAL_DOT_METHOD_OR_PROPERTY, "LVAL_DOT_METHOD_OR_PROPERTY") X(End, "End")

enum Opcode : uint8_t {
#define SCRIPT_OPCODE_ENUM(id, text) OP_##id,
    SCRIPT_OPCODES(SCRIPT_OPCODE_ENUM)
#undef SCRIPT_OPCODE_ENUM
    OPCODE_COUNT
};
static_assert(OPCODE_COUNT == 65, "the name table has 65 entries");

// One machine instruction. `b` is the main operand, `a` the call mode or a variable's name
// index, `mode` the storage kind of INC and DEC.
struct INSTR {
    uint8_t opcode = OP_NOP;
    int32_t a = 0;
    int32_t b = 0;
    int32_t mode = 0;
};
static_assert(sizeof(INSTR) == 16, "an instruction is 16 bytes");

// The name of an opcode; numbers above 63 (and negative ones) give "NOP".
std::string_view getInstructionName(int opcode);
