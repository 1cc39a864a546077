// The record dialog template from outside: `dkit editor records` on copies of the record-dialog
// fixture project (markers, a message table, scripts, enemy tables), one table of step lists
// with the printed lines, plus the saved files and an unreadable list that refuses its save.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class DkitEditorRecords : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_records");
        ASSERT_EQ(runDkit({"editor", "fixtures", (folder / "ed").string()}).status, 0);
        fresh();
    }
    // A new copy of the fixture for the next run.
    void fresh() {
        project = folder / "r";
        fs::remove_all(project);
        fs::copy(folder / "ed" / "record-dialog", project, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }
    Lines run(const std::string& list, const Lines& steps, int status = 0) {
        std::vector<std::string> args{"editor", "records", "--project", project.string(), "--list", list};
        args.insert(args.end(), steps.begin(), steps.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, status) << result.err;
        return textLines(result.out);
    }
    std::string bytes(const std::string& file) { return readBytes(project / "Data" / file); }
    // The list file's text (UTF-16 on disk) in ASCII.
    std::string data(const std::string& file) { return asciiOfUtf16(bytes(file)); }
    fs::path folder, project;
};

TEST_F(DkitEditorRecords, StepsOnTheDialog) {
    const std::string a250(250, 'a');
    const struct {
        const char* list;
        Lines steps;
        Lines expected;
    } cases[] = {
        // Paste copies the record's fields; its id and marker stay. Paste, clear and markers are
        // edits the dialog hears of.
        {"MessageTable",
         {"--select", "1", "--copy", "--select", "3", "--paste"},
         {"modified", "row 000: greeting\tid 0\tmarker -1", "row 001: shop\tid 1\tmarker 2", "row 002: bye\tid 2\tmarker -1",
          "row 003: shop\tid 3\tmarker 4", "current 3", "name shop"}},
        // Row 0 refuses to be cleared (one beep) and keeps its name; row 2 is cleared.
        {"MessageTable",
         {"--select", "0,2", "--clear"},
         {"modified", "beep", "row 000: greeting\tid 0\tmarker -1", "row 001: shop\tid 1\tmarker 2", "row 002: \tid 2\tmarker -1",
          "row 003: inn\tid 3\tmarker 4", "current 0", "name greeting"}},
        {"MessageTable",
         {"--select", "1,2", "--command", "10001", "--command", "201", "--command", "200"},
         {"modified", "modified", "command 237", "row 000: greeting\tid 0\tmarker -1", "row 001: shop\tid 1\tmarker -1",
          "row 002: bye\tid 2\tmarker -1", "row 003: inn\tid 3\tmarker 4", "current 1", "name shop"}},
        {"MessageTable",
         {"--select", "1,2", "--command", "10001"},
         {"modified", "row 000: greeting\tid 0\tmarker -1", "row 001: shop\tid 1\tmarker 1",
          "row 002: bye\tid 2\tmarker 1", "row 003: inn\tid 3\tmarker 4", "current 1", "name shop"}},
        // A name typed and not yet stored survives the count change.
        {"MessageTable",
         {"--select", "2", "--name", "typed", "--count", "4"},
         {"row 000: greeting\tid 0\tmarker -1", "row 001: shop\tid 1\tmarker 2",
          "row 002: typed\tid 2\tmarker -1", "row 003: inn\tid 3\tmarker 4", "current 2", "name typed"}},
        {"MessageTable",
         {"--select", "3", "--count", "2"},
         {"row 000: greeting\tid 0\tmarker -1", "row 001: shop\tid 1\tmarker 2", "current 1", "name shop"}},
        // Appended records take the lowest free ids.
        {"EnemyTables",
         {"--count", "4"},
         {"row 000: Cave\tid 0\tmarker -1", "row 001: Deep\tid 1\tmarker -1", "row 002: \tid 2\tmarker -1",
          "row 003: \tid 3\tmarker -1", "current 0", "name Cave"}},
        {"Markers",
         {"--count", "2"},
         {"row 000: Red\tid 1\tmarker -1", "row 001: Blue\tid 2\tmarker -1", "current 0", "name Red"}},
        {"Scripts",
         {"--count", "5"},
         {"row 000: main\tid 0\tmarker -1", "row 001: door\tid 2\tmarker -1",
          "row 002: chest\tid 5\tmarker -1", "row 003: \tid 1\tmarker -1", "row 004: \tid 3\tmarker -1", "current 0",
          "name main"}},
        {"Scripts",
         {"--drag", "1:2"},
         {"modified", "row 000: main\tid 0\tmarker -1", "row 001: chest\tid 5\tmarker -1",
          "row 002: door\tid 2\tmarker -1", "current 2", "name door"}},
        // Onto itself, onto row 0 and outside every row: nothing moves.
        {"Scripts",
         {"--drag", "0:2", "--drag", "2:0", "--drag", "1:-1"},
         {"modified", "modified", "modified", "row 000: main\tid 0\tmarker -1", "row 001: door\tid 2\tmarker -1",
          "row 002: chest\tid 5\tmarker -1", "current 1", "name door"}},
        // The row shows the longest prefix of 200 CP932 bytes; the record holds the whole name.
        {"Scripts",
         {"--select", "1", "--name", a250},
         {"row 000: main\tid 0\tmarker -1", "row 001: " + a250.substr(0, 200) + "\tid 2\tmarker -1",
          "row 002: chest\tid 5\tmarker -1", "current 1", "name " + a250}},
    };
    for (const auto& c : cases) {
        fresh();
        EXPECT_EQ(run(c.list, c.steps), c.expected) << c.list << " " << testing::PrintToString(c.steps);
    }
    // No record is left: the name field no longer shows the removed record's name.
    fresh();
    EXPECT_EQ(run("MessageTable", {"--select", "0", "--count", "0"}), (Lines{"current -1", "name "}));
    // A larger count than the cap: 30 markers, numbered 1 to 30.
    const Lines capped = run("Markers", {"--count", "45"});
    ASSERT_GE(capped.size(), 30u);
    EXPECT_EQ(capped[29], "row 029: \tid 30\tmarker -1");
    EXPECT_TRUE(capped[30].starts_with("current")) << capped[30];
}

TEST_F(DkitEditorRecords, TheRowMenuOffersMarkersAndTheCopyBuffer) {
    EXPECT_TRUE(inOrder(run("MessageTable", {"--select", "2", "--menu"}),
                        {"menu 0 sub Marker\\tM", "menu   10001 enabled Red\\t0", "menu   10002 enabled Blue\\t1",
                         "menu   10003 greyed Grey\\t2", "menu   10004 enabled Green\\t3", "menu   -",
                         "menu   201 enabled Clear Marker", "menu   -", "menu   200 enabled Edit Marker", "menu -",
                         "menu 1 enabled &Copy\\tCtrl+C", "menu 2 greyed &Paste\\tCtrl+V", "menu -",
                         "menu 3 enabled Clear\\tDelete"}));
    EXPECT_TRUE(inOrder(run("MessageTable", {"--select", "-", "--menu"}),
                        {"menu   10001 greyed Red\\t0", "menu   201 enabled Clear Marker",
                         "menu   200 enabled Edit Marker", "menu 1 greyed &Copy\\tCtrl+C",
                         "menu 2 greyed &Paste\\tCtrl+V", "menu 3 greyed Clear\\tDelete"}));
    const Lines markers = run("Markers", {"--select", "1", "--menu"});
    EXPECT_EQ((Lines{markers.begin(), markers.begin() + 4}),
              (Lines{"menu 1 enabled &Copy\\tCtrl+C", "menu 2 greyed &Paste\\tCtrl+V", "menu -",
                     "menu 3 enabled Clear\\tDelete"}));
}

TEST_F(DkitEditorRecords, SavedFilesHoldWhatTheDialogShows) {
    EXPECT_TRUE(inOrder(run("MessageTable", {"--select", "1", "--copy", "--select", "3", "--paste", "--save"}),
                        {"saved Data/MessageTable.xml"}));
    const std::string pasted = data("MessageTable.xml");
    EXPECT_EQ(attributeOf(pasted, "message", 3, "id"), "3");
    EXPECT_EQ(attributeOf(pasted, "message", 3, "marker"), "4");
    EXPECT_EQ(attributeOf(pasted, "message", 3, "name"), "shop");
    EXPECT_EQ(attributeOf(pasted, "message", 1, "name"), "shop");
    EXPECT_NE(pasted.find("Rest?"), std::string::npos);

    run("MessageTable", {"--select", "3", "--clear", "--save"});
    const std::string cleared = data("MessageTable.xml");
    EXPECT_EQ(attributeOf(cleared, "message", 3, "id"), "3");
    EXPECT_EQ(attributeOf(cleared, "message", 3, "name"), "");
    EXPECT_EQ(attributeOf(cleared, "message", 3, "marker"), "");

    run("Scripts", {"--drag", "1:2", "--save"});
    const std::string dragged = data("Scripts.xml");
    EXPECT_EQ(attributeOf(dragged, "data", 1, "name"), "chest");
    EXPECT_EQ(attributeOf(dragged, "data", 1, "id"), "5");
    EXPECT_EQ(attributeOf(dragged, "data", 2, "id"), "2");

    const std::string a250(250, 'a');
    run("Scripts", {"--select", "1", "--name", a250, "--save"});
    EXPECT_EQ(attributeOf(data("Scripts.xml"), "data", 1, "name"), a250);
}

TEST_F(DkitEditorRecords, AnUnreadListRefusesItsSaveAndUnknownInputIsRefused) {
    const std::string markers = bytes("Markers.xml");
    size_t cut = 0;
    for (int line = 0; line < 3; ++line) cut = markers.find('\n', cut) + 1;
    writeBytes(project / "Data" / "Markers.xml", markers.substr(0, cut));
    const Lines lines = run("Markers", {"--select", "1", "--name", "X", "--save"});
    EXPECT_TRUE(inOrder(lines, {"unread Data/Markers.xml", "save failed"}));
    EXPECT_EQ(bytes("Markers.xml"), markers.substr(0, cut));

    run("NoSuchList", {}, 2);
    fs::remove_all(project / "Data");
    run("MessageTable", {}, 1);
}

}  // namespace
