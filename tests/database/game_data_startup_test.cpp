// The game's data start-up: archive or loose files, minimum counts per road, order and the
// resource catalogue's turn, and the fall-backs when the archive is missing or broken.
#include <gtest/gtest.h>

#include "database/character.h"
#include "database/enemy_action_database.h"
#include "database/flag_database.h"
#include "database/game_data_startup.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "db_test_support.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/xml_parser.h"

namespace {

class StartupTest : public DataFolderTest {
protected:
    void TearDown() override {
        GameResourceFile::getInstance().clear();
        GameDataIO::getInstance().getParser().clear();
        RuntimeSettings::getInstance().setArchiveMode(false);
        for (auto* clear : {+[] { EnemyActionList::getInstance().clear(); }, +[] { SkillDatabase::getInstance().clear(); },
                            +[] { MyrItemList::getInstance().clear(); }, +[] { FlagDatabase::getInstance().clear(); },
                            +[] { MyrCharacterList::getInstance().clear(); }})
            clear();
        DataFolderTest::TearDown();
    }

    void writeArchive(const std::u16string& database) {
        GameResourceFile archive;
        archive.addTextEntry(u"DATABASE", database);
        ASSERT_TRUE(archive.save(folder / "GameData.gamedata"));
    }

    static const GameDatabaseOutcome* find(const std::vector<GameDatabaseOutcome>& outcomes, std::u16string_view tag) {
        for (const auto& outcome : outcomes)
            if (outcome.tag == tag) return &outcome;
        return nullptr;
    }
};

TEST_F(StartupTest, MinimumsDependOnTheRoad) {
    writeFile("Actions.xml", listFile("Actions", {"<data id=\"0\"/>", "<data id=\"1\"/>", "<data id=\"2\"/>"}));
    openGameArchive(folder);
    EXPECT_FALSE(RuntimeSettings::getInstance().isArchiveMode());
    auto outcomes = loadGameDatabases({});
    EXPECT_EQ(find(outcomes, u"Actions")->records, 16);
    EXPECT_EQ(find(outcomes, u"Skills")->records, 16);
    EXPECT_EQ(find(outcomes, u"FlagList")->records, 0);
    EXPECT_EQ(find(outcomes, u"Actions")->source, GameDatabaseOutcome::Source::File);

    writeArchive(u"<Database><Actions><data id=\"0\"/><data id=\"1\"/><data id=\"2\"/></Actions>"
                 u"<Skills><data id=\"0\"/></Skills></Database>");
    openGameArchive(folder);
    EXPECT_TRUE(RuntimeSettings::getInstance().isArchiveMode());
    outcomes = loadGameDatabases({});
    EXPECT_EQ(find(outcomes, u"Actions")->records, 255);
    EXPECT_EQ(find(outcomes, u"Actions")->source, GameDatabaseOutcome::Source::Archive);
    EXPECT_EQ(find(outcomes, u"Skills")->records, 1);
    EXPECT_EQ(find(outcomes, u"Items")->records, 16);  // not in the document: from its (missing) file
    EXPECT_EQ(find(outcomes, u"Items")->source, GameDatabaseOutcome::Source::File);

    GameDatabaseOptions options;
    options.noPadding = true;
    outcomes = loadGameDatabases(options);
    EXPECT_EQ(find(outcomes, u"Actions")->records, 3);
    EXPECT_EQ(find(outcomes, u"Items")->records, 0);
}

TEST_F(StartupTest, OrderAndTheResourceHook) {
    writeArchive(u"<Database><x><FlagList><Flag id=\"4\"/></FlagList></x><FlagList/><ResourceManager/>"
                 u"<CharacterList><Character/></CharacterList></Database>");
    openGameArchive(folder);
    std::vector<std::u16string> seen;
    GameDatabaseOptions options;
    options.resourceHook = [&](const Element* element) {
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getName(), u"ResourceManager");
        EXPECT_EQ(FlagDatabase::getCount(), 1);  // flags come before, read from the first element
        EXPECT_EQ(MyrCharacterList::getCount(), 0);
        seen.push_back(u"hook");
    };
    const auto outcomes = loadGameDatabases(options);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(FlagDatabase::getInstance().get(0)->getId(), 4);
    EXPECT_EQ(MyrCharacterList::getCount(), 1);
    std::vector<std::u16string> tags;
    for (const auto& outcome : outcomes) tags.push_back(outcome.tag);
    const std::vector<std::u16string> order = {u"Attributes", u"Actions", u"Races", u"States", u"Skills",
                                               u"Classes", u"Enemies", u"EnemyTables", u"Items", u"ItemTables",
                                               u"TileSettings", u"EventFloor", u"TrapList", u"FlagList",
                                               u"CharacterList"};
    std::vector<std::u16string> known;
    for (const auto& tag : tags)
        if (std::find(order.begin(), order.end(), tag) != order.end()) known.push_back(tag);
    EXPECT_EQ(known, order);
}

TEST_F(StartupTest, BrokenArchivesFallBackToFiles) {
    writeFile("FlagList.xml", listFile("FlagList", {"<Flag name=\"a\"/>"}));
    // A document that does not parse: reported, archive mode on, every list from its file.
    writeArchive(u"<Database><FlagList><Flag>");
    openGameArchive(folder);
    EXPECT_TRUE(RuntimeSettings::getInstance().isArchiveMode());
    EXPECT_FALSE(messages().empty());
    EXPECT_EQ(GameDataIO::getInstance().getParser().getRootElement(), nullptr);
    auto outcomes = loadGameDatabases({});
    EXPECT_EQ(find(outcomes, u"FlagList")->source, GameDatabaseOutcome::Source::File);
    EXPECT_EQ(FlagDatabase::getCount(), 1);

    // A file that is no archive: the reader's exception, archive mode off, the parser empty.
    writeFile("GameData.gamedata", "not an archive at all, longer than a header");
    EXPECT_THROW(openGameArchive(folder), Exception);
    EXPECT_FALSE(RuntimeSettings::getInstance().isArchiveMode());
    EXPECT_EQ(GameDataIO::getInstance().getParser().getRootElement(), nullptr);

    // An archive without a "DATABASE" entry gives an empty document.
    GameResourceFile other;
    other.addTextEntry(u"Game.ini", u"x");
    ASSERT_TRUE(other.save(folder / "GameData.gamedata"));
    openGameArchive(folder);
    EXPECT_TRUE(RuntimeSettings::getInstance().isArchiveMode());
    EXPECT_EQ(GameDataIO::getInstance().getParser().getRootElement(), nullptr);
}

}  // namespace
