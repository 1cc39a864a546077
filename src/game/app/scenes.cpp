/*
 * Switches the game between its scenes and draws each frame. A requested id waits in the shared
 * scene state until changeSceneById takes it, builds the scene in its switch or through a
 * registered builder, makes it current, tells the listeners and then enters it. The title and town
 * start their scripts on entry, while the ending and game-over scripts start during the change
 * itself. A title or game-over script that cannot run leads to the town.
 */
#include "game/app/scenes.h"

#include <exception>
#include <map>
#include <typeinfo>

#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "game/app/effect_areas.h"
#include "game/menus/system_menu.h"
#include "game/windows/play_events.h"
#include "game/windows/window_types.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/script_threads.h"
#include "script/class_registry.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"

namespace game::app {

namespace {

// Created on first use, so a builder registered from another file's static initialiser already
// finds the map.
std::map<int, SceneBuilder>& sceneBuilders() {
    static std::map<int, SceneBuilder> builders;
    return builders;
}

}  // namespace

// The window starts only after a compile that left a program. An exception is shown here, so
// callers need only choose their fallback from the result.
bool runScriptFile(ScriptWindow& window, const std::u16string& name) {
    try {
        Script& script = window.getScript();
        if (!script.compileFile(u"Scripts/" + name)) return false;
        if (!script.hasProgram()) return false;
        window.start();
        return true;
    } catch (const CompileException& error) {
        reportScriptError(error.report());
    } catch (const std::exception& error) {
        showMessage(std::string_view(error.what()));
    }
    return false;
}

// The exact type is compared, so a derived class that doesn't override this answers false and
// keeps being redrawn: TownScene inherits this method and is not still.
bool ScriptScene::isStill() { return typeid(*this) == typeid(ScriptScene); }

bool TitleScene::isStill() { return typeid(*this) == typeid(TitleScene); }

void TitleScene::enter() {
    if (!runScriptFile(window, u"Game.txt")) requestScene(kSceneTown);
}

void TitleScene::update() {
    window.update();
    Script& script = window.getScript();
    // A waiting script has not ended: asked first, since isRunning serves the message queue.
    if (fellBack || !script.hasProgram() || script.isWaiting() || script.isRunning()) return;
    // Only a run-time error with no scene pending leads to the town; a change already requested
    // wins.
    if (script.getExitCode() != Interpreter::kRuntimeError || sceneState().getPendingSceneId() != 0) return;
    // Set before the request, so later frames stop at the first check and the town is requested
    // once.
    fellBack = true;
    requestScene(kSceneTown);
}

void TownScene::enter() {
    // The cast gives null when the component is absent or of another type, hence the checks on
    // statusWindow below.
    statusWindow = dynamic_cast<PartyStatusWindow*>(container.getComponent(kPartyStatusWindowId));
    if (statusWindow) statusWindow->refresh();
    running = runScriptFile(window, u"Town.txt");
    if (!running) showMessage(std::u16string_view(u"Couldn't run the Scripts/Town.txt"));
}

void TownScene::update() {
    if (!running) return;
    window.update();
    // A facility that borrowed the table (the tavern, the shop, ...) left it without a parent.
    if (statusWindow && !statusWindow->getParent() && container.addComponent(statusWindow, kPartyStatusWindowId))
        statusWindow->setVisible(true);
    // The running flag stays set after the script ends, so the reset below repeats on each update
    // while the window is closed.
    if (!window.isClosed() || !statusWindow) return;
    statusWindow->resetScroll();
    statusWindow->setFocused(false);
}

void TownScene::draw(Graphics& g) {
    window.paint(g);
    container.paint(g);
}

// An empty builder unregisters its id, so whatever changeSceneById finds in the map can be called
// unchecked.
void registerSceneBuilder(int id, SceneBuilder builder) {
    if (builder) {
        sceneBuilders()[id] = std::move(builder);
    } else {
        sceneBuilders().erase(id);
    }
}

namespace {

void notifyScene(Scene* scene, int id) {
    for (NotifyListener* listener : GameWindowContainer::getInstance().getListeners()) {
        listener->notify(scene, 0, id, 0);
    }
}

uint64_t& changesMade() {
    static uint64_t count = 0;
    return count;
}

}  // namespace

uint64_t sceneChangeCount() { return changesMade(); }

void changeSceneById() {
    ++changesMade();
    SceneState& state = sceneState();
    // The old scene is dropped before the new one is constructed, so the two don't overlap.
    state.deleteCurrentScene();
    const int id = state.takePendingSceneId();
    state.setCurrentSceneId(id);
    reportPlayEvent("scene", toWide(sceneNameOfId(id)));
    std::unique_ptr<Scene> scene;
    switch (id) {
    case kSceneTitle:
        scene = std::make_unique<TitleScene>();
        break;
    // ScriptScene::enter does nothing, so the script is started here, after the scene has become
    // current. The local scene stays null, which keeps the common code below from replacing it.
    case kSceneEnding: {
        auto ending = std::make_unique<ScriptScene>();
        ScriptScene* raw = ending.get();
        state.setCurrentScene(std::move(ending));
        runScriptFile(raw->getWindow(), u"Ending.txt");
        break;
    }
    case kSceneGameOver: {
        auto over = std::make_unique<ScriptScene>();
        ScriptScene* raw = over.get();
        state.setCurrentScene(std::move(over));
        if (!runScriptFile(raw->getWindow(), u"GameOver.txt")) {
            // The town runs in its place, and the current id says so: the save manager's clock
            // and the modal windows must not see "game over" while the town runs.
            state.deleteCurrentScene();
            state.setCurrentSceneId(kSceneTown);
            reportPlayEvent("scene", u"Town");
            scene = std::make_unique<TownScene>();
            state.setCurrentScene(std::move(scene));
            notifyScene(state.getCurrentScene(), kSceneTown);
            state.getCurrentScene()->enter();
            // Returning skips the common ending, where id still means game over and the town would
            // be announced wrongly and entered twice.
            return;
        }
        break;
    }
    case kSceneTown:
        scene = std::make_unique<TownScene>();
        break;
    default:
        // An id without a builder builds nothing; with no current scene the function then ends
        // without notifying or entering.
        if (auto found = sceneBuilders().find(id); found != sceneBuilders().end()) scene = found->second();
        break;
    }
    if (scene) state.setCurrentScene(std::move(scene));
    Scene* current = state.getCurrentScene();
    if (!current) return;
    notifyScene(current, id);
    current->enter();
}

// The first caller draws the areas and sets the flag; further calls do nothing while it stays set.
// A scene that calls this with its own rectangle thus takes precedence over the full-screen call
// at the end of drawFrame.
void drawEffectAreasOnce(Graphics& graphics, const Rect& rectangle) {
    EffectList& list = EffectList::getInstance();
    if (list.isDrawn()) return;
    list.setDrawn(true);
    for (const auto& effect : list.getEffects())
        effect->drawArea(graphics, rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

bool isFrameStill() {
    SceneState& scenes = sceneState();
    if (scenes.getPendingSceneId() != 0 || !EffectList::getInstance().getEffects().empty()) return false;
    Scene* scene = scenes.getCurrentScene();
    if (scene && !scene->isStill()) return false;
    return GameWindowContainer::getInstance().getContainer().isStill();
}

// Later layers cover earlier ones, so this order puts the root windows above the scene and the
// effects above both.
void drawFrame(Graphics& g) {
    g.clear();
    if (Scene* scene = sceneState().getCurrentScene()) scene->draw(g);
    ScriptThreadList& threads = ScriptThreadList::getInstance();
    for (size_t i = 0; i < threads.getCount(); ++i) drawDisplayList(*threads.getAt(i), g);
    GameWindowContainer& root = GameWindowContainer::getInstance().getContainer();
    root.paint(g);
    drawEffectAreasOnce(g, Rect(0, 0, g.getWidth(), g.getHeight()));
    EffectList::getInstance().drawAll(g);
}

}  // namespace game::app
