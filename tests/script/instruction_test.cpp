/*
 * Pins a few opcode numbers and their names, so renumbering any of these instructions fails here.
 */
#include <gtest/gtest.h>

#include "script/instruction.h"

TEST(InstructionSet, NameTable) {
    EXPECT_EQ(getInstructionName(0), "NOP");
    EXPECT_EQ(getInstructionName(15), "PUSHI");
    EXPECT_EQ(getInstructionName(OP_SETSP), "SETSP");
    EXPECT_EQ(OP_SETSP, 59);
    EXPECT_EQ(OP_STOREA, 43);
    EXPECT_EQ(OP_REL, 51);
    EXPECT_EQ(getInstructionName(63), "LVAL_DOT_METHOD_OR_PROPERTY");
    // "End" closes the table and is never looked up.
    EXPECT_EQ(OP_End, 64);
    EXPECT_EQ(getInstructionName(64), "NOP");
    // Numbers past the table or below zero fall back to NOP, so that name alone doesn't prove
    // opcode 0.
    EXPECT_EQ(getInstructionName(200), "NOP");
    EXPECT_EQ(getInstructionName(-1), "NOP");
}
