// The small record dialogs (type sheet, treasure boxes, markers, flags, NPCs) driven from outside
// by `dkit editor dialog` on the records fixture (`dkit editor fixtures DIR` writes it into
// DIR/records): what they print, the lines of the files they write, and their pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

// The UTF-16LE byte-order mark as raw bytes, to be compared with what readBytes returns before any
// conversion.
const std::string kBom = "\xFF\xFE";

// A UTF-16LE file with its byte-order mark as UTF-8 ("<no byte-order mark>" without it).
std::string utf8Of(const fs::path& file) {
    const std::string bytes = readBytes(file);
    // A file shorter than two bytes ends here as well. The returned text matches no expected line,
    // so the test fails with a readable reason.
    if (bytes.compare(0, 2, kBom) != 0) return "<no byte-order mark>";
    std::u16string wide;
    // Starts behind the mark and takes two bytes at a time; an odd last byte is left out.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first. Without the casts to unsigned char, a byte from 0x80 up could
        // be sign-extended and overwrite the high half: 9D 5B has to give 0x5B9D, not 0xFF9D.
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return toMultiByte(wide);
}

// SetUp has dkit write the fixture once per test and keeps a second copy of its records. A test
// then calls drive for one run of the dialog command, or runCases for a table of runs, and reads
// the result from the printed lines and from the files under project. Drives in one test share the
// project and the settings file, so a test calls reset where an earlier drive may have changed a
// list.
class RecordDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("record_dialogs");
        // A fatal failure in SetUp makes googletest skip the test body, and TearDown still removes
        // the folder.
        ASSERT_EQ(runDkit({"editor", "fixtures", (folder / "fixture").string()}).status, 0);
        project = folder / "fixture" / "records";
        // The copy lies outside project, so reset can delete project as a whole and still have its
        // source.
        fs::copy(project, folder / "fresh", fs::copy_options::recursive);
    }
    // The project as the fixture wrote it.
    void reset() {
        // The old tree has to go first: fs::copy with just the recursive option throws on a file
        // that already exists, and files added by a drive would stay.
        fs::remove_all(project);
        fs::copy(folder / "fresh", project, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The first step is the dialog's name and the rest are done in order. Options such as --size
    // go in front of it, where dkit expects them. The settings file lies outside project and so
    // outlives reset until the test ends.
    DkitResult drive(const std::vector<std::string>& steps, const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {"editor", "dialog", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), steps.begin(), steps.end());
        return runDkit(args);
    }
    // For checks on text; tests that must see the exact bytes use readBytes instead.
    std::string data(const std::string& name) { return utf8Of(project / "Data" / name); }

    // One drive on a fresh copy of the fixture: its lines in this order, and the file holding
    // each of `fileLines` (a line with its CR LF) afterwards.
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        // An entry that starts with ~ is a pattern, so its dots are escaped; the others are plain
        // text. Tabs between columns appear in the output as a backslash and a t, hence the
        // doubled backslashes here.
        std::vector<std::string> lines;
        // Empty when the case is about printed lines alone; fileLines is then not looked at.
        std::string file;
        // An entry may hold several lines joined by CR LF, which also checks that they are
        // adjacent. Separate entries may be found in any order.
        std::vector<std::string> fileLines;
    };
    // The assertion on the status returns from this function, so the remaining cases are skipped
    // but the calling test goes on after it.
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            reset();
            const DkitResult result = drive(c.steps);
            // A cancelled dialog or a refused save still exits with 0; the cases with a blocked
            // file rely on this and check the printed message instead.
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(inOrder(textLines(result.out), c.lines)) << result.out;
            if (c.file.empty()) continue;
            const std::string text = data(c.file);
            // Adding CR LF ties the match to the end of the line, so an expected record can't pass
            // as the start of a longer one.
            for (const std::string& line : c.fileLines) EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << "\n" << text;
        }
    }

    fs::path folder;
    fs::path project;
};

// Opening, browsing and OK without edits leave every file untouched, also where a stored
// value has no control that can show it (gold 150000, item 77, class 40, enemy 77, the tune
// "lost.ogg", flag 9).
TEST_F(RecordDialogs, OkWithoutEditsKeepsEveryFile) {
    // Each entry pairs the file a dialog would write with its steps. The steps move through rows
    // and pages so that values are loaded into the controls and read back, which is where a value
    // without a control could be lost.
    const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        {"Types.xml", {"types", "row:2", "pick:tab=1", "row:1", "pick:tab=0", "ok"}},
        {"TreasureBoxList.xml", {"treasure-boxes", "row:1", "row:2", "row:0", "ok"}},
        {"Markers.xml", {"markers", "row:1", "ok"}},
        {"FlagList.xml", {"flags", "row:table=2", "ok"}},
        {"NPCs.xml",
         {"npcs", "row:1", "row:messages.table=2", "row:messages.table=1", "row:2", "row:0", "ok"}},
    };
    for (const auto& [file, steps] : runs) {
        // Raw bytes, so that the byte-order mark and the line ends are compared too.
        const std::string before = readBytes(project / "Data" / file);
        const DkitResult result = drive(steps);
        ASSERT_EQ(result.status, 0) << file << ": " << result.err;
        EXPECT_TRUE(inOrder(textLines(result.out), {"closed " + steps[0] + " ok"})) << result.out;
        // The output check catches a save that happened to give the same bytes, and the byte check
        // below catches a write that was not reported.
        EXPECT_EQ(result.out.find("saved "), std::string::npos) << result.out;
        EXPECT_EQ(readBytes(project / "Data" / file), before) << file;
    }
}

// The type sheet has two pages, tab 0 for weapon types and tab 1 for spell types, and both are
// saved in Types.xml. That is why the spell case also looks for the Sword record: saving one page
// must keep the other.
TEST_F(RecordDialogs, TypeSheet) {
    // Ticking class.1 turns the Sword's classes from 0,2 into 0,1,2. The Axe has class 40, for
    // which there is no box: unticking class.0 turns 0,40 into 40, so the save has to merge the
    // boxes with the stored ids instead of rebuilding the list from the boxes.
    runCases({
        {"hold type and a class box",
         {"types", "row:0", "pick:holdtype=0", "check:class.1=1", "ok"},
         {"saved Data/Types.xml", "closed types ok"},
         "Types.xml",
         {"\t<data id=\"1\" name=\"Sword\" name2=\"剣\" holdtype=\"0\" equippableClasses=\"0,1,2\" />",
          "\t<data id=\"3\" name=\"Axe\" name2=\"\" holdtype=\"0\" equippableClasses=\"0,40\" />"}},
        {"a member without a box is kept",
         {"types", "row:2", "check:class.0=0", "ok"},
         {"saved Data/Types.xml"},
         "Types.xml",
         {"\t<data id=\"3\" name=\"Axe\" name2=\"\" holdtype=\"0\" equippableClasses=\"40\" />"}},
        {"a short name on the spell page",
         {"types", "pick:tab=1", "row:1", "set:short1=白", "ok"},
         {"saved Data/Types.xml", "closed types ok"},
         "Types.xml",
         {"\t<data id=\"2\" name=\"White\" name2=\"\" shortName=\"W\" shortName2=\"白\" />",
          "\t<data id=\"1\" name=\"Sword\" name2=\"剣\" holdtype=\"1\" equippableClasses=\"0,2\" />"}},
        {"at most four spell types",
         {"types", "pick:tab=1", "maximum:9", "print:list", "ok"},
         {"row list 0 000: Black", "row list 1 001: White", "row list 2 002: ", "row list 3 003: ", "saved Data/Types.xml"},
         "Types.xml",
         {"\t<data id=\"3\" name=\"\" name2=\"\" shortName=\"\" shortName2=\"\" />",
          "\t<data id=\"4\" name=\"\" name2=\"\" shortName=\"\" shortName2=\"\" />"}},
        {"rows and class captions",
         {"types", "print:list", "caption:class.0", "caption:class.2"},
         {"row list 0 000: Sword", "row list 1 001: Bow", "row list 2 002: Axe", "caption class.0 Fighter",
          "caption class.2 Priest"},
         "",
         {}},
        {"a failed write keeps the sheet open",
         {"types", "block:Data/Types.xml", "set:name=Blade", "ok", "cancel"},
         {"~message Couldn't save Data/Types\\.xml.*", "closed types cancel"},
         "",
         {}},
    });
    // Four rows only, and the failure told once.
    reset();
    // The case above shows that rows 0 to 3 exist, but a list of expected lines can't show that
    // nothing follows them. Hence this second run, which looks for row 4.
    const DkitResult spells = drive({"types", "pick:tab=1", "maximum:9", "print:list"});
    EXPECT_EQ(spells.out.find("row list 4 "), std::string::npos) << spells.out;
    // The block step has to come before ok, since it is what makes the write fail. The cancel
    // afterwards shows that the sheet was still open.
    const DkitResult blocked = drive({"types", "block:Data/Types.xml", "pick:tab=1", "set:name=Arcane", "ok", "cancel"});
    EXPECT_EQ(textLines(blocked.out).size(), 3u) << blocked.out;  // opened, one message, closed
    EXPECT_EQ(blocked.out.find("closed types ok"), std::string::npos) << blocked.out;

    // The boxes carry the classes' current names.
    reset();
    // The class file is changed between two drives, so the new caption can come from nowhere but
    // the file: class.2 was Priest in the case above.
    starter_support::replaceFirst(project / "Data/Classes.xml", "Priest", "Cleric");
    const DkitResult renamed = drive({"types", "caption:class.2"});
    EXPECT_TRUE(inOrder(textLines(renamed.out), {"caption class.2 Cleric"})) << renamed.out;
}

TEST_F(RecordDialogs, TreasureBoxes) {
    // The whole question is pinned, with the number of the box to be deleted. The cases add " ->
    // no" or " -> yes", the answer that dkit prints behind it.
    const std::string question = "question Treasure-box events on the maps refer to boxes by their number. Deleting box "
                                 "000 gives every later box a number one lower. Delete it?";
    // An answer step is set before the click that raises the question. After yes, Purse moves from
    // 1 to 0 and Odd from 2 to 1; after no, Odd is still row 2. A new box goes to the end and
    // copies the shown one except for name2, which is empty in the new record although Chest A has
    // one.
    runCases({
        {"gold and type",
         {"treasure-boxes", "row:0", "set:gold=70000", "pick:type=0", "ok"},
         {"saved Data/TreasureBoxList.xml", "closed treasure-boxes ok"},
         "TreasureBoxList.xml",
         {"\t<data name=\"Chest A\" name2=\"宝箱\" type=\"0\" gold=\"70000\" itemID=\"2\" open=\"0\"></data>",
          "\t<data name=\"Purse\" name2=\"\" type=\"0\" gold=\"150000\" itemID=\"0\" open=\"1\"></data>",
          "\t<data name=\"Odd\" name2=\"\" type=\"1\" gold=\"0\" itemID=\"77\" open=\"0\"></data>"}},
        {"the item by its id",
         {"treasure-boxes", "row:0", "pick:item=1", "print:list", "ok"},
         {"row list 0 000: Chest A\\tItem\\tHerb, 100 Gold\\tfalse", "saved Data/TreasureBoxList.xml"},
         "TreasureBoxList.xml",
         {"\t<data name=\"Chest A\" name2=\"宝箱\" type=\"1\" gold=\"100\" itemID=\"1\" open=\"0\"></data>"}},
        {"new copies the shown box",
         {"treasure-boxes", "row:0", "click:new", "print:list", "ok"},
         {"row list 3 003: Chest A\\tItem\\tKey, 100 Gold\\tfalse", "saved Data/TreasureBoxList.xml"},
         "TreasureBoxList.xml",
         {"\t<data name=\"Chest A\" name2=\"\" type=\"1\" gold=\"100\" itemID=\"2\" open=\"0\"></data>"}},
        {"deleting a box before others asks and renumbers",
         {"treasure-boxes", "row:0", "answer:no", "click:delete", "print:list", "answer:yes", "click:delete", "print:list",
          "ok"},
         {question + " -> no", "row list 2 002: Odd\\tItem\\t\\tfalse", question + " -> yes",
          "row list 0 000: Purse\\tGold\\tSword, 150000 Gold\\ttrue", "row list 1 001: Odd\\tItem\\t\\tfalse",
          "saved Data/TreasureBoxList.xml"},
         "TreasureBoxList.xml",
         {"\t<data name=\"Purse\" name2=\"\" type=\"0\" gold=\"150000\" itemID=\"0\" open=\"1\"></data>",
          "\t<data name=\"Odd\" name2=\"\" type=\"1\" gold=\"0\" itemID=\"77\" open=\"0\"></data>"}},
        {"a failed write keeps the dialog open",
         {"treasure-boxes", "block:Data/TreasureBoxList.xml", "row:0", "set:gold=1", "ok", "cancel"},
         {"~message Couldn't save Data/TreasureBoxList\\.xml.*", "closed treasure-boxes cancel"},
         "",
         {}},
    });
    reset();
    // Box 2 is the last one, so no later box changes its number: the row goes without a question,
    // and the drive needs no answer step.
    const DkitResult last = drive({"treasure-boxes", "row:2", "click:delete", "print:list"});
    EXPECT_EQ(last.out.find("question"), std::string::npos) << last.out;
    EXPECT_EQ(last.out.find("row list 2 "), std::string::npos) << last.out;
}

TEST_F(RecordDialogs, Markers) {
    // Colour and name are set on row 0, and the expected lines include the second marker to show
    // that its record is unchanged.
    runCases({
        {"colour and name",
         {"markers", "row:0", "colour:colour=#00ff00", "set:name=Green", "ok"},
         {"saved Data/Markers.xml", "closed markers ok"},
         "Markers.xml",
         {"\t<data id=\"1\" name=\"Green\" name2=\"\" backgroundColor=\"#00ff00\" />",
          "\t<data id=\"2\" name=\"Blue\" name2=\"\" backgroundColor=\"#0000ff\" />"}},
        {"a failed write keeps the dialog open",
         {"markers", "block:Data/Markers.xml", "set:name=Navy", "ok", "cancel"},
         {"~message Couldn't save Data/Markers\\.xml.*", "closed markers cancel"},
         "",
         {}},
    });
    reset();
    // The edit before cancel matters: without one there would be nothing to save, and the missing
    // "saved" line would prove nothing.
    const DkitResult cancelled = drive({"markers", "row:1", "set:name=Navy", "cancel"});
    EXPECT_TRUE(inOrder(textLines(cancelled.out), {"closed markers cancel"})) << cancelled.out;
    EXPECT_EQ(cancelled.out.find("saved"), std::string::npos) << cancelled.out;
    // The request for 45 is held at 30 markers. Rows count from 0, so row 29 is the last and row
    // 30 must not be printed.
    const DkitResult most = drive({"markers", "maximum:45", "print:list"});
    EXPECT_TRUE(inOrder(textLines(most.out), {"~row list 29 029: .*"})) << most.out;
    EXPECT_EQ(most.out.find("row list 30 "), std::string::npos) << most.out;
}

TEST_F(RecordDialogs, Flags) {
    // Used where the whole file is compared, so that the heading is checked as well as the
    // records.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
    // The columns are position, id, name and value. The stored ids are 0, 1 and 3, so a new flag
    // gets 2, the gap, and not 4. It takes its name from the name box: empty when no row was
    // picked, "gate" after row 1 was renamed. The last case saves with the file blocked and finds
    // the new row still in the table.
    runCases({
        {"raw names", {"flags", "print:table"},
         {"row table 0 000\\t0\\tmet\\tfalse", "row table 1 001\\t1\\tdoor & key\\ttrue", "row table 2 002\\t3\\tboss\\tfalse"}, "", {}},
        {"new takes the smallest free id", {"flags", "click:new", "print:table"}, {"row table 3 003\\t2\\t\\tfalse"}, "", {}},
        {"renamed, then a new row with the name", {"flags", "row:table=1", "set:name=gate", "click:new", "print:table"},
         {"row table 1 001\\t1\\tgate\\ttrue", "row table 3 003\\t2\\tgate\\tfalse"}, "", {}},
        {"a failed write keeps the table",
         {"flags", "block:Data/FlagList.xml", "click:new", "ok", "print:table", "cancel"},
         {"~message Couldn't save Data/FlagList\\.xml.*", "row table 3 003\\t2\\t\\tfalse", "closed flags cancel"}, "", {}},
    });
    reset();
    // The order goes from met, door, boss over met, boss, door to boss, met, door. The selection
    // has to follow the moved row, or the second click would move another flag.
    const DkitResult moved = drive({"flags", "row:table=2", "click:up", "click:up", "ok"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    const std::string order = data("FlagList.xml");
    EXPECT_LT(order.find("name=\"boss\""), order.find("name=\"met\"")) << order;
    // The pattern stops after "door" because the rest of the name is escaped in the file.
    EXPECT_LT(order.find("name=\"met\""), order.find("name=\"door")) << order;

    reset();
    // Rows 0 and 2 are selected together and one menu entry sets both to true. Row 1 was true
    // already, so the file ends with three ones.
    const DkitResult setTrue = drive({"flags", "rows:table=0,2", "menu:table=1", "ok"});
    ASSERT_EQ(setTrue.status, 0) << setTrue.err;
    EXPECT_EQ(readBytes(project / "Data/FlagList.xml").substr(0, 2), kBom);
    // The full text fixes the form of the file: one tab before each record, the & escaped again,
    // and no line end after the closing tag.
    EXPECT_EQ(data("FlagList.xml"), declaration + "<FlagList>\r\n\t<Flag id=\"0\" name=\"met\" value=\"1\"></Flag>\r\n"
                                                  "\t<Flag id=\"1\" name=\"door &amp; key\" value=\"1\"></Flag>\r\n"
                                                  "\t<Flag id=\"3\" name=\"boss\" value=\"1\"></Flag>\r\n</FlagList>");

    reset();
    const DkitResult emptied =
        drive({"flags", "row:table=0", "click:delete", "click:delete", "click:delete", "state:delete", "ok"});
    EXPECT_TRUE(inOrder(textLines(emptied.out), {"state delete visible disabled", "saved Data/FlagList.xml"})) << emptied.out;
    // With no records the two tags stand together on one line.
    EXPECT_EQ(data("FlagList.xml"), declaration + "<FlagList></FlagList>");

    // A list that could not be read is not written over.
    reset();
    // The file breaks off inside a tag and can't be parsed. The click on new gives ok something to
    // save; without an edit it would write nothing and the refusal would not be seen.
    writeBytes(project / "Data/FlagList.xml", "<FlagList><Flag");
    const DkitResult unread = drive({"flags", "click:new", "ok", "cancel"});
    EXPECT_TRUE(inOrder(textLines(unread.out), {"~message Couldn't save Data/FlagList\\.xml.*", "closed flags cancel"}))
        << unread.out;
    // The broken text must still be there byte for byte, so that its author can repair it.
    EXPECT_EQ(readBytes(project / "Data/FlagList.xml"), "<FlagList><Flag");
}

// One dialog edits three levels of record: the NPC, its messages and the items it sells. Keys name
// the part they belong to, so messages.table is the list of messages and message.name a field of
// the selected one. Edits to a row must be kept when another row is picked, as several cases
// change two NPCs before a single ok.
TEST_F(RecordDialogs, Npcs) {
    // The Guard has message 1, so the added one gets id 2, and its type 2 is stored as Condition
    // 20 with the gold. The fixture has NPCs 0 to 2, so maximum:4 adds one with id 3. A duplicate
    // message id shows in the label at once, and ok refuses it until the id becomes 4. Apply is
    // enabled by an edit and disabled again by the save. The caret is put at 0, so pasted text
    // lands before "Halt!".
    runCases({
        {"a message and an item added",
         {"npcs", "row:0", "click:messages.add", "set:message.name=Tip", "pick:message.type=2", "set:message.gold=50",
          "check:message.memo=1", "set:message.text0=Thanks", "pick:items.item=2", "set:items.gold=120", "click:items.add",
          "ok"},
         {"saved Data/NPCs.xml", "closed npcs ok"},
         "NPCs.xml",
         {"\t<NPC name=\"Guard\" name2=\"\" id=\"0\" enemyId=\"-1\">\r\n\t<item id=\"2\" gold=\"120\" />",
          "\t\t<![CDATA[Halt!]]>\r\n\t\t<![CDATA[]]>\r\n\t</message>\r\n"
          "\t<message id=\"2\" novel=\"-1\" name=\"Tip\" name2=\"\" type=\"2\" memorizable=\"1\">\r\n"
          "\t\t<Condition id=\"10\" />\r\n\t\t<Condition id=\"20\" gold=\"50\" />\r\n\t\t<![CDATA[Thanks]]>\r\n"
          "\t\t<![CDATA[]]>\r\n\t</message>\r\n</NPC>"}},
        // The Guard's enemy is -1, as a new NPC's: the box shows no enemy and the record keeps
        // -1 until an enemy is picked.
        {"no enemy shows as none and is kept",
         {"npcs", "maximum:4", "row:3", "print:enemy", "set:name=Smith", "row:0", "print:enemy", "set:name=Guard2",
          "row:2", "print:enemy", "row:0", "pick:enemy=1", "print:enemy", "ok"},
         {"value enemy (none)", "value enemy (none)", "value enemy 077: ", "value enemy 001: Bat", "saved Data/NPCs.xml"},
         "NPCs.xml",
         {"\t<NPC name=\"Guard2\" name2=\"\" id=\"0\" enemyId=\"1\">",
          "\t<NPC name=\"Smith\" name2=\"\" id=\"3\" enemyId=\"-1\"></NPC>"}},
        // The controls still show the Guard's "Halt!" when the new NPC without messages is shown.
        {"a new message starts empty",
         {"npcs", "row:0", "maximum:4", "row:3", "click:messages.add", "print:message.id", "print:message.name",
          "print:message.text0", "print:message.text1", "ok"},
         {"value message.id 1", "value message.name ", "value message.text0 ", "value message.text1 ",
          "saved Data/NPCs.xml"},
         "NPCs.xml",
         {"\t<NPC name=\"\" name2=\"\" id=\"3\" enemyId=\"-1\">\r\n"
          "\t<message id=\"1\" novel=\"-1\" name=\"\" name2=\"\" type=\"0\" memorizable=\"0\">\r\n"
          "\t\t<Condition id=\"10\" />\r\n\t\t<![CDATA[]]>\r\n\t\t<![CDATA[]]>\r\n\t</message>\r\n</NPC>"}},
        {"two messages of one id are refused",
         {"npcs", "row:1", "row:messages.table=1", "set:message.id=1", "print:message.id.label", "ok", "set:message.id=4",
          "ok"},
         {"value message.id.label Duplicate ID",
          "message Message ID 1 is used by more than one message of NPC 001: Merchant.", "saved Data/NPCs.xml",
          "closed npcs ok"},
         "NPCs.xml",
         {"\t<message id=\"4\" novel=\"-1\" name=\"Trade\" name2=\"\" type=\"3\" memorizable=\"1\">"}},
        {"apply follows the author's edits",
         {"npcs", "state:apply", "row:1", "state:apply", "set:name=Trader", "state:apply", "apply", "state:apply"},
         {"state apply visible disabled", "state apply visible disabled", "state apply visible enabled",
          "saved Data/NPCs.xml", "state apply visible disabled"},
         "",
         {}},
        // Enemies are padded to 255, so 77 is a nameless enemy; Audio/BGM lacks "lost.ogg".
        {"message rows and the rows of each type",
         {"npcs", "row:1", "print:messages.table", "row:messages.table=1", "state:message.give", "state:message.gold",
          "state:message.enemy", "row:messages.table=2", "state:message.enemy", "state:message.bgm", "print:message.enemy",
          "print:message.bgm"},
         {"row messages.table 0 1\\tHello\\tOn Encounter\\t005: Shop talk\\tfalse\\t",
          "row messages.table 1 2\\tTrade\\tOn Give Item\\tGive me the key.\\ttrue\\tGive: Key",
          "row messages.table 2 3\\tFight\\tOn Fight\\t\\tfalse\\t", "~state message.give visible .*",
          "~state message.gold hidden .*", "~state message.enemy hidden .*", "~state message.enemy visible .*",
          "~state message.bgm visible .*", "value message.enemy 077: ", "value message.bgm (none)"},
         "",
         {}},
        {"pasted text loses the space after a backslash",
         {"npcs", "row:0", "caret:message.text0=0", "paste:message.text0=\\\\ nX", "print:message.text0"},
         {"value message.text0 \\\\nXHalt!"},
         "",
         {}},
        {"a failed write keeps the dialog open",
         {"npcs", "block:Data/NPCs.xml", "row:0", "set:name=X", "ok", "cancel"},
         {"~message Couldn't save Data/NPCs\\.xml.*", "closed npcs cancel"},
         "",
         {}},
    });
}

// "items" is the item pane's table: 19 below the pane's top, 40 shorter than the 200-high pane.
TEST_F(RecordDialogs, NpcLayoutFollowsTheClientSize) {
    // The numbers are left, top, width and height. The message table shares the left edge of its
    // pane at 338 and takes the full width of 502, with a height of 120.
    const DkitResult narrow = drive({"npcs", "geometry:list", "geometry:items", "geometry:messages", "geometry:messages.table"});
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    EXPECT_TRUE(inOrder(textLines(narrow.out), {"geometry list 0 0 130 476", "geometry items 134 151 200 160",
                                                "geometry messages 338 0 502 470", "geometry messages.table 338 20 502 120"}))
        << narrow.out;
    // At 1300 by 600 the table changes from a low strip of 502 by 120 to a column of 400 by 550,
    // which leaves the space to its right free. The size is passed as an option because it has to
    // precede the dialog's name.
    const DkitResult wide = drive({"npcs", "geometry:messages.table"}, {"--size", "1300x600"});
    EXPECT_TRUE(inOrder(textLines(wide.out), {"geometry messages.table 338 20 400 550"})) << wide.out;
}

TEST_F(RecordDialogs, RefusesKeysTheDialogLacks) {
    // Some of these keys work in another dialog: list belongs to the type sheet, while the flags
    // call theirs table, and the type sheet's tabs end at 1. The first vector names its type
    // because the loop can't deduce one from bare braces.
    for (const std::vector<std::string>& steps : {std::vector<std::string>{"flags", "print:list"},
                                                  {"types", "pick:tab=2"},
                                                  {"markers", "caption:class.0"},
                                                  {"treasure-boxes", "check:nothing=1"}}) {
        // The faulty step is the last one, which is why it labels a failure. Status 2 sets a wrong
        // step apart from a refused save, which exits with 0.
        EXPECT_EQ(drive(steps).status, 2) << steps.back();
    }
}

// OK without edits on the starter project writes nothing: its hand-written UTF-8 lists keep
// their bytes and their times (the writers would turn them into UTF-16 in their own form).
TEST_F(RecordDialogs, OkOnTheStarterProjectWritesNothing) {
    // The dialogs run on a copy, so a failing test can't rewrite the project in the resources
    // folder.
    const fs::path starter = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "starter");
    // Each dialog with the file it would save; the order also ties calls, before and results
    // together by index.
    const std::vector<std::pair<std::string, std::string>> dialogs = {
        {"tile-settings", "EventFloor.xml"}, {"flags", "FlagList.xml"}, {"markers", "Markers.xml"},
        {"types", "Types.xml"},  {"system", "System.xml"}, {"treasure-boxes", "TreasureBoxList.xml"},
        {"npcs", "NPCs.xml"}};
    std::vector<std::vector<std::string>> calls;
    for (const auto& [what, file] : dialogs) {
        calls.push_back({"editor", "dialog", "--project", starter.string(), "--settings", (folder / "editor.ini").string(),
                         what, "ok"});
    }
    // Bytes and times are taken after the copy and before the first dialog runs. Taken any later,
    // they could already include a write.
    std::vector<std::pair<std::string, fs::file_time_type>> before;
    for (const auto& [what, file] : dialogs) {
        const fs::path path = starter / "Data" / file;
        before.emplace_back(readBytes(path), fs::last_write_time(path));
    }
    // The files are checked after the whole series, so a dialog that wrote another dialog's list
    // would be noticed as well.
    const std::vector<DkitResult> results = runDkitSeries(calls);
    for (size_t i = 0; i < dialogs.size(); ++i) {
        const auto& [what, file] = dialogs[i];
        SCOPED_TRACE(what);
        ASSERT_EQ(results[i].status, 0) << results[i].err;
        EXPECT_TRUE(inOrder(textLines(results[i].out), {"opened " + what, "closed " + what + " ok"})) << results[i].out;
        EXPECT_EQ(results[i].out.find("saved "), std::string::npos) << results[i].out;
        const fs::path path = starter / "Data" / file;
        EXPECT_EQ(readBytes(path), before[i].first);
        // The time also shows a rewrite that left the bytes the same.
        EXPECT_EQ(fs::last_write_time(path), before[i].second);
    }
}

// The dialogs against goldens looked at by eye: each at its start, the spell page, an On Fight
// message and the wide layout. "Select a Folder" shows the absolute path, the home folder and the
// files' dates, so only its own strip (the folder name with "Data", "Select Folder", "Cancel") is
// compared.
TEST_F(RecordDialogs, DialogsMatchTheirGoldens) {
    // Each entry is a golden and the dkit editor arguments that make its picture. A start view
    // needs just shot --open; a view reached by steps goes through dialog and ends with a shot:
    // step. No steps here save, so the pictures share one project without a reset.
    const std::vector<std::pair<std::string, std::vector<std::string>>> shots = {
        {"dialog-types.png", {"shot", "--open", "types"}},
        {"dialog-npcs.png", {"shot", "--open", "npcs"}},
        {"dialog-treasure-boxes.png", {"shot", "--open", "treasure-boxes"}},
        {"dialog-markers.png", {"shot", "--open", "markers"}},
        {"dialog-flags.png", {"shot", "--open", "flags"}},
        {"dialog-types-spells.png", {"dialog", "types", "pick:tab=1", "shot:"}},
        {"dialog-npcs-fight.png", {"dialog", "npcs", "row:1", "row:messages.table=2", "shot:"}},
        {"dialog-npcs-wide.png", {"dialog", "--size", "1300x600", "npcs", "row:1", "shot:"}},
    };
    for (const auto& [golden, how] : shots) EXPECT_TRUE(editorPictureMatchesGolden(golden, how, project, folder));
    const std::string chooser = (folder / "dialog-folder-chooser.png").string();
    // Taken by a direct call and not through the helper above, because the comparison needs a
    // region of its own.
    const DkitResult made = runDkit({"editor", "shot", "--project", project.string(), "--settings",
                                     (folder / "editor.ini").string(), "--open", "folder-chooser", chooser});
    ASSERT_EQ(made.status, 0) << made.err;
    // The region is left 0, top 340, width 612 and height 68, so it must be moved together with
    // the golden if the window's layout changes.
    const DkitResult compared = runDkit({"picture", "compare", fixturePath("editor/golden/dialog-folder-chooser.png").string(),
                                         chooser, "--region", "0,340,612,68", "--tolerance", "8"});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
}

}  // namespace
