// The game's data start-up: archive or loose files, minimum counts per road, order and the
// resource catalogue's turn, and the fall-backs when the archive is missing or broken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/flag_database.h"
#include "database/game_data_startup.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"

namespace {

// The archive, the parsed document, the settings and the lists are singletons shared by the whole
// test program, so each test must leave them empty for the next one.
class StartupTest : public DataFolderTest {
protected:
    void TearDown() override {
        GameResourceFile::getInstance().clear();
        GameDataIO::getInstance().getParser().clear();
        RuntimeSettings::getInstance().setArchiveMode(false);
        // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct
        // types and could not share one braced list without it.
        for (auto* clear : {+[] { EnemyActionList::getInstance().clear(); }, +[] { SkillDatabase::getInstance().clear(); },
                            +[] { MyrItemList::getInstance().clear(); }, +[] { FlagDatabase::getInstance().clear(); },
                            +[] { MyrCharacterList::getInstance().clear(); }, +[] { SystemDatabase::getInstance().clear(); },
                            +[] { SpellTypeDatabase::getInstance().clear(); },
                            +[] { WeaponTypeDatabase::getInstance().clear(); }, +[] { NPCList::getInstance().clear(); }})
            clear();
        DataFolderTest::TearDown();
    }

    // Packs the given text as the archive's only entry. A failed ASSERT leaves just this helper,
    // and the calling test carries on.
    void writeArchive(const std::u16string& database) {
        GameResourceFile archive;
        archive.addTextEntry(u"DATABASE", database);
        ASSERT_TRUE(archive.save(folder / "GameData.gamedata"));
    }

    // The pointer refers into the vector passed in, so it is invalid once that vector is assigned
    // again. An unknown tag gives null, which most callers here dereference without a check.
    static const GameDatabaseOutcome* find(const std::vector<GameDatabaseOutcome>& outcomes, std::u16string_view tag) {
        for (const auto& outcome : outcomes)
            if (outcome.tag == tag) return &outcome;
        return nullptr;
    }
};

TEST_F(StartupTest, MinimumsDependOnTheRoad) {
    writeFile("Actions.xml", listFile("Actions", {"<data id=\"0\"/>", "<data id=\"1\"/>", "<data id=\"2\"/>"}));
    // There is no archive in the folder yet, so opening it leaves archive mode off and the lists
    // come from loose files.
    openGameArchive(folder);
    EXPECT_FALSE(RuntimeSettings::getInstance().isArchiveMode());
    auto outcomes = loadGameDatabases({});
    // The three actions of the file are padded to 16. The flag list has no file and stays at 0, so
    // its minimum on this road is 0.
    EXPECT_EQ(find(outcomes, u"Actions")->records, 16);
    EXPECT_EQ(find(outcomes, u"Skills")->records, 16);
    EXPECT_EQ(find(outcomes, u"FlagList")->records, 0);
    EXPECT_EQ(find(outcomes, u"Actions")->source, GameDatabaseOutcome::Source::File);

    writeArchive(u"<Database><Actions><data id=\"0\"/><data id=\"1\"/><data id=\"2\"/></Actions>"
                 u"<Skills><data id=\"0\"/></Skills></Database>");
    openGameArchive(folder);
    EXPECT_TRUE(RuntimeSettings::getInstance().isArchiveMode());
    outcomes = loadGameDatabases({});
    // The same three actions are padded to 255 when they come from the archive, so the minimum
    // belongs to the road as well as to the list.
    EXPECT_EQ(find(outcomes, u"Actions")->records, 255);
    EXPECT_EQ(find(outcomes, u"Actions")->source, GameDatabaseOutcome::Source::Archive);
    // Skills show the opposite: 16 records from a file, but just the one that was packed when read
    // from the archive.
    EXPECT_EQ(find(outcomes, u"Skills")->records, 1);
    EXPECT_EQ(find(outcomes, u"Items")->records, 16);  // not in the document: from its (missing) file
    EXPECT_EQ(find(outcomes, u"Items")->source, GameDatabaseOutcome::Source::File);

    GameDatabaseOptions options;
    // Switches padding off on both roads: Actions from the archive keep their 3 records and Items,
    // whose file is missing, have none.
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
    // The hook is called while the lists are being loaded, so the counts it sees prove its place:
    // flags are already read, characters are not.
    options.resourceHook = [&](const Element* element) {
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getName(), u"ResourceManager");
        EXPECT_EQ(FlagDatabase::getCount(), 1);  // flags come before, read from the first element
        // The document does hold one character, and the count is 1 after the load, so this zero is
        // a matter of order and not of missing data.
        EXPECT_EQ(MyrCharacterList::getCount(), 0);
        seen.push_back(u"hook");
    };
    const auto outcomes = loadGameDatabases(options);
    EXPECT_EQ(seen.size(), 1u);
    // Id 4 comes from the FlagList nested in x. The empty FlagList after it must not replace the
    // first one found.
    EXPECT_EQ(FlagDatabase::getInstance().get(0)->getId(), 4);
    EXPECT_EQ(MyrCharacterList::getCount(), 1);
    std::vector<std::u16string> tags;
    for (const auto& outcome : outcomes) tags.push_back(outcome.tag);
    const std::vector<std::u16string> order = {
        u"Attributes",  u"System",    u"Types",         u"Actions",       u"Races",        u"States",
        u"Skills",      u"Classes",   u"Enemies",       u"EnemyTables",   u"Items",        u"ItemTables",
        u"TileSettings", u"EventFloor", u"TrapList",    u"FlagList",      u"NPCs",         u"CharacterList",
        u"MessageTable", u"Scripts",  u"NovelScripts",  u"Formulas",      u"VersionControls"};
    // The outcomes list every table in load order, including those the archive does not contain.
    // ResourceManager has no outcome of its own, as it goes to the hook.
    EXPECT_EQ(tags, order);
}

TEST_F(StartupTest, SystemAndTypesComeFirstFromEitherRoad) {
    // The characters read after them see the project's item slots and spell types.
    const std::string character = "<Character itemID=\"1,2,3,4,5,6,7,8,9,10\" spell3MP=\"4\"/>";
    writeFile("System.xml", listFile("System", {"<data itemLimit=\"10\"/>"}));
    writeFile("Types.xml", "<Types><WeaponTypes><data id=\"1\"/></WeaponTypes>"
                           "<SpellTypes><data id=\"1\"/><data id=\"2\"/><data id=\"3\"/></SpellTypes></Types>");
    writeFile("CharacterList.xml", listFile("CharacterList", {character}));
    auto outcomes = loadGameDatabases({});
    EXPECT_EQ(find(outcomes, u"System")->records, 1);
    // Types is one row that fills several lists, and its count is their sum: one weapon type and
    // three spell types.
    EXPECT_EQ(find(outcomes, u"Types")->records, 4);
    EXPECT_FALSE(find(outcomes, u"Types")->failed);
    EXPECT_EQ(getItemSlotCount(), 10);
    // The tenth item is kept because the limit of 10 from System.xml was in force before the
    // characters were read.
    EXPECT_EQ(MyrCharacterList::getInstance().get(0)->getItemId(9), 10);
    // The file gives one value for spell3MP. The comma after the 4 shows that further values were
    // added behind it when the record was written out.
    EXPECT_NE(MyrCharacterList::getInstance().recordTexts()[0].find(u"spell3MP=\"4,"), std::u16string::npos);

    writeArchive(u"<Database><System><data itemLimit=\"9\"/></System><Types><WeaponTypes/>"
                 u"<SpellTypes><data id=\"1\"/></SpellTypes></Types><NPCs><NPC id=\"3\"/></NPCs></Database>");
    openGameArchive(folder);
    outcomes = loadGameDatabases({});
    EXPECT_EQ(find(outcomes, u"System")->source, GameDatabaseOutcome::Source::Archive);
    EXPECT_EQ(getItemSlotCount(), 9);
    // The archive's WeaponTypes element is empty, and reading it must drop the weapon type left
    // from the earlier load.
    EXPECT_EQ(WeaponTypeDatabase::getInstance().size(), 0);
    EXPECT_EQ(SpellTypeDatabase::getCount(), 1);
    EXPECT_EQ(find(outcomes, u"NPCs")->records, 1);
    // The archive has no CharacterList, so the character is read from its file again, now with
    // nine slots; index 8 is the last of them.
    EXPECT_EQ(MyrCharacterList::getInstance().get(0)->getItemId(8), 9);  // still from its file
}

// Every list of the starter project, packed into an archive as an export packs it, reads from
// the archive record for record as from its loose file with the same minimum count: the padding
// records get the same ids on both roads (an enemy set to action 0 must find the action at
// position 0, not an empty padding record that kept id 0).
TEST_F(StartupTest, StarterListsReadTheSamePackedAndLoose) {
    // The variable names the source folder; without it the path is taken from the current
    // directory.
    const char* source = std::getenv("KIT_SOURCE_DIR");
    const std::filesystem::path starter = std::filesystem::path(source ? source : ".") / "resources/starter/Data";
    // Stops here with the path in the message. Otherwise a wrong folder would show up later as a
    // puzzling set of empty lists.
    ASSERT_TRUE(std::filesystem::is_directory(starter)) << starter;
    std::filesystem::copy(starter, folder, std::filesystem::copy_options::recursive);
    GameDatabaseOptions unpadded;
    // The lists are loaded unpadded before packing, so the archive holds only the project's own
    // records. Padding packed with them would hide a difference in how the two roads add it.
    unpadded.noPadding = true;
    for (const auto& outcome : loadGameDatabases(unpadded)) ASSERT_FALSE(outcome.failed) << toMultiByte(outcome.tag);
    std::u16string document = u"<Database>\r\n";
    // Each row writes the contents its lists hold at this moment, so the load above must come
    // first.
    for (const GameDatabase& row : gameDatabases()) document += row.listText() + u"\r\n";
    writeArchive(document + u"</Database>\r\n");
    openGameArchive(folder);
    // The elements found below belong to this parser's document, so the parser may be cleared only
    // after the comparisons are done.
    const XMLParser& archived = GameDataIO::getInstance().getParser();

    for (const GameDatabase& row : gameDatabases()) {
        const Element* element = archived.findElement(row.tag);
        ASSERT_NE(element, nullptr) << toMultiByte(row.tag);
        // Both roads are tried with each of the three minimums, although the start-up uses a
        // different one for each road. Only equal minimums make the results comparable.
        for (const int minimum : {0, row.fileMinimum, row.archiveMinimum}) {
            SCOPED_TRACE(toMultiByte(row.tag) + " padded to " + std::to_string(minimum));
            row.load(row.file, minimum);
            // The texts must be taken before readXml, which refills the same lists from the
            // archive.
            const std::vector<GameDatabaseTexts> loose = row.texts();
            row.readXml(element, minimum);
            const std::vector<GameDatabaseTexts> packed = row.texts();
            ASSERT_EQ(loose.size(), packed.size());
            // One row can stand for more than one list, as Types does, so the texts are compared
            // list by list and then record by record.
            for (size_t list = 0; list < loose.size(); ++list) {
                ASSERT_EQ(loose[list].records.size(), packed[list].records.size());
                for (size_t i = 0; i < loose[list].records.size(); ++i)
                    ASSERT_EQ(toMultiByte(loose[list].records[i]), toMultiByte(packed[list].records[i])) << "record " << i;
            }
        }
    }
    const EnemyActionList& actions = EnemyActionList::getInstance();
    ASSERT_GT(actions.size(), 8);
    // The lists now hold the last round of the loop: read from the archive and padded to its
    // minimum. Id 0 must lead to the first record and not to a padding record further down.
    EXPECT_EQ(actions.getById(0), actions.get(0));
    // The last record's id equals its position, so the padding continued the numbering up to the
    // end.
    EXPECT_EQ(actions.get(actions.size() - 1)->getId(), actions.size() - 1);

    // Leave every list empty for the tests that follow.
    GameResourceFile::getInstance().clear();
    GameDataIO::getInstance().getParser().clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    // With the archive, the document and the files gone, an unpadded load finds nothing to read.
    // This also empties the lists that TearDown does not clear by name.
    loadGameDatabases(unpadded);
}

TEST_F(StartupTest, BrokenArchivesFallBackToFiles) {
    writeFile("FlagList.xml", listFile("FlagList", {"<Flag name=\"a\"/>"}));
    // A document that does not parse: the archive was not read, as one cut short (the start-up
    // then refuses to play); its message names the file and holds the XML reader's report, which
    // is not shown by itself. Archive mode stays off, the archive and the document empty.
    writeArchive(u"<Database><FlagList><Flag>");
    // The exception is caught by hand and not with EXPECT_THROW because its message is examined
    // too.
    try {
        openGameArchive(folder);
        ADD_FAILURE() << "a document that does not parse was taken as read";
    } catch (const Exception& failure) {
        const std::string message = toMultiByte(failure.getMessage());
        EXPECT_NE(message.find("DATABASE entry does not parse"), std::string::npos) << message;
        EXPECT_NE(message.find("GameData.gamedata"), std::string::npos) << message;
        EXPECT_NE(message.find("Row:"), std::string::npos) << message;
    }
    EXPECT_FALSE(RuntimeSettings::getInstance().isArchiveMode());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(GameDataIO::getInstance().getParser().getRootElement(), nullptr);
    EXPECT_TRUE(GameResourceFile::getInstance().getEntries().empty());
    EXPECT_TRUE(GameResourceFile::getInstance().getResources().empty());
    // The start-up still works after the failed opening: the flags are read from the loose file
    // written at the top.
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
    // Archive mode depends on the archive having been read, not on its holding a database
    // document, so it is on here although the parser has no root.
    EXPECT_TRUE(RuntimeSettings::getInstance().isArchiveMode());
    EXPECT_EQ(GameDataIO::getInstance().getParser().getRootElement(), nullptr);
}

}  // namespace
