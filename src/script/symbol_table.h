#pragma once
// Interned names of one compiler and the script classes it declared.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AST;

// One interned name. The compiler uses the name and the declared type of variables and
// parameters of that name; `nameIndex` caches its place in the compiler's name table and
// `environments` lists the visible declarations of the name, newest last.
struct Symbol {
    std::string name;
    std::string typeName;
    int nameIndex = -1;
    std::vector<int> environments;
};

class SymbolTable {
public:
    explicit SymbolTable(std::string name = {}) : tableName(std::move(name)) {}

    const std::string& getName() const { return tableName; }
    // The symbol of a SYMBOL node; null for null. Any other node throws.
    static Symbol* getAt(const AST* node);
    Symbol* intern(std::string_view name);
    // Index among the registered classes, else among this table's script classes, else -1.
    int findClass(std::string_view name) const;
    void addClass(std::string_view name);
    void clear();
    size_t size() const { return symbols.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::string tableName;
    std::unordered_map<std::string, std::unique_ptr<Symbol>, Hash, std::equal_to<>> symbols;
    std::vector<std::unique_ptr<SymbolTable>> classes;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> classIndex;
};
