/*
 * Maps names to Symbol objects that keep their address until clear(). intern() probes the slot
 * index by hash and makes a symbol when it meets an empty slot; makeSlots() rebuilds the index
 * from the stored names when it gets too full. Blocks are reused after clear(), so a pointer from
 * before it may come to name something else.
 */
#include "script/symbol_table.h"

#include <algorithm>

#include "script/ast.h"
#include "script/class_registry.h"
#include "script/compile_exception.h"

namespace {
uint32_t nameHash(std::string_view name) {
    const size_t hash = std::hash<std::string_view>()(name);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}
}  // namespace

Symbol* SymbolTable::getAt(const AST* node) {
    if (!node) return nullptr;
    if (node->type != NODE_SYMBOL)
        throw CompileException(u"Exception: SymbolTable::getAt(): " +
                               toWide(std::to_string(node->type)) + u" AST is not Symbol");
    return node->symbol;
}

Symbol* SymbolTable::intern(std::string_view name) {
    // Growing first guarantees an empty slot, without which the probe below would not end. With 64
    // slots the 32nd name still fits; the 33rd doubles the index.
    if ((count + 1) * 2 > slots.size()) makeSlots(count + 1);
    const uint32_t hash = nameHash(name);
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots[i];
        if (slot.place == 0) {
            slot = Slot{hash, static_cast<uint32_t>(count) + 1};
            return &makeSymbol(name);
        }
        // Equal hashes do not prove equal names, so the name decides.
        if (slot.hash == hash) {
            Symbol& symbol = at(slot.place - 1);
            if (symbol.name == name) return &symbol;
        }
    }
}

Symbol& SymbolTable::makeSymbol(std::string_view name) {
    // Adding a block moves only the pointers to the blocks, so symbols handed out earlier stay
    // put.
    if ((count >> kBlockShift) == blocks.size()) blocks.push_back(std::make_unique<Symbol[]>(kBlockSize));
    // A symbol of an earlier compile is made over in place; its strings keep their capacity.
    Symbol& symbol = at(count++);
    symbol.name.assign(name);
    symbol.typeName.clear();
    symbol.nameIndex = -1;
    symbol.environment = -1;
    return symbol;
}

void SymbolTable::makeSlots(size_t names) {
    size_t size = 64;
    while (size < names * 2) size *= 2;
    slots.assign(size, Slot{});
    const size_t mask = size - 1;
    // Symbols keep their numbers; only their slots are computed anew, as the mask has changed.
    for (size_t index = 0; index < count; ++index) {
        const uint32_t hash = nameHash(at(index).name);
        size_t i = hash & mask;
        while (slots[i].place != 0) i = (i + 1) & mask;
        slots[i] = Slot{hash, static_cast<uint32_t>(index) + 1};
    }
}

int SymbolTable::findClass(std::string_view name) const {
    const int bound = findScriptClassIndex(name);
    // A registered class hides a script class of the same name.
    if (bound >= 0) return bound;
    auto it = classIndex.find(name);
    return it == classIndex.end() ? -1 : it->second;
}

void SymbolTable::addClass(std::string_view name) {
    classIndex.emplace(std::string(name), static_cast<int>(classes.size()));
    classes.push_back(std::make_unique<SymbolTable>(std::string(name)));
}

void SymbolTable::clear() {
    // The blocks and the index's size stay for the next compile; only the slots are emptied.
    count = 0;
    // Old slots would still lead to the old names in the kept blocks.
    std::fill(slots.begin(), slots.end(), Slot{});
    classes.clear();
    classIndex.clear();
}
