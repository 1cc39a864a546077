// The game on a real X display with a window manager while its main thread waits on a script
// that computes without end, or computes a formula that does: SIGTERM and the main window's
// close box end the program at once (the settings written), not when the script's budget is
// spent (docs/game_app.md, "Waits on scripts and formulas").
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game_on_display_fixture.h"
#include "starter_support.h"

namespace script_waits {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: the sanitized game shares two cores with the other tests.
constexpr int kGameStartMs = 90000;
constexpr int kGameEndMs = 60000;
// From the request to the settings written: far below the script's budget (5 s of its thread's
// time), which is what ended such a script before.
constexpr int kAnswerMs = 3000;

// A costly script: a text of 2^23 code units searched without end.
const std::string kDoubling = "var s = \"x\"; var i = 0; while (i < 23) { s = s + s; i = i + 1; }";
const std::string kSearchForever = "while (true) { s.indexOf(\"y\"); }";

class ScriptWaitsOnDisplay : public GameOnDisplayFixture {
protected:
    ScriptWaitsOnDisplay() : GameOnDisplayFixture("script-waits-on-display") {}
    void SetUp() override {
        GameOnDisplayFixture::SetUp();
        project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", scratch, "project");
    }

    // Waits until the script or formula under test has begun its endless part (it writes
    // Reached.txt first), then a little longer; empty settings then, to see them written again.
    void waitUntilComputing() {
        ASSERT_TRUE(x11::waitUntil([&] { return fs::exists(project / "Reached.txt") || !game->running(); }, kGameStartMs))
            << game->err();
        ASSERT_TRUE(game->running()) << game->err();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        fs::remove(settings);
    }

    // After the request to end: the settings are written well within the script's budget, and
    // the program ends with status 0.
    void expectPromptEnd(Clock::time_point asked) {
        const bool answered = x11::waitUntil(
            [&] { return readBytes(settings).find("FPS=") != std::string::npos || !game->running(); }, kGameEndMs);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
        EXPECT_TRUE(answered);
        EXPECT_LT(took, kAnswerMs) << "the program answered the request only after " << took << " ms";
        EXPECT_EQ(game->wait(kGameEndMs), 0) << game->err();
        EXPECT_NE(readBytes(settings).find("FPS="), std::string::npos);
    }

    std::string mainWindow() {
        std::string found;
        x11::waitUntil(
            [&] {
                const std::vector<std::string> ids = game->windows();
                if (!ids.empty()) found = ids.front();
                return !found.empty() || !game->running();
            },
            kGameStartMs);
        return found;
    }
};

// The title script computes without end (the main thread waits on its thread), or the opening
// story's first message has a condition that does (the formula runs on the main thread): SIGTERM
// and the close box each end the program within a fraction of the budget.
TEST_F(ScriptWaitsOnDisplay, SigtermAndTheCloseBoxEndTheProgramWhileItWaitsOnAScriptOrAFormula) {
    const std::string script = "File.writeText(\"Reached.txt\", \"x\", \"UTF-8\");\n" + kDoubling + "\n" + kSearchForever + "\n";
    std::string story = readBytes(project / "Data" / "NovelScripts.xml");
    const std::string first = "<msg text=\"[town]";
    ASSERT_NE(story.find(first), std::string::npos);
    story.replace(story.find(first), 4,
                  "<msg cond=\"File.writeText(&quot;Reached.txt&quot;, &quot;x&quot;, &quot;UTF-8&quot;);&#10;" +
                      std::string("var s = &quot;x&quot;; var i = 0; while (i &lt; 23) { s = s + s; i = i + 1; }&#10;") +
                      "while (true) { s.indexOf(&quot;y&quot;); }&#10;return 1\"");
    struct Case {
        const char* name;
        bool formula;   // else the title script
        bool closeBox;  // else SIGTERM
    };
    for (const Case& c : {Case{"SIGTERM during a script", false, false}, Case{"the close box during a script", false, true},
                          Case{"SIGTERM during a formula", true, false}, Case{"the close box during a formula", true, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(project / "Reached.txt");
        if (c.formula) {
            writeBytes(project / "Data" / "NovelScripts.xml", story);
            writeBytes(project / "Scripts" / "Game.txt", "novel(\"Opening\");\n");
        } else {
            writeBytes(project / "Scripts" / "Game.txt", script);
        }
        start();
        const std::string window = mainWindow();
        ASSERT_FALSE(window.empty()) << game->err();
        waitUntilComputing();
        const Clock::time_point asked = Clock::now();
        if (c.closeBox) {
            x11::pressCloseBox(window);
        } else {
            ::kill(game->id(), SIGTERM);
        }
        expectPromptEnd(asked);
        game.reset();
    }
}

}  // namespace script_waits
