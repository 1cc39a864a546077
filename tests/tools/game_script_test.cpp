// dkit game script over the fixtures in tests/fixtures/game/script (each with "// args:",
// "// expect: FRAME EVENT TEXT" and "// project: game|bare|audio" lines), the pictures they save
// against their goldens, bad input, and the novel scenes of `dkit game play --novel`.
#include <gtest/gtest.h>

#include <sstream>

#include "run_dkit.h"

namespace {

using Expectations = ScriptExpectations;

// The fixture projects, written once: `game fixtures`, `audio fixtures`, and a bare one holding
// only the tile (no window skin).
class GameScriptCommand : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these projects and the files they leave in
    // them. A test that changes a project's script works on a project of its own, which keeps
    // "game" usable for the others.
    static void SetUpTestSuite() {
        root = makeScratchFolder("dkit_game_script");
        ASSERT_EQ(runDkit({"game", "fixtures", (root / "game").string()}).status, 0);
        ASSERT_EQ(runDkit({"audio", "fixtures", (root / "audio").string()}).status, 0);
        // Comes after the game fixtures because the tile is copied out of that project. The
        // folders have to exist first: copy_file does not create the parents of its target.
        std::filesystem::create_directories(root / "bare" / "Graphics");
        std::filesystem::copy_file(root / "game" / "Graphics" / "tile.png", root / "bare" / "Graphics" / "tile.png");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root); }

    // The fixture file is both the script to run and the source of its options and expected
    // results. The expectations go back through the reference, with the project filled in, so the
    // caller can compare them with the returned result.
    static DkitResult runFixture(const std::string& name, Expectations& expected) {
        const std::filesystem::path file = fixturePath("game/script") / name;
        expected = readScriptExpectations(file);
        if (expected.project.empty()) expected.project = "game";
        std::vector<std::string> args = {"game", "script", file.string(), "--project", (root / expected.project).string()};
        // Looks back at the fixture's own list for the option before each value; the i > 0 test
        // keeps the first argument from reading before the start.
        for (size_t i = 0; i < expected.args.size(); ++i) {
            std::string arg = expected.args[i];
            // Shots are written into the fixture's project.
            if (i > 0 && expected.args[i - 1] == "--shot") {
                // A shot value is a frame, a colon and a file name. For the project "bare",
                // "3:a.png" becomes "3:" followed by the full path of bare/a.png under the scratch
                // folder. Only the first colon splits, so later ones stay in the path.
                const size_t colon = arg.find(':');
                arg = arg.substr(0, colon + 1) + (root / expected.project / arg.substr(colon + 1)).string();
            }
            args.push_back(arg);
        }
        return runDkit(args);
    }
    // Passes when the compare command exits with 0, that is, when the pictures agree within the
    // tolerance. The check is not fatal, so the caller goes on to its next picture.
    static void comparePicture(const std::string& golden, const std::filesystem::path& file) {
        const DkitResult compared = runDkit(
            {"picture", "compare", "--tolerance", "8", (fixturePath("game/golden") / golden).string(), file.string()});
        EXPECT_EQ(compared.status, 0) << golden << ": " << compared.out << compared.err;
    }

    // Static because the suite's set-up and tear-down run without a fixture object; inline lets it
    // be defined here in the class.
    static inline std::filesystem::path root;
};

// The loop has to come first: the picture checks after it read files that these runs save in the
// shared projects.
TEST_F(GameScriptCommand, FixturesPrintTheirEvents) {
    for (const char* name : {"engine-values.txt", "speech.txt", "jscript.txt", "paths.txt", "audio.txt", "display.txt",
                             "draw.txt", "windows.txt"}) {
        Expectations expected;
        const DkitResult result = runFixture(name, expected);
        // The expected status comes from the fixture, so a script that is meant to fail can be
        // listed here too. The error output is printed with a mismatch, as the transcript alone
        // may not show the cause.
        EXPECT_EQ(result.status, expected.status) << name << ": " << result.err;
        EXPECT_EQ(textLines(result.out), expected.out) << name << "\n" << result.err;
    }
    // The picture has to land in the project folder, and no escape.png may turn up one level above
    // it or in /tmp.
    EXPECT_TRUE(std::filesystem::exists(root / "game" / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(root / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.png"));
    comparePicture("draw.png", root / "bare" / "draw.png");
    comparePicture("display-3.png", root / "game" / "display-3.png");
}

TEST_F(GameScriptCommand, AssignedActionKeysAndBadInput) {
    const std::filesystem::path script = root / "keys.txt";
    writeBytes(script, "trace(Key.A);");
    DkitResult result = runDkit({"game", "script", script.string(), "--project", root.string(), "--assign", "A=Z"});
    // With A assigned to Z, Key.A reads as the code of Z, which is 90, and not as 65, the code of
    // A. The leading 0 is the frame of the event.
    EXPECT_EQ(result.out, "0 trace 90\n") << result.err;
    writeBytes(root / "broken.txt", "var = ;");
    // The array has three elements, so reading index 5 stops the script while it runs, after one
    // frame has been waited for. That is a different failure from broken.txt, which does not
    // parse.
    writeBytes(root / "fails.txt", "waitFrame(1); var x = [1, 2, 3]; var y = x[5]; trace(\"not reached\");");
    // The statuses tell the failures apart: 2 for a command line that is not accepted, 1 for a
    // file that cannot be read, parsed or written, and 3 for a script that fails while running.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // This script ran without trouble above, so in the cases that reuse it only the added options
    // can cause the failure.
    const std::string file = script.string();
    const Case cases[] = {
        {{file, "--key", "1:Nokey"}, 2, ""},
        {{file, "--key", "x:A"}, 2, ""},
        {{file, "--assign", "Q=Z"}, 2, ""},
        {{file, "--frames"}, 2, ""},
        {{(root / "missing.txt").string()}, 1, "dkit: cannot read"},
        {{(root / "broken.txt").string()}, 1, "E101"},
        {{file, "--shot", "0:" + (root / "no" / "such" / "x.png").string()}, 1, "dkit: cannot write"},
        {{(root / "fails.txt").string()}, 3, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"game", "script"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        result = runDkit(args);
        EXPECT_EQ(result.status, c.status) << c.args.front() << " " << c.args.back() << ": " << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
}

// A shot holds what the frame showed, the screen effects included: half-way through a fade to
// red the picture is no longer the black of frame 0.
TEST_F(GameScriptCommand, AShotHoldsTheScreenEffects) {
    // The endless loop keeps the script alive after it starts the fade, so the run lasts until its
    // frame limit. The limit of 12 leaves room for the shots at frames 0 and 10.
    writeBytes(root / "fade.txt", "Effect.fadeOut(320, 0xFF0000); while (true) waitFrame();");
    const std::string before = (root / "fade-0.png").string();
    const std::string during = (root / "fade-10.png").string();
    const DkitResult result = runDkit({"game", "script", (root / "fade.txt").string(), "--project", (root / "game").string(),
                                       "--api", "game", "--frames", "12", "--shot", "0:" + before, "--shot", "10:" + during});
    // Fatal, because the comparison below means something only if both shots were written.
    ASSERT_EQ(result.status, 0) << result.err;
    // Here the pictures have to differ, so the wanted status is exactly 1, the reverse of
    // comparePicture.
    EXPECT_EQ(runDkit({"picture", "compare", "--tolerance", "8", before, during}).status, 1);
}

// With the game API: the project's parties and databases, and the host's calls as events.
TEST_F(GameScriptCommand, TheGameApiFormPrintsTheHostsCalls) {
    // A project of its own, since the second half of this test replaces its Scripts/Game.txt.
    const std::filesystem::path project = root / "api";
    ASSERT_EQ(runDkit({"game", "fixtures", project.string(), "--api"}).status, 0);
    writeBytes(root / "api.txt", "trace(getFlag(\"door\")); setLocation(\"B2\"); save(); battle(5, 0); trace(\"done\");");
    const DkitResult result =
        runDkit({"game", "script", (root / "api.txt").string(), "--api", "game", "--project", project.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole output is compared, so an extra event would fail as well. The location given as
    // "B2" is reported as B2.map with further values, and the last trace shows that the script
    // carries on after the battle call.
    EXPECT_EQ(result.out, "0 trace 0\n0 host setLocation B2.map 3 4 1\n0 host save 0\n0 host battle 5 0\n0 trace done\n");
    EXPECT_EQ(runDkit({"game", "script", (root / "api.txt").string(), "--api", "maze"}).status, 2);

    // Fades and shakes end after their time, in the harness as in the game.
    writeBytes(root / "effects.txt", "shake(100); fadeOut(100); trace(\"after effects\");");
    // The trace comes after both effects, so it appears only if each call returns. Its frame is
    // left out of the comparison, which lets the same expected line serve the harness and the
    // game.
    const DkitResult effects =
        runDkit({"game", "script", (root / "effects.txt").string(), "--api", "game", "--project", project.string()});
    EXPECT_EQ(effects.status, 0) << effects.err;
    EXPECT_EQ(transcriptEvents(effects.out, {"trace"}, false), std::vector<std::string>{"trace after effects"}) << effects.out;
    // The game takes its script from this path, so the copy makes it run the very text the harness
    // ran. The overwrite option is needed because copy_file otherwise refuses a target that
    // exists.
    std::filesystem::copy_file(root / "effects.txt", project / "Scripts" / "Game.txt",
                               std::filesystem::copy_options::overwrite_existing);
    const DkitResult played = runDkit({"game", "play", "--project", project.string(), "--frames", "30"});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(transcriptEvents(played.out, {"trace"}, false), std::vector<std::string>{"trace after effects"}) << played.out;
}

// The API fixture's data script writes the same results under the script harness and in the
// game, where a load leaves no party active and a key chooses the saved one.
TEST_F(GameScriptCommand, TheDataScriptGivesTheSameResultsInTheGame) {
    const std::filesystem::path project = root / "api-data";
    ASSERT_EQ(runDkit({"game", "fixtures", project.string(), "--api"}).status, 0);
    const std::filesystem::path script = fixturePath("game/api/data.txt");
    // The lines depend on each other in order: door reads 0, is set to 5 and then reads 5. Others
    // pin limits: setAge 300 gives 255 and setAge -5 gives 0, while removing 1000000 gold is
    // refused and removing 99 succeeds.
    const std::string expected =
        "isLanguagePrimary true\ngetFlag door 0\nsetFlag door 5 0\ngetFlag door 5\ngetFlag 門 1\n"
        "MessageTable.get greet Hello there\nisLanguagePrimary false\nMessageTable.get greet やあ\n"
        "addItem Potion 1\n[pc] Bob\nhasItem Potion true\nremoveItem Potion true\nhasItem Potion false\nremoveItem Key false\n"
        "addGold 100 33\nremoveGold 1000000 false\nremoveGold 99 true\n"
        "f9 100 f10 10 f19 19 f20 100\ndoor 0 f20 20\nMessageTable.get 0 Hello there\n"
        "characters 3\ncharacter -1 0\ncharacter 5 0\nsetAge 300 255\nsetAge -5 0\ngainGold 1\n"
        "new Battler name []\nnew Enemy isEnemy true\n1:VICTORY 2:ESCAPE 0:LOSE 3:TELEPORT -1:LEAVE -1:NONE\n";
    // The speech and error lines, in order, without their frames.
    const std::vector<std::string> events = {
        "error GlobalFunctionCallException: addItem()\\r\\n0 <- You can't use id 0.",
        "error GlobalFunctionCallException: addItem()\\r\\nNothing <- This is not found in the item database.",
        "error ClassMethodCallException:\\r\\n===\\r\\nPlayer.addGold()\\r\\n===\\r\\nThe number of arguments is "
        "invalid.",
        "error PlayerCharacter.addParam is passed invalidate args",
        "speech Stop",
        "speech Speak hi",
        "speech Stop",
        "error GlobalFunctionCallException: talk()\\r\\nThe number of arguments is invalid.",
        "error GlobalFunctionCallException: talk()\\r\\nNobody <- Coundn't find this NPC.",
        "error GlobalFunctionCallException: novel()\\r\\nnope <- Coundn't find this novel id.",
        "error GlobalFunctionCallException: getFlag()\\r\\nnope <- Coundn't find this flag.",
        "error ClassMethodCallException:\\r\\n===\\r\\nMessageTable.get()\\r\\n===\\r\\nnope <- Coundn't find this id.",
        "error GlobalFunctionCallException: battle()\\r\\nxyz <- Coundn't find this enemyID.",
        "error GlobalFunctionCallException: changeScene()\\r\\nNowhere <- You can only use one of (Ending, Title, Town, "
        "GameOver)."};
    // The message boxes: the game shows them at their calls, the script harness after the run.
    const std::vector<std::string> boxes = {"box Couldn't find the NPC(アン) Message > x",
                                            "box Couldn't find the NPC > Nobody"};
    const DkitResult direct =
        runDkit({"game", "script", script.string(), "--api", "game", "--project", project.string(), "--seed", "1"});
    ASSERT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(readBytes(project / "results.txt"), expected);
    // Speech and errors are compared apart from the boxes because the boxes come at different
    // points in the two runs. Each list keeps its own order, so one set of expectations fits both.
    EXPECT_EQ(transcriptEvents(direct.out, {"speech", "error"}, false), events) << direct.out;
    EXPECT_EQ(transcriptEvents(direct.out, {"box"}, false), boxes) << direct.out;

    // Removes the harness's results; otherwise a game run that wrote nothing would still pass on
    // the old file.
    std::filesystem::remove(project / "results.txt");
    std::filesystem::copy_file(script, project / "Scripts" / "Game.txt", std::filesystem::copy_options::overwrite_existing);
    // The list of saved parties shows at frame 1, so Return at frame 2 can choose from it, and the
    // limit of 3 frames leaves time for the script to finish.
    const DkitResult played = runDkit({"game", "play", "--project", project.string(), "--frames", "3", "--key", "2:Return"});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(readBytes(project / "results.txt"), expected) << played.out;
    EXPECT_EQ(transcriptEvents(played.out, {"speech", "error"}, false), events) << played.out;
    EXPECT_EQ(transcriptEvents(played.out, {"box"}, false), boxes) << played.out;
    // The doubled backslashes stand for a backslash and a t in the output: the transcript writes a
    // tab as an escape, which keeps an event on one line.
    EXPECT_NE(played.out.find("1 list 0\\tAlice\\t(03, 04) B1"), std::string::npos) << played.out;
}

// The novel scenes of the fixture project in the real game, keys one 30-frame interval apart.
TEST_F(GameScriptCommand, NovelScenesInTheGame) {
    // One scene to play, the keys to press as FRAME:KEY, and the events wanted in order with their
    // frame numbers removed.
    struct Case {
        std::string novel;
        std::vector<std::string> keys;
        std::vector<std::string> expected;
    };
    // The last press is at frame 120, inside the 125 frames each scene is given.
    const std::vector<std::string> returns = {"30:Return", "60:Return", "90:Return", "120:Return"};
    // Shared by two cases that reach the second option differently: Down at frame 58 and Return at
    // 60, or X alone at 60. Its last entry is a log line, which is what turns on the log
    // comparison for them.
    const std::vector<std::string> choice = {"message Pick", "menu Left|Right", "message You went right",
                                             "novel end 0:0:0,1:1:1,0:0:6",
                                             "novel log Pick\\r\\n\\t-------------\\r\\n\\tWhere?\\r\\n\\t2. Right\\r\\n"
                                             "\\t-------------\\r\\nYou went right\\r\\n"};
    // A fault inside a scene is reported in a box and the game still exits with 0. After an
    // undefined tag the scene reaches its normal end; a missing label, an unknown id or an endless
    // loop gives "novel end -".
    const Case cases[] = {
        {"basic", returns, {"message Hello", "message The door is locked.", "novel end 0:0:0,0:0:1"}},
        {"choice", {"30:Return", "58:Down", "60:Return", "90:Return"}, choice},
        {"choice", {"30:Return", "60:X", "90:Return"}, choice},
        {"cond", returns, {"message B", "message C", "novel end 0:0:1,0:0:2"}},
        {"string", returns, {"message Camp", "novel end 0:0:0"}},
        {"script", returns, {"speech Speak from script", "message after", "novel end 0:0:1"}},
        {"script-record", returns, {"speech Speak from record", "message after", "novel end 0:0:1"}},
        {"undefined", returns, {"message A", "box This tag is undefined -> dance", "novel end 0:0:0"}},
        {"nolabel", returns, {"box nowhere <- Exception: No label found for the target.", "novel end -"}},
        {"nosuch", returns, {"box nosuch <- Coundn't find this novel id.", "novel end -"}},
        {"loop", returns, {"box This novel script runs without waiting (10000 steps in one frame).", "novel end -"}},
        {"scroll", returns, {"message L1\\nL2\\nL3\\nL4\\nL5\\nL6\\nL7\\nL8\\nL9\\nL10\\nL11\\nL12\\nL13\\nL14\\nL15\\nL16\\nL17\\nL18\\n"
                             "L19\\nL20", "novel end 0:0:0"}},
    };
    const std::filesystem::path shot = root / "scroll.png";
    for (const Case& c : cases) {
        std::vector<std::string> args = {"game", "play", "--project", (root / "game").string(), "--novel", c.novel,
                                         "--text-speed", "10", "--frames", "125"};
        for (const std::string& key : c.keys) args.insert(args.end(), {"--key", key});
        // Frame 45 lies between the presses at 30 and 60, so no key arrives at the moment of the
        // picture.
        if (c.novel == "scroll") args.insert(args.end(), {"--shot", "45:" + shot.string()});
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << c.novel << ": " << result.err;
        // The log is compared where the case names it.
        const bool withLog = c.expected.back().rfind("novel log ", 0) == 0;
        std::vector<std::string> events;
        for (const std::string& line : textLines(result.out)) {
            // Cuts the frame number off: "30 message Hello" becomes "message Hello". A line
            // without a space stays whole, since npos + 1 wraps to 0.
            const std::string event = line.substr(line.find(' ') + 1);
            if (!withLog && event.rfind("novel log ", 0) == 0) continue;
            // Other kinds of event are dropped. The words end in a space and none begins another,
            // so a line is added at most once.
            for (const char* word : {"message ", "menu ", "box ", "speech ", "novel "})
                if (event.rfind(word, 0) == 0) events.push_back(event);
        }
        EXPECT_EQ(events, c.expected) << c.novel << "\n" << result.out;
    }
    // Has to follow the loop, as the picture is saved during the pass for "scroll".
    comparePicture("scroll.png", shot);

    // A scene a script opens ends the same way under the script harness with the game's API.
    writeBytes(root / "novel.txt", "novel(\"basic\"); trace(\"after\");");
    // The trace has to come after "novel end", which shows that the novel call holds the script
    // until the scene is over. The messages and the end match those of the "basic" case above.
    const DkitResult scripted = runDkit({"game", "script", (root / "novel.txt").string(), "--api", "game", "--project",
                                         (root / "game").string(), "--frames", "125", "--key", "30:Return", "--key",
                                         "60:Return", "--key", "90:Return"});
    EXPECT_EQ(scripted.status, 0) << scripted.err;
    EXPECT_EQ(transcriptEvents(scripted.out, {"message", "novel", "trace"}, false),
              (std::vector<std::string>{"message Hello", "message The door is locked.", "novel end 0:0:0,0:0:1",
                                        "trace after"}))
        << scripted.out;
    // This name is refused by the command itself, with status 1 and a message on the error output,
    // unlike the faults above that show a box and exit with 0.
    const DkitResult unknown = runDkit({"game", "play", "--project", (root / "game").string(), "--novel", "nothing"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "dkit: no novel script nothing\n");
}

}  // namespace
