#pragma once
// The built-in script library: the classes and global functions every script can use, and the
// hooks through which the program (or a test, or dkit) connects it to the outside: the trace
// sink, the frame's input state, the main window, the project folder, the ini file and the
// wall clock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class ClassInterface;
class Interpreter;

// Fills the class registry and the global function table with the library (in its order).
void registerBuiltinClasses();
// Registers the waits also as the global functions wait, waitFrame and waitKey.
void registerGlobalWaits();
// The library's own class objects for "Array", "Object" and "Dictionary" (also when the registry
// holds another class of that name); null for other names.
ClassInterface* builtinClassFallback(std::string_view name);

// Where trace() and exit() send their text; nothing when none is installed. Process-wide.
using TraceSink = std::function<void(std::u16string_view text)>;
void setTraceSink(TraceSink sink);

// What the waits ask of the current frame's input. The default answers "nothing typed".
class ScriptInputState {
public:
    virtual ~ScriptInputState() = default;
    // Button A (OK) or Enter typed this frame.
    virtual bool isButtonATyped() { return false; }
    // Any key typed this frame.
    virtual bool isAnyKeyTyped() { return false; }
    // An arrow key's automatic repetition fired this frame.
    virtual bool isArrowRepeated() { return false; }
};
// Null restores the default.
void setScriptInputState(std::shared_ptr<ScriptInputState> state);
ScriptInputState& scriptInputState();

// The program's own main window as WinAPI sees it; without one every lookup finds nothing.
class ScriptWindowHost {
public:
    virtual ~ScriptWindowHost() = default;
    virtual int32_t getHandle() = 0;
    virtual std::u16string getTitle() = 0;
    virtual void setTitle(const std::u16string& title) = 0;
};
void setScriptWindowHost(std::shared_ptr<ScriptWindowHost> host);

// The folder File and WinAPI.ShellExecute keep to (the current folder by default).
void setScriptProjectFolder(std::filesystem::path folder);
std::filesystem::path getScriptProjectFolder();
// The ini file IniFile reads and writes (the program's ini file by default).
void setScriptIniPath(std::filesystem::path path);
// The path set, or empty for the program's own ini file.
std::filesystem::path getScriptIniPath();

// Milliseconds since 1970 for Date; null restores the system clock.
void setScriptWallClock(std::function<int64_t()> nowMs);

// Math.random's generator: the state, and its seeding from r (the first-call step).
struct ScriptRandomState {
    uint32_t x = 123456789;
    uint32_t y = 362436069;
    uint32_t z = 521288629;
    uint32_t w = 0;
    uint64_t seed = 0x1234ABCD330EULL;
    bool seeded = false;
};
ScriptRandomState getScriptRandomState();
void setScriptRandomState(const ScriptRandomState& state);
// The seeding step with the given r; the generator then continues from it.
void seedScriptRandom(uint32_t r);
uint32_t nextScriptRandom();

// The foundation's toFullWidth for UTF-8 text.
std::string han2zen(std::string_view text);

// The LCID of the user's language from LC_ALL, LC_MESSAGES, LANG (1033 when none).
uint32_t getDefaultLcid();
// English name of the language of an LCID, "" when unknown.
std::u16string getLanguageName(uint32_t lcid);
