/*
 * Starts, steps and shuts down the game on top of GameApp. The start-up installs the hosts and
 * services that scripts, windows and menus call, then requests the title. Each frame moves the
 * effects, the focused window and then either the waiting scripts or the scene, and ends with a
 * pending scene change. Menu commands, map paths and loading stop the running scripts before they
 * lead elsewhere, so an old script does not run on in the new situation. Messages from a second
 * start are queued to the start of a frame, so they do not cut into one that is running.
 */
#include "game/app/delveran.h"
#include "game/app/second_language.h"

#include <QWidget>

#include <filesystem>

#include "database/system_database.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/text_conversion.h"
#include "game/app/app_game_api_host.h"
#include "game/app/config_dialog.h"
#include "game/app/game_menu_host.h"
#include "game/app/game_view.h"
#include "game/app/game_window_types.h"
#include "game/app/key_settings.h"
#include "game/app/map_scene.h"
#include "game/app/player.h"
#include "game/app/player_field_services.h"
#include "game/app/save_manager.h"
#include "game/app/script_dialog.h"
#include "game/app/scenes.h"
#include "game/app/script_window_host.h"
#include "game/script/dungeon_game_system.h"
#include "game/windows/audio_manager_game_audio.h"
#include "game/windows/game_window_container.h"
#include "game/windows/input_state.h"
#include "game/windows/play_events.h"
#include "game/windows/window_style.h"
#include "map/animation.h"
#include "media/effect.h"
#include "media/script_threads.h"
#include "platform/ini_file.h"
#include "platform/ini_write_batch.h"
#include "script/script_library.h"

namespace game::app {

namespace {

// The hook is a local static, made at the first call, so it can be set before a Delveran exists.
// Returning a reference lets setMapPlacementHook assign through it and takeMapPath read it; until
// then it is empty.
std::function<void(const std::u16string&)>& placementHook() {
    static std::function<void(const std::u16string&)> hook;
    return hook;
}

}  // namespace

// The level is compared as text: exactly "ERROR" and "WARN" choose their own log calls, anything
// else goes to info. The transcript gets the level in front, as in "WARN: map path not found: x",
// while the logger gets the bare text.
void logGameLine(const char* level, const std::u16string& text) {
    const std::string prefix = level;
    reportPlayEvent("log", toWide(prefix + ": ") + text);
    FileLogger& log = FileLogger::getInstance();
    if (prefix == "ERROR") log.error(text);
    else if (prefix == "WARN") log.warn(text);
    else log.info(text);
}

// Defined here because the header only forward declares ConfigDialog and ScriptDialog, and their
// unique_ptr members need the complete types.
Delveran::Delveran() = default;

// The registered openers capture this and sit in a static table that outlives the object, so they
// are emptied here even when shutdown() did not run.
Delveran::~Delveran() {
    setMenuDialog(300, nullptr);
    setMenuDialog(301, nullptr);
}

void Delveran::setMapPlacementHook(std::function<void(const std::u16string&)> hook) {
    placementHook() = std::move(hook);
}

void Delveran::initialize() {
    const std::filesystem::path& ini = getIniPath();
    // Without an entry in the ini the index is 0, the first language. It is set before the data
    // start-up below; shutdown() writes the same key back.
    LanguageSetting::getInstance().setCurrentLanguage(platform::getProfileInt(u"Language", u"index", 0, ini));
    initScriptLibrary();
    setScriptProjectFolder(projectFolder);
    setScriptWindowHost(std::make_shared<MainWindowScriptHost>(getHWND()));
    // The windows' cursor and message sounds, doors, footsteps, battle sounds and fight music.
    setGameAudio(std::make_shared<AudioManagerGameAudio>());
    // Sprite animations start their sounds on the effect channel; a scripted run lists them.
    playAnimationSoundsOnEffectChannel([](const std::u16string& sound) { reportPlayEvent("sound", sound); });
    // The API's host makes the save manager and loads slot 0 during the start-up.
    setGameApiHost(std::make_shared<AppGameApiHost>(saveFile.empty() ? projectFolder / "Data" / "Save.xml" : saveFile,
                                                    [this] { requestClose(); }));
    setFieldServices(std::make_shared<PlayerFieldServices>(Player::getInstance()));
    GameSystem::Options options;
    options.iniPath = ini;
    options.dataFolder = projectFolder / "Data";
    options.iniCreated = [this] { restoreWindowPlacement(); };
    // The report is kept because its archiveMode later decides on the language switch and the
    // developer's menu entries.
    startupReport = DungeonGameSystem::initialize(options);
    registerGameWindowTypes();
    installMapScene();
    // Two bytes hold no more than a UTF-16 byte order mark; a longer new file has content and
    // stays.
    if (startupReport.ini == GameSystem::IniResult::Created && startupReport.iniBytes <= 2) {
        // Without the archive's Game.ini the start-up wrote an empty UTF-16 file; the settings
        // below make a new file in the ini layer's form (CP932, CR LF) instead.
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not end the start-up.
        std::filesystem::remove(ini, ignored);
    }
    // Declared outside the block because the batch must end at its brace, while the menu host is
    // still needed after it.
    std::shared_ptr<GameMenuHost> menus;
    {
        // The settings read here are written back normalised: the file is saved once.
        platform::IniWriteBatch batch;
        loadSettings();
        loadGamepadSettings();
        loadShortcutSettings(ini);
        menus = std::make_shared<GameMenuHost>(*this, [this](int id) { onAcceleratorCommand(id); });
        menus->loadAudioSettings();
    }
    // The save manager is looked up at each question instead of being captured, so a missing one
    // gives 0.
    menus->setPlayTimeSource([] {
        SaveManager* saves = getSaveManager();
        return saves ? saves->getPlayTime() : int64_t{0};
    });
    // The pointer is moved away here, so the host has to be fully set up before this line.
    setMenuHost(std::move(menus));
    setMenuDialog(300, [this] {
        if (!configDialog) {
            configDialog = std::make_unique<ConfigDialog>(ConfigTarget{
                getIniPath(), [this] { return getFullscreenResolution(); },
                [this](int value) { setFullscreenResolution(value); }});
        }
        toolkit::Dialog::showModeless(getHWND(), *configDialog);
    });
    setMenuDialog(301, [this] {
        if (!scriptDialog) scriptDialog = std::make_unique<ScriptDialog>();
        toolkit::Dialog::showModeless(getHWND(), *scriptDialog);
    });
    requestScene(kSceneTitle);
    if (!commandLineMap.empty()) takeMapPath(commandLineMap);
}

// The qualified name reaches the free function; the plain name would find this method again.
void Delveran::loadGamepadSettings() { game::app::loadGamepadSettings(getIniPath()); }

// The scripts stop first, while the window host, the audio and the menu host they can call are
// still installed. The language is written last, and only where a second one can be chosen.
void Delveran::shutdown() {
    ScriptThreadList::getInstance().stopAll();
    setScriptWindowHost(nullptr);
    setAnimationSoundSink(nullptr);
    setGameAudio(nullptr);
    setMenuDialog(300, nullptr);
    setMenuDialog(301, nullptr);
    if (configDialog && configDialog->getHWND()) configDialog->close(0);
    if (scriptDialog && scriptDialog->getHWND()) scriptDialog->close(0);
    setMenuHost(nullptr);
    GameApp::shutdown();
    if (!hasSecondLanguage(startupReport.archiveMode)) return;
    const std::u16string index = toWide(std::to_string(LanguageSetting::getInstance().getCurrentLanguage()));
    platform::writeProfileString(u"Language", u"index", index, getIniPath());
}

namespace {

// The scene and the chain of focused windows from the root down, with each one's count of
// children: what a key press acts on. A frame that changes it has opened or closed a window.
std::vector<const void*> focusChain() {
    std::vector<const void*> chain;
    chain.push_back(sceneState().getCurrentScene());
    // The id stands beside the scene's address because a new scene can be allocated where a
    // deleted one was. These numbers are stored as pointers only to be compared.
    chain.push_back(reinterpret_cast<const void*>(static_cast<intptr_t>(sceneState().getCurrentSceneId())));
    GameWindow* window = &GameWindowContainer::getInstance().getContainer();
    // The limit of 16 windows bounds the walk, so the chain has at most 2 + 16 * 2 = 34 entries.
    for (int depth = 0; window && depth < 16; ++depth) {
        chain.push_back(window);
        chain.push_back(reinterpret_cast<const void*>(static_cast<intptr_t>(window->getComponentCount())));
        window = window->getFocusedComponent();
    }
    return chain;
}

}  // namespace

void Delveran::update() {
    // The copy holds addresses that are compared and not followed, so windows deleted during the
    // frame do no harm. A root going from 3 to 4 children already makes the chains differ.
    const std::vector<const void*> before = focusChain();
    updateFrame();
    // The keys held now have done their work: the window that follows does not take them for
    // new presses or repeat them.
    if (focusChain() != before) gameInputState().consumeHeldKeys();
}

void Delveran::updateFrame() {
    ScriptInputState& input = gameInputState();
    // The system-menu key uses up the whole frame: effects, windows, scene and a pending scene
    // change wait for the next one.
    if (input.isKeyTyped(input.getActionKey(10))) {
        startScript(u"_openSystemMenu();");
        return;
    }
    EffectList::getInstance().updateAll();
    GameWindowContainer& root = GameWindowContainer::getInstance().getContainer();
    if (root.getFocusedComponent()) root.updateFocusedComponent();
    if (SaveManager* saves = getSaveManager()) saves->tick();
    SceneState& scenes = sceneState();
    ScriptThreadList& threads = ScriptThreadList::getInstance();
    // Outside the maze, waiting scripts take the place of the scene's update. In the maze the
    // scene is updated even while scripts exist, and they are not stepped here.
    if (!threads.isEmpty() && scenes.getCurrentSceneId() != kSceneMaze) {
        threads.step();
    } else if (Scene* scene = scenes.getCurrentScene()) {
        scene->update();
    }
    // The change comes last, so a scene is not replaced in the middle of its own update; id 0
    // means none is pending.
    if (scenes.getPendingSceneId() != 0) changeSceneById();
}

void Delveran::drawScreen(Graphics& g) { drawFrame(g); }

// Asking changes the answer: the count is remembered, so going from 4 to 5 gives false once and
// the next question depends on isFrameStill() alone. A second caller would take that one answer
// away from the first.
bool Delveran::isScreenStill() {
    const uint64_t changes = sceneChangeCount();
    const bool sameScene = changes == seenSceneChanges;
    seenSceneChanges = changes;
    return sameScene && isFrameStill();
}

// GameApp's own keys come first and end the routing. Otherwise the windows are offered the key and
// the scene gets it too, whatever the windows did; only the scene's answer is returned.
bool Delveran::onKeyDown(int key) {
    if (GameApp::onKeyDown(key)) return true;
    offerKey(GameWindowContainer::getInstance().getContainer(), key);
    if (Scene* scene = sceneState().getCurrentScene()) return scene->keyDown(key);
    return false;
}

// The value is compared whole, not bit by bit, so 0x60 injects nothing. The keys come from the
// action table at the press, so changed key settings apply.
bool Delveran::onXButton(int buttons) {
    GameInputState& input = gameInputState();
    if (buttons == 0x20) input.injectKey(input.getActionKey(0));
    if (buttons == 0x40) input.injectKey(input.getActionKey(1));
    return true;
}

std::u16string Delveran::getGameTitle() const {
    const SystemDatabaseData* settings = SystemDatabase::getInstance().getSettings();
    if (!settings) return {};
    const int language = LanguageSetting::getInstance().getCurrentLanguage();
    std::u16string title = settings->getName(language);
    // An empty title falls back to the other language: 1 - language turns 1 into 0 and 0 into 1,
    // which relies on the index being one of these two.
    if (title.empty()) title = settings->getName(1 - language);
    return title;
}

void Delveran::onInstanceMessage(const std::vector<std::string>& arguments) {
    if (QWidget* window = getView() ? getView()->window() : nullptr) {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
    }
    std::u16string payload;
    // The arguments "a" and "b" are reported as "a|b"; an empty list reports an empty text and
    // only brings the window forward.
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) payload += u"|";
        payload += toWide(arguments[i]);
    }
    reportPlayEvent("instance", payload);
    if (!arguments.empty()) takeMapPath(toWide(arguments.front()));
}

void Delveran::queueInstanceMessage(std::vector<std::string> arguments) {
    // Counted on arrival, so the count can be ahead of the messages handled. It is atomic, and the
    // arguments move into the posted call, which owns them until it runs.
    ++instanceMessages;
    postToFrameStart([this, arguments = std::move(arguments)] { onInstanceMessage(arguments); });
}

void Delveran::onMenuCommand(int id) {
    // The entries "30", "60", "90", "120" and "MAX" set 30, 60, 96, 128 and as fast as possible:
    // the two fast ones go to the next multiples of 32 above their labels.
    static constexpr int kFrameRates[] = {30, 60, 96, 128, 999};
    // The range check keeps the index inside the table: id 7, labelled "90", takes entry 2, which
    // is 96.
    if (id >= 5 && id <= 9) {
        setFrameRate(kFrameRates[id - 5]);
        return;
    }
    if (onDisplayCommand(id)) return;
    switch (id) {
    case 100: saveFromMenu(); break;
    case 101:
        // The pop-up's Load throws away the play since the last save, as Reset does: asked the same.
        if (confirmReset()) loadGame();
        break;
    case 102: reloadDatabase(); break;
    case 103:
        ScriptThreadList::getInstance().stopAll();
        requestScene(kSceneTown);
        break;
    // The two styles number their choices the opposite way round: "Default" is 1 for the party
    // window but 0 for the battle window. The ticks in buildPopupMenu follow the same numbers.
    case 211: GameWindowStyle::getInstance().setPartyStyle(1); break;
    case 212: GameWindowStyle::getInstance().setPartyStyle(0); break;
    case 221: GameWindowStyle::getInstance().setBattleStyle(0); break;
    case 222: GameWindowStyle::getInstance().setBattleStyle(1); break;
    case 250: switchLanguage(); break;
    // switchLanguage() goes to the other language, so the entries that name one first check that
    // it is not already current.
    case 251:
        if (LanguageSetting::getInstance().isSecondLanguage()) switchLanguage();
        break;
    case 252:
        if (!LanguageSetting::getInstance().isSecondLanguage()) switchLanguage();
        break;
    default: break;
    }
}

void Delveran::loadGame() {
    ScriptThreadList::getInstance().stopAll();
    if (SaveManager* saves = getSaveManager()) saves->load(0);
    requestScene(kSceneTown);
}

void Delveran::takeMapPath(const std::u16string& path) {
    std::error_code error;
    const std::filesystem::path file(toMultiByte(path));
    // With an error code the check answers false on a file system error instead of throwing, so
    // such a path is logged and ignored too.
    if (!std::filesystem::is_regular_file(file, error)) {
        logGameLine("WARN", u"map path not found: " + path);
        return;
    }
    ScriptThreadList::getInstance().stopAll();
    logGameLine("INFO", u"map path " + path);
    if (placementHook()) placementHook()(path);
}

}  // namespace game::app
