/*
 * Turns the rows of the game's API table into script classes and global functions that check the
 * shape of a call and push a placeholder result. One pass over the rows groups them by class name
 * into DeclaredClass objects, which go to the registry when the pass is over. Rows with the same
 * member name form a chain of overloads behind the first of them. A member is looked up in the
 * class's own rows before the library class of that name, so the script library has to be
 * initialised before the pass.
 */
#include "editor/text/game_api_declarations.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/bound_class.h"
#include "script/class_registry.h"
#include "script/game_api_table.h"
#include "script/interpreter.h"
#include "script/script_library.h"

namespace editor {
namespace {

using script_api::GameApiRow;
using script_api::kAnyArity;

// Accepts the row's argument count (any count for a function that reads its own) and pushes
// the neutral result: an empty text for a typed constant, else int 0.
class SubstituteFunction : public BoundFunction {
public:
    SubstituteFunction(const GameApiRow& row) : count(row.arity) {
        isStatic = row.isStatic;
        hidden = row.hidden;
        typeName = std::string(row.typeName);
    }
    // False means that this overload does not fit, and DeclaredClass::call goes on to the next
    // one. A row of arity 2 met with three values on the stack refuses before it pushes anything.
    // An instance member also refuses a null instance, which a static one ignores.
    bool call(Interpreter& vm, void* instance) override {
        if (count != kAnyArity && vm.getTop() != count) return false;
        if (!isStatic && !instance) return false;
        if (typeName == "string")
            vm.pushString(u"");
        else
            vm.pushInt(0);
        return true;
    }
    int arity() const override { return count; }

private:
    int count;
};

// A declared class: the rows of one owner. A class the library registered already under that
// name (System) keeps its own members and natives; the rows are added to it.
class DeclaredClass : public BoundClass {
public:
    // The library pointer is null for a class only the table knows. libraryBound is null then too,
    // and also when the library's class is not a BoundClass.
    DeclaredClass(std::string name, ClassInterface* library)
        : BoundClass(std::move(name)), library(library), libraryBound(dynamic_cast<BoundClass*>(library)) {}

    void add(const GameApiRow& row) {
        auto function = std::make_unique<SubstituteFunction>(row);
        auto it = functions.find(row.name);
        if (it == functions.end()) {
            functions.emplace(std::string(row.name), std::move(function));
            return;
        }
        // Appending at the tail keeps the overloads in table order. The head stays the first row,
        // and its static and hidden flags stand for the whole name.
        BoundFunction* last = it->second.get();
        while (last->next) last = last->next.get();
        last->next = std::move(function);
    }

    std::vector<std::string> getMemberNames(int kind) const override {
        std::vector<std::string> names = library ? library->getMemberNames(kind) : std::vector<std::string>();
        for (const auto& [member, head] : functions) {
            if (member == "constructor" || head->hidden) continue;
            // Kind 0 lists both sorts, 1 the static members, another value the instance members.
            if (kind == 0 || (kind == 1) == head->isStatic) names.push_back(member);
        }
        // unique drops only neighbours, so a name found in the library and in the rows needs the
        // sort to be listed once.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }
    bool isStatic(std::string_view member) const override {
        if (const BoundFunction* head = own(member)) return head->isStatic;
        return library && library->isStatic(member);
    }
    bool hasMember(std::string_view member) const override {
        return own(member) || (library && library->hasMember(member));
    }
    bool call(Interpreter& vm, std::string_view member, OperandData& receiver) override {
        for (BoundFunction* f = own(member); f; f = f->next.get())
            if (f->call(vm, receiver.getInstance())) return true;
        return library && library->call(vm, member, receiver);
    }
    // One byte gives the instance an address of its own; the instance members only test that it is
    // not null.
    void* construct(Interpreter&) override { return new char(0); }
    void destroy(void* instance) override { delete static_cast<char*>(instance); }
    BoundFunction* findFunction(std::string_view member) const override {
        if (BoundFunction* head = own(member)) return head;
        return libraryBound ? libraryBound->findFunction(member) : nullptr;
    }
    Object<OperandData>* scriptValues(void*) const override { return nullptr; }
    void* castTo(void* instance, std::type_index) const override { return instance; }
    std::type_index instanceType() const override { return std::type_index(typeid(DeclaredClass)); }
    // The library's members (a class it registered already) with the declared ones over them.
    void forEachMember(
        const std::function<void(const std::string& member, const BoundFunction& head)>& visit) const override {
        // Names are gathered before the visit, so one found in both places is visited once, with
        // the declared head.
        std::vector<std::string> names;
        if (libraryBound) libraryBound->forEachMember([&](const std::string& name, const BoundFunction&) { names.push_back(name); });
        for (const auto& entry : functions) names.push_back(entry.first);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (const std::string& name : names)
            if (const BoundFunction* head = findFunction(name)) visit(name, *head);
    }

private:
    BoundFunction* own(std::string_view member) const {
        auto it = functions.find(member);
        return it == functions.end() ? nullptr : it->second.get();
    }

    ClassInterface* library;
    BoundClass* libraryBound;
    std::map<std::string, std::unique_ptr<BoundFunction>, std::less<>> functions;
};

int substituteGlobal(Interpreter&) { return 0; }

}  // namespace

void registerGameApiDeclarations() {
    static bool done = false;
    if (done) return;
    done = true;
    initScriptLibrary();
    registerGlobalWaits();

    // The class objects live to the end of the process, as the registry holds them.
    static std::vector<std::unique_ptr<DeclaredClass>> classes;
    std::map<std::string, DeclaredClass*, std::less<>> byName;
    std::vector<DeclaredClass*> order;
    for (const GameApiRow& row : script_api::gameApiRows()) {
        if (row.className.empty()) {
            // The library's own globals (trace, the waits, the media functions) keep their natives.
            if (!findGlobalFunction(row.name)) registerGlobalFunction(substituteGlobal, row.name);
            continue;
        }
        auto it = byName.find(row.className);
        if (it == byName.end()) {
            // The library's class is looked up before any declared class is registered, so this
            // link cannot lead back to a declared one.
            classes.push_back(std::make_unique<DeclaredClass>(std::string(row.className), findScriptClass(row.className)));
            it = byName.emplace(std::string(row.className), classes.back().get()).first;
            order.push_back(classes.back().get());
        }
        it->second->add(row);
    }
    for (DeclaredClass* cls : order) registerScriptClass(cls);
}

}  // namespace editor
