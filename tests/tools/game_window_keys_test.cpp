// The game's real window on an X display with a window manager: a key held down acts once until
// it is released, under the X server's own auto-repeat (its default delay and rate), which
// sends the held key as pairs of release and press; a key typed while the main thread waits for
// a script reaches the next frame.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/app/event_pump.h"
#include "run_dkit.h"
#include "starter_support.h"
#include "support/x11_session.h"

namespace {

namespace fs = std::filesystem;

// The title's menu chosen with OK counts itself in the settings file and opens again: each
// action of the key is one more.
constexpr const char* kCountingTitle =
    "var n = 0;\n"
    "while (true) {\n"
    "    menu([\"A\", \"B\"]);\n"
    "    n = n + 1;\n"
    "    IniFile.write(\"Count\", \"n\", \"\" + n);\n"
    "}\n";

// The count the title wrote (0 before its first write).
int countIn(const fs::path& ini) {
    std::error_code missing;
    if (!fs::exists(ini, missing)) return 0;
    const std::string text = readBytes(ini);
    const size_t section = text.find("[Count]");
    const size_t key = section == std::string::npos ? section : text.find("n=", section);
    return key == std::string::npos ? 0 : std::atoi(text.c_str() + key + 2);
}

TEST(GameWindowKeys, HoldingOkActsOnceUnderTheXServersRepeat) {
    x11::Session* session = x11::Session::shared();
    ASSERT_NE(session, nullptr) << x11::Session::missing();
    const fs::path scratch = makeScratchFolder("game_window_keys");
    const fs::path project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", scratch, "starter");
    writeBytes(project / "Scripts/Game.txt", kCountingTitle);
    const fs::path ini = scratch / "game.ini";
    const char* bin = std::getenv("KIT_BIN_DIR");
    const fs::path programs = bin ? bin : "build/bin";
    x11::Program game({(programs / "game").string(), "--project", project.string(), "--settings", ini.string()},
                      {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(game.started());
    std::string window;
    ASSERT_TRUE(x11::waitUntil(
        [&] {
            const auto windows = game.windows();
            if (!windows.empty()) window = windows.front();
            return !window.empty();
        },
        60000))
        << game.err();
    x11::tool({"xdotool", "windowactivate", "--sync", window});
    // The server's defaults: the first repeat after 660 ms, then 25 a second.
    x11::tool({"xset", "r", "on"});
    x11::tool({"xset", "r", "rate", "660", "25"});
    // The title's menu is up once a first tap counts.
    x11::tool({"xdotool", "key", "--window", window, "Return"});
    ASSERT_TRUE(x11::waitUntil([&] { return countIn(ini) == 1; }, 60000)) << game.err();
    x11::tool({"xdotool", "keydown", "Return"});
    x11::tool({"xdotool", "sleep", "2.8"});
    x11::tool({"xdotool", "keyup", "Return"});
    // A last tap shows that the window takes keys: one more, and only one.
    x11::tool({"xdotool", "sleep", "0.3", "key", "Return"});
    ASSERT_TRUE(x11::waitUntil([&] { return countIn(ini) >= 3; }, 30000)) << countIn(ini);
    x11::tool({"xdotool", "sleep", "0.3"});
    EXPECT_EQ(countIn(ini), 3) << "the held key acted again while held";
    game.stop();
    fs::remove_all(scratch);
}

// A window that counts the presses and releases of Down it is given.
class KeyCounter : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override { presses += event->key() == Qt::Key_Down; }
    void keyReleaseEvent(QKeyEvent* event) override { releases += event->key() == Qt::Key_Down; }
};

// The game's loop on a window of its own, in a child process with Qt on the X display: Down is
// typed while the main thread waits for a script (it pumps every event but the player's input,
// as the game does for half a second: past a quarter of a second it takes them and holds them),
// then frames pump every event. The child's exit code: 0
// when the frames got the key's press and release once each, 1 when the window never became
// active, 2 when the input was not held back during the wait, 3 when the frames missed it.
int typeWhileAScriptRuns(const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "keys";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const auto frames = [](int count) {
        for (int i = 0; i < count; ++i) {
            // The frame's full pump, as the game's loop runs it (it hands on what a long wait held).
            game::app::pumpAllEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    };
    KeyCounter window;
    window.resize(160, 120);
    window.show();
    frames(5);
    x11::tool({"xdotool", "windowactivate", "--sync", std::to_string(window.winId())});
    for (int i = 0; i < 1000 && !window.isActiveWindow(); ++i) frames(1);
    if (!window.isActiveWindow()) return 1;
    // Nothing else is left to come from the server: the window stands still, as the dark does.
    frames(20);
    x11::tool({"xdotool", "key", "Down"});
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < waitEnds) {
        game::app::pumpEventsWithoutInput();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (window.presses + window.releases != 0) return 2;
    frames(10);
    return window.presses == 1 && window.releases == 1 ? 0 : 3;
}

// A key released while the game waited for a step's script stayed held for the game, and its
// own repeat walked the party on, until some other event came from the X server (none does in
// the dark, where a step leaves the picture as it was).
TEST(GameWindowKeys, AKeyTypedWhileAScriptRunsReachesTheNextFrameOnce) {
    x11::Session* session = x11::Session::shared();
    ASSERT_NE(session, nullptr) << x11::Session::missing();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(typeWhileAScriptRuns(session->display()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: never active, 2: input taken during the wait, 3: the frames missed the key";
}

}  // namespace
