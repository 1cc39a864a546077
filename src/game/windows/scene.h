#pragma once
// Scenes: at any moment the game shows one of them (title, maze, town, ending, game over). The
// scene state belongs to the window root: a pending id that scripts store on their threads,
// the current id and the owned current scene. The change itself happens on the main thread at
// the end of a frame (src/game/app's scene machine), never inside the code that asked for it.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

class Graphics;

namespace game {

class Scene {
public:
    virtual ~Scene() = default;
    virtual std::u16string getName() const { return u"Scene"; }
    // Once, right after the scene became current.
    virtual void enter() = 0;
    virtual void update() = 0;
    virtual void draw(Graphics& g) = 0;
    // A key (virtual-key code) the application forwards; whether it was used.
    virtual bool keyDown(int /*key*/) { return false; }
    // Whether a script may be started from outside now.
    virtual bool canRunScript() { return false; }
    // Whether drawing the scene now draws what it drew in the frame before, for as long as no
    // key, no mouse and no script changes it (GameWindow::isStill). A scene answers for its
    // own type only; none is still unless it says so.
    virtual bool isStill() { return false; }
};

enum SceneId : int {
    kSceneNone = 0,
    kSceneTitle = 1,
    kSceneMaze = 2,
    kSceneEnding = 4,
    kSceneGameOver = 5,
    kSceneTown = 7,
};

// The id of a scene name ("Title", "Maze", "Ending", "GameOver", "Town"; exact); 0 for others.
int sceneIdOfName(std::u16string_view name);
// The table name of an id, else its decimal number.
std::string sceneNameOfId(int id);

class SceneState {
public:
    // A plain store: a later request in the same frame overwrites an earlier one. Any thread.
    void requestScene(int id) { pending.store(id); }
    int getPendingSceneId() const { return pending.load(); }
    int takePendingSceneId() { return pending.exchange(0); }
    int getCurrentSceneId() const { return currentId.load(); }
    void setCurrentSceneId(int id) { currentId.store(id); }
    Scene* getCurrentScene() const { return current.get(); }
    void setCurrentScene(std::unique_ptr<Scene> scene) { current = std::move(scene); }
    // Deletes the current scene (its windows and script thread go with it).
    void deleteCurrentScene() { current.reset(); }
    // Both ids 0 and no scene (program exit, tests).
    void reset();

private:
    std::atomic<int> pending{0};
    std::atomic<int> currentId{0};
    std::unique_ptr<Scene> current;
};

// The root record's scene state.
SceneState& sceneState();
inline void requestScene(int id) { sceneState().requestScene(id); }
inline int getCurrentSceneId() { return sceneState().getCurrentSceneId(); }

}  // namespace game
