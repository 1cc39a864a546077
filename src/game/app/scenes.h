#pragma once
// The game's scenes and the scene machine: the title, ending and game-over scenes each run one
// project script in a script window; the town (a script scene with its own window container)
// runs "Scripts/Town.txt" until its facilities take over; the maze is built by whoever
// registers its builder. changeSceneById performs the pending change once per frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/menus/party_status_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/scene.h"
#include "game/windows/script_window.h"

namespace game::app {

// Loads "Scripts/<name>" into the window's script, compiles and starts it; false for a missing,
// empty or failing file (a compile error is reported).
bool runScriptFile(ScriptWindow& window, const std::u16string& name);

class ScriptScene : public Scene {
public:
    void enter() override {}
    void update() override { window.update(); }
    void draw(Graphics& g) override { window.paint(g); }
    // The key is queued for the script.
    bool keyDown(int key) override { return window.keyPressed(key); }
    // It draws its script's display list, which only the script's code changes.
    bool isStill() override;
    virtual void onSceneEvent(int, int) {}
    ScriptWindow& getWindow() { return window; }

protected:
    ScriptWindow window;
};

class TitleScene : public ScriptScene {
public:
    // Runs "Scripts/Game.txt"; when it cannot, the town follows.
    void enter() override;
    // A title script ended by a run-time error without choosing a scene leaves nothing to
    // show: the town follows, as when the script does not compile.
    void update() override;
    // As a script scene: its update adds only the change to the town.
    bool isStill() override;

private:
    bool fellBack = false;
};

class TownScene : public ScriptScene {
public:
    std::u16string getName() const override { return u"TownScene"; }
    // Takes the party status window (the party is back in town), then runs the town script.
    void enter() override;
    // While the script runs, its window's turn; once it has ended the status window gives up
    // its choice and focus.
    void update() override;
    void draw(Graphics& g) override;
    GameWindowContainer& getContainer() { return container; }

private:
    GameWindowContainer container;
    PartyStatusWindow* statusWindow = nullptr;
    bool running = false;
};

// The builder of a scene id that another library provides (the maze, id 2).
using SceneBuilder = std::function<std::unique_ptr<Scene>()>;
void registerSceneBuilder(int id, SceneBuilder builder);

// The pending change: the old scene goes, the new one is built, the listeners hear
// {scene, 0, id, 0}, then it is entered. Prints the `scene` event.
void changeSceneById();
// How many changes changeSceneById has made so far.
uint64_t sceneChangeCount();

// Whether drawFrame would draw what it drew in the frame before while nothing outside changes
// it: the current scene and the root windows are still, no change of scene is pending and no
// effect runs.
bool isFrameStill();

// The frame's drawing: cleared screen, the scene, the waiting scripts' display objects, the
// root windows, the effects.
void drawFrame(Graphics& g);

}  // namespace game::app
