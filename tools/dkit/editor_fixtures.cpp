/*
 * Writes a complete sample project to disk: maps with their hierarchy file, language files with
 * menus, string tables and the database lists the editor's dialogs read and write. The XML for
 * menus and languages is built as text by two helpers, and everything else is a literal in the two
 * public functions. The project writer starts from the floor fixtures, copies maps out of them,
 * adds its own files and ends with the nested projects, the records project last. Success is
 * gathered in one flag per function, so a single failed write makes the whole result false.
 */
#include "editor_fixtures.h"
#include "editor_map_fixtures.h"

#include <string>

#include "fixture_files.h"
#include "floor_fixtures.h"

namespace editor_fixtures {

namespace {

namespace fs = std::filesystem;
using dkit::writeText;

// The menu of a language file: the built-in menu's entries with command names and shortcuts,
// a "shift" sub-menu, a nested rootMenu, an unknown id, a separator and an escaped title.
std::string menuXml(bool japanese) {
    // The title is inserted into an XML attribute, so its ampersand must already be escaped: a
    // parser turns "&amp;File" into "&File", where Qt takes the letter after & as the menu's
    // mnemonic. This is the one title that depends on the language; the other entries are the same
    // in both files, so a test can find them by the same text.
    const std::string file = japanese ? "ファイル(&amp;F)" : "&amp;File";
    // Several entries are deliberate edge cases. The four items of the "shift" sub-menu share the
    // id "shift" and differ just in title and shortcut, so the id alone cannot tell the directions
    // apart. "Test &amp;&amp; Play" parses to "Test && Play", which a Qt menu shows with one
    // ampersand. The "Tools" rootMenu sits inside an item rather than directly under Menu.
    return "\t<Menu>\n"
           "\t\t<rootMenu title=\"" + file + "\">\n"
           "\t\t\t<item title=\"Create a Project...\" shortcut=\"Ctrl+N\" id=\"create\" />\n"
           "\t\t\t<item title=\"Open Project...\" id=\"open\" />\n"
           "\t\t\t<item title=\"Close Project\" id=\"close\" />\n"
           "\t\t\t<item title=\"Save\" shortcut=\"Ctrl+S\" id=\"save\" />\n"
           "\t\t\t<item title=\"Save a map as an image...\" shortcut=\"Ctrl+Shift+S\" id=\"saveAsImage\" />\n"
           "\t\t\t<item title=\"\" />\n"
           "\t\t\t<item title=\"Export Project\" id=\"exportProject\" />\n"
           "\t\t\t<item title=\"Test &amp;&amp; Play\" shortcut=\"F9\" id=\"testPlay\" />\n"
           "\t\t\t<item title=\"Mystery\" id=\"noSuchCommand\" />\n"
           "\t\t\t<item title=\"E&amp;xit\" id=\"exit\" />\n"
           "\t\t</rootMenu>\n"
           "\t\t<rootMenu title=\"E&amp;dit\">\n"
           "\t\t\t<item title=\"Undo\" shortcut=\"Ctrl+Z\" id=\"undo\" />\n"
           "\t\t\t<item title=\"Redo\" shortcut=\"Ctrl+Y\" id=\"redo\" />\n"
           "\t\t\t<item title=\"&amp;Replace...\" id=\"replace\" />\n"
           "\t\t\t<item title=\"PhotoMapping...\" id=\"photoMapping\" />\n"
           "\t\t\t<item title=\"Map Generator...\" id=\"mapGenerator\" />\n"
           "\t\t\t<item title=\"Rotate the Map\" id=\"rotate\" />\n"
           "\t\t\t<item title=\"Reflect the Map\" id=\"reflect\" />\n"
           "\t\t\t<item title=\"shift\">\n"
           "\t\t\t\t<item title=\"Up\" shortcut=\"Shift+Up\" id=\"shift\" />\n"
           "\t\t\t\t<item title=\"Down\" shortcut=\"Shift+Down\" id=\"shift\" />\n"
           "\t\t\t\t<item title=\"Right\" shortcut=\"Shift+Right\" id=\"shift\" />\n"
           "\t\t\t\t<item title=\"Left\" shortcut=\"Shift+Left\" id=\"shift\" />\n"
           "\t\t\t</item>\n"
           "\t\t</rootMenu>\n"
           "\t\t<rootMenu title=\"View\">\n"
           "\t\t\t<item title=\"Absolute Coordinate\" id=\"absoluteCoordinate\" />\n"
           "\t\t\t<item title=\"Language\" id=\"language\" />\n"
           "\t\t</rootMenu>\n"
           "\t\t<rootMenu title=\"Layer\">\n"
           "\t\t\t<item title=\"Layer 1\" shortcut=\"Ctrl+1\" id=\"layer1\" />\n"
           "\t\t\t<item title=\"Layer 2\" shortcut=\"Ctrl+2\" id=\"layer2\" />\n"
           "\t\t\t<item title=\"Layer 3\" shortcut=\"Ctrl+3\" id=\"layer3\" />\n"
           "\t\t\t<item title=\"Event Layer\" shortcut=\"Ctrl+4\" id=\"eventLayer\" />\n"
           "\t\t\t<item title=\"Area Layer\" shortcut=\"Ctrl+5\" id=\"areaLayer\" />\n"
           "\t\t</rootMenu>\n"
           "\t\t<rootMenu title=\"Database\">\n"
           "\t\t\t<item title=\"Database...\" id=\"openDatabase\" />\n"
           "\t\t\t<item title=\"TreasureBox...\" id=\"openTreasureBox\" />\n"
           "\t\t\t<item title=\"More\">\n"
           "\t\t\t\t<rootMenu title=\"Tools\">\n"
           "\t\t\t\t\t<item title=\"Open Flag Manager...\" id=\"openFlagManager\" />\n"
           "\t\t\t\t</rootMenu>\n"
           "\t\t\t</item>\n"
           "\t\t</rootMenu>\n"
           "\t\t<rootMenu title=\"Help\">\n"
           "\t\t\t<item title=\"About\" id=\"about\" />\n"
           "\t\t</rootMenu>\n"
           "\t</Menu>\n";
}

// The menu text is pasted unchanged between DisplayText and StringTable, so the caller must pass
// well-formed, already escaped XML. It may be a full menu from menuXml or a bare Menu element with
// attributes.
std::string languageXml(bool japanese, const std::string& menu) {
    // The English sentence stays the lookup name in both languages and just the element's content
    // changes. Looking up "Save all edits and exit?" therefore gives the same sentence from the
    // English file and the Japanese one from the other.
    const std::string saveAll = japanese ? "すべて保存して終了しますか？" : "Save all edits and exit?";
    // Two details of the DisplayText rows matter to a reader of the file: "Tile" gives its key in
    // the attribute default while the other rows use DefaultText, and the tooltip holds a
    // backslash followed by the letter n, not a real line break. The first std::string wrapper is
    // needed because two plain C strings cannot be joined with +.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n\t<DisplayText>\n"
           "\t\t<item DefaultText=\"Event Opacity\" text=\"" + std::string(japanese ? "イベント透明度" : "Event opacity") +
           "\" tooltip=\"How opaque\\nthe marks are\" />\n"
           "\t\t<item DefaultText=\"Map\" text=\"" + std::string(japanese ? "マップ" : "Map") + "\" />\n"
           "\t\t<item default=\"Tile\" text=\"" + std::string(japanese ? "タイル" : "Tile") + "\" />\n"
           "\t</DisplayText>\n" + menu +
           "\t<StringTable>\n\t\t<string name=\"Save all edits and exit?\">" + saveAll + "</string>\n"
           "\t\t<string name=\"Language\">" + std::string(japanese ? "日本語" : "English") + "</string>\n"
           "\t</StringTable>\n</Language>\n";
}

}  // namespace

// The floor fixtures have to be written first, since the maps below are copied out of their
// Dungeon folder. Most writes use &=, which still runs the right-hand side after a failure, so one
// bad file does not keep the following ones from being attempted.
bool writeProject(const fs::path& folder) {
    bool ok = floor_fixtures::writeProject(folder);
    std::error_code error;
    const fs::path maps = folder / "Project";
    // The result is not tested here: if the folder cannot be made, the copies into it fail and
    // clear the flag.
    fs::create_directories(maps, error);
    const fs::path dungeon = folder / "Dungeon";
    // Three floors with two extensions give six files. B2 is stored as Town and B3 as "My Map", so
    // the names B2 and B3 do not appear among the copies, although the hierarchy below lists B2.
    for (const auto& [from, to] : {std::pair{"B1", "B1"}, std::pair{"B2", "Town"}, std::pair{"B3", "My Map"}}) {
        for (const char* extension : {".map", ".xml"}) {
            // Overwriting lets the fixtures be written again into a folder that already holds
            // them; without it the second run would report an existing file as an error.
            fs::copy_file(dungeon / (std::string(from) + extension), maps / (std::string(to) + extension),
                          fs::copy_options::overwrite_existing, error);
            // Each copy resets the shared error code, so it must be folded into the flag before
            // the next copy. Checked after the loop, it would tell about My Map.xml alone.
            ok = ok && !error;
        }
    }
    // The tree is stored parent first, and the first number of a line is its count of direct
    // children. Project has 3: Town, Cave and My Map; Cave has 2, the B1 and B2 lines right after
    // it. Adding or removing a line means changing its parent's count too. Lines end in CR LF.
    ok &= writeText(maps / "MapHierarchy.ini",
                    "3 12384 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n0 4096 My Map\r\n");
    ok &= writeText(folder / "Languages/English.xml", languageXml(false, menuXml(false)));
    ok &= writeText(folder / "Languages/Japanese.xml", languageXml(true, menuXml(true)));
    // The root element here is Menu itself, with no Language around it, and its single title names
    // the file, so a menu built from it is easy to recognise.
    ok &= writeText(folder / "Languages/Menu.txt",
                    "<Menu>\n\t<rootMenu title=\"From Menu.txt\">\n\t\t<item title=\"About\" id=\"about\" />\n"
                    "\t</rootMenu>\n</Menu>\n");
    // No menu and no string table of its own.
    ok &= writeText(folder / "Extra/NoMenu.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n\t<DisplayText>\n"
                    "\t\t<item DefaultText=\"Map\" text=\"Map\" />\n\t</DisplayText>\n</Language>\n");
    // The same tables as English.xml, but the Menu element carries just a url attribute and no
    // entries of its own.
    ok &= writeText(folder / "Extra/UrlMenu.xml", languageXml(false, "\t<Menu url=\"\" />\n"));
    // The four string tables all define "From" with a value naming their own folder and number, so
    // looking it up shows which file supplied the answer. "Resources only" exists in this file
    // alone, which shows whether its entries are still reachable beside the Data table.
    ok &= writeText(folder / "Resources/StringTable.xml",
                    "<StringTable>\n\t<string name=\"From\">Resources</string>\n"
                    "\t<string name=\"Resources only\">yes</string>\n</StringTable>\n");
    ok &= writeText(folder / "Resources/StringTable2.xml",
                    "<StringTable>\n\t<string name=\"From\">Resources2</string>\n</StringTable>\n");
    ok &= writeText(folder / "Data/StringTable.xml",
                    "<StringTable>\n\t<string name=\"From\">Data</string>\n</StringTable>\n");
    ok &= writeText(folder / "Data/StringTable2.xml",
                    "<StringTable>\n\t<string name=\"From\">Data2</string>\n</StringTable>\n");
    // The map management and record dialog projects, in folders of their own.
    ok = ok && dkit::writeMapsProject(folder / "maps") && dkit::writeRecordDialogProject(folder / "record-dialog");
    // Unlike the &= lines above, && stops at the first failure: the records project is not written
    // once anything before it has failed.
    return ok && writeRecordsProject(folder / "records");
}

// The lists refer to each other by id, so changing one means checking the others. In Types.xml the
// Sword's classes "0,2" are Fighter and Priest, while the Axe's 40 matches none of the four
// classes.
bool writeRecordsProject(const fs::path& folder) {
    using dkit::list;
    using dkit::writeUtf16ListFile;
    const fs::path data = folder / "Data";
    // Read only: hand-written lists.
    bool ok = writeText(data / "Classes.xml", list("Classes", {"<data id=\"0\" name=\"Fighter\" />",
                                                               "<data id=\"1\" name=\"Mage\" />",
                                                               "<data id=\"2\" name=\"Priest\" />",
                                                               "<data id=\"3\" name=\"Thief\" />"}));
    ok &= writeText(data / "Items.xml", list("Items", {"<data id=\"0\" name=\"Sword\" />", "<data id=\"1\" name=\"Herb\" />",
                                                       "<data id=\"2\" name=\"Key\" />"}));
    ok &= writeText(data / "Enemies.xml",
                    list("Enemies", {"<data id=\"0\" name=\"Slime\" />", "<data id=\"1\" name=\"Bat\" />"}));
    // The ids 0 and 5 leave a gap on purpose-built ground: "Shop talk" is the second entry but has
    // id 5, so code that mixes up position and id picks the wrong script. The Merchant's "Hello"
    // message below refers to it as novel 5.
    ok &= writeText(data / "NovelScripts.xml",
                    list("NovelScripts", {"<data id=\"0\" name=\"Opening\" />", "<data id=\"5\" name=\"Shop talk\" />"}));
    // The content is plain text, not sound; what counts is that a file of this name exists in the
    // music folder.
    ok &= writeText(folder / "Audio/BGM/battle.ogg", "not played");
    // Written by the dialogs: in their writers' form.
    ok &= writeUtf16ListFile(data / "Types.xml",
                             "<Types>\n<WeaponTypes>\n"
                             "\t<data id=\"1\" name=\"Sword\" name2=\"剣\" holdtype=\"1\" equippableClasses=\"0,2\" />\n"
                             "\t<data id=\"2\" name=\"Bow\" name2=\"\" holdtype=\"0\" equippableClasses=\"\" />\n"
                             "\t<data id=\"3\" name=\"Axe\" name2=\"\" holdtype=\"0\" equippableClasses=\"0,40\" />\n"
                             "</WeaponTypes>\n<SpellTypes>\n"
                             "\t<data id=\"1\" name=\"Black\" name2=\"\" shortName=\"B\" shortName2=\"黒\" />\n"
                             "\t<data id=\"2\" name=\"White\" name2=\"\" shortName=\"W\" shortName2=\"\" />\n"
                             "</SpellTypes>\n</Types>\n");
    // Chest A holds item 2, the Key. Purse has a gold amount too large for its field, and Odd
    // names item 77 although the items end at 2. The records carry no id attribute, so their order
    // matters.
    ok &= writeUtf16ListFile(
        data / "TreasureBoxList.xml",
        "<TreasureBoxList>\n"
        "\t<data name=\"Chest A\" name2=\"宝箱\" type=\"1\" gold=\"100\" itemID=\"2\" open=\"0\"></data>\n"
        "\t<data name=\"Purse\" name2=\"\" type=\"0\" gold=\"150000\" itemID=\"0\" open=\"1\"></data>\n"
        "\t<data name=\"Odd\" name2=\"\" type=\"1\" gold=\"0\" itemID=\"77\" open=\"0\"></data>\n"
        "</TreasureBoxList>\n");
    ok &= writeUtf16ListFile(data / "Markers.xml",
                             "<Markers>\n"
                             "\t<data id=\"1\" name=\"Red\" name2=\"\" backgroundColor=\"#ff0000\" />\n"
                             "\t<data id=\"2\" name=\"Blue\" name2=\"\" backgroundColor=\"#0000ff\" />\n"
                             "</Markers>\n");
    // The flag manager's own form: "id" first, no line end after the root's end tag.
    ok &= writeUtf16ListFile(data / "FlagList.xml",
                             "<FlagList>\n"
                             "\t<Flag id=\"0\" name=\"met\" value=\"0\"></Flag>\n"
                             "\t<Flag id=\"1\" name=\"door &amp; key\" value=\"1\"></Flag>\n"
                             "\t<Flag id=\"3\" name=\"boss\" value=\"0\"></Flag>\n"
                             "</FlagList>");
    // Guard's condition uses flag 0, "met", which exists. Merchant is enemy 1, the Bat, sells item
    // 1, the Herb, for 30 and asks for item 2, the Key, in "Trade". "Fight" holds the dangling
    // values: enemy 77, flag 9 where the list has 0, 1 and 3, and lost.ogg where the folder has
    // just battle.ogg. Each message keeps two CDATA sections even when they are empty, and the
    // uneven tabs belong to the writer's form, so tidying them would break a byte comparison.
    ok &= writeUtf16ListFile(
        data / "NPCs.xml",
        "<NPCs>\n"
        "\t<NPC name=\"Guard\" name2=\"\" id=\"0\" enemyId=\"-1\">\n"
        "\t<message id=\"1\" novel=\"-1\" name=\"Halt\" name2=\"\" type=\"1\" memorizable=\"0\">\n"
        "\t\t<Condition id=\"10\" flagId=\"0\" flagValue=\"1\" flagEnabled=\"1\" />\n"
        "\t\t<![CDATA[Halt!]]>\n\t\t<![CDATA[]]>\n\t</message>\n"
        "</NPC>\n"
        "\t<NPC name=\"Merchant\" name2=\"\" id=\"1\" enemyId=\"1\">\n"
        "\t<item id=\"1\" gold=\"30\" />\n"
        "\t<message id=\"1\" novel=\"5\" name=\"Hello\" name2=\"\" type=\"0\" memorizable=\"0\">\n"
        "\t\t<Condition id=\"10\" />\n\t\t<![CDATA[]]>\n\t\t<![CDATA[]]>\n\t</message>\n"
        "\t<message id=\"2\" novel=\"-1\" name=\"Trade\" name2=\"\" type=\"3\" memorizable=\"1\">\n"
        "\t\t<Condition id=\"10\" />\n\t\t<Condition id=\"30\" giveItemId=\"2\" takeItemId=\"-1\" />\n"
        "\t\t<![CDATA[Give me the key.]]>\n\t\t<![CDATA[]]>\n\t</message>\n"
        "\t<message id=\"3\" novel=\"-1\" name=\"Fight\" name2=\"\" type=\"4\" memorizable=\"0\" bgm=\"lost.ogg\" "
        "enemyId=\"77\">\n"
        "\t\t<Condition id=\"10\" flagId=\"9\" flagValue=\"0\" flagEnabled=\"0\" />\n"
        "\t\t<![CDATA[]]>\n\t\t<![CDATA[]]>\n\t</message>\n"
        "</NPC>\n"
        "\t<NPC name=\"Ghost\" name2=\"\" id=\"2\" enemyId=\"77\"></NPC>\n"
        "</NPCs>\n");
    return ok;
}

}  // namespace editor_fixtures
