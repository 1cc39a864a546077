#pragma once
// A printable listing of the script registries: every class with its members (kind, argument
// count, hidden flag, type name) and the global native functions. A snapshot taken before a
// registration step lets the listing show only what that step added or replaced.
#include <map>
#include <string>

#include "script/class_registry.h"

class ClassInterface;
class BoundFunction;

struct RegistrySnapshot {
    struct ClassEntry {
        const ClassInterface* binding = nullptr;
        // Member name -> head of its chain at the time of the snapshot.
        std::map<std::string, const BoundFunction*> members;
    };
    std::map<std::string, ClassEntry> classes;
    // Global name -> its native entry.
    std::map<std::string, NativeFunction> globals;
};

// The registries as they stand now.
RegistrySnapshot takeRegistrySnapshot();

// The listing: "class NAME" blocks in byte order, each with "  MEMBER static|instance ARITY
// [hidden] [type=T]" lines, then "global NAME" lines, then "count classes=C members=M
// globals=G". With `since`, only classes whose name or binding object is new, the members added
// or replaced in the classes that stayed, and the new or replaced globals are listed (and counted).
std::string dumpRegistry(const RegistrySnapshot* since = nullptr);
