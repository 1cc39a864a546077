// The script library's interface as scripts see it: every class member and global function of the
// built-in library is registered with its kind (static or not), its argument count (-1: the
// native reads its own) and, for constants, its value type. A member left unbound or bound with
// another count shows here by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/registry_dump.h"
#include "script/script_library.h"

namespace {

// One expected entry. The last field has a default, so methods and functions leave it out and only
// constants name a type.
struct Row {
    const char* cls;  // "" for a global function
    const char* member;
    bool isStatic;
    // Each overload has its own row, as String.indexOf with 1 and with 2, because a row is matched
    // against one entry at a time.
    int arity;
    // Compared like the other fields, so the empty default also demands that a method has no type
    // name in the dump.
    const char* typeName = "";
};

// Compared as a plain number, not as a wildcard: a method registered with a fixed count of 2 fails
// a kAny row.
constexpr int kAny = -1;

// The comparison runs from this table to the registry only. A name that is registered but not
// listed here passes unnoticed, so a new library member needs a row to be covered.
const Row kLibrary[] = {
    {"System", "sleep", true, 1}, {"System", "wait", true, kAny}, {"System", "waitFrame", true, kAny}, {"System", "waitKey", true, kAny},
    {"System", "isLanguagePrimary", true, kAny}, {"System", "toggleLanguages", true, kAny},
    {"System", "resetFlags", true, kAny}, {"System", "save", true, kAny}, {"System", "load", true, kAny},
    {"", "MB", true, kAny}, {"", "trace", true, kAny}, {"", "exit", true, kAny}, {"", "_getArgs", true, kAny},
    {"Object", "toString", false, 0},
    {"String", "split", false, kAny}, {"String", "charAt", false, 1}, {"String", "indexOf", false, 1},
    {"String", "indexOf", false, 2}, {"String", "lastIndexOf", false, 1}, {"String", "lastIndexOf", false, 2},
    {"String", "slice", false, 1}, {"String", "slice", false, 2}, {"String", "isEmpty", false, 0},
    {"String", "charCodeAt", false, 1}, {"String", "length", false, 0}, {"String", "substr", false, 2},
    {"String", "replace", false, 3}, {"String", "replaceAll", false, kAny}, {"String", "substring", false, 1},
    {"String", "substring", false, 2}, {"String", "toLowerCase", false, 0}, {"String", "toUpperCase", false, 0},
    {"String", "toFullWidth", false, 0}, {"String", "toHalfWidth", false, 0}, {"String", "fromCharCode", true, 1},
    {"StringUtils", "isAlpha", true, 1}, {"StringUtils", "isDigit", true, 1}, {"StringUtils", "han2zen", true, 1},
    {"Array", "constructor", false, kAny}, {"Array", "splice", false, kAny}, {"Array", "concat", false, kAny},
    {"Array", "indexOf", false, kAny}, {"Array", "length", false, 0}, {"Array", "join", false, 1},
    {"Array", "push", false, 1}, {"Array", "pop", false, 0}, {"Array", "toString", false, 0},
    {"Dictionary", "get", false, 1}, {"Dictionary", "set", false, 2}, {"Dictionary", "size", false, 0},
    {"Dictionary", "toString", false, 0},
    {"Date", "getDate", true, 0}, {"Date", "getDay", true, 0}, {"Date", "getFullYear", true, 0},
    {"Date", "getHours", true, 0}, {"Date", "getMilliseconds", true, 0}, {"Date", "getMinutes", true, 0},
    {"Date", "getMonth", true, 0}, {"Date", "getSeconds", true, 0}, {"Date", "getTime", true, 0},
    {"Locale", "constructor", false, 1}, {"Locale", "getLanguageName", false, 0}, {"Locale", "toString", false, 0},
    {"Locale", "getDefault", true, 0}, {"Locale", "JAPANESE", true, 0, "Object"},
    {"Math", "toRadians", true, 1}, {"Math", "toDegrees", true, 1}, {"Math", "cos", true, 1},
    {"Math", "tan", true, 1}, {"Math", "sin", true, 1}, {"Math", "abs", true, 1}, {"Math", "atan", true, 1},
    {"Math", "log", true, 1}, {"Math", "exp", true, 1}, {"Math", "sqrt", true, 1}, {"Math", "acos", true, 1},
    {"Math", "asin", true, 1}, {"Math", "atan2", true, 2}, {"Math", "pow", true, 2}, {"Math", "min", true, 2},
    {"Math", "max", true, 2}, {"Math", "round", true, 1}, {"Math", "floor", true, 1}, {"Math", "ceil", true, 1},
    {"Math", "random", true, 0}, {"Math", "randomInt", true, 2},
    {"Math", "E", true, 0, "Number"}, {"Math", "LN10", true, 0, "Number"}, {"Math", "LN2", true, 0, "Number"},
    {"Math", "LOG10E", true, 0, "Number"}, {"Math", "LOG2E", true, 0, "Number"},
    {"Math", "SQRT2", true, 0, "Number"}, {"Math", "SQRT1_2", true, 0, "Number"}, {"Math", "PI", true, 0, "Number"},
    {"File", "readText", true, 1}, {"File", "writeText", true, kAny},
    {"IniFile", "read", true, 2}, {"IniFile", "write", true, 3}, {"IniFile", "eraseKey", true, 2},
    {"IniFile", "eraseSection", true, 1},
    {"WinAPI", "ShellExecute", true, 2}, {"WinAPI", "findHandleByTitle", true, 1},
    {"WinAPI", "GetWindowText", true, 1}, {"WinAPI", "SetWindowText", true, 2},
};

// Gives a pointer into dump.classes, good only while that dump lives and its list is unchanged, or
// null when no name matches exactly.
const RegistryDumpClass* findClass(const RegistryDump& dump, const std::string& name) {
    for (const auto& cls : dump.classes)
        if (cls.name == name) return &cls;
    return nullptr;
}

bool registered(const RegistryDump& dump, const Row& row) {
    // Globals are matched by name alone; the static flag and count in their rows are not compared,
    // so a changed count for trace would not show.
    if (*row.cls == '\0') {
        for (const auto& global : dump.globals)
            if (global.name == row.member) return true;
        return false;
    }
    const RegistryDumpClass* cls = findClass(dump, row.cls);
    // A missing class fails each of its rows, so its members all appear in the list instead of the
    // test crashing on a null pointer.
    if (!cls) return false;
    // One single entry must agree in all four fields. The scan goes on past an entry with the
    // right name and the wrong count, so the order of overloads does not matter.
    for (const auto& m : cls->members)
        if (m.name == row.member && m.isStatic == row.isStatic && m.arity == row.arity && m.typeName == row.typeName)
            return true;
    return false;
}

TEST(LibraryContract, EveryNameIsRegisteredWithItsKindAndCount) {
    // Must come before the dump, which can list only what is registered when it is taken.
    registerBuiltinClasses();
    const RegistryDump dump = dumpScriptRegistry();
    // Failures are gathered first and compared once, so one run names every gap. A lost overload
    // reads "String.indexOf instance 2", a lost global ".trace static -1". A wrong type name lands
    // here too, but the label does not show the type.
    std::vector<std::string> absent;
    for (const Row& row : kLibrary)
        if (!registered(dump, row))
            absent.push_back(std::string(row.cls) + "." + row.member + (row.isStatic ? " static " : " instance ") +
                             std::to_string(row.arity));
    EXPECT_EQ(absent, std::vector<std::string>{});
    // Number and int have no rows in the table, so just the presence of their classes is checked.
    for (const char* cls : {"Number", "int"}) EXPECT_NE(findClass(dump, cls), nullptr) << cls;
}

}  // namespace
