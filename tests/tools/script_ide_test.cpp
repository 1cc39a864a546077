// dkit editor check|complete|outline|ide from outside: the compile check with the game's API
// declared, completion at a caret, the outline rows and the IDE driven offscreen.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

// Drives the editor commands on a small fixture project and compares their stdout, exit status and
// pictures with fixed expectations. Most tests are tables: a row gives the arguments that differ,
// the loop puts the common ones around them, and the row's text has to equal the output. The
// header text declares variables for scripts that do not declare them, and only the runs that pass
// it see them. Exit status 1 stands for errors found in a script or pattern, 2 for a wrong command
// line.
const std::string kHeader = "var pc: PlayerCharacter; var a: Battler; var b: Battler; ";

std::string project() { return fixturePath("editor/ide").string(); }

DkitResult dkit(std::vector<std::string> args) { return runDkit(args); }

TEST(DkitScriptIde, CheckCompilesWithTheGameApi) {
    struct Case {
        std::string script;
        int status;
        std::string out;
    } cases[] = {
        {"good.txt", 0, "Make End !! (Elapsed time 0 ms)\n"},
        {"vocabulary.txt", 0, "Make End !! (Elapsed time 0 ms)\n"},
        {"bad.txt", 1,
         "Error: E206 \"bad.txt\"(2): jump is not declared method\n"
         "Error: E206 \"bad.txt\"(4): PlayerCharacter.fly is not declared method\n"},
    };
    for (const Case& c : cases) {
        // --fixed-clock makes the elapsed time read 0 ms, without which the output could not be
        // compared as a whole.
        const DkitResult r =
            dkit({"editor", "check", "--project", project(), "--header", kHeader, "--fixed-clock", c.script});
        EXPECT_EQ(r.status, c.status) << c.script << r.err;
        EXPECT_EQ(r.out, c.out) << c.script;
        if (c.status == 1) {
            // The count is written out for bad.txt, the one failing row; another failing script
            // with a different number of errors needs its own count.
            EXPECT_EQ(r.err, "dkit: 2 compile errors\n");
        }
    }
    // Only Town.txt is named, yet the error is reported in Global.txt: the project's global script
    // is compiled along with the script being checked.
    const DkitResult global =
        dkit({"editor", "check", "--project", project() + "/global", "--fixed-clock", "Scripts/Town.txt"});
    EXPECT_EQ(global.status, 1);
    EXPECT_EQ(global.out, "Error: E206 \"Scripts/Global.txt\"(2): jump is not declared method\n");
    EXPECT_EQ(dkit({"editor", "check"}).status, 2);
}

// The editor declares exactly what the game registers: the same listing byte for byte.
TEST(DkitScriptIde, DeclaredApiEqualsTheGamesListing) {
    const DkitResult declared = runDkit({"editor", "api"});
    ASSERT_EQ(declared.status, 0) << declared.err;
    // The game's side is a checked-in listing, so a change to the registered API has to reach
    // game_api.txt as well as the editor's declarations.
    EXPECT_EQ(declared.out, readBytes(fixturePath("script_api") / "game_api.txt"));
}

// Every script of the starter project compiles against the declarations: the editor and the
// game agree on the vocabulary the project uses.
TEST(DkitScriptIde, EveryStarterScriptChecks) {
    const std::filesystem::path starter = starter_support::resourcesFolder() / "starter";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(starter / "Scripts")) {
        if (entry.path().extension() != ".txt") continue;
        ++scripts;
        const std::string script = "Scripts/" + entry.path().filename().string();
        const DkitResult checked = runDkit({"editor", "check", "--project", starter.string(), script});
        EXPECT_EQ(checked.status, 0) << script << ": " << checked.out << checked.err;
    }
    // Without this a folder holding no .txt file would pass, since the loop would check nothing.
    EXPECT_GT(scripts, 0);
}

TEST(DkitScriptIde, CompleteAtACaret) {
    // The caret is given as line:column. A list starts with the class and the text typed so far,
    // "-" when there is none, and that text may match anywhere in a name: "ge" finds getAge but
    // also forgetSkill and setAge. A caret can also lead to a direct insertion, as at 7:15, or to
    // nothing.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"complete.txt", "3:5"},
         "list PlayerCharacter ge\nchangeClass\nforgetSkill\ngetAge\ngetHP\ngetLevel\ngetName\nsetAge\n"},
        {{"complete.txt", "5:8"},
         "list Player -\naddGold\naddItem\nencounter\ngetPlayerCharacters\ngoForward\nhasItem\nremoveGold\n"
         "removeItem\nsetDirection\nsetLocation\nstepBack\nturnLeft\nturnRight\nwarp\n"},
        {{"complete.txt", "4:7"}, "list Math r\nfloor\nrandom\nrandomInt\nround\nsqrt\ntoDegrees\n"},
        {{"complete.txt", "7:15"}, "insert setRead\nline NpcDatabase.setRead\n"},
        {{"complete.txt", "6:4"}, "nothing\n"},
        {{"--reference", project() + "/BuiltinClass.xml", "complete.txt", "3:5", "--hint", "getName"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"editor", "complete", "--project", project()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DkitResult r = dkit(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // An empty expectation does not mean empty output: it marks the --hint row, which is
        // searched for its hint line and description instead of being compared whole.
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out) << c.args[1];
        } else {
            EXPECT_NE(r.out.find("\nhint "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("The name of the battler."), std::string::npos) << r.out;
        }
    }
    // The same caret gives "nothing" in the table above; with the header's declarations there is a
    // class whose members can be listed.
    const DkitResult withHeader =
        dkit({"editor", "complete", "--project", project(), "--header", kHeader, "complete.txt", "6:4"});
    EXPECT_EQ(withHeader.out.substr(0, 22), "list PlayerCharacter -");
    // One heading line and 28 members, each ending in a newline; a method added to the class
    // changes the count.
    EXPECT_EQ(std::count(withHeader.out.begin(), withHeader.out.end(), '\n'), 1 + 28);
}

TEST(DkitScriptIde, OutlineRowsAndTheirSelection) {
    const std::string file = project() + "/outline.txt";
    // tail is what --select adds after the rows, counting rows from 1. Row 1 selects its own 34 to
    // 47; with --range-selection it runs on to 100, where row 2 starts, and row 2 goes past its
    // own end at 112 to 130.
    struct Case {
        std::vector<std::string> args;
        std::string tail;
    } cases[] = {
        {{}, ""},
        {{"--select", "1"}, "select 34 47\n"},
        {{"--select", "1", "--range-selection"}, "select 34 100\n"},
        {{"--select", "2", "--range-selection"}, "select 100 130\n"},
    };
    // A UTF-8 byte-order mark is no character of the text: the same offsets.
    const std::filesystem::path scratch = makeScratchFolder("outline_mark");
    const std::string marked = (scratch / "outline.txt").string();
    writeBytes(marked, "\xEF\xBB\xBF" + readBytes(file));
    for (const std::string& script : {file, marked}) {
        for (const Case& c : cases) {
            std::vector<std::string> args = {"editor", "outline"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.push_back(script);
            const DkitResult r = dkit(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "3\ta(x)\t34\t47\n10\tb()\t100\t112\n" + c.tail) << script;
        }
    }
    std::filesystem::remove_all(scratch);
    // A pattern that can match the empty string gives no rows and still ends; "(" is no valid
    // regular expression and gives status 1.
    EXPECT_EQ(dkit({"editor", "outline", "--pattern", "x*", file}).out, "");
    EXPECT_EQ(dkit({"editor", "outline", "--pattern", "(", file}).status, 1);
}

// The command line opens Town.txt alone, so going to the first error has to open Global.txt as a
// second tab, make it current and select the text at fault.
TEST(DkitScriptIde, IdeJumpsToTheErrorInGlobal) {
    const DkitResult r = dkit({"editor", "ide", "--project", project() + "/global", "--fixed-clock",
                               "Scripts/Town.txt", "--run", "--error-line", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("tabs Town.txt|Global.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("current Scripts/Global.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("selection 16 31\n"), std::string::npos) << r.out;
}

TEST(DkitScriptIde, PicturesMatchTheirGoldens) {
    const std::filesystem::path out = makeScratchFolder("script_ide_pictures");
    struct Case {
        std::string golden;
        std::vector<std::string> args;
    } cases[] = {
        {"ide-errors.png", {"bad.txt", "--run"}},
        {"ide-completion.png",
         {"--reference", project() + "/BuiltinClass.xml", "complete.txt", "--complete", "3:5", "--key", "Down*6"}},
        {"ide-outline.png", {"outline.txt", "--show-outline"}},
    };
    for (const Case& c : cases) {
        const std::string shot = (out / c.golden).string();
        // Size and clock are fixed because both can show in the picture; the golden was taken with
        // one particular window size.
        std::vector<std::string> args = {"editor", "ide", "--project", project(), "--size", "640x480", "--fixed-clock"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--shot", shot});
        const DkitResult r = dkit(args);
        ASSERT_EQ(r.status, 0) << c.golden << r.err;
        const DkitResult compare =
            dkit({"picture", "compare", project() + "/golden/" + c.golden, shot, "--tolerance", "8"});
        EXPECT_EQ(compare.status, 0) << c.golden << compare.out << compare.err;
    }
    // Reached after a mismatch too, since the comparison only records a failure: the shots are
    // gone afterwards and the compare output in the message is what remains.
    std::filesystem::remove_all(out);
}

}  // namespace
