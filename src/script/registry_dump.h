#pragma once
// Listings of the script registries: every class with its members (kind, argument count, hidden
// flag, type name), the global native functions, and a closing count line. One collection
// serves two forms:
// - the engine's listing (`dumpRegistry`): one line per member with the argument counts of its
//   overload chain joined by ","; against a snapshot it shows what a registration step added or
//   replaced, judged by the binding objects (a class, a chain head, a native);
// - the sorted listing (`formatRegistryDump`): one line per overload, so that a listing made
//   from the registry and one made from the API table's rows compare line by line; its
//   difference is judged by the lines' values.
// Both list classes, members and globals in byte order of their names.
#include <cstdint>
#include <string>
#include <vector>

#include "script/class_registry.h"

class ClassInterface;
class BoundFunction;

struct RegistryDumpMember {
    std::string name;
    bool isStatic = false;
    int arity = -1;  // -1: any
    bool hidden = false;
    std::string typeName;
    // The head of the member's overload chain in the registry (null for a row of a table).
    const BoundFunction* head = nullptr;
    // The adapter's serial (0 for a row of a table or a class bound otherwise).
    std::uint64_t serial = 0;
};

struct RegistryDumpClass {
    std::string name;
    std::vector<RegistryDumpMember> members;
    // The binding object in the registry (null for a table's class).
    const ClassInterface* binding = nullptr;
};

struct RegistryDumpGlobal {
    std::string name;
    NativeFunction function = nullptr;
};

struct RegistryDump {
    std::vector<RegistryDumpClass> classes;
    std::vector<RegistryDumpGlobal> globals;
};

// Every bound class with every member (each overload one entry, in chain order) and every
// global function, as the registries stand now.
RegistryDump dumpScriptRegistry();

// What `after` holds that `before` does not hold in the same form: new classes, new or changed
// members (a class with any of them, with only those), new global names. A member registered
// again (another adapter, or a table's row over a registry's member) counts as changed even
// when it reads alike.
RegistryDump registryDifference(const RegistryDump& before, const RegistryDump& after);
// The sorted listing: "class NAME", "  NAME static|instance ARITY|any [hidden] [type=T]" per
// overload, "global NAME", "count classes=C members=M globals=G".
std::string formatRegistryDump(RegistryDump dump);

// The engine's listing. A snapshot is the collection taken before a registration step.
using RegistrySnapshot = RegistryDump;
inline RegistrySnapshot takeRegistrySnapshot() { return dumpScriptRegistry(); }
// "class NAME" blocks with "  MEMBER static|instance ARITY[,ARITY...] [hidden] [type=T]" lines
// (the flags of the chain's head), then "global NAME" lines, then the count. With `since`, only
// classes whose name or binding object is new, the members added or replaced (a new chain head)
// in the classes that stayed, and the new or replaced globals are listed and counted.
std::string dumpRegistry(const RegistrySnapshot* since = nullptr);
