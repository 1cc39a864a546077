// The game's start-up: the archive and the ini file created from it, the lists with their
// failures reported once, and the string tables of each language.
#include "rules/game_system.h"

#include <gtest/gtest.h>

#include "database/item_database.h"
#include "database/flag_database.h"
#include "db_test_support.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/language_setting.h"
#include "foundation/runtime_settings.h"
#include "foundation/string_table.h"
#include "foundation/xml_parser.h"
#include "platform/program_location.h"

namespace {

class GameSystemTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        options.iniPath = folder / "Game.ini";
        options.iniCreated = [this] { ++placements; };
    }
    void TearDown() override {
        GameResourceFile::getInstance().clear();
        GameDataIO::getInstance().getParser().clear();
        RuntimeSettings::getInstance().setArchiveMode(false);
        LanguageSetting::getInstance().setCurrentLanguage(0);
        StringTable::getInstance().clear();
        MyrItemList::getInstance().clear();
        FlagDatabase::getInstance().clear();
        DataFolderTest::TearDown();
    }

    void writeArchive(GameResourceFile& archive) { ASSERT_TRUE(archive.save(folder / "GameData.gamedata")); }

    GameSystem::Options options;
    int placements = 0;
};

TEST_F(GameSystemTest, IniFileIsCreatedOnceFromTheArchive) {
    // Without an archive the created file holds the byte-order mark only.
    GameSystem::Report report = GameSystem::initialize(options);
    EXPECT_FALSE(report.archiveMode);
    EXPECT_EQ(report.ini, GameSystem::IniResult::Created);
    EXPECT_EQ(report.iniBytes, 2u);
    EXPECT_EQ(readFile("Game.ini"), "\xFF\xFE");
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(report.databases.size(), gameDatabases().size());
    EXPECT_TRUE(messages().empty());

    GameResourceFile archive;
    archive.addTextEntry(u"Game.ini", u"[Game]");
    archive.addTextEntry(u"DATABASE", u"<Database><FlagList><Flag id=\"2\"/></FlagList></Database>");
    writeArchive(archive);
    report = GameSystem::initialize(options);  // runs again: the existing file stays
    EXPECT_TRUE(report.archiveMode);
    EXPECT_EQ(report.ini, GameSystem::IniResult::Kept);
    EXPECT_EQ(readFile("Game.ini"), "\xFF\xFE");
    EXPECT_EQ(FlagDatabase::getCount(), 1);

    std::filesystem::remove(folder / "Game.ini");
    report = GameSystem::initialize(options);
    EXPECT_EQ(report.ini, GameSystem::IniResult::Created);
    EXPECT_EQ(readFile("Game.ini"), std::string("\xFF\xFE[\0G\0a\0m\0e\0]\0", 14));
    EXPECT_EQ(report.iniBytes, 14u);
    EXPECT_EQ(placements, 2);
}

TEST_F(GameSystemTest, DamagedArchiveAndUnreadableListsAreReportedOnce) {
    writeFile("GameData.gamedata", "not an archive at all, longer than a header");
    writeFile("Item.dat", DatFile(4).record().str(7));
    writeFile("FlagList.xml", listFile("FlagList", {"<Flag name=\"a\"/>"}));
    writeFile("StringTable.xml", utf16File("<StringTable><string name=\"Inn\">Rest</string></StringTable>"));
    const GameSystem::Report report = GameSystem::initialize(options);
    EXPECT_FALSE(report.archiveMode);
    EXPECT_EQ(report.ini, GameSystem::IniResult::NotWritten);
    EXPECT_FALSE(fileExists("Game.ini"));
    EXPECT_EQ(placements, 0);
    EXPECT_EQ(FlagDatabase::getCount(), 1);  // the loose files are read all the same

    // The damaged archive counts as unread, as the list does, so the game does not start on
    // them; its own box was shown, so the summary names the list alone.
    const std::string archiveFile = GameDataIO::getInstance().getDataFolder() + "GameData.gamedata";
    const std::string itemFile = GameDataIO::getInstance().getDataFolder() + "Item.dat";
    EXPECT_EQ(report.unreadFiles, (std::vector<std::string>{archiveFile, itemFile}));
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 3u);  // the archive's, the item reader's and the summary
    EXPECT_EQ(shown.back(), "These data files could not be read; their lists keep default records: " + itemFile);
    EXPECT_EQ(StringTable::getInstance().get(u"Inn"), u"Rest");  // the tables still load
}

// The program answers as one in `folder`, without the kit's resource files beside it.
struct ProgramFolder {
    explicit ProgramFolder(const std::filesystem::path& folder)
        : saved(platform::getApplicationDirectory()), name(platform::getApplicationName()) {
        platform::setApplicationLocation(folder.string(), name);
    }
    ~ProgramFolder() { platform::setApplicationLocation(saved, name); }
    std::string saved, name;
};

TEST_F(GameSystemTest, StringTablesOfEachLanguage) {
    // Only the project's tables: the kit's beside the program would answer every key here.
    const ProgramFolder withoutKitTables(folder);
    GameResourceFile archive;
    archive.addTextEntry(u"DATABASE",
                         u"<Database><StringTable><string name=\"Yes\">First</string>"
                         u"<string name=\"No\">Nein</string></StringTable>"
                         u"<x><StringTable><string name=\"Yes\">Second</string></StringTable></x></Database>");
    writeArchive(archive);
    writeFile("StringTable.xml", utf16File("<StringTable><string name=\"No\">Non</string></StringTable>"));
    writeFile("StringTable2.xml", utf16File("<x><StringTable><string name=\"Inn\">Rest</string></StringTable>"
                                            "<StringTable><string name=\"Inn\">Never</string></StringTable></x>"));
    GameSystem::initialize(options);
    StringTable& table = StringTable::getInstance();
    EXPECT_EQ(table.get(u"Yes"), u"First");
    EXPECT_EQ(table.get(u"No"), u"Non");
    EXPECT_EQ(table.get(u"Inn"), u"Inn");

    LanguageSetting::getInstance().setCurrentLanguage(1);
    table.set(u"[name]", u"left over");
    GameSystem::loadStringTables();
    EXPECT_EQ(table.get(u"Yes"), u"Second");
    EXPECT_EQ(table.get(u"No"), u"No");  // the first element is not read
    EXPECT_EQ(table.get(u"Inn"), u"Rest");
    EXPECT_FALSE(table.contains(u"[name]"));
}

}  // namespace
