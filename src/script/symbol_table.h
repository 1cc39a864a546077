#pragma once
// Interned names of one compiler and the script classes it declared.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AST;

// One interned name. The compiler uses the name and the declared type of variables and
// parameters of that name; `nameIndex` caches its place in the compiler's name table and
// `environment` is the newest visible declaration of the name (an index into the compiler's
// declarations, -1 when none; each declaration remembers the one it hides).
struct Symbol {
    std::string name;
    std::string typeName;
    int nameIndex = -1;
    int environment = -1;
};

class SymbolTable {
public:
    explicit SymbolTable(std::string name = {}) : tableName(std::move(name)) {}

    const std::string& getName() const { return tableName; }
    // The symbol of a SYMBOL node; null for null. Any other node throws.
    static Symbol* getAt(const AST* node);
    // The symbol of the name, made when absent. Symbols stay where they are until clear().
    Symbol* intern(std::string_view name);
    // Index among the registered classes, else among this table's script classes, else -1.
    int findClass(std::string_view name) const;
    void addClass(std::string_view name);
    void clear();
    size_t size() const { return count; }

private:
    // The symbols live in blocks kept from one compile to the next, in the order they were
    // made: a compile allocates nothing for names it has room for, and the symbols of
    // neighbouring declarations (a script's functions, one after another) are neighbours in
    // memory. The index is open addressing over 8-byte slots (a name's hash and its symbol's
    // number + 1, 0 when empty), at most half full.
    struct Slot {
        uint32_t hash = 0;
        uint32_t place = 0;
    };
    static constexpr size_t kBlockShift = 8;
    static constexpr size_t kBlockSize = size_t{1} << kBlockShift;
    Symbol& at(size_t index) { return blocks[index >> kBlockShift][index & (kBlockSize - 1)]; }
    Symbol& makeSymbol(std::string_view name);
    void makeSlots(size_t names);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::string tableName;
    std::vector<std::unique_ptr<Symbol[]>> blocks;
    size_t count = 0;
    std::vector<Slot> slots;
    std::vector<std::unique_ptr<SymbolTable>> classes;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> classIndex;
};
