#pragma once
// The script interface of the game as rows: every class member and global function that the
// game's registration creates, in registration order. Rows only, no natives, so that the editor
// can declare the same names to its compiler and a test can hold the registry equal to them.
// Changing the game's API means changing these rows in the same commit.
#include <span>
#include <string_view>

namespace script_api {

// Any number of arguments (the native reads its own).
inline constexpr int kAnyArity = -1;

struct GameApiRow {
    constexpr GameApiRow(std::string_view cls, std::string_view member, bool isStaticMember = true,
                         int argumentCount = kAnyArity, bool hiddenMember = false, std::string_view valueType = {})
        : className(cls), name(member), isStatic(isStaticMember), arity(argumentCount), hidden(hiddenMember),
          typeName(valueType) {}

    std::string_view className;  // "" for a global function
    std::string_view name;
    bool isStatic;
    int arity;  // kAnyArity when the native reads its own arguments
    bool hidden;
    std::string_view typeName;  // the value type of a constant, else ""
};

// The rows in registration order (an overload is one more row of the same name).
std::span<const GameApiRow> gameApiRows();

}  // namespace script_api
