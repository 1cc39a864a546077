// Costly scripts against the programs as shipped (copies of the starter): scripts and formulas
// whose instructions are costly are ended within their budget, and what would hold gigabytes of
// script memory is a script error.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "headless_game.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace costly_scripts {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using CostlyScripts = starter_support::StarterCopyTest;

// The events of a transcript that are boxes and scenes, in order.
std::vector<std::string> boxesAndScenes(const std::string& out) { return transcriptEvents(out, {"box", "error", "scene"}, false); }

bool anyHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}


// The title script of the hostile recipes, atop the starter's: (a) 200 texts of 2^23 code units
// kept in an array end with the script error "out of memory" instead of gigabytes, (b) a text
// of 2^23 code units searched without end is ended by the budget (here 300 ms) in time, and (c)
// the same search in the condition of the opening story's first message (a formula, evaluated
// on the main thread) ends with the same box and the story goes on. The game goes on each time.
TEST_F(CostlyScripts, CostlyScriptsAndFormulasEndWithinTheirBudget) {
    const fs::path ini = folder / "game.ini";
    writeBytes(ini, "[Game]\r\nScriptWaitlessLimit=300\r\n");
    const std::string title = readBytes(project / "Scripts" / "Game.txt");
    const std::string doubling = "var s = \"x\";\nvar i = 0;\nwhile (i < 23) { s = s + s; i = i + 1; }\n";

    writeBytes(project / "Scripts" / "Game.txt",
               doubling + "var a = new Array(0);\ni = 0;\nwhile (i < 200) { a.push(s + i); i = i + 1; }\n" + title);
    Clock::time_point started = Clock::now();
    // At the default budget (5 s) the copies of 16 MB meet the memory bound first; on a machine
    // loaded enough that they take 5 s, the budget ends them (BudgetTest.ScriptMemoryIsBounded
    // pins the bound itself). Either way a script error, not gigabytes.
    DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "20"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(anyHas(boxesAndScenes(play.out), "out of memory: the script's strings, arrays and dictionaries would hold") ||
                anyHas(boxesAndScenes(play.out), "without waiting for a frame"))
        << play.out;
    EXPECT_TRUE(anyHas(boxesAndScenes(play.out), "scene Town")) << play.out;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(120));

    writeBytes(project / "Scripts" / "Game.txt", doubling + "while (true) { s.indexOf(\"y\"); }\n" + title);
    started = Clock::now();
    play = runDkit({"game", "play", "--project", project.string(), "--ini", ini.string(), "--frames", "20"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(anyHas(boxesAndScenes(play.out), "without waiting for a frame")) << play.out;
    EXPECT_TRUE(anyHas(boxesAndScenes(play.out), "scene Town")) << play.out;
    // Before, each look at the clock came after 65,536 searches of 8 MB: minutes.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(120));

    writeBytes(project / "Scripts" / "Game.txt", "novel(\"Opening\");\n" + title);
    std::string story = readBytes(project / "Data" / "NovelScripts.xml");
    const std::string first = "<msg text=\"[town]";
    ASSERT_NE(story.find(first), std::string::npos);
    story.replace(story.find(first), 4,
                  "<msg cond=\"var s = &quot;x&quot;; var i = 0; while (i &lt; 23) { s = s + s; i = i + 1; }&#10;"
                  "while (true) { s.indexOf(&quot;y&quot;); }&#10;return 1\"");
    writeBytes(project / "Data" / "NovelScripts.xml", story);
    started = Clock::now();
    play = runDkit({"game", "play", "--project", project.string(), "--ini", ini.string(), "--text-speed", "10",
                    "--frames", "30", "--key", "20:Return"});
    EXPECT_EQ(play.status, 0) << play.err;
    const std::vector<std::string> events = transcriptEvents(play.out, {"box", "error", "message"}, false);
    // The condition is asked each frame while its message shows: it ran once, gave -1 (which
    // counts as true) and is not run again.
    ASSERT_FALSE(events.empty()) << play.out;
    EXPECT_NE(events.front().find("without waiting for a frame"), std::string::npos) << play.out;
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.find("without waiting") != std::string::npos; }),
              1)
        << play.out;
    // The story goes on: its first message, then (after Return) its second.
    EXPECT_GE(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("message ", 0) == 0; }),
              2)
        << play.out;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(120));
}

// The program as shipped, recipe (a) at the default budget: the script error comes while the
// game's peak memory stays far from the gigabytes the array of texts would take (3.3 GB in
// Release before), and SIGTERM then ends it with status 0.
TEST_F(CostlyScripts, TheGamesMemoryStaysBoundedWhenAScriptKeepsLongTexts) {
    const std::string title = readBytes(project / "Scripts" / "Game.txt");
    writeBytes(project / "Scripts" / "Game.txt",
               "var s = \"x\";\nvar i = 0;\nwhile (i < 23) { s = s + s; i = i + 1; }\nvar a = new Array(0);\ni = 0;\n"
               "while (i < 200) { a.push(s + i); i = i + 1; }\n" + title);
    const pid_t game = startHeadlessGame(project, folder);
    ASSERT_GT(game, 0);
    // The memory bound ends the script, or on a loaded machine its budget (see above).
    EXPECT_TRUE(pollUntil([&] {
        const std::string errors = readBytes(folder / "game.err");
        return errors.find("out of memory") != std::string::npos || errors.find("without waiting for a frame") != std::string::npos;
    })) << readBytes(folder / "game.err");
    ::kill(game, SIGTERM);
    int status = 0;
    rusage usage{};
    bool ended = pollUntil([&] { return ::wait4(game, &status, WNOHANG, &usage) == game; });
    if (!ended) {
        ::kill(game, SIGKILL);
        ::wait4(game, &status, 0, &usage);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readBytes(folder / "game.err");
    // ru_maxrss is in kilobytes; the sanitized build's shadow and quarantine included.
    EXPECT_LT(usage.ru_maxrss, 1400L * 1024) << "peak " << usage.ru_maxrss / 1024 << " MB";
}

}  // namespace costly_scripts
