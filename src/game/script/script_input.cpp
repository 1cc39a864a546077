/*
 * Binds keyboard, mouse and action-key queries to script classes made up of static functions. The
 * structs hold no state: each query reads scriptInputState() at the time of the call, and the
 * repeat timers are written to that same state. Key and mouse button codes share one range, 0 to
 * 255, so isHeld answers for both.
 */
#include "game/script/script_input.h"

#include <algorithm>
#include <cstdint>

#include "script/script_library.h"
#include "script/sq_class_def.h"

namespace game {
namespace {

constexpr int kMaxRepeatMs = 60000;

// A code outside 0 to 255 counts as not held and never reaches the input state, so scripts may
// pass any number. The result is one bit of the key's state, so other bits do not affect it.
bool isHeld(int code) {
    if (code < 0 || code > 255) return false;
    return (scriptInputState().getKeyState(code) & ScriptInputState::kKeyHeld) != 0;
}

struct KeyClass {
    static bool isDown(int code) { return isHeld(code); }
    // Repeats the range check because isKeyTyped is asked directly, without going through isHeld.
    static bool isTyped(int code) {
        if (code < 0 || code > 255) return false;
        return scriptInputState().isKeyTyped(code);
    }
    static bool isOkKeyTyped() { return scriptInputState().isButtonATyped(); }
    static bool isCancelKeyTyped() { return scriptInputState().isButtonBTyped(); }
    // Limits the time before the cast: -1 becomes 0, where a bare cast to unsigned would give
    // 4294967295, and 90000 becomes 60000. setRepeatClearTimer follows the same rule but sets the
    // delay instead of the interval.
    static void setRepeatTimer(int ms) {
        scriptInputState().setRepeatInterval(static_cast<uint32_t>(std::clamp(ms, 0, kMaxRepeatMs)));
    }
    static void setRepeatClearTimer(int ms) {
        scriptInputState().setRepeatDelay(static_cast<uint32_t>(std::clamp(ms, 0, kMaxRepeatMs)));
    }
    // The arrow codes are the Windows virtual-key codes. They are functions because addConstant
    // takes one, which lets fixed codes and those looked up by action slot be registered alike.
    static int left() { return 37; }
    static int up() { return 38; }
    static int right() { return 39; }
    static int down() { return 40; }
    // Gamepad buttons by action slot: B 0, A 1, Y 2, X 3, Start 9.
    static int start() { return scriptInputState().getActionKey(9); }
    static int a() { return scriptInputState().getActionKey(1); }
    static int b() { return scriptInputState().getActionKey(0); }
    static int x() { return scriptInputState().getActionKey(3); }
    static int y() { return scriptInputState().getActionKey(2); }
};

struct MouseClass {
    static int left() { return 1; }
    static int right() { return 2; }
    static int x() { return scriptInputState().getMouseX(); }
    static int y() { return scriptInputState().getMouseY(); }
    // Tests the held bit, so it stays true for as long as the button is down, not just at the
    // moment of the press.
    static bool isClick(int button) { return isHeld(button); }
};

struct KeyboardClass {
    static int backspace() { return 8; }
    static int left() { return 37; }
    static int right() { return 39; }
    static int up() { return 38; }
    static int down() { return 40; }
};

}  // namespace

void registerKeyClass() {
    // The definition is static because registerScriptClass gets its address, which must remain
    // valid after this function returns.
    static SQClassDef<KeyClass> c("Key");
    c.addStaticMethod(&KeyClass::isDown, "isDown");
    c.addStaticMethod(&KeyClass::isTyped, "isTyped");
    // isRepeat and isRepeated are further names for isTyped and give the same answer.
    c.addStaticMethod(&KeyClass::isTyped, "isRepeat");
    c.addStaticMethod(&KeyClass::isTyped, "isRepeated");
    c.addStaticMethod(&KeyClass::isOkKeyTyped, "isOkKeyTyped");
    c.addStaticMethod(&KeyClass::isCancelKeyTyped, "isCancelKeyTyped");
    c.addStaticVoidMethod(&KeyClass::setRepeatTimer, "setRepeatTimer");
    c.addStaticVoidMethod(&KeyClass::setRepeatClearTimer, "setRepeatClearTimer");
    c.addConstant(&KeyClass::left, "LEFT", "int");
    c.addConstant(&KeyClass::down, "DOWN", "int");
    c.addConstant(&KeyClass::right, "RIGHT", "int");
    c.addConstant(&KeyClass::up, "UP", "int");
    c.addConstant(&KeyClass::start, "START", "int");
    c.addConstant(&KeyClass::a, "A", "int");
    c.addConstant(&KeyClass::b, "B", "int");
    c.addConstant(&KeyClass::x, "X", "int");
    c.addConstant(&KeyClass::y, "Y", "int");
    registerScriptClass(&c);
}

void registerMouseClass() {
    static SQClassDef<MouseClass> c("Mouse");
    c.addConstant(&MouseClass::left, "LEFT", "int");
    c.addConstant(&MouseClass::right, "RIGHT", "int");
    c.addStaticMethod(&MouseClass::x, "x");
    c.addStaticMethod(&MouseClass::y, "y");
    c.addStaticMethod(&MouseClass::isClick, "isClick");
    registerScriptClass(&c);
}

void registerKeyboardClass() {
    static SQClassDef<KeyboardClass> c("Keyboard");
    c.addConstant(&KeyboardClass::backspace, "BACKSPACE", "int");
    c.addConstant(&KeyboardClass::left, "LEFT", "int");
    c.addConstant(&KeyboardClass::right, "RIGHT", "int");
    c.addConstant(&KeyboardClass::up, "UP", "int");
    c.addConstant(&KeyboardClass::down, "DOWN", "int");
    registerScriptClass(&c);
}

}  // namespace game
