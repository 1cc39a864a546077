#include "script/symbol_table.h"

#include "script/ast.h"
#include "script/class_registry.h"
#include "script/compile_exception.h"

Symbol* SymbolTable::getAt(const AST* node) {
    if (!node) return nullptr;
    if (node->type != NODE_SYMBOL)
        throw CompileException(u"Exception: SymbolTable::getAt(): " +
                               toWide(std::to_string(node->type)) + u" AST is not Symbol");
    return node->symbol;
}

Symbol* SymbolTable::intern(std::string_view name) {
    auto it = symbols.find(name);
    if (it != symbols.end()) return it->second.get();
    auto symbol = std::make_unique<Symbol>();
    symbol->name = std::string(name);
    Symbol* result = symbol.get();
    symbols.emplace(symbol->name, std::move(symbol));
    return result;
}

int SymbolTable::findClass(std::string_view name) const {
    const int bound = findScriptClassIndex(name);
    if (bound >= 0) return bound;
    auto it = classIndex.find(name);
    return it == classIndex.end() ? -1 : it->second;
}

void SymbolTable::addClass(std::string_view name) {
    classIndex.emplace(std::string(name), static_cast<int>(classes.size()));
    classes.push_back(std::make_unique<SymbolTable>(std::string(name)));
}

void SymbolTable::clear() {
    symbols.clear();
    classes.clear();
    classIndex.clear();
}
