/*
 * Holds the tables through which names in a script reach C++ classes and native functions, plus
 * the default text and equality of a class. Registration writes a table and lookups search it by
 * name. Each table is a function-local static built on first use, so registering from another
 * unit's static initializer finds it ready. Registering a script class or global function also
 * advances a generation number that callers can compare with one they stored. The tables hold bare
 * pointers and delete nothing, so a registered object must outlive its entry.
 */
#include "script/class_registry.h"

#include <atomic>
#include <map>
#include <unordered_map>

#include "foundation/text_conversion.h"

std::u16string ClassInterface::toString() const {
    return toWide(name);
}

std::u16string ClassInterface::toString(const void*) const { return toString(); }

bool ClassInterface::equals(const void* a, const void* b) const {
    if (a == b) return true;
    // Without a comparator two distinct instances are unequal; a null against a non-null is
    // unequal before the comparator is asked.
    if (!a || !b || !comparator) return false;
    return comparator->compare(a, b);
}

namespace {

// is_transparent, together with std::equal_to<>, lets find() take a string_view without building a
// std::string for each lookup.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct ClassRegistry {
    std::vector<ClassInterface*> classes;
    // Maps a name to its position in classes; the two must change together.
    std::unordered_map<std::string, int, Hash, std::equal_to<>> index;
};

ClassRegistry& classRegistry() {
    static ClassRegistry registry;
    return registry;
}

std::map<std::string, NativeFunction, std::less<>>& functionTable() {
    static std::map<std::string, NativeFunction, std::less<>> table;
    return table;
}

std::vector<ClassInterface*>& builtinClasses() {
    static std::vector<ClassInterface*> classes;
    return classes;
}

std::atomic<uint64_t> registryGeneration{1};

}  // namespace

// Relaxed order is enough for the number itself, but it does not publish the table contents to
// another thread.
uint64_t getScriptRegistryGeneration() { return registryGeneration.load(std::memory_order_relaxed); }

void bumpScriptRegistryGeneration() { registryGeneration.fetch_add(1, std::memory_order_relaxed); }

void registerScriptClass(ClassInterface* scriptClass) {
    if (!scriptClass) return;
    bumpScriptRegistryGeneration();
    ClassRegistry& registry = classRegistry();
    auto it = registry.index.find(scriptClass->getName());
    // A replacement keeps its position, so indexes handed out earlier stay valid: after A, B and a
    // second A, the list is the new A, B and A is still 0.
    if (it != registry.index.end()) {
        registry.classes[static_cast<size_t>(it->second)] = scriptClass;
        return;
    }
    registry.index.emplace(scriptClass->getName(), static_cast<int>(registry.classes.size()));
    registry.classes.push_back(scriptClass);
}

ClassInterface* findScriptClass(std::string_view name) {
    const int i = findScriptClassIndex(name);
    return i < 0 ? nullptr : classRegistry().classes[static_cast<size_t>(i)];
}

int findScriptClassIndex(std::string_view name) {
    const ClassRegistry& registry = classRegistry();
    auto it = registry.index.find(name);
    return it == registry.index.end() ? -1 : it->second;
}

const std::vector<ClassInterface*>& getScriptClasses() { return classRegistry().classes; }

void registerBuiltinClass(ClassInterface* builtinClass) {
    if (!builtinClass) return;
    std::vector<ClassInterface*>& classes = builtinClasses();
    for (ClassInterface*& known : classes) {
        if (known->getName() == builtinClass->getName()) {
            known = builtinClass;
            return;
        }
    }
    classes.push_back(builtinClass);
}

ClassInterface* findBuiltinClass(std::string_view name) {
    for (ClassInterface* known : builtinClasses())
        if (known->getName() == name) return known;
    return nullptr;
}

void registerGlobalFunction(NativeFunction function, std::string_view name) {
    bumpScriptRegistryGeneration();
    functionTable().insert_or_assign(std::string(name), function);
}

NativeFunction findGlobalFunction(std::string_view name) {
    auto it = functionTable().find(name);
    return it == functionTable().end() ? nullptr : it->second;
}

std::vector<std::string> getGlobalFunctionNames() {
    std::vector<std::string> names;
    names.reserve(functionTable().size());
    for (const auto& entry : functionTable()) names.push_back(entry.first);
    return names;
}

void clearScriptRegistries() {
    bumpScriptRegistryGeneration();
    classRegistry() = ClassRegistry{};
    functionTable().clear();
}
