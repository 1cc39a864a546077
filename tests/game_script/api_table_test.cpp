// The registry after the game's registration holds exactly the rows of the API table.
#include "script/game_api_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/script/dungeon_game_system.h"
#include "script/bound_class.h"
#include "script/class_registry.h"
#include "script/script_library.h"

namespace {

using script_api::GameApiRow;

// One member name in a snapshot of the registry. The flags and type come from the first overload,
// and head also serves as identity: the same pointer in two snapshots means the entry was not
// replaced. It is not owned here.
struct Member {
    bool isStatic;
    bool hidden;
    std::string typeName;
    size_t overloads;
    const BoundFunction* head;
};

// Every member of every class, with its overload count.
std::map<std::pair<std::string, std::string>, Member> registeredMembers() {
    std::map<std::pair<std::string, std::string>, Member> members;
    // Classes that are not a BoundClass have no such member table and are passed over.
    for (ClassInterface* cls : getScriptClasses()) {
        auto* bound = dynamic_cast<BoundClass*>(cls);
        if (!bound) continue;
        std::vector<std::string> names = bound->getMemberNames(0);
        for (const std::string& name : names) {
            const BoundFunction* head = bound->findFunction(name);
            size_t count = 0;
            // Overloads of a name form a linked chain, so its length is their number.
            for (const BoundFunction* f = head; f; f = f->next.get()) ++count;
            members[{cls->getName(), name}] = {head->isStatic, head->hidden, head->typeName, count, head};
        }
    }
    return members;
}

// Takes one snapshot after the built-in classes and another after the game's registration, then
// compares the difference with the table in both directions: each row must be registered as
// described, and each new or replaced entry needs its rows.
TEST(GameApiTable, TheRegistryHoldsExactlyTheRows) {
    // Starts from empty registries, so that earlier tests cannot add to the first snapshot.
    clearScriptRegistries();
    registerBuiltinClasses();
    const auto library = registeredMembers();
    const std::vector<std::string> libraryGlobals = getGlobalFunctionNames();
    std::map<std::string, NativeFunction> libraryNatives;
    for (const std::string& name : libraryGlobals) libraryNatives[name] = findGlobalFunction(name);

    game::DungeonGameSystem::registerScriptInterface();
    auto members = registeredMembers();
    // Hidden members are left out of member listings; the rows name them, so look them up.
    std::map<std::pair<std::string, std::string>, size_t> rowCounts;
    std::set<std::string> globals;
    for (const GameApiRow& row : script_api::gameApiRows()) {
        if (row.className.empty()) {
            globals.insert(std::string(row.name));
            EXPECT_NE(findGlobalFunction(row.name), nullptr) << row.name;
            continue;
        }
        const std::pair<std::string, std::string> key{std::string(row.className), std::string(row.name)};
        // The table has one row per overload, so a member with two overloads must reach a count of
        // 2.
        ++rowCounts[key];
        auto* bound = dynamic_cast<BoundClass*>(findScriptClass(row.className));
        ASSERT_NE(bound, nullptr) << row.className;
        const BoundFunction* head = bound->findFunction(row.name);
        ASSERT_NE(head, nullptr) << row.className << "." << row.name;
        EXPECT_EQ(head->isStatic, row.isStatic) << row.className << "." << row.name;
        EXPECT_EQ(head->hidden, row.hidden) << row.className << "." << row.name;
        EXPECT_EQ(head->typeName, row.typeName) << row.className << "." << row.name;
        EXPECT_EQ(head->arity(), row.arity) << row.className << "." << row.name;
        // Entered with a single overload, so exactly one row is expected for it.
        if (row.hidden) members[key] = {head->isStatic, head->hidden, head->typeName, 1, head};
    }
    // Nothing registered or replaced without a row.
    for (const auto& [key, member] : members) {
        const auto before = library.find(key);
        const bool unchanged = before != library.end() && before->second.head == member.head;
        if (unchanged) continue;
        // A key without rows reads as 0 here and so fails against any member that has at least one
        // overload.
        EXPECT_EQ(rowCounts[key], member.overloads) << key.first << "." << key.second;
    }
    for (const std::string& name : getGlobalFunctionNames()) {
        const auto before = libraryNatives.find(name);
        // A built-in global that still has its old function needs no row. One whose function was
        // replaced does.
        if (before != libraryNatives.end() && before->second == findGlobalFunction(name) && !globals.count(name)) continue;
        EXPECT_TRUE(globals.count(name)) << "global " << name;
    }
    // The game's 40 and the engine's four (listeners and the display list).
    EXPECT_EQ(globals.size(), 44u);
}

}  // namespace
