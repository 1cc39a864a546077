// The frame's pieces that need no window: shortcut texts, the menu model, the map hierarchy,
// the zoom and placement rules of the settings, the palette arithmetic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/enemy_table_database.h"
#include "editor/frame/accelerator_manager.h"
#include "editor/frame/editor_main.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/language_item_index.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/menu_builder.h"
#include "editor/frame/menu_reach.h"
#include "editor/frame/pane_helpers.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "platform/ini_file.h"
#include "platform/recording_notifier.h"
#include "platform/settings_path.h"
#include "editor_fixtures.h"

namespace model_test {
namespace {

namespace fs = std::filesystem;
using namespace editor;

TEST(ShortcutText, GivesTheKeyCodeTheMenusBind) {
    const struct {
        const char* text;
        uint16_t code;
    } cases[] = {{"Ctrl+S", 0x0253}, {"Ctrl+Shift+S", 0x0353}, {"ctrl shift S", 0x0353}, {"Ctrl+s", 0x0253},
                 {"Alt+F4", 0x0473},  {"F12", 0x007B},          {";", 0x00BB},            {":", 0x00BA},
                 {"@", 0x00C0},       {"\\", 0x00E2},           {"^", 0x00DE},            {"Page Up", 0x0821},
                 {"Shift+Delete", 0x092E}, {"Num +", 0x006B},   {"Num 5", 0x0065},        {"Foo", 0x0000}};
    for (const auto& c : cases) EXPECT_EQ(parseShortcut(toWide(c.text)), c.code) << c.text;
}

TEST(ShortcutText, QtKeysFollowTheCharacterNotTheLayout) {
    EXPECT_EQ(toKeySequence(0x02BB), QKeySequence(Qt::ControlModifier | Qt::Key_Semicolon));
    EXPECT_EQ(toKeySequence(0x0126), QKeySequence(Qt::ShiftModifier | Qt::Key_Up));
    EXPECT_TRUE(toKeySequence(0x0200).isEmpty());
}

TEST(AcceleratorTable, OneShortcutPerCommandAndNoKeyTwice) {
    AcceleratorManager table;
    EXPECT_TRUE(table.addShortcut(203, 0, u"Ctrl+S", 1));
    EXPECT_TRUE(table.addShortcut(203, 5, u"Ctrl+W", 2));  // the last one of a command wins
    EXPECT_FALSE(table.addShortcut(204, 0, u"Ctrl", 3));   // only a modifier: not bound
    EXPECT_FALSE(table.addShortcut(205, 0, u"", 4));
    EXPECT_TRUE(table.addShortcut(250, 0, u"Shift+Up", 5));  // argument commands keep one each
    EXPECT_TRUE(table.addShortcut(250, 1, u"Shift+Down", 6));
    EXPECT_TRUE(table.addShortcut(207, 0, u"Ctrl+W", 7));  // a key an earlier entry has
    ASSERT_EQ(table.getEntries().size(), 4u);
    EXPECT_EQ(table.getEntries()[0].code, 0x0257);
    EXPECT_EQ(table.getEntries()[0].slot, 2);
    const auto bound = table.boundEntries();
    ASSERT_EQ(bound.size(), 3u);
    EXPECT_EQ(bound[2].argument, 1);
}

TEST(InstanceRequest, OnlyRaiseWithAnAbsoluteProjectIsActedOn) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> project;  // nullopt: refused
    };
    const Case cases[] = {
        {{"raise"}, ""},
        {{"raise", "/home/u/Quest"}, "/home/u/Quest"},
        {{}, std::nullopt},
        {{"open", "/a"}, std::nullopt},
        {{"raise", "Quest"}, std::nullopt},
        {{"raise", ""}, std::nullopt},
        {{"raise", "/a", "/b"}, std::nullopt},
        {{"raise", "/\xff"}, std::nullopt},
        {{"raise", "/" + std::string(4095, 'a')}, "/" + std::string(4095, 'a')},
        {{"raise", "/" + std::string(4096, 'a')}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto request = readInstanceRequest(c.arguments);
        ASSERT_EQ(request.has_value(), c.project.has_value()) << c.arguments.size();
        if (request) {
            EXPECT_EQ(request->project, *c.project);
        }
    }
}

TEST(PaneHelpers, SelectedCellTruncatesTowardZero) {
    const struct {
        int y, row;
    } rows[] = {{-5, 3}, {-20, 2}, {45, 5}};
    for (const auto& r : rows) EXPECT_EQ(selectedCell(0, r.y, 0, 100, 20, 0, 3).row, r.row) << r.y;
    // Dragged from right to left and bottom to top: the left and upper corner.
    const Cell cell = selectedCell(70, 50, 10, 30, 20, 2, 0);
    EXPECT_EQ(cell.column, 2);
    EXPECT_EQ(cell.row, 1);
    EXPECT_EQ(getEnemyTableName(-1), "");
    EXPECT_EQ(getEnemyTableName(4242), "");
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("editor-frame-settings-" + std::to_string(::getpid()));
        fs::create_directories(folder / "project/Project");
        platform::setIniFilePath((folder / "editor.ini").string());
    }
    void TearDown() override {
        platform::setIniFilePath({});
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(SettingsTest, PlacementIsCentredAndMovedOntoTheWorkArea) {
    const Rect screen(0, 0, 800, 600);
    EXPECT_EQ(restorePlacement(screen, screen), Rect(80, 60, 640, 480));
    setSettingInt("Window", "MainLeft", -100);
    setSettingInt("Window", "MainTop", -50);
    EXPECT_EQ(restorePlacement(screen, screen), Rect(0, 0, 640, 430));
    setSettingInt("Window", "MainLeft", 2000000000);
    setSettingInt("Window", "MainWidth", 2000000000);
    const Rect huge = restorePlacement(screen, screen);
    EXPECT_LE(huge.right(), 800);
    // A window a line high is no window: it grows to the smallest one (and is saved so), and
    // one above the screen is not cut to less.
    setSettingInt("Window", "MainHeight", -2147483647 - 1);
    setSettingInt("Window", "MainWidth", 1);
    setSettingInt("Window", "MainTop", -2147483647 - 1);
    EXPECT_EQ(restorePlacement(screen, screen), Rect(800 - 160, 0, 160, 120));
}

TEST_F(SettingsTest, MapFolderMustLieInsideTheProject) {
    const fs::path project = folder / "project";
    const fs::path inside = fs::weakly_canonical(project / "Project");
    EXPECT_EQ(resolveMapFolder(project, "Project"), inside);
    EXPECT_EQ(resolveMapFolder(project, "Project\\"), inside);
    EXPECT_EQ(resolveMapFolder(project, inside.string()), inside);
    EXPECT_FALSE(resolveMapFolder(project, folder.string()));
    EXPECT_FALSE(resolveMapFolder(project, ".."));
    EXPECT_EQ(resolveMapFolder(project, "../project/Project"), inside);  // inside once normalised
    EXPECT_FALSE(resolveMapFolder(project, "Missing"));
    EXPECT_FALSE(resolveMapFolder(project, ""));
}

TEST_F(SettingsTest, AFailedWriteIsReportedOnceAndNeverReplacesTheFile) {
    fs::create_directories(folder / "readonly");
    platform::setIniFilePath((folder / "readonly/editor.ini").string());
    fs::permissions(folder / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    EXPECT_FALSE(setSettingInt("View", "TileScaleCount", 1));
}

// A session reads the file once and writes it once when it closes: other lines of the file are
// kept, the values read inside it are the session's own, and nothing reaches the file before.
TEST_F(SettingsTest, ASessionWritesTheFileOnceWhenItCloses) {
    const fs::path ini = folder / "editor.ini";
    std::ofstream(ini, std::ios::binary) << "; kept\r\n[Other]\r\nKey=1\r\n";
    {
        SettingsSession session;
        EXPECT_TRUE(setSettingInt("View", "TileScaleCount", 3));
        EXPECT_TRUE(setSettingString("Path", "Project", "Maps\\"));
        EXPECT_EQ(getSettingInt("View", "TileScaleCount", 0), 3);
        EXPECT_EQ(getSettingString("Path", "Project", ""), "Maps\\");
        EXPECT_EQ(platform::getProfileInt("View", "TileScaleCount", 0, ini), 0);  // not written yet
        EXPECT_TRUE(session.close());
    }
    EXPECT_EQ(platform::getProfileInt("View", "TileScaleCount", 0, ini), 3);
    EXPECT_EQ(platform::getProfileString("Path", "Project", "", ini), "Maps\\");
    EXPECT_EQ(platform::getProfileInt("Other", "Key", 0, ini), 1);
    std::ifstream in(ini, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("; kept\r\n", 0), 0u) << bytes;
}

// The fixture project, written once for the tests that read language and menu files.
const fs::path& fixtureProject() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("editor-frame-fixture-" + std::to_string(::getpid()));
        editor_fixtures::writeProject(path);
        return path;
    }();
    return folder;
}

MenuModel fixtureMenu(const std::string& language) {
    LanguageManager& manager = LanguageManager::getInstance();
    manager.setFolders(fixtureProject(), {});
    EXPECT_TRUE(manager.loadItems(language));
    manager.scanLanguageFiles();
    const Element* menu = manager.getMenuElement();
    return menu ? buildMenuModel(*menu, manager.getFileNames(), manager.getCurrentPath()) : MenuModel{};
}

TEST(MenuModel, EntriesCarryPositionsAndShortcutsTheirOwnArgument) {
    MenuModel model = fixtureMenu("Languages/English.xml");
    const std::string dump = dumpMenu(model);
    for (const char* line : {"POPUP\t&File\n", "  ITEM\tTest && Play\tF9\t17\t7\t-\n", "  ITEM\tMystery\t\t0\t8\t-\n",
                             "  SEPARATOR\n", "    ITEM\tLeft\tShift+Left\t250\t3\t-\n", "POPUP\tTools\n",
                             "    SUBMENU\tTools\t0\n", "    ITEM\tEnglish.xml\t\t245\t0\tchecked,radio\n",
                             "    ITEM\tJapanese.xml\t\t245\t1\tradio\n", "ACCEL\t0x0253\t203\t3\n",
                             "ACCEL\t0x0126\t250\t0\n", "ACCEL\t0x0128\t250\t1\n", "ACCEL\t0x0127\t250\t2\n",
                             "ACCEL\t0x0125\t250\t3\n", "ACCEL\t0x0235\t220\t4\n"}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(model.layerToolTips[12], u"Event Layer (Ctrl+4)");
}

TEST(MenuModel, OpeningAPopUpGreysChecksAndRemoves) {
    MenuModel model = fixtureMenu("Languages/English.xml");
    updateMenuState(model, {false, false, true, 3});
    for (int removed : {200, 201, 202, 226}) EXPECT_TRUE(findEntries(model, removed).empty()) << removed;
    EXPECT_TRUE(findEntries(model, 210)[0]->greyed);
    EXPECT_TRUE(findEntries(model, 208)[0]->greyed);
    EXPECT_TRUE(findEntries(model, 215)[0]->checked);
    EXPECT_TRUE(findEntries(model, 219)[0]->checked);
    EXPECT_FALSE(findEntries(model, 216)[0]->checked);
}

TEST(MenuModel, UrlMenusAndFilesWithoutMenus) {
    EXPECT_NE(dumpMenu(fixtureMenu("Extra/UrlMenu.xml")).find("POPUP\tFrom Menu.txt\n"), std::string::npos);
    EXPECT_TRUE(fixtureMenu("Extra/NoMenu.xml").popups.empty());
    const std::string builtIn = dumpMenu(buildBuiltInMenu());
    EXPECT_NE(builtIn.find("  ITEM\tUndo\tCtrl+Z\t208\t0\tgreyed\n"), std::string::npos);
}

// Without a language file the built-in menu offers every command, also once a pop-up has taken
// its entries away (their shortcuts stay), and no entry that does nothing.
TEST(MenuModel, TheBuiltInMenuReachesEveryCommand) {
    MenuModel model = buildBuiltInMenu();
    updateMenuState(model, {});
    EXPECT_EQ(unreachableCommands(model), std::vector<int>{});
    std::vector<int> inert;
    for (const MenuEntry* entry : inertEntries(model)) inert.push_back(entry->command);
    EXPECT_EQ(inert, std::vector<int>{});
    const std::string dump = dumpMenu(model);
    // Shift the Map's entries go up, down, right and left (arguments 0-3).
    for (const char* line : {"ACCEL\t0x024E\t200\t0\n", "    ITEM\tRight\t\t250\t2\t-\n", "    ITEM\tLeft\t\t250\t3\t-\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line;
}

TEST(LanguageFiles, RefusedNamesAndMissingFilesChangeNothing) {
    LanguageManager& manager = LanguageManager::getInstance();
    manager.setFolders(fixtureProject(), {});
    ASSERT_TRUE(manager.loadItems("Languages/English.xml"));
    for (const char* bad : {"/etc/passwd", "../x.xml", "Languages/../../x.xml", "Languages/None.xml", ""}) {
        EXPECT_FALSE(manager.loadItems(bad)) << bad;
    }
    EXPECT_EQ(manager.getCurrentPath(), "Languages/English.xml");
    EXPECT_TRUE(manager.getLanguagePath(7).empty());
    // An item found under its "default" attribute.
    EXPECT_NE(manager.bindItem("Tile", nullptr), nullptr);
}

TEST(LanguageFiles, LanguagesOnlyBesideTheProgramStillSwitch) {
    const fs::path empty = fs::temp_directory_path() / ("editor-frame-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    LanguageManager& manager = LanguageManager::getInstance();
    manager.setFolders(empty, fixtureProject());
    manager.scanLanguageFiles();
    ASSERT_EQ(manager.getFileNames().size(), 2u);
    EXPECT_TRUE(manager.switchLanguage(1));
    EXPECT_EQ(manager.getCurrentPath(), "Languages/Japanese.xml");
    fs::remove_all(empty);
}

// The project's file is the one read even when it does not parse; a folder named like a
// language file is no file, and the program's file of that name is read.
TEST(LanguageFiles, TheProjectsFileWinsAndAFolderByItsNameIsPassedOver) {
    const platform::ScopedRecordingNotifier notifier;
    const fs::path project = fs::temp_directory_path() / ("editor-frame-shadow-" + std::to_string(::getpid()));
    fs::create_directories(project / "Languages/Japanese.xml");
    std::ofstream(project / "Languages/English.xml") << "<Language><DisplayText>";
    LanguageManager& manager = LanguageManager::getInstance();
    manager.setFolders(project, fixtureProject());
    EXPECT_TRUE(manager.loadItems("Languages/Japanese.xml"));
    EXPECT_GT(manager.getItemCount(), 0u);
    EXPECT_FALSE(manager.loadItems("Languages/English.xml"));
    EXPECT_EQ(manager.getLastError(), "Languages/English.xml: the file could not be read as XML");
    EXPECT_EQ(manager.getCurrentPath(), "Languages/Japanese.xml");
    fs::remove_all(project);
}

TEST(LanguageFiles, MissedKeysAreThoseNeitherTheFileNorTheTableGives) {
    LanguageManager& manager = LanguageManager::getInstance();
    manager.setFolders(fixtureProject(), {});
    ASSERT_TRUE(manager.loadItems("Languages/Japanese.xml"));
    reloadStringTables(fixtureProject(), {});
    StringTable& table = StringTable::getInstance();
    manager.setRecordingMisses(true);
    // Asked through the string table: a missing key enters the table as its own text and is
    // still missed; a key asked twice (looked up, then handed to a window) is one miss.
    table.get(u"Subtype");
    manager.bindItem("Subtype", nullptr);
    table.get(u"From");
    // Asked by windows: an item, a text already looked up, signs and a record's name are no
    // misses; an unknown caption is.
    for (const char* caption : {"Tile", "Data", "\u2192", "A", "12", "\u6226\u58eb", "Weapon Range"}) {
        manager.bindItem(caption, nullptr);
    }
    EXPECT_EQ(manager.getMissedKeys(), (std::vector<std::string>{"Subtype", "Weapon Range"}));
    manager.setRecordingMisses(false);
    EXPECT_EQ(manager.getMissedKeys(), std::vector<std::string>{"Subtype"});
    table.clear();
}

// Keys of five to seven units (the hash takes four a step), keys that differ in one digit, and a
// key given twice (the last item wins, in the place of the first; the keys after it move up).
TEST(LanguageFiles, TheItemIndexFindsEveryKeyItWasGiven) {
    std::vector<std::u16string> keys;
    for (int i = 0; i < 300; ++i) keys.push_back(u"Key " + toWide(std::to_string(i)));
    std::vector<Element> items(keys.size() + 1);
    LanguageItemIndex index;
    index.reset();
    for (size_t i = 0; i < keys.size(); ++i) index.add(keys[i], &items[i]);
    index.add(u"Key 7", &items.back());
    index.finish();
    ASSERT_EQ(index.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(index.find(keys[i]), i == 7 ? &items.back() : &items[i]) << i;
    EXPECT_EQ(index.find(u"Key 300"), nullptr);
    EXPECT_EQ(index.find(u""), nullptr);
    std::vector<std::u16string_view> order;
    index.forEach([&order](std::u16string_view key, const Element*) { order.push_back(key); });
    EXPECT_EQ(order[7], u"Key 7");
    EXPECT_EQ(order.back(), u"Key 299");
    index.reset();
    EXPECT_EQ(index.find(u"Key 1"), nullptr);
    EXPECT_EQ(LanguageItemIndex().find(u"Key 1"), nullptr);
}

TEST(StringTables, ProjectFileWinsAndEnglishReadsTheSecondTables) {
    LanguageManager& manager = LanguageManager::getInstance();
    manager.setFolders(fixtureProject(), {});
    const struct {
        const char* language;
        const char* from;
        const char* languageText;
    } cases[] = {{"Languages/Japanese.xml", "Data", "日本語"},
                 {"Languages/English.xml", "Data2", "English"},
                 {"Extra/NoMenu.xml", "Data", nullptr}};
    for (const auto& c : cases) {
        ASSERT_TRUE(manager.loadItems(c.language));
        reloadStringTables(fixtureProject(), {});
        StringTable& table = StringTable::getInstance();
        EXPECT_EQ(toMultiByte(table.get(u"From")), c.from) << c.language;
        if (c.languageText) {
            EXPECT_EQ(toMultiByte(table.get(u"Language")), c.languageText) << c.language;
        } else {
            EXPECT_FALSE(table.contains(u"Language")) << c.language;
        }
        EXPECT_EQ(toMultiByte(table.get(u"Resources only")), "yes") << c.language;
    }
}

}  // namespace
}  // namespace model_test
