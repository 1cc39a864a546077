/*
 * Maps opcode numbers to names through a table expanded from SCRIPT_OPCODES; number 64, End, also
 * reads as NOP.
 */
#include "script/instruction.h"

namespace {
constexpr std::string_view kNames[] = {
#define SCRIPT_OPCODE_NAME(id, text) text,
    SCRIPT_OPCODES(SCRIPT_OPCODE_NAME)
#undef SCRIPT_OPCODE_NAME
};
static_assert(std::size(kNames) == OPCODE_COUNT);
}  // namespace

std::string_view getInstructionName(int opcode) {
    if (opcode < 0 || opcode > 63) return kNames[OP_NOP];
    return kNames[opcode];
}
