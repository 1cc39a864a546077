#pragma once
// The engine's script classes (sound, drawing, input, speech, JScript, event names, the text
// table, the settings and the renderer) and the four functions through which a game script
// registers its event listeners and its display list.
class Interpreter;

namespace game {

class ScriptEngine {
public:
    // Registers every engine class, the two System members and the four global functions.
    // Called once per process by the game's start-up, before the first game script compiles.
    static void registerClasses();

    // (type, listener) -> true when appended; false for a listener that is not a function or is
    // already listed. An interpreter that is not a game Script answers false.
    static int addEventListener(Interpreter& vm);
    // (type, listener) -> true when an equal listener was removed.
    static int removeEventListener(Interpreter& vm);
    // (Graphics or Image) -> true; the picture is listed once.
    static int addChild(Interpreter& vm);
    // (Graphics or Image) -> true; the picture's entry, if any, is removed.
    static int removeChild(Interpreter& vm);
};

}  // namespace game
