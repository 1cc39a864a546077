#pragma once
// A sorted listing of the script registry, for comparing the registry with the API table: one "class NAME" line per class with its members indented
// ("  NAME static|instance ARITY|any [hidden] [type=T]"), then "global NAME" lines, then
// "count classes=C members=M globals=G". Classes, members and globals are sorted by name, so a
// listing made from the registry and one made from a table of rows compare line by line.
#include <string>
#include <vector>

struct RegistryDumpMember {
    std::string name;
    bool isStatic = false;
    int arity = -1;  // -1: any
    bool hidden = false;
    std::string typeName;
};

struct RegistryDumpClass {
    std::string name;
    std::vector<RegistryDumpMember> members;
};

struct RegistryDump {
    std::vector<RegistryDumpClass> classes;
    std::vector<std::string> globals;
};

// Every bound class with every member (each overload one member) and every global function.
RegistryDump dumpScriptRegistry();
// What `after` holds that `before` does not hold in the same form: new classes, new or changed
// members (a class with any of them, with only those), new global names.
RegistryDump registryDifference(const RegistryDump& before, const RegistryDump& after);
// The listing text, sorted as described above.
std::string formatRegistryDump(RegistryDump dump);
