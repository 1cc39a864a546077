// dkit game config-dialog, character-dialog and dialog-shot: the settings dialog's scripted
// runs on settings files, the character dialog on the system fixture's party, and the goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Plays the settings and character dialogs through dkit with scripted steps, and checks the
// printed lines, the settings file left behind and pictures of the dialogs. Settings files and
// shots live in a scratch folder made for each test, while the projects are used where they stand
// among the fixtures. Two tests also hand a written settings file to `game play`, to show that the
// stored shortcuts reach the running game.
class DkitGameDialogs : public ::testing::Test {
protected:
    void SetUp() override { folder = makeScratchFolder("game_dialogs"); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(DkitGameDialogs, ConfigDialogRunsPrintWhatIsInForceAndWriteTheFile) {
    struct Case {
        // An empty text means that no file is there at all, so the run starts from the defaults.
        std::string ini;  // the file's contents before the run
        // Must end with --ok or --cancel: the loop reads the last step to tell whether the file
        // has to stay as it was.
        std::vector<std::string> steps;
        std::vector<std::string> lines;     // printed
        std::vector<std::string> written;   // in the file afterwards
        // These work only because has() matches whole lines: one case wants "Keyboard:A=Z" present
        // and "Keyboard:A=" absent.
        std::vector<std::string> absent;    // printed lines that must not be there
    };
    // A key or button belongs to one action at a time. Giving X to A empties B; pressing buttons 2
    // and 5 for X takes the last, 5, from L1 and leaves 2 with A. Input that cannot be used takes
    // nothing from others: Return leaves B empty but A and Y filled, and button 32 leaves B at
    // Button 1. With Cancel the stored alpha of 300 stays in force, not the slider's 100. Clearing
    // Reset leaves the accelerators line bare, as SwitchLanguage has no shortcut until one is set.
    const std::vector<Case> cases = {
        {"", {"--press", "Keyboard:A=X", "--ok"},
         {"Keyboard:A=X", "Keyboard:B=", "actions B=193 A=88 Y=83 X=65 L1=197 R1=198 Select=201 Start=202 Menu=93"},
         {"[Keyboard]", "A=X", "B="}, {}},
        {"[Audio]\r\nbgmVolume=70\r\n", {"--slider", "bgm=30", "--ok"}, {"volumes bgm=30 bgs=80 se=100 alpha=230"},
         {"bgmVolume=30"}, {}},
        {"[Window]\r\nAlphaValue=300\r\n", {"--slider", "alpha=100", "--cancel"}, {"volumes bgm=100 bgs=80 se=100 alpha=300"},
         {}, {}},
        {"", {"--button", "Gamepad:A=3", "--ok"}, {"Gamepad:A=Button 3", "Gamepad:Y="}, {"A=Button 3", "Y="}, {}},
        {"", {"--button", "Gamepad:X=2+5", "--ok"}, {"Gamepad:X=Button 5", "Gamepad:A=Button 2", "Gamepad:L1="}, {}, {}},
        {"", {"--button", "Gamepad:B=32", "--ok"}, {"Gamepad:B=Button 1"}, {}, {}},
        {"", {"--press", "Shortcut:SwitchLanguage=Ctrl+Left", "--ok"}, {"accelerators 301=Ctrl+R 302=Ctrl+Left"},
         {"SwitchLanguage=Ctrl+Left"}, {}},
        {"", {"--clear", "Shortcut:Reset", "--ok"}, {"accelerators", "Shortcut:Reset="}, {"Reset="}, {}},
        {"", {"--press", "Keyboard:B=Return", "--ok"}, {"Keyboard:B=", "Keyboard:A=Z"}, {}, {"Keyboard:A=", "Keyboard:Y="}},
        {"", {"--resolution", "1", "--ok"}, {"fullscreenResolution=31457920", "resolution-box enabled"}, {}, {}},
        {"", {"--screen", "1280x720", "--ok"}, {"resolution-box disabled"}, {}, {}},
        // A stored text that names no key shows empty and is written back empty.
        {"[Keyboard]\r\nStart=Blah\r\nSelect=F2\r\n", {"--ok"}, {"Keyboard:Start=", "Keyboard:Select=F2"},
         {"Start=", "Select=F2"}, {"Keyboard:Start=Blah"}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        // The case's index goes into the name, so a case that wants no file cannot find one left
        // by an earlier case.
        const fs::path ini = folder / ("game" + std::to_string(n) + ".ini");
        if (!c.ini.empty()) writeBytes(ini, c.ini);
        std::vector<std::string> args = {"game", "config-dialog", "--ini", ini.string()};
        args.insert(args.end(), c.steps.begin(), c.steps.end());
        const std::string before = c.ini.empty() ? std::string() : readBytes(ini);
        const DkitResult run = runDkit(args);
        ASSERT_EQ(run.status, 0) << n << ": " << run.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(has(run.out, line)) << n << ": " << line << "\n" << run.out;
        for (const std::string& line : c.absent) EXPECT_FALSE(has(run.out, line)) << n << ": " << line << "\n" << run.out;
        // A run may leave no file behind; that counts as empty text, just as for `before`.
        const std::string after = fs::exists(ini) ? readBytes(ini) : std::string();
        // The line break is part of the search, so "B=" is met only by an entry whose value is
        // empty, not by "B=X".
        for (const std::string& line : c.written) EXPECT_NE(after.find(line + "\r\n"), std::string::npos) << n << ": " << line << "\n" << after;
        if (c.steps.back() == "--cancel") {
            EXPECT_EQ(after, before) << n;
        }
    }
    // A Cancel writes nothing; an unreadable file and bad options are refused.
    const fs::path ini = folder / "cancel.ini";
    writeBytes(ini, "[Audio]\r\nbgmVolume=70\r\n");
    // Position 0 means the volumes are the first thing printed, and 70 is the stored value, not
    // the 30 of the slider that Cancel dropped.
    EXPECT_EQ(runDkit({"game", "config-dialog", "--ini", ini.string(), "--slider", "bgm=30", "--cancel"}).out.find(
                  "volumes bgm=70 "),
              0u);
    EXPECT_EQ(readBytes(ini), "[Audio]\r\nbgmVolume=70\r\n");
    // Its folder does not exist, which is a failure of the work (1); the two runs below are wrong
    // in their options (2), the first for lacking --ok or --cancel, the second for naming an entry
    // Q.
    EXPECT_EQ(runDkit({"game", "config-dialog", "--ini", (folder / "no/such/game.ini").string(), "--ok"}).status, 1);
    EXPECT_EQ(runDkit({"game", "config-dialog", "--ini", ini.string()}).status, 2);
    EXPECT_EQ(runDkit({"game", "config-dialog", "--ini", ini.string(), "--press", "Keyboard:Q=X", "--ok"}).status, 2);
}

TEST_F(DkitGameDialogs, TheStoredSwitchLanguageShortcutIsNamedInThePopUpMenu) {
    const fs::path ini = folder / "Game.ini";
    // The section is [Shortcuts] in the file, though the dialog's options spell the group
    // "Shortcut:".
    writeBytes(ini, "[Shortcuts]\r\nSwitchLanguage=Ctrl+Left\r\n");
    const DkitResult run = runDkit({"game", "play", "--project", fixturePath("game/shell/title").string(), "--frames", "2",
                                    "--ini", ini.string(), "--popup", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The doubled backslash stands for a printed backslash and t, so the tab between caption and
    // shortcut shows as two characters. The bars on both sides make the entry match whole.
    EXPECT_NE(run.out.find("|言語を切り替える\\tCtrl+Left|"), std::string::npos) << run.out;
}

TEST_F(DkitGameDialogs, TheResetShortcutLoadsTheGameUnlessTheFileEmptiedIt) {
    // A missing entry and an empty one differ: without a file Ctrl+R is in force by default, while
    // "Reset=" switches the shortcut off.
    for (const char* stored : {"", "[Shortcuts]\r\nReset=\r\n"}) {
        const fs::path ini = folder / "Reset.ini";
        // Both rounds use the same name, so a file from an earlier round must go before the one
        // that needs none; removing a file that is not there is no error.
        fs::remove(ini);
        if (*stored) writeBytes(ini, stored);
        const DkitResult run = runDkit({"game", "play", "--project", fixturePath("game/shell/title").string(), "--frames",
                                        "4", "--ini", ini.string(), "--key", "2:Ctrl+R"});
        ASSERT_EQ(run.status, 0) << run.err;
        // The load must appear exactly when nothing was stored. The leading line break keeps a
        // later frame such as 12 from matching.
        EXPECT_EQ(run.out.find("\n2 load 0") != std::string::npos, *stored == '\0') << stored << "\n" << run.out;
    }
}

TEST_F(DkitGameDialogs, CharacterDialogEditsThePartyOfTheSave) {
    const std::string project = fixturePath("game/system").string();
    struct Case {
        std::vector<std::string> steps;
        std::vector<std::string> parts;
    };
    // Moving to another member keeps the edits made so far, and --close drops those still pending:
    // 1234 stays with the first member, while the 5 typed for member 1 is lost and a gold of 100
    // is still printed. In the second case --ok keeps the pending edit, and lowering the maximum
    // to 5 pulls the current HP down with it.
    const std::vector<Case> cases = {
        {{"--set", "gold=1234", "--member", "1", "--set", "gold=5", "--close"}, {"name=\"Gorm\"", "gold=\"1234\"", "gold=\"100\""}},
        {{"--member", "1", "--set", "maxhp=5", "--ok"}, {"HP=\"5\"", "maxHP=\"5\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"game", "character-dialog", "--project", project};
        args.insert(args.end(), c.steps.begin(), c.steps.end());
        const DkitResult run = runDkit(args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& part : c.parts) EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    const DkitResult skill = runDkit({"game", "character-dialog", "--project", project, "--skill", "2=on", "--ok"});
    ASSERT_EQ(skill.status, 0) << skill.err;
    // Only the first printed line is searched, so that another character's skills cannot satisfy
    // the check.
    const std::string gorm = skill.out.substr(0, skill.out.find('\n'));
    EXPECT_NE(gorm.find("skillID=\"4,"), std::string::npos) << gorm;  // bit 2 of the first byte
}

// The settings dialog also in both languages of the program's texts: every caption whole and
// clear of its field, the placeholders whole, each slider's value on its thumb.
TEST_F(DkitGameDialogs, DialogsMatchTheirGoldens) {
    // The golden's name also names the shot, which keeps the three shots of the settings dialog
    // apart.
    const struct {
        const char* dialog;
        const char* golden;
        std::vector<std::string> options;
    } shots[] = {
        {"config", "config", {}},
        {"config", "config-first-language", {"--language", "0"}},
        {"config", "config-second-language", {"--language", "1"}},
        {"script", "script", {}},
        {"character", "character", {}},
    };
    for (const auto& shot : shots) {
        const std::string out = (folder / (std::string(shot.golden) + ".png")).string();
        std::vector<std::string> args = {"game", "dialog-shot", shot.dialog, "--project", fixturePath("game/system").string()};
        args.insert(args.end(), shot.options.begin(), shot.options.end());
        args.push_back(out);
        const DkitResult made = runDkit(args);
        ASSERT_EQ(made.status, 0) << shot.golden << ": " << made.err;
        // The tolerance lets slight differences in colour pass. A mismatch does not end the loop,
        // so one run reports every dialog that differs.
        const DkitResult compared = runDkit({"picture", "compare",
                                             fixturePath(std::string("game/golden/dialogs/") + shot.golden + ".png").string(),
                                             out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << shot.golden << ": " << compared.out << compared.err;
    }
}

}  // namespace
