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

// The type the class "System" binds; the game adds its own static members to that class.
struct ScriptSystem {};

// Fills the class registry and the global function table with the library (in its order), and
// installs its Array, Object and Dictionary classes as the machine's built-in classes.
void registerBuiltinClasses();
// registerBuiltinClasses once per process (thread-safe).
void initScriptLibrary();
// Registers the waits also as the global functions wait, waitFrame and waitKey.
void registerGlobalWaits();
// Adds a script-level static member to the library's System class (after initScriptLibrary).
void addSystemStaticFunction(int (*function)(Interpreter& vm), const std::string& name);

// Where trace() and exit() send their text; nothing when none is installed. Process-wide.
using TraceSink = std::function<void(std::u16string_view text)>;
void setTraceSink(TraceSink sink);

// What the waits and the game windows ask of the current frame's input. Every accessor answers
// "nothing" by default; the key tests are computed from the accessors, so an implementation
// that fills the accessors gets them all, and one that only answers the tests keeps working.
class ScriptInputState {
public:
    // Bits of a key's byte.
    static constexpr uint8_t kKeyHeld = 0x80;     // held
    static constexpr uint8_t kKeyPressed = 0x40;  // went down this frame
    static constexpr uint8_t kKeyRepeat = 0x20;   // an auto-repeat pulse this frame
    static constexpr uint8_t kKeyTypedMask = kKeyPressed | kKeyRepeat;
    // Action slots of the action keys, and the pseudo code of an unassigned slot (193 + slot).
    static constexpr int kActionB = 0;
    static constexpr int kActionA = 1;
    static constexpr int kActionL1 = 4;
    static constexpr int kActionR1 = 5;
    static constexpr int kActionPseudoBase = 193;
    // Virtual key codes the tests use.
    static constexpr int kVkReturn = 13;
    static constexpr int kVkShift = 16;
    static constexpr int kVkLeft = 37;
    static constexpr int kVkUp = 38;
    static constexpr int kVkRight = 39;
    static constexpr int kVkDown = 40;

    virtual ~ScriptInputState() = default;

    // The byte of a virtual key (0 for codes outside 0-255).
    virtual uint8_t getKeyState(int /*vk*/) { return 0; }
    // An arrow key went down or repeated this frame.
    virtual bool isArrowTyped() { return false; }
    // The last non-arrow key pressed while it is still held, else 0.
    virtual int getLastKey() { return 0; }
    // The resolved key of an action slot (an unassigned slot answers 193 + slot).
    virtual int getActionKey(int slot) { return kActionPseudoBase + slot; }

    // Typed this frame: an arrow needs the arrow flag, any other key a last key; both need a bit
    // of 0x60 in the key's byte.
    bool isKeyTyped(int code);
    // Button A (OK) or Enter typed this frame.
    virtual bool isButtonATyped();
    // Button B (cancel) typed this frame.
    virtual bool isButtonBTyped();
    // Any key typed this frame.
    virtual bool isAnyKeyTyped();
    // An arrow key's automatic repetition (or press) fired this frame.
    virtual bool isArrowRepeated() { return isArrowTyped(); }

    // The mouse on the logical screen (0 by default).
    virtual int getMouseX() const { return 0; }
    virtual int getMouseY() const { return 0; }
    // The key repeat: the delay after a first press and the interval of the pulses, in
    // milliseconds (ignored by default).
    virtual void setRepeatDelay(uint32_t /*ms*/) {}
    virtual void setRepeatInterval(uint32_t /*ms*/) {}
};
// Null restores the default.
void setScriptInputState(std::shared_ptr<ScriptInputState> state);
ScriptInputState& scriptInputState();
// The key is held in the current frame: the high bit (0x80) of its byte.
bool isKeyStateDown(int virtualKey);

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
