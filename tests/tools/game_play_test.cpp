// dkit game play: the transcript of the shell fixtures, the settings file it leaves, the
// resolution rules, the letterboxed window with a dropped picture, and second starts.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/run_game.h"
#include "run_dkit.h"

namespace {

// The lines of the words this shell defines (plus `log` when asked), in order.
std::vector<std::string> eventLines(const std::string& out, bool withLog = false) {
    std::vector<std::string> words = {"scene", "message", "menu", "list", "error", "box", "ask", "trace", "instance"};
    if (withLog) words.push_back("log");
    return transcriptEvents(out, words, true);
}

std::string shell(const std::string& name) { return fixturePath("game/shell/" + name).string(); }

using Lines = std::vector<std::string>;

}  // namespace

TEST(GamePlay, ScenesOfTheShellFixtures) {
    struct Case {
        std::vector<std::string> args;
        Lines expected;
    };
    const Case cases[] = {
        {{"--project", shell("title"), "--frames", "8", "--key", "5:Return"},
         {"1 scene Title", "1 trace title", "5 trace key", "5 scene Ending", "5 trace ending"}},
        {{"--project", shell("fallback"), "--frames", "3"},
         {"1 scene Title", "2 scene GameOver", "2 scene Town", "2 trace town"}},
        {{"--project", shell("notitle"), "--frames", "2"}, {"1 scene Title", "2 scene Town", "2 trace town"}},
        {{"--project", shell("rebuild"), "--frames", "3"},
         {"1 scene Title", "1 trace t", "2 scene Title", "2 trace t", "3 scene Title", "3 trace t"}},
        {{"--project", shell("twice"), "--frames", "3"}, {"1 scene Title", "2 scene GameOver", "2 trace over"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"game", "play"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << c.args[1] << ": " << result.err;
        EXPECT_EQ(eventLines(result.out), c.expected) << c.args[1] << "\n" << result.out;
    }
}

TEST(GamePlay, ABrokenTitleScriptReportsTheCompilerAndGoesToTheTown) {
    const DkitResult result = runDkit({"game", "play", "--project", shell("broken"), "--frames", "3"});
    EXPECT_EQ(result.status, 0) << result.err;
    const Lines lines = eventLines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(lines[0], "1 scene Title");
    EXPECT_EQ(lines[1].rfind("1 error ", 0), 0u);
    EXPECT_EQ(lines[2], "2 scene Town");
    EXPECT_EQ(lines[3], "2 box Couldn't run the Scripts/Town.txt");
}

TEST(GamePlay, UntilSceneStopsThereOrFails) {
    const DkitResult reached = runDkit({"game", "play", "--project", shell("title"), "--frames", "20", "--key",
                                        "5:Return", "--until-scene", "Ending"});
    EXPECT_EQ(reached.status, 0) << reached.err;
    EXPECT_EQ(eventLines(reached.out).back(), "5 trace ending");
    EXPECT_EQ(reached.out.find("\n6 "), std::string::npos);

    const DkitResult missed = runDkit({"game", "play", "--project", shell("title"), "--frames", "20", "--until-scene", "Ending"});
    EXPECT_EQ(missed.status, 1);
    EXPECT_EQ(eventLines(missed.out), (Lines{"1 scene Title", "1 trace title"}));
    EXPECT_EQ(missed.err, "dkit: scene Ending not reached in 20 frames\n");
}

TEST(GamePlay, UsageAndProjectErrors) {
    EXPECT_EQ(runDkit({"game", "play"}).status, 2);
    EXPECT_EQ(runDkit({"game", "play", "--project", shell("title"), "--key", "1:Nokey"}).status, 2);
    EXPECT_EQ(runDkit({"game", "play", "--project", shell("title"), "--frames", "0"}).status, 2);
    EXPECT_EQ(runDkit({"game", "play", "--project", shell("title"), "--until-scene", "Battle"}).status, 2);
    const DkitResult missing = runDkit({"game", "play", "--project", "no/such/folder"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("dkit: no/such/folder"), std::string::npos);
}

TEST(GamePlay, TheSettingsFileIsNormalisedAndCompleted) {
    const auto folder = makeScratchFolder("game-ini");
    const std::string existing = (folder / "in" / "game.ini").string();
    writeBytes(existing, "[Window]\r\nResolutionRatio=2\r\nBackgroundColor=#0000FF\r\n[Game]\r\nFPS=20\r\n"
                         "[GameSettings]\r\nResolution=800x600x2\r\n");
    const DkitResult edited =
        runDkit({"game", "play", "--project", shell("title"), "--frames", "1", "--ini", existing});
    EXPECT_EQ(edited.status, 0) << edited.err;
    const std::string text = readBytes(existing);
    auto withoutMain = [](const std::string& ini) {
        std::istringstream in(ini);
        std::string line;
        std::string out;
        while (std::getline(in, line)) {
            const bool placement = line.rfind("MainLeft=", 0) == 0 || line.rfind("MainTop=", 0) == 0 ||
                                   line.rfind("MainWidth=", 0) == 0 || line.rfind("MainHeight=", 0) == 0;
            if (!placement) out += line + "\n";
        }
        return out;
    };
    EXPECT_EQ(withoutMain(text),
              "[Window]\r\nResolutionRatio=2.0\r\nBackgroundColor=#0000ff\r\nAlwaysOnTop=0\r\nMaintainAspectRatio=1\r\n"
              "AlphaValue=230\r\nTextColor=#ffffff\r\nPartyStyle=0\r\nBattleStyle=0\r\nfullscreenResolution=0\r\n"
              "Zoomed=0\r\n[Game]\r\nFPS=30\r\nBlinkingCursorEnabled=0\r\n[GameSettings]\r\nResolution=640x480\r\n"
              "TextSpeed=5\r\n[Font]\r\nName=MS Mincho\r\n[Logger]\r\nOutputType=0\r\n[Language]\r\nindex=0\r\n");
    // The four placement keys are there too, after fullscreenResolution.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 27) << text;
    EXPECT_NE(text.find("fullscreenResolution=0\r\nMainLeft="), std::string::npos) << text;

    const std::string fresh = (folder / "new" / "game.ini").string();
    std::filesystem::create_directories(folder / "new");
    EXPECT_EQ(runDkit({"game", "play", "--project", shell("title"), "--frames", "1", "--ini", fresh}).status, 0);
    EXPECT_EQ(withoutMain(readBytes(fresh)),
              "[Window]\r\nResolutionRatio=1.6\r\nAlwaysOnTop=0\r\nMaintainAspectRatio=1\r\nAlphaValue=230\r\n"
              "BackgroundColor=#000000\r\nTextColor=#ffffff\r\nPartyStyle=0\r\nBattleStyle=0\r\nfullscreenResolution=0\r\n"
              "Zoomed=0\r\n[Font]\r\nName=MS Mincho\r\n[Game]\r\nFPS=60\r\nBlinkingCursorEnabled=0\r\n[Logger]\r\n"
              "OutputType=0\r\n[GameSettings]\r\nTextSpeed=5\r\nResolution=640x480\r\n[Language]\r\nindex=0\r\n");
    std::filesystem::remove_all(folder);
}

TEST(GamePlay, ResolutionsOfTheSettings) {
    const auto folder = makeScratchFolder("game-resolution");
    struct Case {
        const char* resolution;
        int width, height;
    };
    for (const Case c : {Case{"1280x720", 1280, 720}, Case{"320x2160", 106, 720}}) {
        const std::string ini = (folder / (std::string(c.resolution) + ".ini")).string();
        const std::string shot = (folder / (std::string(c.resolution) + ".png")).string();
        writeBytes(ini, std::string("[GameSettings]\r\nResolution=") + c.resolution + "\r\n");
        const DkitResult result =
            runDkit({"game", "play", "--project", shell("title"), "--frames", "1", "--ini", ini, "--shot", "1:" + shot});
        EXPECT_EQ(result.status, 0) << result.err;
        const DkitResult info = runDkit({"picture", "info", shot});
        EXPECT_EQ(info.out.rfind("width: " + std::to_string(c.width) + "\nheight: " + std::to_string(c.height) + "\n", 0), 0u)
            << info.out << info.err;
    }
    const std::string rejected = (folder / "rejected.ini").string();
    writeBytes(rejected, "[GameSettings]\r\nResolution=99x480\r\n");
    const DkitResult result = runDkit({"game", "play", "--project", shell("title"), "--frames", "1", "--ini", rejected});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("0 box Exception: the resolution (99x480) is not supported.\n"), std::string::npos)
        << result.out;
    EXPECT_NE(readBytes(rejected).find("Resolution=640x480\r\n"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(GamePlay, LetterboxedWindowShowsTheDroppedPictureInTheBars) {
    const auto folder = makeScratchFolder("game-letterbox");
    const std::string shot = (folder / "w.png").string();
    const DkitResult result = runDkit({"game", "play", "--project", shell("title"), "--frames", "3", "--window",
                                       "1000x600", "--drop", "2:" + fixturePath("media/golden/scene.png").string(),
                                       "--shot-window", "3:" + shot});
    ASSERT_EQ(result.status, 0) << result.err;
    const DkitResult compare = runDkit({"picture", "compare", shot,
                                        fixturePath("game/golden/letterbox-drop.png").string(), "--tolerance", "0"});
    EXPECT_EQ(compare.status, 0) << compare.out << compare.err;
    std::filesystem::remove_all(folder);
}

// Fullscreen on a display 640 pixels wide with a 320 x 240 game: the logical screen (red under
// a long fade) unscaled and centred on black, the title in the corner in dark grey.
TEST(GamePlay, FullscreenOnA640WideDisplayCentresASmallerScreen) {
    const auto folder = makeScratchFolder("game-fullscreen");
    const std::filesystem::path project = folder / "p";
    std::filesystem::copy(shell("title"), project, std::filesystem::copy_options::recursive);
    writeBytes(project / "Scripts" / "Game.txt", "Effect.fadeIn(10000, 0xFF0000);\nwhile (true) waitFrame();\n");
    writeBytes(folder / "game.ini", "[GameSettings]\r\nResolution=320x240\r\n");
    writeBytes(folder / "screen.json", "{\"screens\": [{\"name\": \"s0\", \"x\": 0, \"y\": 0, \"width\": 640, \"height\": 480, "
                                       "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string previous = platform ? platform : "";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + (folder / "screen.json").string()).c_str(), 1);
    const std::string shot = (folder / "full.png").string();
    const DkitResult result = runDkit({"game", "play", "--project", project.string(), "--ini", (folder / "game.ini").string(),
                                       "--frames", "4", "--key", "2:F5", "--shot-window", "4:" + shot});
    if (platform) setenv("QT_QPA_PLATFORM", previous.c_str(), 1);
    else unsetenv("QT_QPA_PLATFORM");
    ASSERT_EQ(result.status, 0) << result.err;
    const DkitResult compare = runDkit({"picture", "compare", shot, fixturePath("game/golden/fullscreen-centred.png").string(),
                                        "--tolerance", "8"});
    EXPECT_EQ(compare.status, 0) << compare.out << compare.err;
    std::filesystem::remove_all(folder);
}

TEST(GamePlay, SecondStartsHandTheirArgumentsOver) {
    const auto folder = makeScratchFolder("game-second");
    const std::filesystem::path project = folder / "p";
    std::filesystem::copy(shell("title"), project, std::filesystem::copy_options::recursive);
    const std::string script = (project / "Scripts" / "Game.txt").string();
    const std::string none = (project / "none.map").string();
    struct Case {
        std::string argument;
        Lines expected;
    };
    const Case cases[] = {
        // The maze takes a handed map only for a party on its way or one the free characters
        // form; a project without characters says why it stays at its title.
        {script,
         {"10 instance " + script, "10 log INFO: map path " + script, "10 log WARN: map path ignored: no party",
          "10 box テストプレイにはパーティが必要ですが、パーティを組めるキャラクターがいません。"
          "データベースの「キャラクター」ページでキャラクターを追加してください。"}},
        {"", {"10 instance"}},
    };
    for (const Case& c : cases) {
        const DkitResult result = runDkit({"game", "play", "--project", project.string(), "--frames", "12",
                                           "--second-start", "10:" + c.argument});
        EXPECT_EQ(result.status, 0) << result.err;
        Lines tail;
        for (const std::string& line : eventLines(result.out, true)) {
            if (line.rfind("10 ", 0) == 0) tail.push_back(line);
        }
        EXPECT_EQ(tail, c.expected) << result.out;
    }
    // A map that is not there is refused by the second start itself, which says so; the running
    // game hears nothing.
    const DkitResult refused =
        runDkit({"game", "play", "--project", project.string(), "--frames", "12", "--second-start", "10:" + none});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find("No map " + none), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("10 instance"), std::string::npos) << refused.out;
    std::filesystem::remove_all(folder);
}

namespace {

// A play of the project with a second start of the game program at frame 10, both with the
// environment changed so (an empty value removes the name).
DkitResult secondStartWith(const std::filesystem::path& project,
                           const std::vector<std::pair<const char*, std::string>>& environment) {
    std::vector<std::pair<std::string, const char*>> saved;
    for (const auto& [name, value] : environment) {
        const char* old = std::getenv(name);
        saved.emplace_back(old ? old : "", old);
        if (value.empty()) ::unsetenv(name);
        else ::setenv(name, value.c_str(), 1);
    }
    const DkitResult result =
        runDkit({"game", "play", "--project", project.string(), "--frames", "12", "--second-start", "10:"});
    for (size_t i = 0; i < environment.size(); ++i) {
        if (saved[i].second) ::setenv(environment[i].first, saved[i].first.c_str(), 1);
        else ::unsetenv(environment[i].first);
    }
    return result;
}

}  // namespace

// A runtime folder whose socket path passes what a local socket's address holds (a long home
// folder's cache, say) still lets a second start reach the running game: the listen failed
// without a word and the second start said "does not answer".
TEST(GamePlay, ASecondStartReachesTheGameThroughALongRuntimeFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = makeScratchFolder("game-long-runtime");
    const fs::path project = folder / "p";
    fs::copy(shell("title"), project, fs::copy_options::recursive);
    const fs::path runtime = folder / std::string(120, 'r');
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const DkitResult result = secondStartWith(project, {{"XDG_RUNTIME_DIR", runtime.string()}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\n10 instance\n"), std::string::npos) << result.out << result.err;
    EXPECT_EQ(result.err.find("does not answer"), std::string::npos) << result.err;
    // The running game removed its socket when it ended.
    for (const fs::directory_entry& entry : fs::directory_iterator(runtime))
        EXPECT_NE(entry.path().extension(), ".sock") << entry.path();
    fs::remove_all(folder);
}

// Without a runtime folder, "kit-<uid>" in the temporary folder holds the instance lock; another
// user may make that name first (or a link there). The game then keeps its lock in the user's
// cache folder, where a second start finds it, instead of refusing to start. As root the test
// gives the folder to another user; otherwise a link stands for it (refused the same way).
TEST(GamePlay, AnotherUsersInstanceFolderDoesNotKeepTheGameFromStarting) {
    namespace fs = std::filesystem;
    const fs::path folder = makeScratchFolder("game-foreign-runtime");
    const fs::path project = folder / "p";
    fs::copy(shell("title"), project, fs::copy_options::recursive);
    const fs::path shared = folder / "tmp" / ("kit-" + std::to_string(::getuid()));
    fs::create_directories(folder / "tmp");
    if (::geteuid() == 0) {
        fs::create_directories(shared);
        ASSERT_EQ(::chown(shared.c_str(), 4242, 4242), 0);
    } else {
        fs::create_directories(folder / "elsewhere");
        fs::create_directory_symlink(folder / "elsewhere", shared);
    }
    const DkitResult result = secondStartWith(
        project, {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", (folder / "tmp").string()}, {"XDG_CACHE_HOME", (folder / "cache").string()}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\n10 instance\n"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(shared.string() + ": not a folder of this user; the instance lock is kept in " +
                              (folder / "cache" / "kit-runtime").string()),
              std::string::npos)
        << result.err;
    EXPECT_EQ(fs::status(folder / "cache" / "kit-runtime").permissions(), fs::perms::owner_all);
    fs::remove_all(folder);
}

// The Reset shortcut (Ctrl+R unless the settings file says otherwise) loads the saved game at
// the start of the frame; a Reset key left empty in the file takes the shortcut away.
TEST(GamePlay, TheResetShortcutLoadsTheSavedGame) {
    const auto folder = makeScratchFolder("game-shortcut");
    const std::string cleared = (folder / "cleared.ini").string();
    writeBytes(cleared, "[Shortcuts]\r\nReset=\r\n");
    const std::string moved = (folder / "moved.ini").string();
    writeBytes(moved, "[Shortcuts]\r\nReset=Shift+F2\r\n");
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--key", "3:Ctrl+R"}, true},
        {{"--key", "3:Ctrl+R", "--ini", cleared}, false},
        {{"--key", "3:Ctrl+R", "--ini", moved}, false},
        {{"--key", "3:Shift+F2", "--ini", moved}, true},
        // The pop-up menu's Load throws the play away too, and asks the same.
        {{"--command", "3:101"}, true},
    };
    for (const auto& [extra, loads] : cases) {
        std::vector<std::string> args = {"game", "play", "--project", shell("title"), "--frames", "4"};
        args.insert(args.end(), extra.begin(), extra.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("\n3 load 0") != std::string::npos, loads) << extra.back() << "\n" << result.out;
        // Each asks before it throws the play away (the harness answers the default, yes);
        // the project plays in its first language, Japanese, with the shipped string table.
        EXPECT_EQ(result.out.find("\n3 ask 最後のセーブをロードしますか? それからの冒険は失われます。\n3 load 0") !=
                      std::string::npos,
                  loads)
            << result.out;
    }
    // The pop-up menu's Save says that it saved (in a copy: the save goes into the project), in a
    // box titled with the game's name, as the Reset question is.
    const auto copy = folder / "saving";
    std::filesystem::copy(shell("title"), copy, std::filesystem::copy_options::recursive);
    const DkitResult saved = runDkit({"game", "play", "--project", copy.string(), "--frames", "5", "--titles",
                                      "--command", "3:100", "--key", "4:Ctrl+R"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("\n3 save 0\n3 title Shell Test\n3 box セーブしました。\n"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("\n4 title Shell Test\n4 ask "), std::string::npos) << saved.out;
    std::filesystem::remove_all(folder);
}

TEST(GameProgram, UsageAndMissingProject) {
    const auto folder = makeScratchFolder("game-program");
    const std::string game = std::string(std::getenv("KIT_BIN_DIR") ? std::getenv("KIT_BIN_DIR") : "build/bin") + "/game";
    const std::string err = (folder / "err").string();
    const int missing = std::system(("KIT_HEADLESS=1 " + game + " --project " + (folder / "nothing").string() + " 2>" + err).c_str());
    EXPECT_EQ(WEXITSTATUS(missing), 1);
    EXPECT_NE(readBytes(err).find("No project: "), std::string::npos) << readBytes(err);
    const int bogus = std::system((game + " --bogus 2>" + err).c_str());
    EXPECT_EQ(WEXITSTATUS(bogus), 2);
    const int noSave = std::system((game + " --save 2>" + err).c_str());
    EXPECT_EQ(WEXITSTATUS(noSave), 2);
    EXPECT_NE(readBytes(err).find("--save needs a file"), std::string::npos) << readBytes(err);
    // Asked for, the usage is the answer: on stdout, nothing on stderr, exit 0.
    const std::string out = (folder / "out").string();
    for (const char* help : {"--help", "-h"}) {
        const int asked = std::system((game + " " + help + " >" + out + " 2>" + err).c_str());
        EXPECT_EQ(WEXITSTATUS(asked), 0) << help;
        EXPECT_EQ(readBytes(out).rfind("usage: game ", 0), 0u) << help << ": " << readBytes(out);
        // It says what MAP is and which project plays when none is named.
        for (const char* told : {"\n  MAP ", "starter project", "\n  --save FILE "}) EXPECT_NE(readBytes(out).find(told), std::string::npos) << told;
        EXPECT_EQ(readBytes(err), "") << help;
    }
    std::filesystem::remove_all(folder);
}

namespace {

// The built game program in a program folder of its own, bin/ (a hard link, or a copy across
// file systems), as an exported game ships it, and a copy of the title shell to play, project/, in
// a scratch folder.
struct OwnFolderGame {
    std::filesystem::path folder;
    std::filesystem::path bin;
    std::filesystem::path project;
};

OwnFolderGame ownFolderGame(const std::string& name) {
    namespace fs = std::filesystem;
    OwnFolderGame made{makeScratchFolder(name), {}, {}};
    made.bin = made.folder / "bin";
    made.project = made.folder / "project";
    const fs::path built = fs::path(std::getenv("KIT_BIN_DIR") ? std::getenv("KIT_BIN_DIR") : "build/bin") / "game";
    fs::create_directories(made.bin);
    std::error_code linkError;
    fs::create_hard_link(built, made.bin / "game", linkError);
    if (linkError) fs::copy_file(built, made.bin / "game");
    fs::copy(shell("title"), made.project, fs::copy_options::recursive);
    return made;
}

// Starts the program of `bin` on `project` (stderr into `errors`), sends `signal` once it runs its
// session (holds the instance lock) and expects it to end with exit 0.
void playUntilSignal(const std::filesystem::path& bin, const std::filesystem::path& project, int signal,
                     const std::filesystem::path& errors) {
    namespace fs = std::filesystem;
    std::string error;
    const std::string lock = game::app::gameInstancePrefix(project, error) + ".lock";
    ASSERT_TRUE(error.empty()) << error;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string program = (bin / "game").string();
        const std::string projectArgument = project.string();
        if (!std::freopen(errors.c_str(), "w", stderr)) _exit(126);
        execl(program.c_str(), program.c_str(), "--project", projectArgument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The instance lock is taken once the program runs its session.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool ended = false;
    while (!fs::exists(lock) && std::chrono::steady_clock::now() < deadline && !ended) {
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(ended) << "the game ended before the signal\n" << readBytes(errors);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(child, signal);
    const auto quitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < quitDeadline) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the game went on after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(errors);
}

}  // namespace

// The program as shipped, in a program folder of its own (a hard link of the built program with
// the kit's Game.ini beside it): it reads and writes that Game.ini, and SIGTERM or SIGINT ends
// it as closing its window does: exit 0, the settings written, no save made.
TEST(GameProgram, QuitSignalsCloseTheGameWithItsSettingsFile) {
    namespace fs = std::filesystem;
    const auto [folder, bin, project] = ownFolderGame("game-signals");

    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A window width the program would not choose itself, and a key it does not know.
        writeBytes(bin / "Game.ini", "[Window]\r\nMainWidth=700\r\n[Kept]\r\nKey=1\r\n");
        ASSERT_NO_FATAL_FAILURE(playUntilSignal(bin, project, signal, folder / "errors"));
        const std::string settings = readBytes(bin / "Game.ini");
        EXPECT_NE(settings.find("Key=1"), std::string::npos) << settings;
        EXPECT_NE(settings.find("MainWidth=700"), std::string::npos) << settings;
        // The window placement is written only when the game closes.
        EXPECT_NE(settings.find("Zoomed=0"), std::string::npos) << settings;
        EXPECT_FALSE(fs::exists(bin / "game.ini"));
        EXPECT_FALSE(fs::exists(project / "Data" / "Save.xml"));
    }
    fs::remove_all(folder);
}

// A game folder someone else made (a game downloaded whole) whose Game.ini is a symbolic link
// out of it, to a file of the player's or to nothing: the game neither reads nor writes through
// it (its save went over the player's file), says so, and keeps its settings in a file of its
// own in the folder. A link that stays inside the folder is the author's and is followed.
TEST(GameProgram, ASettingsFileLinkedOutOfTheGameFolderIsNeitherReadNorWritten) {
    namespace fs = std::filesystem;
    const auto [folder, bin, project] = ownFolderGame("game-settings-link");
    const std::string own = "[Window]\r\nMainWidth=700\r\n; the player's own file\r\n";
    const struct {
        const char* name;
        fs::path target;  // where the link leads
        bool made;        // whether that file is there
        bool followed;
    } cases[] = {
        {"out", folder / "own.ini", true, false},
        {"nowhere", folder / "missing.ini", false, false},
        {"inside", bin / "settings" / "Game.ini", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(bin / "Game.ini");
        fs::create_directories(bin / "settings");
        if (c.made) writeBytes(c.target, own);
        fs::create_symlink(c.target, bin / "Game.ini");
        ASSERT_NO_FATAL_FAILURE(playUntilSignal(bin, project, SIGTERM, folder / "errors"));
        const std::string errors = readBytes(folder / "errors");
        const std::string said = (bin / "Game.ini").string() + " is a symbolic link that leads outside the game folder";
        EXPECT_EQ(errors.find(said) != std::string::npos, !c.followed) << errors;
        EXPECT_EQ(fs::is_symlink(bin / "Game.ini"), c.followed);
        const std::string settings = readBytes(bin / "Game.ini");
        EXPECT_NE(settings.find("Zoomed=0"), std::string::npos) << settings;
        // Read through the link only where it is followed.
        EXPECT_EQ(settings.find("MainWidth=700") != std::string::npos, c.followed) << settings;
        // What the link led to outside is as it was.
        if (!c.followed) EXPECT_EQ(fs::exists(c.target) ? readBytes(c.target) : "<none>", c.made ? own : "<none>");
    }
    fs::remove_all(folder);
}
