// The IDE's build on its worker: the output texts, Stop and Run during a build, a failure other
// than a compile error, the stop-music hook and `trace`.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <gtest/gtest.h>

#include "editor/text/build_threads.h"
#include "ide_fixture.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"

namespace {

using editor_test::IdeTest;

// Holds the worker before its compile until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

TEST_F(IdeTest, BuildShowsMakeEndOrTheErrorsAndStopsTheMusicOnlyForAProgram) {
    int stops = 0;
    ide->setStopMusicHook([&] { ++stops; });
    const std::string untitled = "Untitled.txt";  // names under the project folder read as in it
    struct Row {
        std::string text;
        std::string output;
        int stops;
    };
    for (const Row& row :
         {Row{"Player.goForward();\n", "Make End !! (Elapsed time 0 ms)\r\n", 1},
          Row{"Player.jump();\nvar q: PlayerCharacter;\nq.fly();\n",
              "Error: E206 \"" + untitled + "\"(1): jump is not declared method\r\n"
              "Error: E206 \"" + untitled + "\"(3): PlayerCharacter.fly is not declared method\r\n",
              1}}) {
        ide->setScriptText(toWide(row.text));
        ide->run();
        await();
        EXPECT_EQ(output(), row.output) << row.text;
        EXPECT_EQ(stops, row.stops) << row.text;
    }
}

TEST_F(IdeTest, OtherFailuresReplaceTheOutputAndKeepTheMusic) {
    int stops = 0;
    ide->setStopMusicHook([&] { ++stops; });
    ide->setScriptText(u"Player.goForward();\n");
    ide->run();
    await();
    ASSERT_EQ(output(), "Make End !! (Elapsed time 0 ms)\r\n");
    ide->setBuildHook([] { throw std::runtime_error("cannot read the include"); });
    ide->run();
    await();
    EXPECT_EQ(output(), "Error: cannot read the include\r\n");
    EXPECT_EQ(stops, 1);
}

TEST_F(IdeTest, StopDropsAHeldBuildAndItsLateResultChangesNothing) {
    ide->stop();  // no build: nothing at all
    EXPECT_EQ(output(), "");

    Gate gate;
    ide->setBuildHook([&] { gate.wait(); });
    ide->setScriptText(u"Player.jump();\n");
    ide->run();
    ASSERT_TRUE(ide->isBuilding());
    // Typing during the build: the build has its own copy.
    ide->getCurrentEditor()->insertAt(u"// typed\n", 0);
    ide->stop();
    EXPECT_FALSE(ide->isBuilding());
    EXPECT_EQ(output(), "stop!\r\n");
    ASSERT_NE(ide->getScript(), nullptr);
    EXPECT_FALSE(ide->getScript()->hasProgram());

    ide->setBuildHook({});
    gate.release();  // the held build ends after its generation was dropped
    ide->run();
    await();
    for (int i = 0; i < 20; ++i) platform::MainThread::serve();
    EXPECT_EQ(output(), "Error: E206 \"Untitled.txt\"(2): jump is not declared method\r\n");
    EXPECT_EQ(toMultiByte(ide->getScriptText()), "// typed\nPlayer.jump();\n");
}

TEST_F(IdeTest, RunDuringABuildStartsANewOne) {
    Gate gate;
    ide->setBuildHook([&] { gate.wait(); });
    ide->setScriptText(u"Player.jump();\n");
    ide->run();
    ide->setBuildHook({});
    ide->setScriptText(u"Player.goForward();\n");
    ide->run();
    await();
    EXPECT_EQ(output(), "Make End !! (Elapsed time 0 ms)\r\n");
    gate.release();
    for (int i = 0; i < 20 && !ide->getScript()->hasProgram(); ++i) platform::MainThread::serve();
    platform::MainThread::waitUntil([] { return false; }, 20);
    platform::MainThread::serve();
    EXPECT_EQ(output(), "Make End !! (Elapsed time 0 ms)\r\n");
}

// The IDE keeps its project folder's listings from build to build; each Run still finds
// Scripts/Global.txt as the project holds it then (any letter case), and a new project folder's.
TEST_F(IdeTest, EachRunTakesTheGlobalScriptTheProjectHoldsThen) {
    const auto run = [&] {
        ide->setScriptText(u"Player.goForward();\n");
        ide->run();
        await();
        return output();
    };
    const std::string made = "Make End !! (Elapsed time 0 ms)\r\n";
    EXPECT_EQ(run(), made);
    write("Scripts/GLOBAL.TXT", "Player.jump();\n");
    EXPECT_EQ(run(), "Error: E206 \"Scripts/GLOBAL.TXT\"(1): jump is not declared method\r\n");
    std::filesystem::remove(project / "Scripts/GLOBAL.TXT");
    EXPECT_EQ(run(), made);

    const std::filesystem::path other = project / "other";
    std::filesystem::create_directories(other / "scripts");
    std::ofstream(other / "scripts/global.txt", std::ios::binary) << "Player.fly();\n";
    ide->setProjectFolder(other);
    EXPECT_EQ(run(), "Error: E206 \"scripts/global.txt\"(1): fly is not declared method\r\n");
}

// The footer follows the script's last line on a line of its own, whatever that line ends with.
TEST_F(IdeTest, TheFooterIsCompiledOnALineAfterTheScript) {
    ide->setScriptFooter(u"Player.jump();");
    for (const char16_t* text : {u"var n = 1;", u"var n = 1;\n"}) {
        ide->setScriptText(text);
        ide->run();
        await();
        const std::string line = text[10] == u'\n' ? "3" : "2";
        EXPECT_EQ(output(), "Error: E206 \"Untitled.txt\"(" + line + "): jump is not declared method\r\n");
    }
}

// The program a Run replaces, or Stop drops, is freed off the main thread once the new result is
// shown; the one in use stays.
TEST_F(IdeTest, ReplacedProgramsAreReleasedAndTheCurrentOneKept) {
    ide->setScriptText(u"Player.goForward();\n");
    ide->run();
    await();
    std::weak_ptr<Interpreter> first = ide->getScript();
    ASSERT_TRUE(ide->getScript()->hasProgram());
    ide->run();
    await();
    editor::waitForBuildThreads();
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(ide->getScript()->hasProgram());

    std::weak_ptr<Interpreter> second = ide->getScript();
    ide->run();
    ide->stop();
    editor::waitForBuildThreads();
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(ide->getScript()->hasProgram());
}

TEST_F(IdeTest, TraceAppendsItsTextToTheLastIde) {
    ide->getResultArea().setText(u"x\r\n");
    Interpreter interpreter;
    interpreter.setIncludeGlobalScript(false);
    interpreter.compileScript(u"trace(\"hello\");\ntrace();\ntrace(12);\n");
    interpreter.runToEnd();
    platform::MainThread::serve();
    EXPECT_EQ(output(), "x\r\nhello\r\n12\r\n");
}

}  // namespace
