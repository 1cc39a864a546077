// The small record dialogs on the editor's fixture project with a few records of each kind:
// their pictures (`dkit editor shot --open NAME`) compared with their goldens, and the NPC
// database driven by `dkit editor dialog`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string list(const std::string& root, const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + ">" + records + "</" + root + ">\r\n";
}

// Items, enemies, novel scripts, flags, markers, treasure boxes and the three NPCs of the
// records fixture (Guard with a flag-tested message, Merchant selling Herb, Ghost).
void writeRecords(const fs::path& data) {
    write(data / "Items.xml", list("Items", "<data id=\"0\" name=\"Sword\"/><data id=\"1\" name=\"Herb\"/>"
                                            "<data id=\"2\" name=\"Key\"/>"));
    write(data / "Enemies.xml", list("Enemies", "<data id=\"0\" name=\"Slime\"/><data id=\"1\" name=\"Bat\"/>"));
    write(data / "NovelScripts.xml",
          list("NovelScripts", "<data id=\"0\" name=\"Opening\"/><data id=\"5\" name=\"Shop talk\"/>"));
    write(data / "FlagList.xml", list("FlagList", "<Flag id=\"0\" name=\"met\" value=\"0\"></Flag>"
                                                  "<Flag id=\"1\" name=\"door &amp; key\" value=\"1\"></Flag>"));
    write(data / "Markers.xml", list("Markers", "<data id=\"1\" name=\"Red\" name2=\"\" backgroundColor=\"#ff0000\"/>"
                                                "<data id=\"2\" name=\"Blue\" name2=\"\" backgroundColor=\"#0000ff\"/>"));
    write(data / "TreasureBoxList.xml",
          list("TreasureBoxList", "<data name=\"Chest A\" name2=\"\" type=\"1\" gold=\"100\" itemID=\"2\" open=\"0\"/>"
                                  "<data name=\"Purse\" name2=\"\" type=\"0\" gold=\"150\" itemID=\"0\" open=\"1\"/>"));
    write(data / "NPCs.xml",
          list("NPCs",
               "<NPC name=\"Guard\" name2=\"\" id=\"0\" enemyId=\"-1\"><message id=\"1\" novel=\"-1\" name=\"Halt\" "
               "type=\"1\" memorizable=\"0\"><Condition id=\"10\" flagId=\"0\" flagValue=\"1\" flagEnabled=\"1\"/>"
               "<![CDATA[Halt!]]><![CDATA[]]></message></NPC>"
               "<NPC name=\"Merchant\" name2=\"\" id=\"1\" enemyId=\"1\"><item id=\"1\" gold=\"30\"/>"
               "<message id=\"1\" novel=\"5\" name=\"Hello\" type=\"0\" memorizable=\"0\"/>"
               "<message id=\"2\" novel=\"-1\" name=\"Trade\" type=\"3\" memorizable=\"1\"><Condition id=\"30\" "
               "giveItemId=\"2\" takeItemId=\"-1\"/><![CDATA[Give me the key.]]></message></NPC>"
               "<NPC name=\"Ghost\" name2=\"\" id=\"2\" enemyId=\"77\"/>"));
    write(data.parent_path() / "Audio/BGM/battle.ogg", "x");
}

TEST(DkitRecordDialogShots, DialogsMatchTheirGoldens) {
    const fs::path folder = makeScratchFolder("record_dialog_shots");
    const fs::path project = folder / "project";
    ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    writeRecords(project / "Data");
    for (const char* name : {"npcs", "markers", "flags", "treasure-boxes"}) {
        const std::string golden = std::string("dialog-") + name + ".png";
        const std::string out = (folder / golden).string();
        const DkitResult made = runDkit({"editor", "shot", "--project", project.string(), "--open", name, out});
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
        const DkitResult compared =
            runDkit({"picture", "compare", fixturePath("editor/golden/" + golden).string(), out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << name << ": " << compared.out << compared.err;
    }
    fs::remove_all(folder);
}

class DkitNpcDialog : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("npc_dialog_drive");
        project = folder / "project";
        ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
        writeRecords(project / "Data");
        // One OK first: NPCs.xml in the list writer's layout.
        ASSERT_EQ(drive({"ok"}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }
    DkitResult drive(std::vector<std::string> steps) {
        std::vector<std::string> args = {"editor", "dialog", "--project", project.string(), "npcs"};
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    static bool has(const DkitResult& run, const std::string& line) {
        return run.out.find(line + "\n") != std::string::npos;
    }

    fs::path folder;
    fs::path project;
};

// Ghost's enemy 77 has no entry in the enemy choice: browsing and OK keep the file.
TEST_F(DkitNpcDialog, BrowsingAndOkKeepTheFileAndApplyFollowsEdits) {
    const DkitResult browsed = drive({"row:1", "row:messages.table=1", "row:messages.table=0", "row:2", "row:0", "ok"});
    ASSERT_EQ(browsed.status, 0) << browsed.err;
    EXPECT_TRUE(has(browsed, "saved Data/NPCs.xml (same bytes)")) << browsed.out;
    const DkitResult apply = drive({"state:apply", "row:1", "state:apply", "set:name=Trader", "state:apply", "apply",
                                    "state:apply"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_EQ(apply.out, "opened npcs\nstate apply visible disabled\nstate apply visible disabled\n"
                         "state apply visible enabled\nsaved Data/NPCs.xml\nstate apply visible disabled\nopen npcs\n");
}

TEST_F(DkitNpcDialog, DuplicateIdsAndFailedWritesKeepTheDialogOpen) {
    const DkitResult ids = drive({"row:1", "row:messages.table=1", "set:message.id=1", "ok", "set:message.id=4", "ok"});
    ASSERT_EQ(ids.status, 0) << ids.err;
    EXPECT_EQ(ids.out, "opened npcs\nmessage Message ID 1 is used by more than one message of NPC 001: Merchant.\n"
                       "saved Data/NPCs.xml\nclosed npcs ok\n");
    const DkitResult blocked = drive({"block:Data/NPCs.xml", "row:0", "set:name=X", "ok", "cancel"});
    ASSERT_EQ(blocked.status, 0) << blocked.err;
    EXPECT_NE(blocked.out.find("message Couldn't save Data/NPCs.xml\\n"), std::string::npos) << blocked.out;
    EXPECT_TRUE(has(blocked, "closed npcs cancel")) << blocked.out;
}

// "items" is the item pane's table: 19 below the pane's top, 40 shorter than the 200-high pane.
TEST_F(DkitNpcDialog, LayoutFollowsTheClientSize) {
    const DkitResult narrow = drive({"geometry:list", "geometry:items", "geometry:messages", "geometry:messages.table"});
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    for (const char* line : {"geometry list 0 0 130 476", "geometry items 134 151 200 160", "geometry messages 338 0 502 470",
                             "geometry messages.table 338 20 502 120"})
        EXPECT_TRUE(has(narrow, line)) << narrow.out;
    std::vector<std::string> args = {"editor", "dialog", "--project", project.string(), "--size", "1300x600", "npcs",
                                     "geometry:messages.table"};
    const DkitResult wide = runDkit(args);
    EXPECT_TRUE(has(wide, "geometry messages.table 338 20 400 550")) << wide.out;
}

// The saved NPCs.xml (UTF-16LE with a byte-order mark) as text; the fixture's texts are ASCII.
std::string savedNpcs(const fs::path& project) {
    std::ifstream in(project / "Data/NPCs.xml", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    return text;
}

// A new message copies the shown one (not its flag test) with the next free id; an On Give Gold
// message is written with its gold condition; the item row goes before the messages; pasted
// text loses the space after a backslash.
TEST_F(DkitNpcDialog, AddAMessageAndAnItemAndPasteText) {
    const DkitResult added =
        drive({"row:0", "click:messages.add", "set:message.name=Tip", "pick:message.type=2", "set:message.gold=50",
               "check:message.memo=1", "set:message.text0=Thanks", "pick:items.item=2", "set:items.gold=120",
               "click:items.add", "ok"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(savedNpcs(project).find("\t<NPC name=\"Guard\" name2=\"\" id=\"0\" enemyId=\"-1\">\r\n"
                                      "\t<item id=\"2\" gold=\"120\" />\r\n"),
              std::string::npos);
    EXPECT_NE(savedNpcs(project).find("\t<message id=\"2\" novel=\"-1\" name=\"Tip\" name2=\"\" type=\"2\" "
                                      "memorizable=\"1\">\r\n\t\t<Condition id=\"10\" />\r\n"
                                      "\t\t<Condition id=\"20\" gold=\"50\" />\r\n\t\t<![CDATA[Thanks]]>\r\n"),
              std::string::npos)
        << savedNpcs(project);
    const DkitResult pasted = drive({"row:0", "caret:message.text0=0", "paste:message.text0=\\\\ nX", "print:message.text0"});
    EXPECT_TRUE(has(pasted, "value message.text0 \\\\nXHalt!")) << pasted.out;
}

}  // namespace
