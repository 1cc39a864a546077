// dkit editor shortcut|menu|run|strings|about from outside, on the fixture project that
// `dkit editor fixtures` writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable (which the dkit runs inherit) until the end of the scope.
class ScopedEnvironment {
public:
    // Keeps the pointer itself, not a copy of the text, so the name has to outlive the object; the
    // callers here pass string literals.
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        // The old value is copied before setenv, because the pointer getenv returns may no longer
        // hold after the environment changes. A variable that was not set leaves `saved` without a
        // value, which differs from one set to an empty text.
        if (const char* old = std::getenv(name)) saved = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (saved) ::setenv(name, saved->c_str(), 1);
        else ::unsetenv(name);
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

// The newline ties the text to the end of a printed line, but nothing ties it to the start:
// "POPUP\tTools" is also found behind an indent.
bool frameHas(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class DkitEditorFrame : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a half-written
    // project; TearDown still removes the folder.
    void SetUp() override {
        folder = makeScratchFolder("editor_frame");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The fixed options go in front of the test's own. The settings path is the same for each
    // call, so what one run saves in editor.ini is what the next run in the same test starts from.
    DkitResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"editor", "run", "--project", project.string(), "--settings",
                                   (folder / "editor.ini").string()});
        return runDkit(args);
    }
    fs::path folder, project;
};

TEST_F(DkitEditorFrame, ShortcutsAndTheMenu) {
    // Letter case and the separator (plus or space) make no difference. Adding shift turns 0x0253
    // into 0x0353, a single bit more, with 0x53 being the ASCII code of S. A name that is not a
    // key prints 0x0000 instead of failing the command.
    const DkitResult shortcuts = runDkit({"editor", "shortcut", "Ctrl+s", "ctrl shift S", "Page Up", "Foo"});
    EXPECT_EQ(shortcuts.out, "Ctrl+s\t0x0253\nctrl shift S\t0x0353\nPage Up\t0x0821\nFoo\t0x0000\n");
    const DkitResult menu = runDkit({"editor", "menu", "--project", project.string(), "--opened"});
    ASSERT_EQ(menu.status, 0) << menu.err;
    for (const char* line : {"  ITEM\t&Replace...\t\t210\t2\tgreyed", "ACCEL\t0x0128\t250\t1", "POPUP\tTools"}) {
        EXPECT_TRUE(frameHas(menu.out, line)) << line;
    }
    // The tabs on both sides match a whole column, so a longer number that contains 201 would not
    // count.
    EXPECT_EQ(menu.out.find("\t201\t"), std::string::npos);
    // The exit status tells the failures apart: 1 for a project that is not there, 2 for an option
    // the command does not know.
    EXPECT_EQ(runDkit({"editor", "menu", "--project", (folder / "none").string()}).status, 1);
    EXPECT_EQ(runDkit({"editor", "menu", "--bogus"}).status, 2);
}

TEST_F(DkitEditorFrame, SettingsRoundTrip) {
    const DkitResult first = run({"--select", "B1", "--command", "areaLayer", "--command", "6", "--command", "6"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(frameHas(first.out, "title B1 - editor"));
    EXPECT_TRUE(frameHas(first.out, "closed"));
    const std::string ini = readBytes(folder / "editor.ini");
    for (const char* line : {"SelectedLayer=4", "TileScaleCount=2", "Project=Project\\", "Language=Languages/English.xml",
                             "MainWidth=640", "Zoomed=0"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    }
    // Values the editor does not take over: the run that ends normally below writes 6 in place of
    // 99, 3 in place of 7, and the usual project path in place of the scratch folder, which is
    // only the parent of a project.
    writeBytes(folder / "editor.ini", "[View]\r\nTileScaleCount=99\r\n[Editor]\r\nSelectedLayer=7\r\n[Path]\r\nProject=" +
                                          folder.string() + "\r\n");
    // Answering cancel keeps the window open and the settings unwritten, so 99 is still in the
    // file for the next run to read and correct.
    const DkitResult second = run({"--answer", "cancel"});
    EXPECT_TRUE(frameHas(second.out, "still open"));
    EXPECT_NE(readBytes(folder / "editor.ini").find("TileScaleCount=99"), std::string::npos);  // nothing written
    run({});
    const std::string saved = readBytes(folder / "editor.ini");
    EXPECT_NE(saved.find("TileScaleCount=6"), std::string::npos);
    EXPECT_NE(saved.find("SelectedLayer=3"), std::string::npos);
    EXPECT_NE(saved.find("Project=Project\\"), std::string::npos);

    // A window closed maximized comes back maximized (and is written so again).
    writeBytes(folder / "editor.ini", "[Window]\r\nZoomed=1\r\n");
    run({});
    EXPECT_NE(readBytes(folder / "editor.ini").find("Zoomed=1"), std::string::npos);
}

// The game's save goes to the editor's temporary folder, and each test play starts without the
// one an earlier test play wrote (it would stand in for the author's edits).
TEST_F(DkitEditorFrame, TestPlayStartsTheGameOnTheTemporaryCopy) {
    const fs::path fake = folder / "fake-game";
    const std::string record = (folder / "started.txt").string();
    // The script writes down its argument count, the map path and its working folder, adds "same"
    // if the map equals the project's B1, then adds the other two arguments. It looks for the save
    // before it creates one, so "stale" can only come from an earlier start. The first `>` empties
    // the record, which leaves the last start's lines alone to be read after the two 17 commands.
    writeBytes(fake, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$(pwd)\" > \"" + record + "\"\ncmp \"$1\" \"" +
                         (project / "Project/B1.map").string() + "\" && echo same >> \"" + record +
                         "\"\nprintf '%s\\n' \"$2\" \"$3\" >> \"" + record + "\"\n[ -e \"$3\" ] && echo stale >> \"" +
                         record + "\"\necho save > \"$3\"\n");
    fs::permissions(fake, fs::perms::owner_all);
    const DkitResult played =
        run({"--select", "B1", "--command", "17", "--command", "17", "--game", fake.string(), "--start"});
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string started = readBytes(folder / "started.txt");
    EXPECT_EQ(started.substr(0, 2), "3\n");
    // One search covers four facts in a row: the first argument ends in /B1.map, the working
    // folder is the project, the copy equals the original, and the second argument is --save. A
    // differing copy leaves out "same" and breaks the match.
    EXPECT_NE(started.find("/B1.map\n" + project.string() + "\nsame\n--save\n"), std::string::npos) << started;
    EXPECT_NE(started.find("/test-play.sav\n"), std::string::npos) << started;
    // With the slash this matches paths inside the project only, so the working folder line does
    // not trip it while a map or save path in the project would.
    EXPECT_EQ(started.find(project.string() + "/"), std::string::npos) << started;
    EXPECT_EQ(started.find("stale"), std::string::npos) << started;
    // A game that can't be run gives a message, and no "start " line is printed.
    const DkitResult missing = run({"--command", "testPlay", "--game", "/nonexistent/game"});
    EXPECT_TRUE(frameHas(missing.out, "message Couldn't run /nonexistent/game"));
    EXPECT_EQ(missing.out.find("start "), std::string::npos);
}

// A map name is one argument whatever it holds (no shell between the editor and the game).
TEST_F(DkitEditorFrame, TestPlayPassesAQuotedMapNameAsOneArgument) {
    writeBytes(project / "Project/MapHierarchy.ini",
               "2 12384 Project\r\n0 4096 My Map\r\n0 4096 a\" b\r\n");
    fs::copy_file(project / "Project/B1.map", project / "Project/a\" b.map");
    const fs::path fake = folder / "fake-game";
    const fs::path record = folder / "started.txt";
    // The count shows a split: if "My Map" were broken at its space, the game would get 4
    // arguments instead of 3.
    writeBytes(fake, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.string() + "\"\n");
    fs::permissions(fake, fs::perms::owner_all);
    for (const std::string name : {"My Map", "a\" b"}) {
        // Without this, a game that was not started for the second name would be judged on the
        // record of the first.
        fs::remove(record);
        const DkitResult played = run({"--select", name, "--command", "17", "--game", fake.string(), "--start"});
        ASSERT_EQ(played.status, 0) << played.err;
        const std::string started = readBytes(record);
        EXPECT_EQ(started.substr(0, 2), "3\n") << name;
        EXPECT_NE(started.find("/" + name + ".map\n"), std::string::npos) << started;
    }
}

// Folders left by a run that did not end are offered; Yes moves them below Recovered/.
TEST_F(DkitEditorFrame, RecoverMovesStaleFoldersOnYesOnly) {
    // Gives a process id that was real but has ended. The child leaves through _exit so that it
    // does not run the test program's exit handlers or flush its copied output buffers; waitpid
    // reaps it, since an unreaped child would still hold its id.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const fs::path runtime = folder / "run";
    const fs::path stale = runtime / ("Vorn-s-DedOzozor-" + std::to_string(ended) + "-abcdef");
    fs::create_directories(stale);
    // Replaces the mode with owner-only access, which the XDG base directory specification
    // requires of the runtime folder.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(project / "Project/B1.map", stale / "B1.map");
    writeBytes(stale / "owner.ini", "[Owner]\nProject=" + project.string() + "\n");
    // Both variables point into the scratch folder until the test ends, so the runs below find
    // this stale folder and not the user's own.
    const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.string());
    const ScopedEnvironment configDir("XDG_CONFIG_HOME", (folder / "config").string());

    // The runs answering no come before the one answering yes, because yes moves the folder away
    // and leaves nothing to ask about.
    const DkitResult kept = run({"--recover", "--answer", "no"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.out.find("question Maps edited in an earlier run"), std::string::npos) << kept.out;
    EXPECT_EQ(kept.out.find("recovered "), std::string::npos);
    EXPECT_TRUE(fs::exists(stale / "B1.map"));
    // Asked in the chosen language, as the editor program asks it (its texts were English only):
    // the shipped language file, in place of the fixture project's own.
    fs::copy_file(starter_support::resourcesFolder() / "Languages/Japanese.xml", project / "Languages/Japanese.xml",
                  fs::copy_options::overwrite_existing);
    const DkitResult japanese = run({"--recover", "--answer", "no", "--language", "Languages/Japanese.xml"});
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    EXPECT_NE(japanese.out.find("question \xE6\xAD\xA3\xE5\xB8\xB8\xE3\x81\xAB\xE7\xB5\x82\xE4\xBA\x86"),
              std::string::npos)  // "正常に終了"
        << japanese.out;
    // The count is 1 although the folder holds two files: owner.ini is not counted as an edited
    // map.
    EXPECT_NE(japanese.out.find(project.string() + ": \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB 1 "),
              std::string::npos)  // "<project>: ファイル 1 個"
        << japanese.out;

    const DkitResult moved = run({"--recover", "--answer", "yes"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    const size_t at = moved.out.find("recovered " + stale.string() + " -> ");
    ASSERT_NE(at, std::string::npos) << moved.out;
    const std::string rest = moved.out.substr(at);
    // Takes the text between the arrow and the line's end. For "recovered /a -> /b" the arrow is
    // at 12 and the newline at 18, so it starts at 16 and is 18 - 12 - 4 = 2 characters long.
    const std::string destination = rest.substr(rest.find(" -> ") + 4, rest.find('\n') - rest.find(" -> ") - 4);
    EXPECT_NE(destination.find("/Recovered/"), std::string::npos) << destination;
    EXPECT_EQ(readBytes(fs::path(destination) / "B1.map"), readBytes(project / "Project/B1.map"));
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(DkitEditorFrame, CommandsOfLaterPartsAndTheLanguageSwitch) {
    const DkitResult pending = run({"--command", "photoMapping", "--command", "250:2", "--command", "201"});
    EXPECT_TRUE(frameHas(pending.out, "dialog Generate a map from an image cancel")) << pending.out;
    EXPECT_FALSE(frameHas(pending.out, "message shift is not available yet.")) << "the floor editor shifts";
    // A command of the form 245:0 is an id and an index, the same two columns the menu dump
    // prints. The run starts in Japanese, 245:0 switches to English, and 245:5 leaves that choice
    // as it is: entry 0 is still the checked one.
    const DkitResult switched =
        run({"--language", "Languages/Japanese.xml", "--command", "245:0", "--command", "245:5", "--dump-menu"});
    EXPECT_TRUE(frameHas(switched.out, "POPUP\t&File"));
    EXPECT_TRUE(frameHas(switched.out, "    ITEM\tEnglish.xml\t\t245\t0\tchecked,radio"));
    const DkitResult strings = runDkit({"editor", "strings", "--project", project.string()});
    EXPECT_TRUE(frameHas(strings.out, "From\tData2"));
}

// The program's own table keeps its texts as the XML reader gives them; the project's table
// decodes its texts ("\n" a line break, entities once more).
TEST_F(DkitEditorFrame, TheOwnStringTableKeepsItsTextsAsParsed) {
    // In the file, raw holds a backslash and an n, and amp holds an entity that was escaped twice.
    writeBytes(project / "Resources" / "StringTable.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StringTable>\n"
               "<string name=\"raw\">c\\nd</string>\n<string name=\"amp\">x &amp;amp; y</string>\n</StringTable>\n");
    writeBytes(project / "Data" / "StringTable.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StringTable>\n"
               "<string name=\"own\">e\\nf &amp;amp; g</string>\n</StringTable>\n");
    const DkitResult strings =
        runDkit({"editor", "strings", "--project", project.string(), "--language", "Languages/Japanese.xml"});
    ASSERT_EQ(strings.status, 0) << strings.err;
    // The command prints a backslash as two, so this is still the backslash and n of the file. The
    // line below shows the entity resolved once, by the XML reader.
    EXPECT_TRUE(frameHas(strings.out, "raw\tc\\\\nd")) << strings.out;
    EXPECT_TRUE(frameHas(strings.out, "amp\tx &amp; y")) << strings.out;
    // Here the backslash and n became a CR LF pair, printed as \r\n, and the entity was resolved a
    // second time, from &amp; to a plain &.
    EXPECT_TRUE(frameHas(strings.out, "own\te\\r\\nf & g")) << strings.out;
}

TEST_F(DkitEditorFrame, AboutGame) {
    // With Right held, x goes from 148 in frame 1 to 288 in frame 36, 140 in 35 frames or 4 a
    // frame, and is still 288 in frame 40, so the player stops at a right limit.
    const DkitResult held = runDkit({"editor", "about", "--hold", "1:Right", "--hold", "1:Space", "--frames", "40"});
    ASSERT_EQ(held.status, 0) << held.err;
    for (const char* line : {"1 player 148 160 bullets 1", "36 player 288 160 bullets", "40 player 288 160"}) {
        // A plain search, not frameHas, since two of the texts stop before the bullet count.
        EXPECT_NE(held.out.find(line), std::string::npos) << line;
    }
}

TEST_F(DkitEditorFrame, PicturesMatchTheGoldens) {
    const struct {
        const char* golden;
        std::vector<std::string> args;
    } shots[] = {{"main-b1.png", {"--select", "B1"}},
                 {"main-cave.png", {"--select", "Cave"}},
                 {"about.png", {"--open", "about"}},
                 {"menu-0.png", {"--open", "menu:0"}}};
    for (const auto& shot : shots) {
        const std::string out = (folder / shot.golden).string();
        std::vector<std::string> args{"editor", "shot", "--project", project.string()};
        args.insert(args.end(), shot.args.begin(), shot.args.end());
        // The output path comes last, after the options of the shot.
        args.push_back(out);
        const DkitResult made = runDkit(args);
        // A shot that fails ends the test, as there would be no picture to compare; a picture that
        // merely differs lets the remaining ones be compared too.
        ASSERT_EQ(made.status, 0) << shot.golden << ": " << made.err;
        const DkitResult compared = runDkit({"picture", "compare",
                                             fixturePath(std::string("editor/golden/") + shot.golden).string(), out,
                                             "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << shot.golden << ": " << compared.out << compared.err;
    }
}

}  // namespace
