#pragma once
// The hidden script window an encounter window keeps for the scripts of items and skills,
// made by a settable factory: the game program installs one over its script window. The
// default window records what it was given and reports closed at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/windows/game_window.h"

namespace game {

class ScriptHostWindow : public GameWindow {
public:
    // The values the script is started with.
    virtual std::vector<std::u16string>& getArguments() = 0;
    // Compiles and starts the text; false when it does not compile.
    virtual bool execute(const std::u16string& text) = 0;
};

// Records the texts it was asked to run and is closed at once.
class RecordingScriptHostWindow : public ScriptHostWindow {
public:
    RecordingScriptHostWindow() { setClassName("ScriptHostWindow"); }
    std::vector<std::u16string>& getArguments() override { return arguments; }
    bool execute(const std::u16string& text) override {
        executed.push_back(text);
        return true;
    }
    bool isClosed() override { return true; }

    std::vector<std::u16string> arguments;
    std::vector<std::u16string> executed;
};

using ScriptHostWindowFactory = std::function<std::unique_ptr<ScriptHostWindow>()>;

// A new window from the current factory.
std::unique_ptr<ScriptHostWindow> makeScriptHostWindow();
// Null restores the recording default. Returns the previous factory.
ScriptHostWindowFactory setScriptHostWindowFactory(ScriptHostWindowFactory factory);

}  // namespace game
