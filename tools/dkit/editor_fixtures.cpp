#include "editor_fixtures.h"
#include "editor_map_fixtures.h"

#include <fstream>
#include <string>

#include "floor_fixtures.h"

namespace editor_fixtures {

namespace {

namespace fs = std::filesystem;

bool writeText(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The menu of a language file: the built-in menu's entries with command names and shortcuts,
// a "shift" sub-menu, a nested rootMenu, an unknown id, a separator and an escaped title.
std::string menuXml(bool japanese) {
    const std::string file = japanese ? "ファイル(&amp;F)" : "&amp;File";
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

std::string languageXml(bool japanese, const std::string& menu) {
    const std::string saveAll = japanese ? "すべて保存して終了しますか？" : "Save all edits and exit?";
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

bool writeProject(const fs::path& folder) {
    bool ok = floor_fixtures::writeProject(folder);
    std::error_code error;
    const fs::path maps = folder / "Project";
    fs::create_directories(maps, error);
    const fs::path dungeon = folder / "Dungeon";
    for (const auto& [from, to] : {std::pair{"B1", "B1"}, std::pair{"B2", "Town"}, std::pair{"B3", "My Map"}}) {
        for (const char* extension : {".map", ".xml"}) {
            fs::copy_file(dungeon / (std::string(from) + extension), maps / (std::string(to) + extension),
                          fs::copy_options::overwrite_existing, error);
            ok = ok && !error;
        }
    }
    ok &= writeText(maps / "MapHierarchy.ini",
                    "3 12384 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n0 4096 My Map\r\n");
    ok &= writeText(folder / "Languages/English.xml", languageXml(false, menuXml(false)));
    ok &= writeText(folder / "Languages/Japanese.xml", languageXml(true, menuXml(true)));
    ok &= writeText(folder / "Languages/Menu.txt",
                    "<Menu>\n\t<rootMenu title=\"From Menu.txt\">\n\t\t<item title=\"About\" id=\"about\" />\n"
                    "\t</rootMenu>\n</Menu>\n");
    // No menu and no string table of its own.
    ok &= writeText(folder / "Extra/NoMenu.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n\t<DisplayText>\n"
                    "\t\t<item DefaultText=\"Map\" text=\"Map\" />\n\t</DisplayText>\n</Language>\n");
    ok &= writeText(folder / "Extra/UrlMenu.xml", languageXml(false, "\t<Menu url=\"\" />\n"));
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
    return ok;
}

}  // namespace editor_fixtures
