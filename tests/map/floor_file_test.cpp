/*
 * Checks how a floor is stored as a pair of files, a binary .map with the cells and an XML
 * companion with settings, events and areas. Loading, saving, path lookup and damaged input are
 * tried on the fixture project, on scratch copies of it, or on bytes built in memory. Copies
 * become the current project through shared singletons, so the teardown deletes the scratch
 * folders and puts those singletons back. The last part covers edits on the grid itself, where
 * positions wrap around, and the parsing of map tree lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "database/system_database.h"
#include "floor_project.h"
#include "foundation/exception.h"
#include "foundation/file_logger.h"
#include "foundation/game_resource_file.h"
#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "map/map_hierarchy.h"
#include "map/companion_file.h"
#include "map/map_file_paths.h"
#include "map/map_lookup.h"
#include "map/myr_map.h"

namespace {

namespace fs = std::filesystem;

class FloorFileTest : public FloorProjectTest {
protected:
    // The process ID in the path keeps test programs running at the same time apart, and a
    // leftover folder of the same name is removed first, so each test starts with an empty one.
    fs::path scratch(const std::string& name) {
        const fs::path folder = fs::temp_directory_path() / ("floor_files_" + std::to_string(::getpid())) / name;
        // The parent is recorded, so the teardown removes the whole folder of this process.
        // Several entries for the same parent do no harm, because remove_all accepts a path that
        // no longer exists.
        scratchRoots.push_back(folder.parent_path());
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }
    // A copy of the fixture project to change freely, made the current project.
    fs::path copyProject(const std::string& name) {
        const fs::path folder = scratch(name);
        fs::copy(floorProjectFolder(), folder, fs::copy_options::recursive);
        // Pictures and game data have separate root settings. Both must point into the copy, or
        // part of the lookups would still reach the fixture project.
        picture_io::setProjectFolder(folder);
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        return folder;
    }
    void TearDown() override {
        for (const fs::path& root : scratchRoots) fs::remove_all(root);
        SystemDatabase::getInstance().clear();
        // A loaded archive would let later tests find floors whose loose files are missing, so it
        // is emptied and archive mode is switched off.
        GameResourceFile::getInstance().clear();
        RuntimeSettings::getInstance().setArchiveMode(false);
        FloorProjectTest::TearDown();
    }
    std::vector<fs::path> scratchRoots;
};

// Builds the bytes of a .map file: width and height as 16-bit numbers with the low byte first,
// then the cells at five bytes each. A width of 300, for example, becomes 0x2C 0x01. The cells are
// taken as given, so a test can pass fewer or more than the header promises.
std::string mapBytes(int16_t width, int16_t height, const std::vector<uint8_t>& cells) {
    std::string bytes = {char(width & 0xFF), char((width >> 8) & 0xFF), char(height & 0xFF), char((height >> 8) & 0xFF)};
    bytes.append(cells.begin(), cells.end());
    return bytes;
}

void readCells(MyrMap& floor, const std::string& bytes) {
    // The last argument is only a label here; no such file is opened, and the name turns up in the
    // log messages checked below.
    floor.readCells(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "test.map");
}

TEST_F(FloorFileTest, ResaveIsByteIdentical) {
    const fs::path out = scratch("resave");
    for (const char* name : {"B1", "B2", "B3"}) {
        MyrMap floor;
        floor.load(std::string("Dungeon/") + name + ".map");
        EXPECT_EQ(floor.getPath(), std::string("Dungeon/") + name);
        // The path is set without an extension. Saving adds .map and .xml itself, so one path
        // names both files of the pair.
        floor.setPath((out / name).string());
        ASSERT_TRUE(floor.save()) << name;
        EXPECT_EQ(readBytes(out / (std::string(name) + ".map")),
                  readBytes(floorProjectFolder() / "Dungeon" / (std::string(name) + ".map")))
            << name;
        // The stored companion of B3 differs from what the floor writes, so its result is compared
        // with a separate expected file. B1 and B2 must come back exactly as they were.
        const std::string expected = std::string(name) == "B3" ? "B3.expected.xml" : std::string(name) + ".xml";
        EXPECT_EQ(readBytes(out / (std::string(name) + ".xml")), readBytes(floorProjectFolder() / "Dungeon" / expected))
            << name;
    }
    // Four header bytes plus five per cell: 4 + 5 * 400 = 2004 here, and 4 + 5 * 100 = 504 for B3.
    EXPECT_EQ(readBytes(out / "B1.map").size(), 2004u);
    EXPECT_EQ(readBytes(out / "B3.map").size(), 504u);
    EXPECT_TRUE(notifier->takeCalls().empty());
}

TEST_F(FloorFileTest, SettingsAndPicturesFromTheXml) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    EXPECT_EQ(floor.getName(0), u"First & \"best\"");
    EXPECT_EQ(floor.getFogColor(), floor_fixtures::kB1FogColor);
    EXPECT_EQ(floor.getVisibleDistance(), 2);
    EXPECT_EQ(floor.getFogStep(), 85);
    EXPECT_EQ(floor.getEncounterSteps(), 100);
    EXPECT_EQ(floor.getCellSize(), 24);
    EXPECT_EQ(floor.getImageName(15), u"Graphics/Dungeon/Floors/x.png");
    EXPECT_EQ(floor.getImageName(19), u"Graphics/Backgrounds/cave_n.png");
    EXPECT_EQ(floor.getEventManager().getEventCount(), 9);
    EXPECT_EQ(floor.getAreaManager().getAreaCount(), 2);
    EXPECT_TRUE(floor.isDarkAt(15, 5));  // attribute 5: a dark kind synchronised with layer 1
    EXPECT_FALSE(floor.isDarkAt(14, 5));
    ASSERT_NE(floor.getCellFloorEvent(15, 5), nullptr);
    EXPECT_EQ(floor.getCellFloorEvent(15, 5)->getType(), 5);
    EXPECT_EQ(floor.getCellFloorEvent(14, 5), nullptr);

    // Missing attributes take their defaults; wall and door fall back to the default pictures.
    ASSERT_TRUE(floor.readXML(u"<Map visibleDistance=\"9\" fogColor=\"203040\"/>"));
    // The distance 9 from the text is cut to 5, the largest allowed. The colour text 203040 is not
    // accepted and reads as 0.
    EXPECT_EQ(floor.getOwnVisibleDistance(), 5);
    EXPECT_EQ(floor.getFogColor(), 0u);
    EXPECT_EQ(floor.getFootstep(), u"footstep.wav");
    // B1 had pictures in slots 15 and 19 before this second read. Reading XML must therefore reset
    // slots that the new text does not mention, or pictures of the previous floor would linger.
    // The event count of 0 below shows the same for events.
    EXPECT_FALSE(floor.hasImage(14));
    EXPECT_FALSE(floor.hasImage(19));
    EXPECT_EQ(floor.getImageName(17), u"Graphics/Dungeon/wall.png");
    EXPECT_EQ(floor.getImageName(18), u"Graphics/Dungeon/door.png");
    EXPECT_EQ(floor.getImageName(12), u"Graphics/Dungeon/wall2D.png");
    EXPECT_EQ(floor.getEventManager().getEventCount(), 0);
    // Empty text is no document, and the reader reports that by its result.
    EXPECT_FALSE(floor.readXML(u""));

    // Text attributes are escaped, so any name reads back.
    floor.setName(1, u"<\"&'>");
    XMLParser parser;
    // getAttributes returns only the attribute list, so it is wrapped in an element to make
    // something the parser accepts.
    ASSERT_TRUE(parser.parse(u"<Map " + floor.getAttributes() + u"/>"));
    EXPECT_EQ(parser.getRootElement()->getAttribute(u"name2"), u"<\"&'>");
}

TEST_F(FloorFileTest, VisibleDistanceStaysWithinTheTable) {
    SystemDatabase& system = SystemDatabase::getInstance();
    system.clear();
    system.load("System.xml", 1);
    ASSERT_NE(system.getSettings(), nullptr);
    // An own distance of 0 or less falls back to the system default, and the result is kept within
    // 0 to 5: a default of 9 gives 5, and -1 gives 0. A lit light source gives 5 regardless. The
    // fog step is 255 / (distance + 1) without the fraction, so distance 3 gives 63, 2 gives 85
    // and 5 gives 42.
    const struct { int own; int systemDefault; bool lit; int effective; int fogStep; int written; } cases[] = {
        {0, 3, false, 3, 63, 0}, {2, 3, false, 2, 85, 2}, {0, 9, false, 5, 42, 0},
        {-4, -1, false, 0, 255, 0}, {1, 1, true, 5, 42, 1}, {7, 1, false, 5, 42, 5},
    };
    for (const auto& c : cases) {
        system.getSettings()->setDefaultVisibleDistance(c.systemDefault);
        MyrMap floor;
        LightSource light;
        light.lit = c.lit;
        floor.setLightSource(light);
        floor.setFogStep(255);
        // A value above 5 is stored as 5 and reported with false. A negative value is stored as 0
        // but still returns true.
        EXPECT_EQ(floor.setVisibleDistance(c.own), c.own <= 5);
        EXPECT_EQ(floor.getVisibleDistance(), c.effective) << c.own << " " << c.systemDefault;
        EXPECT_EQ(floor.getFogStep(), c.fogStep) << c.own << " " << c.systemDefault;
        const std::u16string attributes = floor.getAttributes();
        // The file gets the floor's own value, not the effective one: with the light lit and an
        // own value of 1, the floor shows 5 but writes 1. Otherwise a passing light or the system
        // default would become a setting of the floor.
        EXPECT_NE(attributes.find(u"visibleDistance='" + toWide(std::to_string(c.written)) + u"'"), std::u16string::npos);
        // Switching the fog off overrides the computed step, whatever the distance.
        floor.setFogEnabled(false);
        EXPECT_EQ(floor.getFogStep(), 0);
    }
}

TEST_F(FloorFileTest, CellBytesAreReadWithinTheData) {
    MyrMap floor;
    // Sizes from the header are brought into 1 to 100 on each axis separately: -5 x 3 becomes 1 x
    // 3, and 150 x 300 becomes 100 x 100.
    const struct { int16_t w, h; int width, height; } headers[] = {{0, 0, 1, 1}, {-5, 3, 1, 3}, {150, 300, 100, 100}, {7, 2, 7, 2}};
    for (const auto& c : headers) {
        // There is just enough data for the size after clamping, all bytes 1. Finding a 1 in the
        // last cell then shows that the cells were read through to the end.
        std::vector<uint8_t> cells(static_cast<size_t>(5 * std::max(1, c.width * c.height)), 1);
        readCells(floor, mapBytes(c.w, c.h, cells));
        EXPECT_EQ(floor.getWidth(), c.width);
        EXPECT_EQ(floor.getHeight(), c.height);
        EXPECT_EQ(floor.getCell(c.width - 1, c.height - 1).attribute, 1);
    }

    // Cut inside the cells: what is there is read, the rest is empty, the log says so.
    const fs::path folder = scratch("short");
    FileLogger& log = FileLogger::getInstance();
    log.setFileName((folder / "log.log").string());
    log.setOutputEnabled(true);
    // Six cells need 30 bytes and only 12 are there. That makes two whole cells, and the two bytes
    // left over are dropped, so the third cell stays empty instead of being half filled.
    readCells(floor, mapBytes(3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    MyrMap clamped;  // a clamped header is said once
    readCells(clamped, mapBytes(32767, 32767, std::vector<uint8_t>(5 * 100 * 100, 0)));
    // Logging ends before the file is compared, so that only the messages of the two reads above
    // are in it.
    log.setOutputEnabled(false);
    EXPECT_EQ(floor.getCell(0, 0), (FloorCell{1, 2, 3, 4, 5}));
    EXPECT_EQ(floor.getCell(1, 0), (FloorCell{6, 7, 8, 9, 10}));
    EXPECT_EQ(floor.getCell(2, 0), FloorCell{});
    EXPECT_EQ(readLogText(folder / "log.log"),
              "ERROR: MyrMap::readCells: test.map holds 2 of 6 cells; the rest are empty\r\n"
              "ERROR: MyrMap::readCells: test.map declares 32767 x 32767 cells; read as 100 x 100\r\n");
    // Saving writes all six cells, including the four that were missing from the data, which gives
    // 4 + 30 bytes.
    EXPECT_EQ(floor.writeCells().size(), 4u + 5 * 6);

    // Shorter than the header: like a missing file, after clear.
    const fs::path project = copyProject("tiny");
    const std::string whole = readBytes(project / "Dungeon/B1.map");
    // Three bytes are one short of the four-byte header, so not even the size can be read.
    ASSERT_TRUE(writeTextFileBytes(project / "Dungeon/B1.map", whole.substr(0, 3)));
    MyrMap loaded;
    // A good floor is loaded first, so that there is something to clear when the next load fails.
    loaded.load("Dungeon/B2.map");
    ASSERT_NE(loaded.getWall(3, 0, Direction::North), 0);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
    try {
        loaded.load("Dungeon/B1.map");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Couldn't open Dungeon/B1.map");
    }
    EXPECT_EQ(loaded.getWall(3, 0, Direction::North), 0);  // cleared
    EXPECT_EQ(loaded.getPath(), "Dungeon/B2");             // the old name stays
    EXPECT_THROW(loaded.load("Dungeon/none.map"), Exception);
}

TEST_F(FloorFileTest, PathsArchiveAndProjectFallback) {
    const fs::path project = copyProject("paths");
    fs::create_directories(project / "Project/Dungeon");
    fs::rename(project / "Dungeon/B2.map", project / "Project/Dungeon/B2.map");
    // The companion is renamed with different letter case in both name and extension, so finding
    // it needs a search that ignores case, separate from the one for the map.
    fs::rename(project / "Dungeon/B2.xml", project / "Project/Dungeon/b2.XML");
    MyrMap floor;
    floor.load("dungeon/b2.map");  // letter case does not matter
    // A floor that is not in the main folders is looked for below Project. The path that is kept
    // names the place where it was found but has the caller's spelling of the rest.
    EXPECT_EQ(floor.getPath(), "Project/dungeon/b2");
    EXPECT_TRUE(floor.isFillDistantView());
    // A missing companion raises a message, so silence here means that the oddly spelled XML was
    // found too.
    EXPECT_TRUE(notifier->takeCalls().empty());

    // With the loose files gone, the archive's entries are read.
    fs::remove(project / "Dungeon/B1.map");
    fs::remove(project / "Dungeon/B1.xml");
    EXPECT_THROW(floor.load("Dungeon/B1.map"), Exception);
    // Drops whatever the failed load reported, so that the empty check further down speaks only
    // for the load from the archive.
    notifier->takeCalls();
    GameResourceFile::getInstance().load(project / "Data/GameData.gamedata");
    floor.load("Dungeon/B1.map");
    // The same nine events as from the loose files: the archive supplied the companion as well as
    // the cells.
    EXPECT_EQ(floor.getEventManager().getEventCount(), 9);
    EXPECT_EQ(floor.getWall(12, 12, Direction::North), 1);
    EXPECT_TRUE(notifier->takeCalls().empty());

    // An absolute path is the program's own (the editor's temporary copy).
    MyrMap copy;
    copy.load((project / "Dungeon/B3.map").string());
    EXPECT_EQ(copy.getPath(), (project / "Dungeon/B3").string());
    EXPECT_EQ(copy.getWidth(), 10);
}

// In the game, absolute map paths of saves and scripts stay inside the project: a floor
// outside it is neither loaded nor found nor read for its names, unless the program was handed
// it itself.
TEST_F(FloorFileTest, AbsolutePathsOutsideTheProjectAreReadOnlyWhenHanded) {
    const fs::path project = copyProject("absolute");
    // This switch holds for the whole process, so it is turned off again at the end of the test.
    confineMapPathsToProject(true);
    const fs::path outside = scratch("elsewhere");
    fs::copy_file(project / "Dungeon/B3.map", outside / "Evil.map");
    std::ofstream(outside / "Evil.xml", std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Map name=\"Evil\"/>\r\n";
    const std::string evil = (outside / "Evil.map").string();

    MyrMap floor;
    EXPECT_THROW(floor.load(evil), Exception);
    EXPECT_FALSE(findMapFile(toWide(evil)));
    std::u16string name, name2;
    readMapDisplayNames(toWide((outside / "Evil").string()), name, name2);
    // When the companion may not be read, the path itself is returned as the display name, so
    // callers still have something to show.
    EXPECT_EQ(name, toWide((outside / "Evil").string()));

    // The permission is given for the .map path, but it covers the whole floor: loading, finding,
    // and reading the names by the path without an extension.
    allowMapOutsideProject(evil);
    floor.load(evil);
    EXPECT_EQ(floor.getWidth(), 10);
    EXPECT_TRUE(findMapFile(toWide(evil)));
    readMapDisplayNames(toWide((outside / "Evil").string()), name, name2);
    EXPECT_EQ(name, u"Evil");
    confineMapPathsToProject(false);
}

// A companion's names, shown by the game's map history and script, read as the floor reads them:
// decoded as its XML declaration says when it has no byte-order mark ("Caf\xC3\xA9" is UTF-8
// and Shift_JIS alike, and guessing read it as Shift_JIS), with their references decoded (the
// floor writes "&" as "&amp;", and the names showed "&amp;").
TEST_F(FloorFileTest, CompanionNamesReadAsTheFloorReadsThem) {
    const fs::path project = copyProject("names");
    // Missing names are filled in step by step. Without name2 the first name is used for both, and
    // with an empty name the path takes its place while name2 stays as written. A document cut off
    // inside the tag gives the path for both. The row with "a>b" shows that a > inside quotes does
    // not end the tag and that single quotes work as well.
    const struct {
        const char* bytes;
        std::u16string name;
        std::u16string name2;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Map name=\"Caf\xC3\xA9\"/>\r\n", u"Caf\u00E9", u"Caf\u00E9"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<Map name=\"\x83\x4E\x83\x8D\"/>\r\n", u"\u30AF\u30ED", u"\u30AF\u30ED"},
        {"<Map name=\"Fish &amp; &lt;Chips&gt;\" name2=\"&#x30AF;&quot;\" bgm=\"\">\r\n</Map>\r\n", u"Fish & <Chips>",
         u"\u30AF\""},
        {"<Map name=\"a>b\" name2='c'\r\n\tbgm=\"\"/>\r\n", u"a>b", u"c"},
        {"<Map name=\"\" name2=\"Second\"/>", u"Dungeon/B3", u"Second"},
        {"<Map name=\"Cut", u"Dungeon/B3", u"Dungeon/B3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the names are read.
        std::ofstream(project / "Dungeon/B3.xml", std::ios::binary | std::ios::trunc) << c.bytes;
        std::u16string name, name2;
        readMapDisplayNames(u"Dungeon/B3", name, name2);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(name2, c.name2);
    }
    EXPECT_TRUE(notifier->takeCalls().empty());
}

TEST_F(FloorFileTest, UnreadableXmlIsKeptBeforeTheFirstSave) {
    const fs::path project = copyProject("broken");
    const std::string broken = "\xFF\xFE<\0M\0a\0p\0 \0<\0";
    ASSERT_TRUE(writeTextFileBytes(project / "Dungeon/B1.xml", std::string(broken.data(), 14)));
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    const auto calls = notifier->takeCalls();
    ASSERT_FALSE(calls.empty());
    // Only the last message is compared, since others may come before it.
    EXPECT_EQ(calls.back().text, "Couldn't load this xml file.\nDungeon/B1.xml");
    EXPECT_TRUE(floor.isXmlUnreadable());
    EXPECT_EQ(floor.getWall(12, 12, Direction::North), 1);  // the cells are loaded
    // The first save puts the old companion aside as .bak before writing a new one. Its content
    // never reached the floor, so overwriting it straight away would lose it for good. Afterwards
    // the file on disk is the floor's own, and the flag is cleared.
    ASSERT_TRUE(floor.save());
    EXPECT_EQ(readBytes(project / "Dungeon/B1.xml.bak"), std::string(broken.data(), 14));
    EXPECT_FALSE(floor.isXmlUnreadable());

    // A missing XML: only the message, and nothing to keep.
    fs::remove(project / "Dungeon/B2.xml");
    floor.load("Dungeon/B2.map");
    const auto missing = notifier->takeCalls();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].text, "Couldn't load this xml file.\nDungeon/B2.xml");
    // The same object was marked unreadable by an earlier load, so this also shows that loading
    // starts the flag afresh. A file that is not there is different from one that cannot be read:
    // there is nothing to back up.
    EXPECT_FALSE(floor.isXmlUnreadable());

    // A save that cannot write fails and leaves the old files.
    floor.setPath((project / "no folder" / "B2").string());
    // Saving does not create missing folders; it reports the failure through its result.
    EXPECT_FALSE(floor.save());
}

TEST_F(FloorFileTest, EveryCompanionThatGivesNoDocumentIsKept) {
    const fs::path project = copyProject("no document");
    const fs::path xml = project / "Dungeon/B1.xml";
    const std::string good = readBytes(xml);
    struct Case {
        const char* name;
        // Prepares the bad companion just before its own case is loaded, since every case uses the
        // same file name and the previous save has replaced the file.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"4 KB of NUL bytes first", [&] { writeTextFileBytes(xml, std::string(4096, '\0') + good); }},
        {"a UTF-32 byte-order mark", [&] { writeTextFileBytes(xml, std::string("\xFF\xFE\0\0", 4) + good.substr(2)); }},
        {"larger than a companion may be", [&] {
             writeTextFileBytes(xml, good);
             // One byte over the limit. The file still begins with the whole good document, and
             // the added part is filled with zero bytes.
             fs::resize_file(xml, kMaxCompanionBytes + 1);
         }},
        // Permissions do not bite for root; the case above stands in for it there.
        {"unreadable", [&] {
             writeTextFileBytes(xml, good);
             fs::permissions(xml, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "unreadable" && ::geteuid() == 0) continue;
        fs::remove(xml);
        // A backup left by the previous case would make the existence check below pass without
        // this save having made one.
        fs::remove(project / "Dungeon/B1.xml.bak");
        c.make();
        // Only the size is compared with the backup, because the content of the unreadable file
        // cannot be fetched for a comparison.
        const std::uintmax_t size = fs::file_size(xml);
        MyrMap floor;
        floor.load("Dungeon/B1.map");
        EXPECT_TRUE(floor.isXmlUnreadable());
        // Nothing is taken over from such a companion, so the floor has no events. Saving it
        // without a backup would replace the real ones with none.
        EXPECT_EQ(floor.getEventManager().getEventCount(), 0);
        ASSERT_TRUE(floor.save()) << floor.getLastError();
        ASSERT_TRUE(fs::exists(project / "Dungeon/B1.xml.bak"));
        EXPECT_EQ(fs::file_size(project / "Dungeon/B1.xml.bak"), size);
        EXPECT_NE(floor.getCompanionNotice().find("kept as"), std::string::npos);
        // Gives the owner full access again, in case the backup kept the permissions of the
        // unreadable file.
        fs::permissions(project / "Dungeon/B1.xml.bak", fs::perms::owner_all);
    }
    notifier->takeCalls();

    // Saving a good floor under another name over a companion there that does not parse.
    writeTextFileBytes(xml, "\xFF\xFE<\0");
    fs::remove(project / "Dungeon/B1.xml.bak");
    MyrMap other;
    other.load("Dungeon/B2.map");
    EXPECT_FALSE(other.isXmlUnreadable());
    // This floor's own companion was fine, so its flag says nothing about the file at the new
    // path. The save has to look at what already lies there before it overwrites it.
    other.setPath("Dungeon/B1");
    ASSERT_TRUE(other.save()) << other.getLastError();
    EXPECT_EQ(readBytes(project / "Dungeon/B1.xml.bak"), "\xFF\xFE<\0");
    EXPECT_EQ(readBytes(xml), readBytes(project / "Dungeon/B2.xml"));
}

TEST_F(FloorFileTest, AFailedCompanionWriteLeavesTheCellsAsTheyWere) {
    const fs::path project = copyProject("pair");
    const std::string cells = readBytes(project / "Dungeon/B2.map");
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    fs::remove(project / "Dungeon/B2.xml");
    // A folder with the companion's name makes writing that file fail, even for a user whom
    // permissions would not stop.
    fs::create_directories(project / "Dungeon/B2.xml");
    floor.setPath("Dungeon/B2");
    EXPECT_FALSE(floor.save());
    EXPECT_NE(floor.getLastError().find("B2.xml"), std::string::npos) << floor.getLastError();
    // The two files belong together, so when the companion cannot be written the cells must not
    // change either. Otherwise B2 would hold the cells of B1 without its settings.
    EXPECT_EQ(readBytes(project / "Dungeon/B2.map"), cells);
}

TEST_F(FloorFileTest, WallEditsWrapAroundTheGrid) {
    MyrMap floor;
    floor.setWidth(10);
    floor.setHeight(10);
    // A wall lies between two cells and is stored on both. The top edge of row 0 is also the
    // bottom edge of the last row, so setting one side must show up on the other.
    EXPECT_TRUE(floor.setWall(WallWall, Direction::North, 3, 0));
    EXPECT_EQ(floor.getWall(3, 9, Direction::South), WallWall);
    // The result says whether anything changed, so setting the same wall twice returns false the
    // second time.
    EXPECT_FALSE(floor.setWall(WallWall, Direction::North, 3, 0));  // nothing changed
    EXPECT_TRUE(floor.setWall(WallDoor, Direction::East, 12, 3));   // works on (2, 3)
    EXPECT_EQ(floor.getWall(3, 3, Direction::West), WallDoor);
    // A position past the end in both column and row is refused, while (12, 3) above and the
    // negative pair below are wrapped into the grid.
    EXPECT_FALSE(floor.setWall(WallDoor, Direction::East, 12, 12));
    EXPECT_TRUE(floor.setWall(WallWall, Direction::West, -1, -21));  // (9, 9)
    EXPECT_EQ(floor.getWall(8, 9, Direction::East), WallWall);
    EXPECT_EQ(floor.getWall(-1, -1, Direction::West), WallWall);
    // 3 is not one of the four directions. Setting a wall there is refused, and reading it gives
    // 0.
    EXPECT_FALSE(floor.setWall(WallWall, 3, 1, 1));
    EXPECT_EQ(floor.getWall(1, 1, 3), 0);
    // Sizes are kept within 1 to 100: 0 becomes 1 and 101 becomes 100.
    floor.setWidth(0);
    EXPECT_EQ(floor.getWidth(), 1);
    floor.setHeight(101);
    EXPECT_EQ(floor.getHeight(), 100);
    EXPECT_TRUE(floor.isSecretDoor(Direction::North, 0, 0) == false);
}

TEST_F(FloorFileTest, RotateMirrorAndShift) {
    MyrMap floor;
    floor.setWidth(3);
    floor.setHeight(2);
    // The values of a cell are the walls north, east, south and west, then the attribute. Turning
    // 3 x 2 counter-clockwise brings the top right cell (2, 0) to the top left, and each wall
    // value moves one place along with it.
    floor.getCell(2, 0) = FloorCell{1, 2, 3, 4, 9};
    floor.rotate();
    EXPECT_EQ(floor.getWidth(), 2);
    EXPECT_EQ(floor.getHeight(), 3);
    EXPECT_EQ(floor.getCell(0, 0), (FloorCell{2, 3, 4, 1, 9}));  // old east is the new north

    floor.setWidth(5);
    floor.setHeight(1);
    // Resizing does not empty the cells, so the ones left from the rotation are wiped before the
    // next check.
    floor.getCells().fill(FloorCell{});
    floor.getCell(0, 0) = FloorCell{1, 2, 3, 4, 5};
    floor.getCell(2, 0) = FloorCell{0, 7, 0, 8, 0};
    floor.flipHorizontal();
    // Column 0 goes to 5 - 1 - 0 = 4 and the east and west walls trade places, while north, south
    // and the attribute stay the same.
    EXPECT_EQ(floor.getCell(4, 0), (FloorCell{1, 4, 3, 2, 5}));
    EXPECT_EQ(floor.getCell(2, 0), (FloorCell{0, 8, 0, 7, 0}));  // the middle column too

    // Shifts by more than the size backwards keep every cell, and the events move along.
    floor.setWidth(4);
    floor.setHeight(3);
    floor.getCells().fill(FloorCell{});
    floor.getCell(1, 1).attribute = 7;
    floor.getEventManager().addEvent(std::make_unique<GameEvent>(u"", u"", 1, 1, u"", 0, 0, 0, 0));
    floor.getAreaManager().insertArea(AreaModel(1, 1, 1));
    floor.shift(-6, 5);  // (1 - 6) mod 4 = 3, (1 + 5) mod 3 = 0
    EXPECT_EQ(floor.getCell(3, 0).attribute, 7);
    EXPECT_EQ(floor.getCell(1, 1).attribute, 0);
    EXPECT_EQ(floor.getEventManager().getEvent(0)->getColumn(), 3);
    EXPECT_EQ(floor.getEventManager().getEvent(0)->getRow(), 0);
    EXPECT_TRUE(floor.getAreaManager().getArea(0)->contains(1, 1));  // areas stay
    int count = 0;
    // Counts over all stored cells. Exactly one hit means that the cell was moved, neither copied
    // nor lost, although the shift was larger than the floor.
    for (const FloorCell& cell : floor.getCells()) count += cell.attribute == 7;
    EXPECT_EQ(count, 1);
}

TEST(MapHierarchyTest, TreeItemLines) {
    // A line holds the child count, the state and then the name, which is everything after the
    // second separating blank, further blanks included. Text that is not a number reads as 0,
    // missing parts are 0 or empty, and a number that is too large stops at 2147483647. State 8191
    // is not a folder; 8192 and the cut-off maximum are.
    const struct { const char16_t* line; int childCount; int state; const char16_t* name; bool folder; } cases[] = {
        {u"2 8192 Town maps", 2, 8192, u"Town maps", true},
        {u"0 0 B1", 0, 0, u"B1", false},
        {u"3", 3, 0, u"", false},
        {u"", 0, 0, u"", false},
        {u"x y z", 0, 0, u"z", false},
        {u"1 99999999999 big", 1, 2147483647, u"big", true},
        {u"-1 8191  two  blanks ", -1, 8191, u" two  blanks ", false},
    };
    for (const auto& c : cases) {
        const MapDatabase::TreeItem item(4, c.line);
        // The index comes from the caller and not from the line, so it is the same for every case.
        EXPECT_EQ(item.index, 4);
        EXPECT_EQ(item.childCount, c.childCount) << toMultiByte(c.line);
        EXPECT_EQ(item.state, c.state) << toMultiByte(c.line);
        EXPECT_EQ(item.name, c.name) << toMultiByte(c.line);
        EXPECT_EQ(item.isFolder(), c.folder) << toMultiByte(c.line);
    }
}

}  // namespace
