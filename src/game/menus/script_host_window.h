#pragma once
// The window that runs a script for the menus and the battle (an item's special power): its
// arguments, the text it executes and whether it has finished. Windows make one through the
// settable factory; the game program installs the one that runs game scripts. The default
// records the text and the arguments and reports closed at once, as a script that has already
// finished.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/windows/game_window.h"
#include "script/operand_data.h"

class Script;

namespace game {

class ScriptHostWindow : public GameWindow {
public:
    // The values the script sees as a..z (and the first as pc).
    virtual std::vector<OperandData>& getArguments() = 0;
    // Starts the text with the arguments bound.
    virtual void execute(const std::u16string& text) = 0;
    bool isClosed() override = 0;
};

// The default: hidden; records what it was asked to run and is closed at once.
class RecordingScriptHostWindow : public ScriptHostWindow {
public:
    RecordingScriptHostWindow();
    std::vector<OperandData>& getArguments() override { return arguments; }
    void execute(const std::u16string& text) override;
    bool isClosed() override { return true; }

    std::vector<OperandData> arguments;
    std::vector<std::u16string> executed;
};

// Runs the text as a game script with the arguments bound (a..z, the first also as pc). A
// script that waits (a message, a menu) joins the game's waiting scripts, which the frame loop
// resumes whichever window has the focus meanwhile; the window is closed once the script has
// ended. It draws the script's pictures.
class GameScriptHostWindow : public ScriptHostWindow {
public:
    GameScriptHostWindow();
    ~GameScriptHostWindow() override;
    std::vector<OperandData>& getArguments() override { return arguments; }
    void execute(const std::u16string& text) override;
    bool isClosed() override;
    void paint(Graphics& g) override;

private:
    std::vector<OperandData> arguments;
    std::shared_ptr<Script> script;
};

using ScriptHostWindowFactory = std::function<ScriptHostWindow*()>;

// Installs the factory (an empty one restores the default).
void setScriptHostWindowFactory(ScriptHostWindowFactory factory);
// A new window from the current factory; the caller owns it.
ScriptHostWindow* createScriptHostWindow();

}  // namespace game
