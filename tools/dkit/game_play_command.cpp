// dkit game play: the game program offscreen on a virtual 16 ms clock, with scripted keys,
// drops, second starts and screenshots, printing the transcript of play events.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QUrl>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/character.h"
#include "database/editor_lists.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "harness_hosts.h"
#include "harness_keys.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/delveran.h"
#include "game/app/game_view.h"
#include "game/app/run_game.h"
#include "game/windows/game_settings.h"
#include "game/windows/game_window_container.h"
#include "game/windows/novel_window.h"
#include "game/windows/play_events.h"
#include "game/windows/scene.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "media/qt_startup.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/program_location.h"
#include "platform/temp_folder.h"
#include "script/script_error_report.h"
#include "script/script_library.h"
#include "toolkit/toolkit_start.h"

namespace game_play_command {

namespace {

const char* const kUsage =
    "game play --project DIR [--seed N] [--frames N] [--key FRAME[-LAST]:KEY]... [--shot FRAME:FILE.png]... "
    "[--until-scene NAME] [--ini FILE] [--window WxH] [--shot-window FRAME:FILE.png]... [--drop FRAME:FILE]... "
    "[--second-start FRAME:ARG]... [--command FRAME:ID]... [--popup FRAME]... [--novel NAME] [--text-speed N] "
    "[--dialog-answer TEXT]... [--map FILE] [--save FILE] [--delay FRAME:MS]... [--tap FRAME:KEY]... [--titles]";

// Takes the whole text as a number or fails. from_chars stops at the first character it cannot
// use, so the check of ptr rejects 12x; an empty text, a leading plus and a number too big for
// long long fail as well. Negative numbers pass, so callers test the range themselves.
bool parseNumber(const std::string& text, long long& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

using dkit::HarnessKey;
using dkit::parseKeyName;

// "F:TEXT" with F a frame number from 1.
bool splitFrame(const std::string& value, long long& frame, std::string& rest) {
    // Splits at the first colon, so the rest may hold colons of its own: 30:a:b gives frame 30 and
    // a:b. An empty rest is accepted here; framedPath checks for it itself.
    const size_t colon = value.find(':');
    if (colon == std::string::npos) return false;
    rest = value.substr(colon + 1);
    return parseNumber(value.substr(0, colon), frame) && frame >= 1;
}

// Prints play events as lines led by the current frame number and notes when the awaited scene
// comes up. The driver sets the frame number; the mutex keeps that number and the printed lines
// consistent if events come from several threads.
class Transcript : public game::PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        std::lock_guard lock(mutex);
        const bool bars = game::hasPlayEntries(word);
        std::string line = std::to_string(frame) + " " + std::string(word);
        // The pop-up menu's payload comes escaped in its own form.
        if (!payload.empty()) line += " " + (word == "popup" ? toMultiByte(payload) : game::escapePlayPayload(payload, bars));
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        // The first arrival is the one kept, since reachedFrame is 0 until then. The payload must
        // equal the scene name as it was given on the command line.
        if (word == "scene" && !untilScene.empty() && toMultiByte(payload) == untilScene && !reachedFrame) {
            reachedFrame = frame;
        }
    }
    void setFrame(int value) {
        std::lock_guard lock(mutex);
        frame = value;
    }

    std::string untilScene;
    int reachedFrame = 0;

private:
    std::mutex mutex;
    int frame = 0;
};

class TranscriptNotifier : public platform::Notifier {
public:
    explicit TranscriptNotifier(bool titles) : titles(titles) {}
    void showMessage(const std::string& title, const std::string& text, platform::NotifyIcon) override {
        // Leaving before reportTitle as well keeps --titles from printing a title that no box line
        // follows.
        if (game::isReportingScriptError()) return;
        reportTitle(title);
        // A running script's error is an `error` line, as under `dkit game script`.
        game::reportPlayEvent(isReportingScriptErrorBox() ? "error" : "box", toWide(text));
    }
    // Nobody is there to press a button, so the question is printed and answered with the caller's
    // default; the run does not wait.
    bool askYesNo(const std::string& title, const std::string& text, platform::NotifyIcon, bool defaultAnswer) override {
        reportTitle(title);
        game::reportPlayEvent("ask", toWide(text));
        return defaultAnswer;
    }
    bool openWithDesktop(const std::string&) override { return false; }

private:
    // With --titles each box's title comes on a line of its own, before the box.
    void reportTitle(const std::string& title) {
        if (titles) game::reportPlayEvent("title", toWide(title));
    }
    bool titles;
};

// A key held from frame first to frame last, both included: the press goes out at the start of
// first and the release at the start of last + 1. For a tap the two are equal.
struct KeySpan {
    int first = 0;
    int last = 0;
    HarnessKey key;
    bool tap = false;  // pressed and released before the frame reads its keys
};

struct Options {
    std::string project;
    uint32_t seed = 1;
    int frames = 600;
    std::vector<KeySpan> keys;
    std::multimap<int, std::string> shots;
    std::multimap<int, std::string> windowShots;
    std::multimap<int, std::string> drops;
    // All arguments given for one frame go to a single second start, unlike drops and commands,
    // which are carried out one by one.
    std::map<int, std::vector<std::string>> secondStarts;
    std::multimap<int, int> commands;
    std::set<int> popups;
    std::string untilScene;
    std::string ini;
    int width = 640;
    int height = 480;
    std::string novel;
    // Empty leaves the game's setting alone; 0 is a valid speed and could not serve as the mark
    // for that.
    std::optional<int> textSpeed;
    std::vector<std::u16string> dialogAnswers;
    std::string map;  // the game program's map argument (the editor's test play)
    std::string save;  // the game program's --save FILE
    // Frames that start late (a busy machine): the clock of that frame and every later one
    // runs MS further on.
    std::map<int, uint32_t> delays;
    bool titles = false;  // --titles: each box's title printed before it
};

// Feeds the scripted input to a running game and collects its output. setFrame moves the clock,
// frameStart acts on the game, and frameEnd takes the pictures and decides whether to go on.
// Options, transcript and clock are held by reference, so they must outlive the driver. Errors are
// noted in failed and end the run at the next frameEnd, not where they arise.
class Driver : public game::app::PlayDriver {
public:
    Driver(const Options& options, Transcript& transcript, std::string project, platform::FakeClock& clock)
        : options(options), transcript(transcript), project(std::move(project)), clock(clock) {}

    // Speech output, dialog host and text speed are set before openNovel, so that the novel window
    // starts with them in place.
    void started(game::app::Delveran& game) override {
        if (QWidget* view = game.getView()) view->window()->resize(options.width, options.height);
        QCoreApplication::processEvents();
        game::setSpeechOutput(std::make_shared<dkit::ReportingSpeechOutput>());
        if (!options.dialogAnswers.empty())
            game::setTextInputDialogHost(std::make_shared<dkit::AnswerListDialogs>(options.dialogAnswers));
        if (options.textSpeed) game::GameSettings::getInstance().setTextSpeed(*options.textSpeed);
        if (!options.novel.empty()) openNovel();
    }

    void setFrame(int frame) override {
        transcript.setFrame(frame);
        // The delay is summed anew from the frame number, so nothing is carried between calls.
        // With --delay 10:100 frame 9 runs at 144 ms, frame 10 at 160 + 100 = 260 and frame 11 at
        // 276: the gap stays for the rest of the run.
        uint32_t late = 0;
        for (const auto& [delayed, ms] : options.delays) {
            if (delayed <= frame) late += ms;
        }
        clock.set(static_cast<uint32_t>(16 * frame) + late);
    }

    void frameStart(int frame, game::app::Delveran& game) override {
        QWidget* view = game.getView();
        // Releases go out before presses. With a key held over 1-4 and again from 5, both fall on
        // frame 5, and the other order would press the key and let it go at once. Taps are left
        // out because the loop below releases them itself.
        for (const KeySpan& span : options.keys) {
            if (!span.tap && span.last + 1 == frame) sendKey(view, span.key, false);
        }
        for (const KeySpan& span : options.keys) {
            if (span.first != frame) continue;
            sendKey(view, span.key, true);
            if (span.tap) sendKey(view, span.key, false);
        }
        const auto drops = options.drops.equal_range(frame);
        for (auto it = drops.first; it != drops.second; ++it) drop(game.getView(), it->second);
        if (options.popups.count(frame)) game::reportPlayEvent("popup", game.describePopupMenu());
        const auto commands = options.commands.equal_range(frame);
        for (auto it = commands.first; it != commands.second; ++it) game.onMenuCommand(it->second);
        if (const auto found = options.secondStarts.find(frame); found != options.secondStarts.end()) {
            if (!secondStart(game, found->second)) failed = "the second start at frame " + std::to_string(frame) + " failed";
        }
    }

    bool frameEnd(int frame, game::app::Delveran& game) override {
        // The game may have emptied the root meanwhile (a scene change).
        if (novel && game::GameWindowContainer::getInstance().getContainer().indexOfComponent(novel) < 0) novel = nullptr;
        // This must follow the check above: novel is a bare pointer to a window held by the root,
        // and isClosed must not be asked of one that is gone.
        if (novel && novel->isClosed()) closeNovel();
        const auto shots = options.shots.equal_range(frame);
        for (auto it = shots.first; it != shots.second; ++it) {
            Image copy(game.getLogicalScreen().getImage());
            copy.getBitmap().forceOpaque();
            if (!copy.saveAs(toWide(it->second))) failed = "cannot write " + it->second;
        }
        const auto windowShots = options.windowShots.equal_range(frame);
        for (auto it = windowShots.first; it != windowShots.second; ++it) {
            Image copy;
            const QImage& buffer = game.getBackBuffer();
            copy.create(buffer.width(), buffer.height());
            Bitmap& bitmap = copy.getBitmap();
            // Copied row by row because the two pictures may pad their rows differently. Each row
            // takes width x 4 bytes, so the back buffer must have 4 bytes a pixel.
            for (int y = 0; y < buffer.height(); ++y) {
                std::memcpy(bitmap.getBits() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.getStride()),
                            buffer.constScanLine(y), static_cast<size_t>(buffer.width()) * 4);
            }
            bitmap.forceOpaque();
            if (!copy.saveAs(toWide(it->second))) failed = "cannot write " + it->second;
        }
        // Comes before the returns below, so that texts first missed in the last frame are still
        // told.
        reportMissingTexts();
        if (!failed.empty()) return true;
        if (!options.untilScene.empty() && transcript.reachedFrame) return true;
        // Frame numbers start at 1, so --frames 600 runs frame 600 as its last. A run ended by a
        // failure or by --until-scene has returned above and prints no video line.
        if (frame < options.frames) return false;
        // A run that ends inside a movie says so: its script is still waiting for it.
        if (game.isVideoPlaying()) game::reportPlayEvent("video", u"still playing");
        return true;
    }

    std::string failed;

private:
    // Sends a key as a hand would: the modifiers go down first, then the key; on release the key
    // comes up first and the modifiers follow in reverse. With the modifiers Ctrl and Shift, the
    // order is Ctrl, Shift, key down and then key, Shift, Ctrl up.
    void sendKey(QWidget* view, const HarnessKey& key, bool down) {
        if (!view) return;
        const QEvent::Type type = down ? QEvent::KeyPress : QEvent::KeyRelease;
        Qt::KeyboardModifiers modifiers;
        for (int modifier : key.modifiers) {
            if (modifier == Qt::Key_Control) modifiers |= Qt::ControlModifier;
            if (modifier == Qt::Key_Shift) modifiers |= Qt::ShiftModifier;
            if (modifier == Qt::Key_Alt) modifiers |= Qt::AltModifier;
        }
        if (down) {
            for (int modifier : key.modifiers) send(view, QEvent::KeyPress, modifier, modifiers, false);
        }
        send(view, type, key.qtKey, modifiers | (key.keypad ? Qt::KeypadModifier : Qt::NoModifier), false);
        if (!down) {
            for (auto it = key.modifiers.rbegin(); it != key.modifiers.rend(); ++it) {
                send(view, QEvent::KeyRelease, *it, Qt::NoModifier, false);
            }
        }
    }

    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // Its text is empty: code that reads text() instead of key() gets nothing.
    static void send(QWidget* view, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, bool repeat) {
        QKeyEvent event(type, qtKey, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(view, &event);
    }

    // Qt delivers a drop only after its own drag; the harness hands the file to the same path.
    static void drop(game::app::GameView* view, const std::string& file) {
        if (view) view->dropUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    }

    // Starts the game program again on the same project and waits until it has ended well and this
    // game has received its message. It runs inside frameStart, so the virtual clock stands still
    // meanwhile.
    bool secondStart(game::app::Delveran& game, const std::vector<std::string>& arguments) {
        // Taken before the start, so that messages of earlier second starts do not count for this
        // one.
        const int before = game.getInstanceMessagesReceived();
        QStringList list{QStringLiteral("--project"), QString::fromStdString(project)};
        for (const std::string& argument : arguments) {
            // An option such as 5: with nothing after the colon leaves an empty argument; it is
            // dropped, and the program gets the project alone.
            if (!argument.empty()) list << QString::fromStdString(argument);
        }
        QProcess child;
        // The child's error output goes straight to ours, while its standard output stays out of
        // the transcript.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The game has changed the working folder since, so relative arguments need the folder
        // that was current when the driver was built.
        child.setWorkingDirectory(QString::fromStdString(startFolder));
        child.start(QString::fromStdString(platform::getApplicationDirectory() + "game"), list);
        QElapsedTimer timer;
        timer.start();
        // A hang cap only: a sanitized start on a busy machine takes many seconds.
        while (timer.elapsed() < 120000) {
            // Events are handled during the wait so that the child's message can come in; user
            // input is held back so that it cannot break into the middle of a frame.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            child.waitForFinished(5);
            // Both conditions are needed: the child may end before its message is handled here,
            // and the message may be counted while the child is still running. In either case the
            // loop goes round again.
            if (child.state() == QProcess::NotRunning && game.getInstanceMessagesReceived() > before) {
                return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            }
            // A program that could not be started also counts as not running, and no message would
            // come from it, so the wait ends here.
            if (child.state() == QProcess::NotRunning && child.error() == QProcess::FailedToStart) return false;
            // A start that refused its arguments ends without handing them over.
            if (child.state() == QProcess::NotRunning &&
                (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0))
                return false;
        }
        child.kill();
        child.waitForFinished(1000);
        return false;
    }

    // The novel-script record (a name in either language, or an id) in a novel window hung into
    // the root and focused, as the script function novel opens it.
    void openNovel() {
        const NovelScriptDatabase& scripts = NovelScriptDatabase::getInstance();
        const int index = findIndexByNameOrId(scripts, toWide(options.novel),
                                              [](const auto& record, int language) { return record.getName(language); });
        // The text in failed makes the first frameEnd end the run; novel stays null, so the checks
        // there skip it.
        if (index < 0) {
            failed = "no novel script " + options.novel;
            return;
        }
        game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
        // The window is handed to the root, which closeNovel later asks to delete it; the driver
        // keeps the pointer to watch for its end.
        novel = new game::NovelWindow();
        novel->setScript(scripts.get(index)->getScript());
        root.appendComponent(novel);
        root.setFocusedComponent(novel);
    }

    void closeNovel() {
        // Record and log are read before the window is deleted, and the pointer is cleared so that
        // later frames do not ask a deleted window.
        game::reportPlayEvent("novel", u"end " + game::NovelWindow::formatChoiceRecord(novel->getChoiceRecord()));
        game::reportPlayEvent("novel", u"log " + novel->getLog());
        game::GameWindowContainer::getInstance().getContainer().deleteComponent(novel);
        novel = nullptr;
    }

    // Each key once. The table lists its missing keys in key order, so a later key may sort
    // before those already told: what was told is remembered by key, not by count.
    void reportMissingTexts() {
        for (const std::u16string& key : StringTable::getInstance().getMissingKeys())
            if (reportedMissing.insert(key).second) game::reportPlayEvent("text-missing", key);
    }

    const Options& options;
    Transcript& transcript;
    std::string project;
    platform::FakeClock& clock;
    std::string startFolder = std::filesystem::current_path().string();
    std::set<std::u16string> reportedMissing;
    game::NovelWindow* novel = nullptr;
};

// "FRAME:PATH" with FRAME >= 1 and a path appended to `target`, the path named from here (the game
// makes the project its working folder).
std::function<bool(const std::string&)> framedPath(std::multimap<int, std::string>& target) {
    // The returned function fills target later, so target has to live until the options have been
    // read.
    return [&target](const std::string& value) {
        long long frame = 0;
        std::string rest;
        if (!splitFrame(value, frame, rest) || rest.empty()) return false;
        std::error_code ignored;
        target.emplace(static_cast<int>(frame), std::filesystem::absolute(rest, ignored).string());
        return true;
    };
}

// 10-12:KEY presses at frame 10 and releases at 13; 10:KEY is the span 10 to 10. The dash is
// looked for before the colon alone, so a key name may contain one.
bool parseKeyOption(const std::string& value, Options& options, bool tap = false) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos) return false;
    const std::string range = value.substr(0, colon);
    const size_t dash = range.find('-');
    long long first = 0;
    if (!parseNumber(range.substr(0, dash), first) || first < 1) return false;
    long long last = first;
    if (dash != std::string::npos && (!parseNumber(range.substr(dash + 1), last) || last < first)) return false;
    const auto key = parseKeyName(value.substr(colon + 1));
    if (!key) return false;
    // A tap does not last beyond its frame, so a longer span is refused; 5-5 still passes as frame
    // 5.
    if (tap && last != first) return false;
    options.keys.push_back({static_cast<int>(first), static_cast<int>(last), *key, tap});
    return true;
}

// Gives nullopt when the reader refuses an argument, when a positional argument is left over and
// when --project is missing; runPlay turns that into the usage error. The handlers write into the
// local options by reference, so all reading has to be done before it is returned.
std::optional<Options> parseOptions(const std::vector<std::string>& args) {
    Options options;
    dkit::OptionReader reader;
    reader.text("--project", options.project)
        .flag("--titles", options.titles)
        .numberIn("--seed", options.seed, 0, 0xFFFFFFFFLL)
        .numberIn("--frames", options.frames, 1, 1000000)
        .value("--key", [&options](const std::string& value) { return parseKeyOption(value, options); })
        .value("--tap", [&options](const std::string& value) { return parseKeyOption(value, options, true); })
        .value("--shot", framedPath(options.shots))
        .value("--shot-window", framedPath(options.windowShots))
        .value("--drop", framedPath(options.drops))
        .value("--second-start",
               [&options](const std::string& value) {
                   long long frame = 0;
                   std::string rest;
                   if (!splitFrame(value, frame, rest)) return false;
                   options.secondStarts[static_cast<int>(frame)].push_back(rest);
                   return true;
               })
        .value("--command",
               [&options](const std::string& value) {
                   long long frame = 0;
                   long long id = 0;
                   std::string rest;
                   if (!splitFrame(value, frame, rest) || !parseNumber(rest, id) || id < 0 || id > 65535) return false;
                   options.commands.emplace(static_cast<int>(frame), static_cast<int>(id));
                   return true;
               })
        .value("--popup",
               [&options](const std::string& value) {
                   long long frame = 0;
                   if (!parseNumber(value, frame) || frame < 1) return false;
                   options.popups.insert(static_cast<int>(frame));
                   return true;
               })
        .value("--until-scene",
               [&options](const std::string& value) {
                   // An unknown name gives id 0 and is refused here; otherwise the run would use
                   // up its frames waiting for a scene that cannot come.
                   if (game::sceneIdOfName(toWide(value)) == 0) return false;
                   options.untilScene = value;
                   return true;
               })
        .text("--novel", options.novel)
        .numberIn("--text-speed", options.textSpeed, 0, 10)
        .value("--dialog-answer",
               [&options](const std::string& value) {
                   options.dialogAnswers.push_back(toWide(value));
                   return true;
               })
        .value("--delay",
               [&options](const std::string& value) {
                   long long frame = 0;
                   long long ms = 0;
                   std::string rest;
                   if (!splitFrame(value, frame, rest) || !parseNumber(rest, ms) || ms < 0 || ms > 600000) return false;
                   // Delays for the same frame add up: 10:100 and 10:50 make 150 ms.
                   options.delays[static_cast<int>(frame)] += static_cast<uint32_t>(ms);
                   return true;
               })
        .text("--ini", options.ini)
        .text("--map", options.map)
        .text("--save", options.save)
        .value("--window", [&options](const std::string& value) {
            return dkit::parseSize(value, 8192, options.width, options.height);
        });
    std::vector<std::string> positional;
    if (!reader.read(args, positional) || !positional.empty() || options.project.empty()) return std::nullopt;
    return options;
}

// Checks the options and the project, gives the run its own clock, seed and notifier, lets
// runSession play it and turns the outcome into an exit code.
int runPlay(const std::vector<std::string>& args) {
    const std::optional<Options> parsed = parseOptions(args);
    if (!parsed) return dkit::usageError("game play");
    const Options& options = *parsed;

    std::error_code ignored;
    if (!std::filesystem::is_directory(options.project, ignored)) return dkit::fail(options.project + ": not a folder");
    if (!std::filesystem::is_directory(std::filesystem::path(options.project) / "Data", ignored)) {
        return dkit::fail(options.project + ": holds no Data folder");
    }
    // Made absolute now, because the game changes the working folder; the ini and save paths below
    // are treated the same way.
    const std::string project = std::filesystem::weakly_canonical(std::filesystem::absolute(options.project), ignored).string();

    // Both are set before the QApplication is built, as Qt picks its platform then. Values already
    // in the environment win, so a run can also be watched in a real window.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path ini;
    if (!options.ini.empty()) {
        ini = std::filesystem::absolute(options.ini, ignored);
    } else {
        // Without --ini the settings file lies in a temporary folder, which is removed after the
        // session.
        std::string error;
        if (!platform::createTempFolder(&error)) return dkit::fail(error);
        ini = std::filesystem::path(platform::getTempFolder()) / "game.ini";
    }

    // QApplication keeps references to argc and argv, so they have to live as long as it does;
    // static storage gives that.
    static int argc = 1;
    static char name[] = "dkit";
    static char* argv[] = {name, nullptr};
    media::installQtMessageHandler();
    QApplication application(argc, argv);
    toolkit::start();

    Transcript transcript;
    transcript.untilScene = options.untilScene;
    game::setPlayEventSink(&transcript);
    auto previousNotifier = platform::setNotifier(std::make_shared<TranscriptNotifier>(options.titles));
    auto clock = std::make_shared<platform::FakeClock>(0);
    platform::setCurrentClock(clock);
    // The seed is one word of four; the fixed others keep the state from being all zero for --seed
    // 0. Scripts have a random source of their own, seeded with the same number, so equal seeds
    // repeat both.
    setRandomState({123456789, 362436069, 521288629, options.seed});
    seedScriptRandom(options.seed);

    Driver driver(options, transcript, project, *clock);
    game::app::SessionOptions session;
    session.project = project;
    session.iniPath = ini;
    session.driver = &driver;
    if (!options.map.empty()) session.arguments.push_back(options.map);
    if (!options.save.empty()) session.saveFile = std::filesystem::absolute(options.save);
    const game::app::SessionResult result = game::app::runSession(session);
    // The transcript is a local object, so the sink is cleared before it goes away. The speech
    // output and the dialog host were put in place by Driver::started.
    game::setPlayEventSink(nullptr);
    game::setSpeechOutput(nullptr);
    game::setTextInputDialogHost(nullptr);
    platform::setNotifier(previousNotifier);
    if (platform::hasTempFolder()) platform::removeTempFolder();

    // Causes come before their effects: a session error, a failed start, the driver's own error,
    // then an early end. The missed scene is tested last, since a game that stopped for one of the
    // other reasons may have missed it too.
    if (!result.error.empty()) return dkit::fail(result.error);
    if (!result.startupFailure.empty()) return dkit::fail(result.startupFailure);
    if (!driver.failed.empty()) return dkit::fail(driver.failed);
    if (result.endedEarly) return dkit::fail("the game ended at frame " + std::to_string(result.lastFrame));
    if (!options.untilScene.empty() && !transcript.reachedFrame) {
        return dkit::fail("scene " + options.untilScene + " not reached in " + std::to_string(options.frames) + " frames");
    }
    return 0;
}

// runPlay is not called by name: this object is built at program start and hands it over together
// with the usage and help texts.
const dkit::Registration gamePlayRegistration({
    "game play",
    kUsage,
    "Runs the game on the project offscreen, one frame per 16 ms of a virtual clock, and prints one line per\n"
    "play event: FRAME WORD [PAYLOAD] (scene, message, menu, list, error, box, ask, trace, log, instance,\n"
    "text-missing; `video still playing` when the last frame ends inside a movie). --key presses at the\n"
    "start of FRAME and releases at the start of the next frame (or after LAST); --tap presses and\n"
    "releases at the start of FRAME, before the frame reads its keys (a quick tap on a busy machine);\n"
    "--shot writes the logical screen after FRAME's paint, --shot-window the back buffer.\n"
    "--command runs a pop-up menu command at the start of FRAME as if chosen (position, encounter, camp,\n"
    "save and load events are printed too); --popup prints the pop-up menu's entries at the start of FRAME.\n"
    "--novel opens the novel-script record NAME (name or id) at start-up and prints `novel end RECORD` and\n"
    "`novel log TEXT` when it closes; --text-speed sets the message text speed (0-10); each input dialog\n"
    "takes the next --dialog-answer (cancelled when none is left). --map gives the map file the game program\n"
    "takes on its command line (the editor's test play). --delay starts FRAME MS milliseconds late on\n"
    "the clock (as on a busy machine), and every later frame with it. --titles prints `title TITLE` before\n"
    "each box and question: the title its window has.",
    runPlay,
});

}  // namespace

}  // namespace game_play_command
