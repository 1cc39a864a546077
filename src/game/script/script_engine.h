#pragma once
// The engine's script classes (graphics, audio, events, display list...), registered before the
// game's own classes.
class ScriptEngine {
public:
    static void registerClasses();
};
