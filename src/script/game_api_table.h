#pragma once
// The game's script API as plain rows: one row per member, constructor and global function the
// game registers (an overload is one more row of the same name, in chain order). The game binds
// its natives to these rows; the editor declares the same names from them, so that scripts
// compile alike in both programs.
#include <span>
#include <string_view>

// The arity of a function that reads its own arguments from the interpreter.
inline constexpr int kAnyArity = -1;

struct GameApiRow {
    std::string_view owner;  // the script class; empty for a global function
    std::string_view name;
    bool isStatic = false;
    int arity = kAnyArity;
    bool hidden = false;
    std::string_view typeName;
};

// Every row, classes in registration order.
std::span<const GameApiRow> getGameApiTable();
