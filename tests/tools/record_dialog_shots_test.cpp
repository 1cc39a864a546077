// Pictures of the small record dialogs (`dkit editor shot --open NAME`) on the editor's fixture
// project with a few records of each kind, compared with their goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Replaces the whole file and creates its folders as needed. Binary mode keeps the CR LF pairs as
// given on each platform, and the temporary stream closes at the end of the statement, so the text
// is on disk before dkit is run.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The records go in as they are, so a caller has to escape them itself, as the flag name with
// &amp; does.
std::string list(const std::string& root, const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + ">" + records + "</" + root + ">\r\n";
}

// Items, enemies, novel scripts, flags, markers, treasure boxes and the three NPCs of the
// records fixture (Guard with a flag-tested message, Merchant selling Herb, Ghost).
void writeRecords(const fs::path& data) {
    // Other lists refer to these ids: the Merchant sells 1 and is given 2, and Chest A holds 2.
    // Renumbering an item changes those pictures.
    write(data / "Items.xml", list("Items", "<data id=\"0\" name=\"Sword\"/><data id=\"1\" name=\"Herb\"/>"
                                            "<data id=\"2\" name=\"Key\"/>"));
    write(data / "Enemies.xml", list("Enemies", "<data id=\"0\" name=\"Slime\"/><data id=\"1\" name=\"Bat\"/>"));
    // Id 5 stands at position 1, so a lookup by position would miss the novel that the Merchant's
    // first message names.
    write(data / "NovelScripts.xml",
          list("NovelScripts", "<data id=\"0\" name=\"Opening\"/><data id=\"5\" name=\"Shop talk\"/>"));
    write(data / "FlagList.xml", list("FlagList", "<Flag id=\"0\" name=\"met\" value=\"0\"></Flag>"
                                                  "<Flag id=\"1\" name=\"door &amp; key\" value=\"1\"></Flag>"));
    write(data / "Markers.xml", list("Markers", "<data id=\"1\" name=\"Red\" name2=\"\" backgroundColor=\"#ff0000\"/>"
                                                "<data id=\"2\" name=\"Blue\" name2=\"\" backgroundColor=\"#0000ff\"/>"));
    // Boxes carry no id; their place in the list is their number.
    write(data / "TreasureBoxList.xml",
          list("TreasureBoxList", "<data name=\"Chest A\" name2=\"\" type=\"1\" gold=\"100\" itemID=\"2\" open=\"0\"/>"
                                  "<data name=\"Purse\" name2=\"\" type=\"0\" gold=\"150\" itemID=\"0\" open=\"1\"/>"));
    // The three enemyId values cover no enemy (-1), one in the list (1, Bat) and one that the list
    // above lacks (77).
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
    // Audio lies beside Data in the project, hence the parent path. The content is a single
    // letter, so the file serves by its name and not as a tune.
    write(data.parent_path() / "Audio/BGM/battle.ogg", "x");
}

TEST(DkitRecordDialogShots, DialogsMatchTheirGoldens) {
    const fs::path folder = makeScratchFolder("record_dialog_shots");
    const fs::path project = folder / "project";
    // This has to come before writeRecords, which puts its own lists over those in the project's
    // Data folder.
    ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    writeRecords(project / "Data");
    // Each name serves twice, as the argument of --open and as part of the golden's file name:
    // "npcs" gives dialog-npcs.png.
    for (const char* name : {"npcs", "markers", "flags", "treasure-boxes"}) {
        const std::string golden = std::string("dialog-") + name + ".png";
        const std::string out = (folder / golden).string();
        const DkitResult made = runDkit({"editor", "shot", "--project", project.string(), "--open", name, out});
        // Without a picture there is nothing to compare, so a failed shot ends the test, while a
        // mismatch below lets the remaining dialogs be compared.
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
        const DkitResult compared =
            runDkit({"picture", "compare", fixturePath("editor/golden/" + golden).string(), out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << name << ": " << compared.out << compared.err;
    }
    fs::remove_all(folder);
}

}  // namespace
