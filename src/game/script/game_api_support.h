#pragma once
// What the natives of the game script API share: argument errors, name-or-id look-ups, the
// root window and the per-frame hand-over of a waiting native.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "database/character.h"
#include "game/script/game_operations.h"
#include "game/windows/game_window_container.h"
#include "script/interpreter.h"

namespace game::api {

inline GameWindowContainer& root() { return GameWindowContainer::getInstance().getContainer(); }

[[noreturn]] inline void throwArgumentCount(const char* where) {
    throw interpreter::InterpreterException("The number of arguments is invalid.", where, 0, 1);
}

// The invalid-argument error: the script's text followed by a fixed text beginning " <- ".
[[noreturn]] inline void throwNotFound(std::u16string_view key, const char* suffix) {
    throw std::invalid_argument(appendToNarrow(key, suffix));
}

// The list index of a record named in either language or by id; -1 when there is none.
template <class List>
int findRecord(const List& list, std::u16string_view key) {
    // decltype(auto): a name the record keeps is compared where it lies, not copied for each record.
    return findIndexByNameOrId(list, key,
                               [](const auto& record, int language) -> decltype(auto) { return record.getName(language); });
}

// A native may wait only on a script thread that is not stopped.
inline bool canWait(const Interpreter& vm) { return !vm.isStopping() && !vm.isSynchronous(); }

// One frame's hand-over: false when the script was stopped meanwhile.
inline bool yieldFrame(Interpreter& vm) {
    vm.suspend();
    return !vm.isStopping();
}

inline int argInt(const Interpreter& vm, int index) { return saturateToInt(vm.argument(index).toNumber()); }

// A window placement argument: held within a range the window arithmetic cannot overflow.
inline int placementArg(const Interpreter& vm, int index) {
    constexpr int kLimit = 1 << 20;
    return std::clamp(argInt(vm, index), -kLimit, kLimit);
}

// The character as a script value that does not own it.
inline OperandData characterValue(Interpreter& vm, MyrCharacter* character) {
    return vm.makeUserPointer("PlayerCharacter", character);
}

}  // namespace game::api
