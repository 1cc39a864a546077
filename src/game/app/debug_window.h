#pragma once
// The debug window: the author's menu of test tools inside the maze (Ctrl+D, only while the
// project runs from loose files): teleporter, test battles, full recovery, flags, shop stock,
// the town facilities, scene selection, character settings, and previews of messages, NPCs,
// novel scripts and the current map's events. Every change goes into the running game state;
// nothing is written to a file. While a script the tools started waits, the window does
// nothing, so the windows that script opens get the input.
#include <functional>
#include <string_view>

#include "game/app/debug_list_windows.h"
#include "game/windows/game_window.h"

namespace toolkit {
class Dialog;
}

namespace game {
class MenuWindow;
}

namespace game::app {

class DebugWindow : public GameWindow {
public:
    static constexpr int kTypeId = 372;
    // The states: 0 the menu, otherwise the id of the tool in use.
    enum State : int {
        kMenu = 0,
        kTeleporter = 1,
        kFullRecovery = 2,
        kEventList = 3,
        kFlags = 4,
        kStock = 5,
        kShop = 6,
        kInn = 7,
        kTemple = 8,
        kCharacterSettings = 9,
        kSceneSelection = 10,
        kMessageTable = 11,
        kNpcs = 12,
        kNovels = 13,
        kBattleTest = 14,
    };

    // The listener starts the battle tool's encounters (null: none).
    explicit DebugWindow(DebugEventListener* listener);
    ~DebugWindow() override;

    // Gives up the focus and reports itself closed (the scene then deletes the window) when the
    // menu is cancelled.
    void update() override;
    // Only a cancelled menu closes the window: a facility a tool opened takes the focus away and
    // does not give it back, so the scene gives it back instead.
    bool isClosed() override { return closed; }
    void enterState(int next);

    int getState() const { return state; }
    MenuWindow& getMenu() const { return *menu; }
    // The open tool window, or null.
    GameWindow* getTool() const { return tool; }

private:
    // Replaces the tool window by a new one, which gets the focus.
    void openTool(GameWindow* window, std::string_view name);
    void closeTool();
    void recoverParty();
    void editCharacters();

    DebugEventListener* sceneListener;
    MenuWindow* menu = nullptr;
    GameWindow* tool = nullptr;
    std::string_view toolName;
    int state = kMenu;
    bool closed = false;
};

// Shows a dialog of the debug tools modally over the game's window (the game program installs
// it; without one the dialog is not shown). Null removes it; answers the previous one.
using DebugDialogRunner = std::function<void(toolkit::Dialog&)>;
DebugDialogRunner setDebugDialogRunner(DebugDialogRunner runner);

}  // namespace game::app
