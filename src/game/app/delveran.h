#pragma once
// Delveran: the game on top of GameApp. Its initialisation loads the project's data, the
// settings and the action keys and makes the title the pending scene; its frame runs the
// system-menu key, the effects, the windows, the script threads or the scene, and the pending
// scene change; its drawing is the scene machine's drawFrame; its key routing offers keys to
// the focused windows and the scene. Map paths (command line, second start) are checked and
// handed to the placement hook the maze fills.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "rules/game_system.h"

namespace toolkit {
class Menu;
}

namespace game::app {

class ConfigDialog;
class ScriptDialog;

class Delveran : public GameApp {
public:
    Delveran();
    ~Delveran() override;

    // The project folder (the working folder by then) and the map path of the command line
    // (absolute, or empty).
    void setProject(std::filesystem::path folder) { projectFolder = std::move(folder); }
    // The save in place of the project's Data/Save.xml (empty: that one).
    void setSaveFile(std::filesystem::path file) { saveFile = std::move(file); }
    void setCommandLineMap(std::u16string path) { commandLineMap = std::move(path); }

    void initialize() override;
    void shutdown() override;
    void update() override;
    void drawScreen(Graphics& g) override;
    // No change of scene since the last question, and the frame's scene, windows and effects
    // stand still (isFrameStill).
    bool isScreenStill() override;
    bool onKeyDown(int key) override;
    bool onXButton(int buttons) override;
    std::u16string getGameTitle() const override;

    // The main window's accelerator commands (the Reset and SwitchLanguage shortcuts, and what
    // the in-game system menu posts): 302 switches the language.
    void onAcceleratorCommand(int id) override;
    // Switches the text language, reloads the string tables and refreshes every window's
    // texts; nothing when the packed archive does not enable the second language.
    void switchLanguage();

    // [Gamepad] and [Keyboard] into the action tables.
    void loadGamepadSettings();
    // A second start's argument list, at the start of a frame: the window comes forward, and
    // the first argument is taken as a map path.
    void onInstanceMessage(const std::vector<std::string>& arguments);
    // A map path that is not an existing regular file is logged and ignored; otherwise every
    // script thread stops and the placement hook runs.
    void takeMapPath(const std::u16string& path);
    // From the instance socket (any moment, also inside a hand-over): queued for the next frame.
    void queueInstanceMessage(std::vector<std::string> arguments);
    int getInstanceMessagesReceived() const { return instanceMessages.load(); }

    // A command of the pop-up menu or the system menu: the display (10, 11, 13, 30, the window
    // sizes 31-37, 330, 331, 39 and 50), frame rates (5-9), save (100), load (101), reload the
    // database (102), return to the town (103), the window styles (211, 212, 221, 222), the
    // language (250 switch, 251 back to the first, 252 to the second) and the dialogs (300, 301).
    void onMenuCommand(int id);
    // Stops every script thread, loads slot 0 and makes the town the pending scene.
    void loadGame();

    const GameSystem::Report& getStartupReport() const { return startupReport; }

    // Filled by the maze's owner: puts the party on the map at its current cell and facing.
    static void setMapPlacementHook(std::function<void(const std::u16string&)> hook);

    // ---- the pop-up menu ----
    // The items of the right mouse button's menu: display, frame rate, window styles, language,
    // save and load, and (with loose project files) the developer's entries.
    void buildPopupMenu(toolkit::Menu& menu);
    void showPopupMenu() override;
    // The menu as the transcript's `popup` event prints it: entries joined by "|", "*" before
    // a ticked and "~" before a greyed entry, "-" for a separator, a submenu as its label and
    // its entries in braces; "|", "{", "}" and "\" of a label escaped with "\", TAB as "\t".
    std::u16string describePopupMenu();
    // The settings dialog (300) and the script dialog (301) of the pop-up menu; a command
    // nobody registered does nothing.
    static void setMenuDialog(int commandId, std::function<void()> open);
    // The window's own commands (display, trace pane, log file) and the dialogs; false for
    // any other id.
    bool onDisplayCommand(int id);
    // Reruns the data start-up and the word list, and reads the characters, item stock, flags,
    // NPC memos and game log of "Data/Save.xml" again when it parses.
    void reloadDatabase();

private:
    // The frame's work; update() around it notes whether a window opened or closed.
    void updateFrame();
    // The Reset shortcut's question; whether the player wants the last save back.
    bool confirmReset();
    // The pop-up menu's Save, confirmed to the player when it worked.
    void saveFromMenu();

    std::filesystem::path projectFolder;
    std::filesystem::path saveFile;
    std::u16string commandLineMap;
    GameSystem::Report startupReport;
    std::atomic<int> instanceMessages{0};
    // The settings dialog, made at its first opening and kept to the end.
    std::unique_ptr<ConfigDialog> configDialog;
    // The script dialog, likewise.
    std::unique_ptr<ScriptDialog> scriptDialog;
    // The scene changes counted when isScreenStill last asked.
    uint64_t seenSceneChanges = 0;
};

// The line goes to the log (when on) and to the play transcript as `log`.
void logGameLine(const char* level, const std::u16string& text);

}  // namespace game::app
