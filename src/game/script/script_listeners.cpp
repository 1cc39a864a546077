// The listener and display-list functions of ScriptEngine.
#include <algorithm>
#include <stdexcept>

#include "game/script/script_engine.h"
#include "game/script/script_graphics.h"
#include "media/script_threads.h"
#include "script/interpreter.h"

namespace game {
namespace {

// Throws unless the count matches exactly, so code after it can read its arguments by index.
void requireCount(Interpreter& vm, int32_t count, const char* where) {
    if (vm.getTop() != count)
        throw interpreter::InterpreterException(u"The number of arguments is invalid.", where, 0, 1);
}

// Compares the type tag and the operand's stored value, so two names for one function match, while
// two functions with the same body need not.
bool sameListener(const OperandData& a, const OperandData& b) { return a.type == b.type && a.u.i == b.u.i; }

// The common start of both listener functions: the answer false, the count check, then the
// list of the type (made when absent) for a function listener; null for anything else.
std::vector<OperandData>* listenerList(Interpreter& vm, const char* where, OperandData& listener) {
    // Set before the checks, so every early return in the callers answers false without further
    // work.
    vm.setReturnValue(OperandData::boolean(false));
    requireCount(vm, 2, where);
    const std::u16string type = vm.getString(0);
    listener = vm.getOperand(1);
    ScriptRegistries* registries = ScriptRegistries::of(vm);
    if (listener.type != VM_FUNCTION || !registries) return nullptr;
    // The index operator adds an empty list for an unknown type, so even a removal can leave one
    // behind. The pointer is meant for immediate use by the caller.
    return &registries->listenerMap[type];
}

// Reads argument 0, so requireCount has to come first. A value that is neither Graphics nor Image
// throws and never reaches the display list.
std::shared_ptr<Image> listedImage(Interpreter& vm) {
    std::shared_ptr<Image> image = imageOfValue(vm.argument(0));
    if (!image) throw std::invalid_argument("the parameter must be a Graphics or Image object.");
    return image;
}

}  // namespace

int ScriptEngine::addEventListener(Interpreter& vm) {
    OperandData listener;
    std::vector<OperandData>* list = listenerList(vm, "ScriptEngine::addEventListener", listener);
    // A listener already on the list is not added again, and the answer stays false.
    if (!list || std::any_of(list->begin(), list->end(), [&](const OperandData& o) { return sameListener(o, listener); }))
        return 0;
    list->push_back(listener);
    vm.setReturnValue(OperandData::boolean(true));
    return 0;
}

int ScriptEngine::removeEventListener(Interpreter& vm) {
    OperandData listener;
    std::vector<OperandData>* list = listenerList(vm, "ScriptEngine::removeEventListener", listener);
    if (!list) return 0;
    auto found = std::find_if(list->begin(), list->end(), [&](const OperandData& o) { return sameListener(o, listener); });
    if (found == list->end()) return 0;
    list->erase(found);
    vm.setReturnValue(OperandData::boolean(true));
    return 0;
}

int ScriptEngine::addChild(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    requireCount(vm, 1, "ScriptEngine::addChild");
    std::shared_ptr<Image> image = listedImage(vm);
    ScriptRegistries* registries = ScriptRegistries::of(vm);
    if (!registries) return 0;
    auto& list = registries->displayList;
    // Handles are compared by the picture they point to. A Graphics value gives a new handle on
    // each call, but always to the same image, so it is still found. A picture already listed
    // keeps its place, and the answer is true either way.
    if (std::find(list.begin(), list.end(), image) == list.end()) list.push_back(std::move(image));
    vm.setReturnValue(OperandData::boolean(true));
    return 0;
}

int ScriptEngine::removeChild(Interpreter& vm) {
    vm.setReturnValue(OperandData::boolean(false));
    requireCount(vm, 1, "ScriptEngine::removeChild");
    const std::shared_ptr<Image> image = listedImage(vm);
    ScriptRegistries* registries = ScriptRegistries::of(vm);
    if (!registries) return 0;
    auto& list = registries->displayList;
    auto found = std::find(list.begin(), list.end(), image);
    if (found != list.end()) list.erase(found);
    // True also when the picture was not on the list; false remains only when there are no
    // registries.
    vm.setReturnValue(OperandData::boolean(true));
    return 0;
}

}  // namespace game
