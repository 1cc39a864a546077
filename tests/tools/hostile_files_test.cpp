// Hand-made files against the programs as shipped, on copies of the starter: lists the editor
// cannot read (links out of the data folder, folders, links to nowhere, bytes not of their
// encoding) are never written over and are reported; a project that does not load (a broken
// list, a damaged archive, a data folder linked out of it) is not played; scripts that never
// wait are ended and scripts that sleep give control back; extreme numbers in settings files
// are taken in range; `dkit project check` names what leaves the project; a movie cut off ends by
// itself.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "headless_game.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

class HostileFiles : public starter_support::StarterCopyTest {
protected:
    void SetUp() override {
        StarterCopyTest::SetUp();
        outside = folder / "outside";
        fs::create_directories(outside);
    }

    fs::path data(const std::string& name) const { return project / "Data" / name; }

    // Replaces Data/NAME with a link to a copy of it at `target` (absolute or relative).
    void linkListTo(const std::string& name, const fs::path& target, const fs::path& linkText) {
        fs::create_directories(target.parent_path());
        fs::rename(data(name), target);
        fs::create_symlink(linkText, data(name));
    }

    fs::path outside;
};

// What a list file was before the editor ran, to compare with after: the link's text or the
// file's bytes.
struct Snapshot {
    bool link = false;
    std::string text;
};

Snapshot snapshot(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) return {true, fs::read_symlink(path, ec).string()};
    if (fs::is_directory(path, ec)) return {false, "<folder>"};
    return {false, readBytes(path)};
}

}  // namespace

// Each list the editor edits, made unreadable in one of the ways a project can hold: its dialog
// says the file was not read, OK writes nothing (not the link, not what it leads to), and
// `dkit project check` names the file.
TEST_F(HostileFiles, ListsThatCannotBeReadAreNeverWrittenOver) {
    struct Case {
        const char* name;
        const char* dialog;
        const char* file;
        std::function<void()> spoil;
        fs::path guarded;  // a file outside the data folder that must keep its bytes
    };
    const std::string cp932Npcs = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<NPCs>\r\n<NPC id=\"0\" name=\"\x83\x4E\x83\x8D\"/>\r\n</NPCs>\r\n";
    const Case cases[] = {
        {"a link out of the project", "npcs", "NPCs.xml",
         [&] { linkListTo("NPCs.xml", outside / "NPCs.xml", outside / "NPCs.xml"); }, outside / "NPCs.xml"},
        {"a link to a shared folder of the project", "flags", "FlagList.xml",
         [&] { linkListTo("FlagList.xml", project / "Shared" / "FlagList.xml", "../Shared/FlagList.xml"); },
         project / "Shared" / "FlagList.xml"},
        {"a link that leads nowhere", "message-table", "MessageTable.xml",
         [&] {
             fs::remove(data("MessageTable.xml"));
             fs::create_symlink("Gone.xml", data("MessageTable.xml"));
         },
         {}},
        {"a folder in place of the file", "markers", "Markers.xml",
         [&] {
             fs::remove(data("Markers.xml"));
             fs::create_directory(data("Markers.xml"));
         },
         {}},
        {"CP932 bytes declaring UTF-8", "npcs", "NPCs.xml", [&] { writeBytes(data("NPCs.xml"), cp932Npcs); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(project);
        project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "P");
        c.spoil();
        const Snapshot before = snapshot(data(c.file));
        const std::string guardedBefore = c.guarded.empty() ? "" : readBytes(c.guarded);

        const DkitResult result = runDkit({"editor", "dialog", "--project", project.string(), "--settings",
                                           (folder / "editor.ini").string(), c.dialog, "ok"});
        const std::string said = result.out + result.err;
        EXPECT_NE(said.find(c.file), std::string::npos) << said;
        EXPECT_TRUE(said.find("not read") != std::string::npos || said.find("could not be read") != std::string::npos) << said;
        const Snapshot after = snapshot(data(c.file));
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.text, before.text);
        if (!c.guarded.empty()) {
            EXPECT_EQ(readBytes(c.guarded), guardedBefore);
        }

        const DkitResult check = runDkit({"project", "check", "--project", project.string()});
        EXPECT_NE(check.out.find("Data/" + std::string(c.file)), std::string::npos) << check.out;
    }
}

// A project whose data does not load is not played: the game shows why and ends, and writes
// neither the save nor anything else of the project; `dkit game play` and the program alike.
TEST_F(HostileFiles, AProjectThatCannotLoadIsNotPlayed) {
    writeBytes(data("Items.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Items><Item id=\"0\"</Items>\r\n");
    const auto listing = [&] {
        std::string text;
        for (const auto& [name, path] : starter_support::filesBelow(project)) text += name + " " + readBytes(path).substr(0, 64) + "\n";
        return text;
    };
    const std::string before = listing();

    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "3", "--command", "2:100"});
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find("Items.xml"), std::string::npos) << play.err;
    EXPECT_EQ(play.out.find(" scene "), std::string::npos) << play.out;
    EXPECT_EQ(play.out.find(" save "), std::string::npos) << play.out;
    EXPECT_FALSE(fs::exists(data("Save.xml")));

    const std::string errors = (folder / "game.err").string();
    const pid_t child = startHeadlessGame(project, folder);
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readBytes(errors).find("Items.xml"), std::string::npos) << readBytes(errors);
    EXPECT_EQ(listing(), before);
}

// A damaged archive counts as a list that could not be read: the game says so and does not
// start, and the save (with its party, shop stock and map history) keeps its bytes.
TEST_F(HostileFiles, ADamagedArchiveIsNotPlayedAndTheSaveIsKept) {
    writeBytes(data("Save.xml"), readBytes(fixturePath("game/town/Data/Save.xml")));
    writeBytes(data("GameData.gamedata"), "GRES");  // an archive cut after its signature
    const std::string save = readBytes(data("Save.xml"));

    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "3", "--command", "2:100"});
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find("GameData.gamedata"), std::string::npos) << play.err;
    EXPECT_EQ(play.out.find(" save "), std::string::npos) << play.out;
    EXPECT_EQ(readBytes(data("Save.xml")), save);
    EXPECT_FALSE(fs::exists(data("Save.xml.bak")));
}

// A data folder that is a link out of the project is judged against the project folder the
// user opened: the game does not start on it and writes no save there, and the editor's dialog
// neither reads nor writes its lists.
TEST_F(HostileFiles, ADataFolderLinkedOutOfTheProjectIsNeitherReadNorWritten) {
    fs::rename(project / "Data", outside / "d");
    fs::create_directory_symlink(outside / "d", project / "Data");
    const auto listing = [&] {
        std::string text;
        for (const auto& [name, path] : starter_support::filesBelow(outside / "d")) text += name + " " + readBytes(path) + "\n";
        return text;
    };
    const std::string before = listing();

    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "3", "--command", "2:100"});
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find((project / "Data").string()), std::string::npos) << play.err;
    EXPECT_NE(play.out.find("box The data folder " + (project / "Data").string() + " is a link that leads outside the project folder"),
              std::string::npos)
        << play.out;
    EXPECT_TRUE(transcriptEvents(play.out, {"save"}, false).empty()) << play.out;

    const DkitResult dialog = runDkit({"editor", "dialog", "--project", project.string(), "--settings",
                                       (folder / "editor.ini").string(), "npcs", "ok"});
    const std::string said = dialog.out + dialog.err;
    EXPECT_NE(said.find("NPCs.xml"), std::string::npos) << said;
    EXPECT_NE(said.find("not read"), std::string::npos) << said;
    EXPECT_EQ(listing(), before);
}

// The debug window's reload reads the save as the load does: a save linked out of the project,
// or a file that holds no save, is not read again (the reload parsed whatever the name led to),
// and the log says why.
TEST_F(HostileFiles, TheDebugReloadReadsTheSaveOnlyAsTheLoadDoes) {
    const std::string save = readBytes(fixturePath("game/town/Data/Save.xml"));
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"link out",
         [&] {
             writeBytes(outside / "Save.xml", save);
             fs::create_symlink(outside / "Save.xml", data("Save.xml"));
         },
         "it is a link that leads outside the project folder"},
        {"no save",
         [&] { writeBytes(data("Save.xml"), "<?xml version=\"1.0\"?>\r\n<Settings><Volume/></Settings>\r\n"); },
         "it holds no save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(data("Save.xml"));
        c.make();
        const DkitResult play =
            runDkit({"game", "play", "--project", project.string(), "--frames", "4", "--command", "3:102"});
        EXPECT_EQ(play.status, 0) << play.err;
        EXPECT_NE(play.out.find(" log WARN: The save Data/Save.xml is not read again: " + std::string(c.reason)),
                  std::string::npos)
            << play.out;
    }
    EXPECT_EQ(readBytes(outside / "Save.xml"), save);
}

// Scripts that compute without waiting are ended with the run-time error box after the budget
// of the settings file (here 300 ms), and the game goes on: the title falls back to the town
// as for a script that does not compile; so does a title script ended by a stack overflow.
TEST_F(HostileFiles, ScriptsThatNeverWaitAreEndedAndTheGameGoesOn) {
    const fs::path ini = folder / "game.ini";
    writeBytes(ini, "[Game]\r\nScriptWaitlessLimit=300\r\n[Window]\r\nMainLeft=-2147483648\r\nMainTop=2147483647\r\n"
                    "MainWidth=2147483647\r\nMainHeight=-2147483648\r\nAlphaValue=-2147483648\r\n");
    const struct {
        const char* name;
        const char* script;
        const char* box;
    } cases[] = {
        {"a loop without waitFrame", "var n = 0;\nwhile (true) { n = n + 1; }\n", "without waiting for a frame"},
        {"a recursion without end", "function f(n) { return f(n + 1) + 1; }\nf(0);\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(project / "Scripts" / "Game.txt", c.script);
        const DkitResult result =
            runDkit({"game", "play", "--project", project.string(), "--ini", ini.string(), "--frames", "4"});
        EXPECT_EQ(result.status, 0) << result.err;
        // The run-time error box of a running script is an `error` line of the transcript.
        const std::vector<std::string> lines = transcriptEvents(result.out, {"scene", "error"}, false);
        EXPECT_TRUE(inOrder(lines, {"scene Title", std::string("~error .*") + c.box + ".*", "scene Town"})) << result.out;
    }
}

// A script that sleeps holds the game only within the waitless budget: a longer sleep gives
// control back and the frames go on (the trace comes frames later, not in the first frame), and
// SIGTERM ends the program while a script sleeps in a loop.
TEST_F(HostileFiles, SleepingScriptsGiveControlBack) {
    const fs::path ini = folder / "game.ini";
    writeBytes(ini, "[Game]\r\nScriptWaitlessLimit=300\r\n");
    writeBytes(project / "Scripts" / "Game.txt", "System.sleep(400);\ntrace(\"woke\");\n");
    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--ini", ini.string(), "--frames", "40"});
    EXPECT_EQ(play.status, 0) << play.err;
    const std::vector<std::string> traces = transcriptEvents(play.out, {"trace"}, true);
    ASSERT_EQ(traces.size(), 1u) << play.out;
    EXPECT_EQ(traces[0].substr(traces[0].find(' ')), " trace woke");
    EXPECT_GT(std::atoi(traces[0].c_str()), 5) << play.out;

    writeBytes(project / "Scripts" / "Game.txt", "File.writeText(\"Reached.txt\", \"x\", \"UTF-8\");\nwhile (true) System.sleep(100);\n");
    const char* bin = std::getenv("KIT_BIN_DIR");
    const std::string program = std::string(bin ? bin : "build/bin") + "/game";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen((folder / "game.err").c_str(), "w", stderr);
        ::setenv("KIT_HEADLESS", "1", 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::execl(program.c_str(), program.c_str(), "--project", project.c_str(), "--settings", ini.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls with a generous cap, so that a program that ignores the signal fails the test
    // instead of holding it.
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 6000; ++i) {
            if (done()) return true;
            ::usleep(10000);
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return fs::exists(project / "Reached.txt"); }));
    ::kill(child, SIGTERM);
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readBytes(folder / "game.err");
}

// A script's absolute map path outside the project reads nothing: the floor is not opened.
TEST_F(HostileFiles, AScriptedMapOutsideTheProjectIsNotRead) {
    fs::copy_file(project / "Project" / "B1.map", outside / "Evil.map");
    const std::string evil = (outside / "Evil.map").string();
    writeBytes(project / "Scripts" / "Game.txt", "setLocation(\"" + evil + "\", 1, 1, 1);\n");
    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "3"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.out.find("message Couldn't open " + evil), std::string::npos) << play.out;
}

// A log beside the settings that is a link (a game folder someone else made, its Game.log
// leading to a file of the player's) is not written through: the game says so and plays, and
// the file the link leads to keeps its bytes.
TEST_F(HostileFiles, TheLogIsNotWrittenThroughALink) {
    const fs::path settings = folder / "game";
    fs::create_directories(settings);
    writeBytes(settings / "Game.ini", "[Logger]\r\nOutputType=1\r\n");
    writeBytes(outside / "own.txt", "the player's own file");
    fs::create_symlink(outside / "own.txt", settings / "Game.log");
    const DkitResult play =
        runDkit({"game", "play", "--project", project.string(), "--ini", (settings / "Game.ini").string(), "--frames", "3"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.err.find((settings / "Game.log").string() + ": cannot open the log file: it is a symbolic link"),
              std::string::npos)
        << play.err;
    EXPECT_EQ(readBytes(outside / "own.txt"), "the player's own file");
}

// Names of pictures and sounds that leave the project (absolute, "..", backslashes going up)
// are reported as outside the project, not as missing.
TEST_F(HostileFiles, ProjectCheckNamesPathsOutsideTheProject) {
    const fs::path town = project / "Scripts" / "Town.txt";
    writeBytes(town, readBytes(town) + "\nshowPicture(\"/etc/hostname\");\nplaySound(\"..\\\\..\\\\x.wav\");\n"
                                       "showPicture(\"Graphics/none.png\");\n");
    const DkitResult check = runDkit({"project", "check", "--project", project.string()});
    EXPECT_NE(check.out.find("outside the project: picture /etc/hostname"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("outside the project: sound ..\\..\\x.wav"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("missing: picture Graphics/none.png"), std::string::npos) << check.out;
}

// The editor's settings with the extreme numbers a hand can write: it starts and keeps every
// number in its range when it writes the file back.
TEST_F(HostileFiles, EditorSettingsWithExtremeNumbersAreTakenInRange) {
    const fs::path settings = folder / "editor.ini";
    writeBytes(settings, "[View]\r\nTileScaleCount=-2147483648\r\n[Window]\r\nMainLeft=-2147483648\r\nMainTop=2147483647\r\n"
                         "MainWidth=2147483647\r\nMainHeight=-2147483648\r\n[Editor]\r\nSelectedLayer=-2147483648\r\n"
                         "[PhotoTo3DMap]\r\nTileSize=2147483647\r\n");
    const DkitResult run = runDkit({"editor", "run", "--project", project.string(), "--settings", settings.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string written = readBytes(settings);
    const size_t at = written.find("TileScaleCount=");
    ASSERT_NE(at, std::string::npos) << written;
    const int steps = std::atoi(written.c_str() + at + 15);
    EXPECT_GE(steps, -64) << written;
    EXPECT_LE(steps, 64) << written;
}

// A novel whose text breaks off inside an attribute shows the parse report, as any other
// broken novel does, instead of ending without a word: an attribute left open early runs into
// the next tag's text; one left open in the last tag runs to the novel's end.
TEST_F(HostileFiles, ANovelBrokenInsideAnAttributeShowsTheParseReport) {
    const fs::path pristine = folder / "NovelScripts.xml";
    fs::copy_file(data("NovelScripts.xml"), pristine);
    const struct {
        const char* from;
        const char* to;
        const char* report;  // a pattern
    } cases[] = {
        {"<playbgm src=\"title\"/>", "<playbgm src=\"title/>", "\\[ is an invalid character"},
        {"<label id=\"end\"/>]]>", "<label id=\"end/>]]>", "The text ends inside a tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        fs::copy_file(pristine, data("NovelScripts.xml"), fs::copy_options::overwrite_existing);
        starter_support::replaceFirst(data("NovelScripts.xml"), c.from, c.to);
        const DkitResult result = runDkit({"game", "play", "--project", project.string(), "--novel", "0", "--frames", "3"});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = transcriptEvents(result.out, {"box"}, false);
        EXPECT_TRUE(inOrder(lines, {std::string("~box Exception at .*Please fix here.*") + c.report + ".*"})) << result.out;
    }
}

// A movie file cut off after a third of its length (sound and pictures) ends by itself after its
// last decodable picture: the script that plays it goes on, under `dkit game play` as in the game.
TEST_F(HostileFiles, ACutOffMovieEndsByItself) {
    const fs::path clip = folder / "whole.mkv";
    ASSERT_EQ(runDkit({"video", "make-clip", clip.string(), "--size", "64x48", "--fps", "30", "--frames", "30"}).status, 0);
    const std::string bytes = readBytes(clip);
    fs::create_directories(project / "Movie");
    writeBytes(project / "Movie" / "cut.mkv", bytes.substr(0, bytes.size() / 3));
    writeBytes(project / "Scripts" / "Game.txt",
               "trace(\"before\");\ntrace(playVideo(\"Movie/cut.mkv\"));\ntrace(\"after\");\n");
    const DkitResult play = runDkit({"game", "play", "--project", project.string(), "--frames", "1500"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(inOrder(transcriptEvents(play.out, {"trace"}, false), {"trace before", "trace true", "trace after"}))
        << play.out;
    // It ends on the game's clock after its third of a second (about 21 frames and the frame or
    // two it takes to start), however long the machine took to decode it.
    int endFrame = -1;
    for (const std::string& line : transcriptEvents(play.out, {"trace"}, true)) {
        if (line.size() > 11 && line.compare(line.size() - 11, 11, " trace true") == 0) endFrame = std::stoi(line);
    }
    EXPECT_GT(endFrame, 15) << play.out;
    EXPECT_LE(endFrame, 30) << play.out;
}
