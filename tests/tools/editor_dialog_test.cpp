// dkit editor dialog on the message editors' fixture project (`dkit editor fixtures --kind
// messages`): what the driven dialogs print and which files they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh scratch folder holding its own copy of the messages project, and drives
// the command line through it. One call to dialog() is one run of dkit: edits that are not saved
// end with that run, while files written by OK or apply stay in the project for the next call in
// the same test. Tests therefore check the printed transcript for what happened in the window and
// table() for what reached the disk.
class DkitDialog : public ::testing::Test {
protected:
    // The folder has to exist before the fixture command runs, since the project is written below
    // it. If the fixture command fails, the fatal assertion makes gtest skip the test body, so no
    // test runs against a half-made project; TearDown still removes the folder.
    void SetUp() override {
        folder = makeScratchFolder("editor_dialog");
        project = folder / "messages";
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "messages", project.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Steps come last, after any extra options, and run in the given order within one process. The
    // settings file lies beside the project and not in it, so a test can delete and rebuild the
    // project without touching it, and runs of one test share the same settings.
    DkitResult dialog(const std::vector<std::string>& steps, const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {"editor", "dialog", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    // Reads the file anew on each call, so it shows the state after the latest save. The table is
    // stored as UTF-16; converting it lets the tests search it with ordinary string literals.
    std::string table() { return asciiOfUtf16(readBytes(project / "Data/MessageTable.xml")); }
    fs::path folder, project;
};

struct Case {
    const char* name;
    std::vector<std::string> steps;
    // As other lines may stand between them, these can't show that something was not printed; the
    // tests check that separately with find on the whole output.
    std::vector<std::string> lines;  // in this order, others between them allowed
};

// Backslashes appear doubled in the transcript and are doubled again by the C++ literal. The text
// Hello\! is therefore printed as Hello\\! and written here with four backslashes.
TEST_F(DkitDialog, MessageTableSteps) {
    // All cases run on one project and are not reset in between. The case that applies a changed
    // name to row 1 saves it to disk, so cases that print that row's original name, such as the
    // code line, have to stay ahead of it.
    const std::vector<Case> cases = {
        {"code line and clipboard",
         {"message-table", "row:1", "print:code", "click:copy", "print-clipboard"},
         {"opened message-table", "value code MessageTable.get(\"say \\\\\"hi\\\\\"\")",
          "clipboard MessageTable.get(\"say \\\\\"hi\\\\\"\")", "open message-table"}},
        {"font around the selection",
         {"message-table", "row:0", "select:editor0=0,5", "pick:tag=3", "colour:color=#ff0000", "click:insert",
          "print:editor0"},
         {"value editor0 <font color=\"#ff0000\">Hello</font>\\\\!"}},
        {"sound files of the tag's folder",
         {"message-table", "row:0", "caret:editor0=5", "pick:tag=4", "items:src", "pick:src=1", "click:insert",
          "print:editor0"},
         {"item src 0 LOUD.OGG", "item src 1 battle/boss.mid", "item src 2 town.ogg",
          "value editor0 Hello<playbgm src=\"battle/boss.mid\" />\\\\!"}},
        {"rows of each tag", {"message-table", "pick:tag=3", "print:pane", "pick:tag=4", "print:pane", "pick:tag=0", "print:pane"},
         {"value pane color", "value pane src", "value pane "}},
        {"insert into the visible editor",
         {"message-table", "row:1", "check:second=1", "pick:tag=0", "click:insert", "print:editor0", "print:editor1"},
         {"value editor0 Quote", "value editor1 \\\\!"}},
        {"apply follows the author's edits",
         {"message-table", "state:apply", "row:1", "state:apply", "type:name=X", "state:apply", "apply", "state:apply"},
         {"state apply visible disabled", "state apply visible disabled", "state apply visible enabled",
          "saved Data/MessageTable.xml", "state apply visible disabled"}},
        {"layout", {"message-table", "geometry:editor0", "geometry:editor1", "state:ruler0", "state:ruler1", "geometry:pane"},
         {"geometry editor0 300 20 500 270", "geometry editor1 300 290 500 270", "state ruler0 hidden enabled",
          "state ruler1 visible enabled", "geometry pane 134 150 160 406"}},
        {"one editor", {"message-table", "check:first=1", "geometry:editor0", "state:ruler0", "state:editor1"},
         {"geometry editor0 300 20 500 540", "state ruler0 visible enabled", "state editor1 hidden enabled"}},
    };
    // A run that exits with an error ends the whole test at the ASSERT, while a wrong transcript
    // only records a failure and lets the next case run. The trace puts the case's name into
    // either message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DkitResult result = dialog(c.steps);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(inOrder(textLines(result.out), c.lines)) << result.out;
    }
    // At this size the editors stand side by side instead of stacked: the first covers 300 to 750,
    // where the second begins, and both have the full height of 540. In the default layout above
    // they share that height, 270 each, with the second starting at 20 + 270 = 290.
    const DkitResult wide = dialog({"message-table", "geometry:editor0", "geometry:editor1"}, {"--size", "1200x600"});
    EXPECT_TRUE(inOrder(textLines(wide.out), {"geometry editor0 300 20 450 540", "geometry editor1 750 20 450 540"}))
        << wide.out;
}

// The expected fragments include tabs, line ends and empty CDATA blocks, so they pin the file's
// layout as well as its values. Message 2 is looked up although only row 3 was edited, to show
// that a neighbour keeps its backslash and its empty second text.
TEST_F(DkitDialog, MessageTableSavesOnlyWhatTheAuthorChanged) {
    const DkitResult empty = dialog({"message-table", "row:3", "set:name=Empty2", "type:editor1=B", "ok"});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_TRUE(inOrder(textLines(empty.out), {"saved Data/MessageTable.xml", "closed message-table ok"})) << empty.out;
    const std::string text = table();
    EXPECT_NE(text.find("\t<message id=\"2\" name=\"back\\slash\">\r\n\t<![CDATA[One]]>\r\n\t<![CDATA[]]>\r\n</message>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t<message id=\"3\" name=\"Empty2\">\r\n\t<![CDATA[]]>\r\n\t<![CDATA[B]]>\r\n</message>"),
              std::string::npos)
        << text;

    // A failed save names the file, tells why, keeps the window and its edits.
    const DkitResult blocked =
        dialog({"message-table", "block:Data/MessageTable.xml", "type:editor0=x", "ok", "print:editor0", "cancel"});
    // A save that fails inside the window is reported in the transcript and doesn't make the
    // command fail, so the status is still 0 here.
    ASSERT_EQ(blocked.status, 0) << blocked.err;
    // The message's two lines: the transcript writes its line break as "\n".
    EXPECT_TRUE(inOrder(textLines(blocked.out), {"~message Couldn't save Data/MessageTable\\.xml\\\\n.*MessageTable\\.xml.*",
                                                 "~value editor0 x.*", "closed message-table cancel"}))
        << blocked.out;
    // The ordered check would accept an extra line in between, so the absence of a close through
    // OK needs its own search.
    EXPECT_EQ(blocked.out.find("closed message-table ok"), std::string::npos) << blocked.out;
}

// The template's row operations through the list's menu and keys: what they change reaches the
// file on OK, entry 0 stays as it is, and a paste into a message editor drops the space after
// a backslash.
TEST_F(DkitDialog, MessageTableRowOperationsAndPaste) {
    const std::vector<Case> cases = {
        {"clear through the menu",
         {"message-table", "row:2", "rows:list=3", "menu:list=3", "answer:yes", "state:apply", "print:name",
          "print:editor0", "ok"},
         {"state apply visible enabled", "value name ", "value editor0 ", "saved Data/MessageTable.xml",
          "closed message-table ok"}},
        {"copy and paste by keys",
         {"message-table", "key:list=Ctrl+C", "row:2", "key:list=Ctrl+V", "print:name", "print:id", "print:editor0",
          "state:apply", "ok"},
         {"value name Greeting", "value id ID: 2", "value editor0 Hello\\\\!", "state apply visible enabled",
          "saved Data/MessageTable.xml"}},
        {"entry 0 refuses a clear",
         {"message-table", "key:list=Delete", "menu:list=3", "print:editor0", "state:apply", "ok"},
         {"value editor0 Hello\\\\!", "state apply visible disabled", "closed message-table ok"}},
        {"two rows refuse a copy",
         {"message-table", "row:1", "rows:list=2", "key:list=Ctrl+C", "row:3", "key:list=Ctrl+V", "print:name",
          "state:apply"},
         {"value name Empty", "state apply visible disabled"}},
        {"paste filter",
         {"message-table", "row:1", "caret:editor0=0", "paste:editor0=\\\\ n|\\\\\\\\ n|", "print:editor0",
          "state:apply"},
         {"value editor0 \\\\n|\\\\\\\\ n|Quote", "state apply visible enabled"}},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases save, so each starts from a newly made project; otherwise rows cleared by
        // the first case would already be empty when the next one copies or pastes.
        fs::remove_all(project);
        ASSERT_EQ(runDkit({"editor", "fixtures", "--kind", "messages", project.string()}).status, 0);
        const DkitResult result = dialog(c.steps);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(inOrder(textLines(result.out), c.lines)) << result.out;
        EXPECT_EQ(result.out.find("question"), std::string::npos) << "no question asked: " << result.out;
        // The table has to be read now, because the next round deletes the project.
        files.push_back(table());
    }
    EXPECT_NE(files[0].find("\t<message id=\"0\" name=\"Greeting\">\r\n\t<![CDATA[Hello\\!]]>"), std::string::npos)
        << files[0];
    // The selection ran from row 2 to row 3, so both entries are emptied. They keep their ids and
    // their place in the file instead of being removed.
    EXPECT_NE(files[0].find("\t<message id=\"2\" name=\"\">\r\n\t<![CDATA[]]>\r\n\t<![CDATA[]]>\r\n</message>\r\n"
                            "\t<message id=\"3\" name=\"\">\r\n\t<![CDATA[]]>\r\n\t<![CDATA[]]>\r\n</message>"),
              std::string::npos)
        << files[0];
    // The paste takes over name and texts but not the id: the copy of Greeting is stored under 2,
    // the id of the row it was pasted on.
    EXPECT_NE(files[1].find("\t<message id=\"2\" name=\"Greeting\">\r\n\t<![CDATA[Hello\\!]]>"), std::string::npos)
        << files[1];
}

TEST_F(DkitDialog, NovelScriptsSteps) {
    // The last case opens the dialog a second time within the same run, so an edit that cancel
    // left behind in memory would show up as well as one written to disk.
    const std::vector<Case> cases = {
        {"code line", {"novel-scripts", "row:0", "print:code", "click:copy", "print-clipboard"},
         {"opened novel-scripts", "value code novel(\"Opening\");", "clipboard novel(\"Opening\");", "open novel-scripts"}},
        {"renamed", {"novel-scripts", "row:0", "set:name=Prologue", "print:code", "state:apply"},
         {"value code novel(\"Prologue\");", "state apply visible enabled"}},
        {"cancel discards",
         {"novel-scripts", "row:1", "set:editor=Changed", "cancel", "open:novel-scripts", "row:1", "print:editor"},
         {"closed novel-scripts cancel", "opened novel-scripts", "value editor "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DkitResult result = dialog(c.steps);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(inOrder(textLines(result.out), c.lines)) << result.out;
        // No case here confirms with OK or apply, so nothing may be saved. This also lets the
        // cases share one project.
        EXPECT_EQ(result.out.find("saved"), std::string::npos) << result.out;
    }
}

// The text list offers an empty entry, then the messages in table order, then the strings; the
// picks by number in the tests depend on that order. In the script case the editor is printed
// after the choice went back to None, which shows that the tag inserted earlier stays as it was.
TEST_F(DkitDialog, NovelTagPane) {
    const std::vector<Case> cases = {
        {"a message reference inserted",
         {"novel-scripts", "row:1", "pick:tag=0", "items:attr.text", "items:attr.cond", "pick:attr.text=1", "click:insert",
          "print:editor"},
         {"item attr.text 0 ", "item attr.text 1 @message/Greeting", "item attr.text 2 @message/say \"hi\"",
          "item attr.text 3 @message/back\\\\slash", "item attr.text 4 @message/Empty", "item attr.text 5 @string/hint",
          "item attr.text 6 @string/ok", "item attr.text 7 @string/title", "item attr.cond 0 ",
          "item attr.cond 1 @formula/IsNight", "item attr.cond 2 @formula/HasKey",
          "value editor <msg text=\"@message/Greeting\" />\\r\\n"}},
        {"rows of a tag", {"novel-scripts", "pick:tag=10", "print:attr", "pick:tag=3", "print:attr"},
         {"value attr cond title title2 x y width height", "value attr cond script"}},
        {"a script chosen by id",
         {"novel-scripts", "row:1", "pick:tag=3", "items:attr.script", "pick:attr.script=1", "state:attr.script.code",
          "click:insert", "pick:attr.script=0", "state:attr.script.code", "print:editor"},
         {"item attr.script 0 None", "item attr.script 1 005: Intro", "item attr.script 2 002: Boss",
          "state attr.script.code hidden enabled", "state attr.script.code visible enabled",
          "value editor <script src=\"Intro\" />\\r\\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DkitResult result = dialog(c.steps);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(inOrder(textLines(result.out), c.lines)) << result.out;
    }
}

// The message table open beside the novel dialog owns the list in memory: the novel dialog
// neither reloads it over unsaved edits nor loses a reference when messages move.
TEST_F(DkitDialog, NovelDialogAndMessageTableTogether) {
    // Once the novel dialog is cancelled, the steps act on the message table again, so editor0
    // shows whether its unsaved text survived.
    const DkitResult edited =
        dialog({"message-table", "row:0", "set:editor0=Edited", "open:novel-scripts", "cancel", "print:editor0", "ok"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_TRUE(inOrder(textLines(edited.out), {"opened novel-scripts", "closed novel-scripts cancel",
                                                "value editor0 Edited", "saved Data/MessageTable.xml",
                                                "closed message-table ok"}))
        << edited.out;
    EXPECT_NE(table().find("<![CDATA[Edited]]>"), std::string::npos) << table();

    // The new name is never saved in this run, so finding it in the list shows that the novel
    // dialog reads the open table's memory and not the file. The next run starts with Greeting
    // again.
    const DkitResult renamed = dialog({"message-table", "row:0", "set:name=Welcome", "open:novel-scripts", "items:attr.text"});
    EXPECT_TRUE(inOrder(textLines(renamed.out), {"item attr.text 1 @message/Welcome"})) << renamed.out;

    // Entry 6 is @string/ok while the table has four messages. Adding a fifth puts @message/Added
    // at 5 and moves the strings down by one, so a choice kept by number would now point at
    // another string; the printed value shows it is kept by its text.
    const DkitResult added = dialog({"novel-scripts", "pick:tag=0", "pick:attr.text=6", "click:attr.text.open", "maximum:5",
                                     "row:4", "set:name=Added", "ok", "print:attr.text", "items:attr.text"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_TRUE(inOrder(textLines(added.out),
                        {"opened message-table", "saved Data/MessageTable.xml", "closed message-table ok",
                         "value attr.text @string/ok", "item attr.text 4 @message/Empty", "item attr.text 5 @message/Added"}))
        << added.out;

    // A reference typed by hand that matches no message has to survive the trip through the
    // message table too, and not be replaced by an entry of the list.
    const DkitResult typed = dialog({"novel-scripts", "pick:tag=10", "set:attr.title=@message/Nope", "click:attr.title.open",
                                     "maximum:5", "ok", "print:attr.title"});
    EXPECT_TRUE(inOrder(textLines(typed.out), {"closed message-table ok", "value attr.title @message/Nope"})) << typed.out;
}

// The two dialogs at their start, the message table with one editor and the novel pane's menu
// rows, against goldens looked at by eye.
TEST_F(DkitDialog, DialogsMatchTheirGoldens) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> shots = {
        {"dialog-message-table.png", {"shot", "--open", "message-table"}},
        {"dialog-novel-scripts.png", {"shot", "--open", "novel-scripts"}},
        {"dialog-message-table-first.png", {"dialog", "message-table", "check:first=1", "shot:"}},
        {"dialog-novel-scripts-menu.png", {"dialog", "novel-scripts", "pick:tag=10", "shot:"}},
    };
    // A picture that differs doesn't stop the loop, so one run reports all goldens that fail.
    for (const auto& [golden, how] : shots) EXPECT_TRUE(editorPictureMatchesGolden(golden, how, project, folder));
}

TEST_F(DkitDialog, RefusesUnknownDialogsControlsAndSteps) {
    // The type is spelled out on the first entry because the compiler can't deduce an element type
    // from bare nested braces. The last step of each entry is the one to be refused, which is why
    // it labels the failure.
    for (const std::vector<std::string>& steps :
         {std::vector<std::string>{"maps"}, {"message-table", "print:nothing"}, {"message-table", "jump:list=1"},
          {"message-table", "pick:tag=x"}, {"message-table", "block:../outside"}, {"message-table", "answer:maybe"},
          {"message-table", "rows:list=1,x"}, {"message-table", "key:list=Ctrl+Nope"}, {"message-table", "menu:list=x"}}) {
        EXPECT_EQ(dialog(steps).status, 2) << steps.back();
    }
    // Bad arguments end with status 2, a project that can't be opened with 1. This call builds its
    // own command line because dialog() always passes the fixture project.
    const DkitResult missing = runDkit({"editor", "dialog", "--project", (folder / "none").string(), "message-table"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("is not a folder"), std::string::npos) << missing.err;
}

// OK without edits on the starter project leaves every file as it was (or rewritten with the
// same bytes).
TEST_F(DkitDialog, OkOnTheStarterProjectChangesNothing) {
    // Works on a copy inside the scratch folder, so that OK can't write into the resources and
    // TearDown removes the result.
    const fs::path starter =
        starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "starter");
    for (const char* what : {"message-table", "novel-scripts"}) {
        const DkitResult result = runDkit({"editor", "dialog", "--project", starter.string(), "--settings",
                                           (folder / "editor.ini").string(), what, "ok"});
        ASSERT_EQ(result.status, 0) << what << ": " << result.err;
        // Saving nothing is fine as well: only lines that begin with "saved " have to carry the
        // same-bytes mark, and a transcript without such lines passes.
        for (const std::string& line : textLines(result.out)) {
            if (line.rfind("saved ", 0) == 0) {
                EXPECT_NE(line.find(" (same bytes)"), std::string::npos) << what << ": " << line;
            }
        }
    }
}

// No step closes the dialog here. The transcript must show it cancelled before the editor's own
// closing line, so the run doesn't end with the dialog still open.
TEST_F(DkitDialog, RunCancelsTheModelessMessageTable) {
    const DkitResult result = runDkit({"editor", "run", "--project", project.string(), "--settings",
                                       (folder / "editor.ini").string(), "--command", "233"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(inOrder(textLines(result.out), {"dialog MessageTable cancel", "closed"})) << result.out;
}

}  // namespace
