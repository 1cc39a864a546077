// dkit game script: a game script with the engine classes, run in the game's script window on
// a virtual 16 ms clock, with scripted keys and screenshots; prints its trace, speech, errors and
// boxes, one line per event, FRAME first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "game/script/dungeon_game_system.h"
#include "game/script/jscript.h"
#include "game/script/script_engine.h"
#include "game/windows/game_settings.h"
#include "game/windows/game_window_container.h"
#include "game/windows/play_events.h"
#include "game/windows/script_window.h"
#include "game/windows/window_settings.h"
#include "harness_hosts.h"
#include "harness_keys.h"
#include "game_script_api_host.h"
#include "media/script_threads.h"
#include "project_start.h"
#include "media/audio/audio_manager.h"
#include "media/audio/sound_natives.h"
#include "media/effect.h"
#include "media/graphics.h"
#include "media/picture_io.h"
#include "media/qt_startup.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/temp_folder.h"
#include "script/key_state_table.h"
#include "script/script_error_report.h"
#include "script/script_library.h"

namespace game_script_command {

namespace {

constexpr const char* kGameScriptName = "game script";
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkAlt = 18;

// The parsed command line. Keys and shots are multimaps because one frame may have several of
// either, kept in the order given; a member without its option keeps the default here.
struct ScriptOptions {
    std::string file;
    std::string project;
    int frames = 60;
    std::multimap<int, dkit::HarnessKey> keys;
    std::multimap<int, std::string> shots;
    double scale = 2.0;
    double aspect = 4.0 / 3.0;
    std::optional<uint32_t> seed;
    std::map<int, int> assignments;
    std::optional<uint32_t> jscriptTimeout;
    // --api game: the project's databases, its saved parties and the game script API.
    bool gameApi = false;
    // This and the enemy below are read only when the game API host is built, so without --api
    // game they change nothing.
    int mazeLevel = 0;
    int encounterEnemy = -1;
    std::vector<std::u16string> dialogAnswers;
};

// "FRAME:REST" with FRAME a number from `first`.
bool splitFrame(const std::string& value, int first, int& frame, std::string& rest) {
    // The first colon splits, so the rest may contain more: `12:out:a.png` gives frame 12 and
    // `out:a.png`. An empty rest passes here and is left to the caller to refuse.
    const size_t colon = value.find(':');
    if (colon == std::string::npos) return false;
    rest = value.substr(colon + 1);
    return dkit::parseInt(value.substr(0, colon), frame) && frame >= first;
}

// The action slots a script reads as Key.A, B, X, Y and START.
std::optional<int> slotOf(const std::string& name) {
    // X is slot 3 and Y slot 2, so the numbers do not follow the letters. A name not in the map
    // makes --assign a usage error.
    static const std::map<std::string, int> actionSlots = {{"A", ScriptInputState::kActionA},
                                                     {"B", ScriptInputState::kActionB},
                                                     {"X", 3},
                                                     {"Y", 2},
                                                     {"START", 9}};
    const auto found = actionSlots.find(name);
    if (found == actionSlots.end()) return std::nullopt;
    return found->second;
}

// A decimal within [low, high] into `target`.
std::function<bool(const std::string&)> decimalIn(double& target, double low, double high) {
    // Both bounds are accepted, and the target changes only once the value has passed. It is
    // captured by reference, so the variable must outlive the returned function.
    return [&target, low, high](const std::string& value) {
        double number = 0;
        if (!dkit::parseDecimal(value, number) || number < low || number > high) return false;
        target = number;
        return true;
    };
}

// nullopt: a usage error.
std::optional<ScriptOptions> parseScriptOptions(const std::vector<std::string>& args) {
    // The callbacks below write straight into this object while the reader runs. If reading fails,
    // the half-filled options are dropped and nullopt is returned.
    ScriptOptions options;
    dkit::OptionReader reader;
    reader.text("--project", options.project)
        .numberIn("--frames", options.frames, 0, 1000000)
        .value("--key",
               [&options](const std::string& value) {
                   int frame = 0;
                   std::string rest;
                   // Keys start at frame 1, the first frame that presses any; shots may also name
                   // frame 0, the picture before the first frame.
                   if (!splitFrame(value, 1, frame, rest)) return false;
                   const auto key = dkit::parseKeyName(rest);
                   if (!key || dkit::virtualKeyOf(*key) == 0) return false;
                   options.keys.emplace(frame, *key);
                   return true;
               })
        .value("--shot",
               [&options](const std::string& value) {
                   int frame = 0;
                   std::string rest;
                   if (!splitFrame(value, 0, frame, rest) || rest.empty()) return false;
                   std::error_code ignored;
                   // The path is made absolute while parsing, because --api game later makes the
                   // project the working folder and a relative name would then land there.
                   options.shots.emplace(frame, std::filesystem::absolute(rest, ignored).string());
                   return true;
               })
        .value("--scale", decimalIn(options.scale, 1.0, 3.0))
        .value("--aspect", decimalIn(options.aspect, 0.5, 4.0))
        .number("--seed", options.seed)
        .value("--assign",
               [&options](const std::string& value) {
                   const size_t equals = value.find('=');
                   if (equals == std::string::npos) return false;
                   const auto slot = slotOf(value.substr(0, equals));
                   const auto key = dkit::parseKeyName(value.substr(equals + 1));
                   // A slot holds a single key code, so a key with modifiers is refused. Giving
                   // the same slot twice keeps the last key.
                   if (!slot || !key || !key->modifiers.empty() || dkit::virtualKeyOf(*key) == 0) return false;
                   options.assignments[*slot] = dkit::virtualKeyOf(*key);
                   return true;
               })
        .value("--api",
               [&options](const std::string& value) {
                   options.gameApi = true;
                   return value == "game";
               })
        .numberIn("--maze-level", options.mazeLevel, 0, 255)
        .number("--encounter-enemy", options.encounterEnemy)
        .value("--dialog-answer",
               [&options](const std::string& value) {
                   options.dialogAnswers.push_back(toWide(value));
                   return true;
               })
        .numberIn("--jscript-timeout", options.jscriptTimeout, 1, 600000);
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() != 1) return std::nullopt;
    options.file = words[0];
    return options;
}

// The event lines: "FRAME WORD PAYLOAD", the payload escaped as in game play's transcript.
class EventPrinter : public game::PlayEventSink {
public:
    // The lock covers reading the frame number and printing, so lines from different threads do
    // not mix. A trace of `hi` in frame 12 prints `12 trace hi`; an empty payload leaves no
    // trailing space. The flush lets a reader on a pipe see each event as it happens.
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        std::lock_guard lock(mutex);
        std::string line = std::to_string(frame) + " " + std::string(word);
        if (!payload.empty()) line += " " + game::escapePlayPayload(payload, game::hasPlayEntries(word));
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    // Called at the top of each frame; until the first call events carry 0, which covers the
    // script's start.
    void setFrame(int value) {
        std::lock_guard lock(mutex);
        frame = value;
    }

private:
    std::mutex mutex;
    int frame = 0;
};

// Script errors become `error` events, other boxes `box` events. While the script is compiled
// and started, other boxes are held: a compiler's report goes to stderr, any other box is
// printed once the start succeeded.
class EventNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        // The body already runs during the start, up to its first wait, so a script error raised
        // there is printed at once instead of being held.
        const bool scriptError = isReportingScriptErrorBox();
        if (compiling && !scriptError) {
            held.push_back(text);
            return;
        }
        game::reportPlayEvent(scriptError ? "error" : "box", toWide(text));
    }
    // The question is reported and answered with the caller's default, so a run never waits for a
    // person.
    bool askYesNo(const std::string&, const std::string& text, platform::NotifyIcon, bool defaultAnswer) override {
        game::reportPlayEvent("ask", toWide(text));
        return defaultAnswer;
    }
    bool openWithDesktop(const std::string&) override { return false; }

    // Set by run just around execute; `held` is read after it has been cleared again.
    bool compiling = false;
    std::vector<std::string> held;
};

// Presses the frame's keys in the table and offers each to the window tree.
void pressKeys(KeyStateTable& input, game::GameWindow& root, const std::multimap<int, dkit::HarnessKey>& keys,
               int frame) {
    // Whatever the last frame pressed is released first, so a key is down for one frame only. A
    // key listed for frames 5 and 6 is therefore released and pressed anew in frame 6, not held.
    input.beginFrame();
    for (int vk = 0; vk < 256; ++vk)
        if (input.getKeyState(vk) != 0) input.release(vk);
    const auto [first, last] = keys.equal_range(frame);
    for (auto it = first; it != last; ++it) {
        // Modifiers go down before the key, so a window that looks at the table while handling the
        // key finds them pressed. They are not offered as keys themselves.
        for (int modifier : it->second.modifiers) {
            const int vk = dkit::virtualKeyOf(dkit::HarnessKey{modifier, false, {}});
            input.press(vk);
        }
        const int vk = dkit::virtualKeyOf(it->second);
        input.press(vk);
        game::offerKey(root, vk);
    }
}

// Installs process-wide hooks (event sink, notifier, clock, input, settings, hosts), starts the
// script, drives the frames and takes the hooks down again. Returns the exit status: 0, 1 for a
// failed file, start or shot, 3 for a run-time error. The early returns all come before the first
// hook is set; a return added further down would leave global pointers to dead locals.
int run(const ScriptOptions& options) {
    std::u16string text;
    // Read before the project is opened, since that changes the working folder and a relative FILE
    // belongs to the caller's.
    if (readTextFile(std::filesystem::path(options.file), text) == TextEncoding::Undefined) {
        return dkit::fail("cannot read " + options.file);
    }
    std::error_code ignored;
    const std::filesystem::path project = std::filesystem::absolute(
        options.project.empty() ? std::filesystem::current_path(ignored) : std::filesystem::path(options.project), ignored);
    if (!std::filesystem::is_directory(project, ignored)) return dkit::fail(project.string() + ": not a folder");

    if (options.gameApi) {
        // The working folder becomes the project.
        if (!dkit::openProject(project, nullptr, dkit::readOnlyOptions()))
            return dkit::fail(project.string() + ": holds no Data folder");
    }
    // Qt reads its platform when the application object is created and SDL its driver when audio
    // opens, so both must be set before those steps. A value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    media::ensureGuiApplication();
    platform::setTempFolderPrefix("dkit-game-script");
    const std::string temp = platform::getTempFolder();

    EventPrinter printer;
    // The sink is a plain pointer to this local, so it has to be cleared before the function
    // returns.
    game::setPlayEventSink(&printer);
    auto notifier = std::make_shared<EventNotifier>();
    auto previousNotifier = platform::setNotifier(notifier);
    // Time starts at 0 and moves only when the frame loop advances it, so waits depend on the
    // frame count and not on the machine's speed.
    auto clock = std::make_shared<platform::FakeClock>(0);
    auto previousClock = platform::setCurrentClock(clock);
    // One seed feeds both the game's generator and the script library's, so a run can be repeated.
    // Without the option neither is touched.
    if (options.seed) {
        setRandomState({123456789, 362436069, 521288629, *options.seed});
        seedScriptRandom(*options.seed);
    }
    auto input = std::make_shared<KeyStateTable>();
    // All eleven slots, 0 to 10, are emptied first so that no default binding remains; the
    // assignments must come after this loop.
    for (int slot = 0; slot < 11; ++slot) input->setActionKey(slot, 0);
    for (const auto& [slot, vk] : options.assignments) input->setActionKey(slot, vk);
    setScriptInputState(input);
    auto settings = std::make_shared<game::SettableWindowSettings>();
    settings->layout = game::computeLayoutMetrics(static_cast<float>(options.scale), options.aspect);
    game::setWindowSettings(settings);
    game::GameSettings::getInstance().setAspectRatio(options.aspect);
    game::setSpeechOutput(std::make_shared<dkit::ReportingSpeechOutput>());
    if (options.jscriptTimeout) game::JScript::setTimeLimit(*options.jscriptTimeout);
    picture_io::setProjectFolder(project);
    setScriptProjectFolder(project);
    // Placing the ini file in the temporary folder keeps what scripts store there out of the
    // project, and it goes away with the folder at the end.
    if (!temp.empty()) setScriptIniPath(std::filesystem::path(temp) / "script.ini");
    setTraceSink([](std::u16string_view line) { game::reportPlayEvent("trace", line); });
    // The sound output opens on the main thread, as in the game (SDL keeps data per thread).
    audio::AudioManager::getInstance();
    // The library comes first and the game's or engine's classes are registered on top of it. All
    // of this must be done before execute, which compiles against these registries.
    initScriptLibrary();
    registerGlobalWaits();
    registerSoundFunctions();
    std::shared_ptr<game::GameApiHost> previousHost;
    if (options.gameApi) {
        game::DungeonGameSystem::registerScriptInterface();
        // The host that was set before is kept so that the teardown can put it back.
        previousHost = game::setGameApiHost(std::make_shared<dkit::PrintingGameApiHost>(options.mazeLevel, options.encounterEnemy));
    } else {
        game::ScriptEngine::registerClasses();
    }
    game::setTextInputDialogHost(std::make_shared<dkit::AnswerListDialogs>(options.dialogAnswers));

    int status = 0;
    game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
    // The raw pointer gets its owner just below: `owned` with the game API, otherwise the root
    // container. It stays in use as a plain alias until the teardown.
    auto* window = new game::ScriptWindow();
    window->getScript().setWorkingFolder(project);
    window->getScript().setSourceName(toWide(options.file));
    // With the game API the case script's window is the loop's own, outside the root, as a
    // scene owns its script window.
    std::unique_ptr<game::ScriptWindow> owned;
    if (options.gameApi) {
        owned.reset(window);
        window->setFocused(true);
    } else {
        root.appendComponent(window);
        root.setFocusedComponent(window);
    }
    notifier->compiling = true;
    // Compiles the script and runs its body up to the first wait. On failure the status becomes 1,
    // which skips both the frame 0 picture and the whole frame loop.
    const bool started = window->execute(text);
    notifier->compiling = false;
    for (const std::string& box : notifier->held) {
        if (started) game::reportPlayEvent("box", toWide(box));
        else std::fprintf(stderr, "%s\n", box.c_str());
    }
    if (!started) status = 1;
    const game::LayoutMetrics& m = game::layoutMetrics();
    // The picture of a frame is the screen that frame painted, effects included; before the
    // first frame the windows alone.
    auto shoot = [&](int frame, Graphics* painted) {
        const auto [first, last] = options.shots.equal_range(frame);
        if (first == last) return;
        std::optional<Graphics> before;
        if (!painted) {
            before.emplace(m.screenWidth, m.screenHeight);
            before->fillRectAlpha(Rect(0, 0, m.screenWidth, m.screenHeight), 0x000000, 255);
            root.paint(*before);
            if (owned) owned->paint(*before);
        }
        Graphics& screen = painted ? *painted : *before;
        for (auto it = first; it != last; ++it) {
            Image copy(screen.getImage());
            copy.getBitmap().forceOpaque();
            if (!copy.saveAs(toWide(it->second)) && status == 0)
                status = dkit::fail("cannot write " + it->second + ": " + toMultiByte(copy.getBitmap().getLastError()));
        }
    };
    // A closed window is not enough: a script that still has listeners registered can react to
    // later frames, so the run goes on until the map is empty too.
    auto ended = [&] { return window->isClosed() && window->getScript().getListenerMap().empty(); };
    if (status == 0) shoot(0, nullptr);
    // Stops at a failure, at the frame limit or when the script has ended, whichever comes first.
    // With --frames 0 only the frame 0 picture can be taken, and shots for frames never reached
    // are not written.
    for (int frame = 1; status == 0 && frame <= options.frames && !ended(); ++frame) {
        // Frame number, clock and keys are set before any window or script runs, so events carry
        // this frame's number and scripts see its time and input. Frame 3, for example, runs at 48
        // ms.
        printer.setFrame(frame);
        clock->advance(16);
        pressKeys(*input, root, options.keys, frame);
        // The game's frame: the effects' step, then the focused window, then the scripts.
        EffectList::getInstance().updateAll();
        // With the game API the script's window is not in this tree, which is why it gets its own
        // update below.
        root.updateFocusedComponent();
        if (owned) {
            // The case script's turn, then the scripts others started (novel script tags).
            owned->update();
            ScriptThreadList::getInstance().step();
        }
        // Each frame starts on a new black screen, so nothing of the last one shows through. The
        // script's own window is painted over the root and the effects over both, and the shot is
        // taken only after that.
        Graphics screen(m.screenWidth, m.screenHeight);
        screen.fillRectAlpha(Rect(0, 0, m.screenWidth, m.screenHeight), 0x000000, 255);
        root.paint(screen);
        if (owned) owned->paint(screen);
        EffectList::getInstance().drawAll(screen);
        shoot(frame, &screen);
    }
    // Applies only while the status is still 0, so a failed start or an unwritable picture keeps
    // its 1.
    if (status == 0 && window->getScript().getExitCode() == Interpreter::kRuntimeError) status = 3;
    // The script is stopped while its window still exists; with the game API the next line deletes
    // that window, and `window` must not be used from there on.
    window->getScript().stop();
    owned.reset();
    EffectList::getInstance().clear();
    game::GameWindowContainer::reset();
    if (options.gameApi) game::setGameApiHost(previousHost);
    game::setTextInputDialogHost(nullptr);
    audio::AudioManager::shutdown();
    setTraceSink(nullptr);
    game::setSpeechOutput(nullptr);
    game::setWindowSettings(nullptr);
    setScriptInputState(nullptr);
    // The replaced clock and notifier are put back rather than cleared, so code that runs later in
    // the process finds the ones it had before.
    platform::setCurrentClock(previousClock);
    platform::setNotifier(previousNotifier);
    // Cleared late, so that events raised during the teardown still reach the printer, but before
    // `printer` goes out of scope.
    game::setPlayEventSink(nullptr);
    platform::removeTempFolder();
    return status;
}

int runGameScript(const std::vector<std::string>& args) {
    const std::optional<ScriptOptions> options = parseScriptOptions(args);
    if (!options) return dkit::usageError(kGameScriptName);
    return run(*options);
}

// The command's name is the same constant that runGameScript passes to usageError, so a usage
// error looks up this entry; changing the name in one place covers both.
const dkit::Registration gameScriptRegistration({
    kGameScriptName,
    "game script FILE [--project DIR] [--frames N] [--key FRAME:KEY]... [--shot FRAME:OUT.png]... [--scale S] "
    "[--aspect A] [--seed N] [--assign SLOT=KEY]... [--jscript-timeout MS] [--api game [--maze-level N] "
    "[--encounter-enemy ID]] [--dialog-answer TEXT]...",
    "Runs the game script FILE with the engine classes in the game's script window, offscreen on a virtual\n"
    "clock of 16 ms a frame. The body runs until its first wait in frame 0; each frame 1..N (default 60)\n"
    "presses its keys (names of game play) and offers them to the window, updates it and paints it on\n"
    "black; --shot saves the screen after that frame's paint. DIR (default the current folder) serves\n"
    "pictures, sounds, files and JScript. No action key is assigned unless --assign SLOT=KEY (A, B, X, Y,\n"
    "START). Prints FRAME trace|speech|error|box TEXT. The run ends early once the body has ended and no\n"
    "listener is registered. Exit status: 0, 1 unreadable FILE or compile error (report on stderr),\n"
    "2 usage error, 3 a run-time error ended the script. --api game reads the project's databases and the\n"
    "parties of Data/Save.xml, registers the game script API and runs the script outside the window tree\n"
    "with a host that prints each call as FRAME host CALL; --dialog-answer answers input dialogs in order.",
    runGameScript,
});

}  // namespace

}  // namespace game_script_command
