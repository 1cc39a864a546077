// The 2D map model and its files: loading (also of refused files, which leave the map alone),
// the companion's reset and names, saving with the names of both files, the pictures of the
// "images" lists, and the editing operations.
#include <fstream>
#include <gtest/gtest.h>

#include "map/map2d_file.h"
#include "map/tile_rules.h"
#include "map2d_test_support.h"

namespace {

// A file that cannot be opened gives an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream does not create folders, so they are made first. It is a temporary and closes at the
// end of its statement, so the bytes are on disk before the test loads the file.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Copies one layer row by row, so the result stays valid when a later shift or rotation changes
// the map's own cells.
std::vector<uint16_t> layerOf(Map2D& map, int layer) {
    const uint16_t* cells = map.getLayerCells(layer);
    return std::vector<uint16_t>(cells, cells + map.getColumnCount() * map.getRowCount());
}

}  // namespace

// The bare name "Town.map" is found in the Project2D folder, and the path is kept as a stem
// without extension, from which both file names are made when saving.
TEST_F(Map2DTest, LoadReadsTheCellsAndTheCompanion) {
    Map2D map;
    ASSERT_TRUE(map.load("Town.map")) << map.getLastError();
    EXPECT_EQ(map.getPath(), "Project2D/Town");
    EXPECT_EQ(map.getColumnCount(), 20);
    EXPECT_EQ(map.getLayerCount(), 2);
    EXPECT_EQ(map.getTile(8, 9, 0), map2d_fixtures::kCounter);
    EXPECT_EQ(map.getTile(12, 2, 1), map2d_fixtures::kRoof);
    EXPECT_EQ(map.getName(0), u"Town & Harbour");
    EXPECT_EQ(map.getName(1), u"Stadt");
    EXPECT_EQ(map.getBgm(), u"town.ogg");
    EXPECT_EQ(map.getEventManager().getEventCount(), 4);
    EXPECT_EQ(map.getAreaManager().getAreaCount(), 1);
    EXPECT_EQ(map.getEventAt(5, 5)->getMap(), &map);
    EXPECT_TRUE(map.getLayerImage(1)->isLoaded());
    EXPECT_TRUE(map.getEventFloorImage().isLoaded());
    // Guarded accessors: layers outside the map.
    EXPECT_EQ(map.getLayerImage(-1), nullptr);
    // The index just past the last layer stands for the event floor picture. Cell access instead
    // clamps to the nearest layer: -3 reads layer 0 and 9 reads layer 1.
    EXPECT_EQ(map.getLayerImage(2), &map.getEventFloorImage());
    EXPECT_EQ(map.getLayerCells(-3), map.getLayerCells(0));
    EXPECT_EQ(map.getLayerCells(9), map.getLayerCells(1));
}

TEST_F(Map2DTest, RefusedFilesLeaveTheMapAsItWasAndStillDrawable) {
    // The header promises 2 x 7 cells, 28 bytes, but only ten cells (20 bytes) follow.
    writeFile(folder / "Project2D/Short.map", map2d_fixtures::map2Bytes(2, 7, 1, 0, std::vector<uint16_t>(10, 1)));
    writeFile(folder / "Project2D/Note.txt", "hello, this is no map at all");
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    // The last two paths lead out of the project folder. Their expected text is empty and matches
    // any message, so the separate check that the error is not empty is what tests them.
    const struct { const char* path; const char* error; } cases[] = {
        {"Project2D/Short.map", "the file holds 20 of 28 cell bytes"},
        {"Project2D/Note.txt", "the file is neither a \"MAP2\" map nor a map unit"},
        {"Project2D/Nothing.map", "cannot find Project2D/Nothing.map"},
        {"/etc/passwd", ""},
        {"../Town.map", ""},
    };
    Graphics view(320, 240);
    for (const auto& c : cases) {
        EXPECT_FALSE(map.load(c.path)) << c.path;
        EXPECT_NE(map.getLastError().find(c.error), std::string::npos) << map.getLastError();
        EXPECT_FALSE(map.getLastError().empty()) << c.path;
        EXPECT_EQ(map.getPath(), "Project2D/Town");
        EXPECT_EQ(map.getColumnCount(), 20);
        EXPECT_EQ(map.getLayerCount(), 2);
        EXPECT_EQ(map.getEventManager().getEventCount(), 4);
        // Nothing is compared here: drawing after each refusal has to get through with the cells
        // and pictures of the earlier load.
        map.drawView(view);
    }
}

// The two loads before the unit put something in every place to be reset: Loop.map brings a loop
// value of 3, Town.map its events, area, names and music, and the table id is set by hand. Without
// them the checks would also pass on a map that resets nothing.
TEST_F(Map2DTest, ALoadWithoutCompanionResetsWhatTheCompanionCarries) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Loop.map"));
    EXPECT_EQ(map.getLoop(), 3);
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    map.setEnemyTableID(4);
    ASSERT_TRUE(map.load("Project2D/Field.unit"));
    EXPECT_EQ(map.getPath(), "Project2D/Field");
    EXPECT_EQ(map.getEndian(), 1);
    EXPECT_EQ(map.getEventManager().getEventCount(), 0);
    EXPECT_EQ(map.getAreaManager().getAreaCount(), 0);
    EXPECT_EQ(map.getName(0), u"");
    EXPECT_EQ(map.getBgm(), u"");
    EXPECT_EQ(map.getEnemyTableID(), -1);
    EXPECT_EQ(map.getLoop(), 0);
    EXPECT_FALSE(map.getLayerImage(0)->isLoaded());
    EXPECT_EQ(map.getLayerImage(0)->getFileName(), u"");
}

TEST_F(Map2DTest, SavedFilesAreNamedAfterTheStemAndReadBack) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    // Quotes, angle brackets and the ampersand have a meaning in XML, so the name only comes back
    // whole if it is escaped on saving and unescaped on loading.
    map.setName(0, u"A \"quoted\" <name> & more");
    const struct { const char* stem; const char* mapFile; const char* companion; } cases[] = {
        {"Out/Town", "Out/Town.map", "Out/Town.xml"},
        {"Out/Port.map", "Out/Port.map", "Out/Port.xml"},
        {"old.maps/Town", "old.maps/Town.map", "old.maps/Town.xml"},
    };
    for (const auto& c : cases) {
        map.setPath(c.stem);
        ASSERT_TRUE(map.save()) << map.getLastError();
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / c.mapFile)) << c.stem;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / c.companion)) << c.stem;
        Map2D again;
        ASSERT_TRUE(again.load(c.mapFile));
        EXPECT_EQ(again.getName(0), u"A \"quoted\" <name> & more") << c.stem;
        EXPECT_EQ(again.getEventManager().getEventCount(), 4) << c.stem;
    }
    // A companion saved beside the map file's full name is still found.
    std::filesystem::rename(folder / "Out/Town.xml", folder / "Out/Town.map.xml");
    Map2D old;
    // The file was renamed, not copied, so Out/Town.xml is gone and the four events can only come
    // from Town.map.xml.
    ASSERT_TRUE(old.load("Out/Town.map"));
    EXPECT_EQ(old.getEventManager().getEventCount(), 4);
}

// A folder with the companion's name makes writing that file fail whatever the user's rights are.
// Both files have to change together, because events of one state beside cells of another would
// not fit, so the old map bytes must still be there.
TEST_F(Map2DTest, ACompanionThatCannotBeWrittenFailsTheSaveOfBothFiles) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    writeFile(folder / "Out/Town.map", "old cells");
    std::filesystem::create_directories(folder / "Out/Town.xml");
    map.setPath("Out/Town");
    EXPECT_FALSE(map.save());
    EXPECT_NE(map.getLastError().find("Out/Town.xml"), std::string::npos) << map.getLastError();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Out/Town.xml"));
    // The new cells are not left beside the old companion.
    EXPECT_EQ(fileBytes(folder / "Out/Town.map"), "old cells");
}

TEST_F(Map2DTest, ACompanionThatDoesNotParseIsKeptBeforeASave) {
    const std::filesystem::path companion = folder / "Project2D/Town.xml";
    const std::string whole = fileBytes(companion);
    // Cuts the text at the last "</M", searched as UTF-16LE, two bytes a character. The explicit
    // length of 6 is needed because the pattern contains zero bytes.
    const std::string broken = whole.substr(0, whole.rfind(std::string("<\0/\0M\0", 6)));  // no "</Map>"
    writeFile(companion, broken);
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    // The load succeeds but brings no events, so a plain save would replace the damaged file with
    // an empty companion and lose what could still be rescued from it. Hence the copy made before
    // the save.
    EXPECT_EQ(map.getEventManager().getEventCount(), 0);
    ASSERT_TRUE(map.save()) << map.getLastError();
    EXPECT_EQ(fileBytes(folder / "Project2D/Town.xml.bak"), broken);
    EXPECT_NE(map.getCompanionNotice().find("Town.xml did not parse; it is kept as"), std::string::npos);

    // An older backup is never replaced: the next one is numbered.
    writeFile(companion, "not xml");
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    ASSERT_TRUE(map.save()) << map.getLastError();
    EXPECT_EQ(fileBytes(folder / "Project2D/Town.xml.bak"), broken);
    EXPECT_EQ(fileBytes(folder / "Project2D/Town.xml.bak.2"), "not xml");

    // Saving under another name over a companion there that does not parse keeps it too; one
    // that parses is simply replaced.
    writeFile(folder / "Out/Port.xml", "<Map");
    map.setPath("Out/Port");
    ASSERT_TRUE(map.save()) << map.getLastError();
    EXPECT_EQ(fileBytes(folder / "Out/Port.xml.bak"), "<Map");
    // The first save left a companion here that parses, so this one makes no backup and clears the
    // notice of the one before.
    ASSERT_TRUE(map.save()) << map.getLastError();
    EXPECT_FALSE(std::filesystem::exists(folder / "Out/Port.xml.bak.2"));
    EXPECT_EQ(map.getCompanionNotice(), "");
}

// The default grid is 100 x 100 in one layer, all zeros. The whole file is compared, so the header
// fields left at their defaults in `empty` have to match those of a new map too.
TEST_F(Map2DTest, SavingAMapThatWasNeverLoadedWritesAnEmptyGrid) {
    Map2D map;
    map.setPath("Project2D/New");
    ASSERT_TRUE(map.save()) << map.getLastError();
    Map2DFileData empty;
    empty.columns = 100;
    empty.rows = 100;
    empty.layers = 1;
    empty.cells.assign(10000, 0);
    EXPECT_EQ(fileBytes(folder / "Project2D/New.map"), encodeMap2File(empty));
}

TEST_F(Map2DTest, ImageListsFillTheLayersAndThenTheEventFloorPicture) {
    // A second picture under another name, so that the lists can name two different files that
    // both load.
    writeFile(folder / "Graphics/Tile/other.png", fileBytes(folder / "Graphics/Tile/town.png"));
    // The first row shows that "imageName" wins over "images", and that the last of the surplus
    // names ends up as the event floor picture. The second splits at "|" instead of a comma. In
    // the third no name is left over, so the event floor keeps its own picture.
    const struct { const char* attributes; const char* layer0; const char* eventFloor; } cases[] = {
        {"imageName=\"other.png,town.png,other.png\" images=\"town.png\"", "other.png", "other.png"},
        {"images=\"town.png|other.png\"", "town.png", "other.png"},
        {"images=\"town.png\"", "town.png", "eventFloor.png"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<Map ") + c.attributes + "></Map>";
        writeFile(folder / "Project2D/Tiny.xml", text);
        Map2D map;
        ASSERT_TRUE(map.load("Project2D/Tiny.map"));
        EXPECT_EQ(toMultiByte(map.getLayerImage(0)->getFileName()), c.layer0) << c.attributes;
        EXPECT_EQ(toMultiByte(map.getEventFloorImage().getFileName()), c.eventFloor) << c.attributes;
    }
    // Names that would leave the sheet folder are refused; the map still loads.
    writeFile(folder / "Project2D/Tiny.xml", "<Map images=\"../../Data/x.png\"></Map>");
    Map2D map;
    EXPECT_TRUE(map.load("Project2D/Tiny.map"));
    EXPECT_FALSE(map.getLayerImage(0)->isLoaded());
}

// The grid is 3 x 2 and each step works on the result of the one before, so the order of the calls
// matters. A shift by -7 rows equals one by 1, as -7 and 1 differ by whole heights of 2. The
// rotation is a quarter turn clockwise: the left column, read upwards as 4, 1, becomes the top
// row.
TEST_F(Map2DTest, ShiftRotateAndFlip) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Tiny.map"));
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    map.shift(1, 0);
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{3, 1, 2, 6, 4, 5}));
    // Whole sizes change nothing; negative amounts go the other way.
    map.shift(3, 2);
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{3, 1, 2, 6, 4, 5}));
    map.shift(-1, -7);
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{4, 5, 6, 1, 2, 3}));
    map.shift(0, 1);
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    map.rotate();
    EXPECT_EQ(map.getColumnCount(), 2);
    EXPECT_EQ(map.getRowCount(), 3);
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{4, 1, 5, 2, 6, 3}));
    map.flipHorizontal();
    EXPECT_EQ(layerOf(map, 0), (std::vector<uint16_t>{1, 4, 2, 5, 3, 6}));

    // Events move with the shift and wrap at the edge.
    Map2D town;
    ASSERT_TRUE(town.load("Project2D/Town.map"));
    // The map is 20 x 15, so -15 is a whole height and leaves the rows as they are, while columns
    // move by 15 and wrap: the person at (5, 5) goes to (20 mod 20, 5) = (0, 5).
    town.shift(15, -15);
    const struct { int x; int y; const char16_t* name; } moved[] = {
        {0, 5, u"Person"}, {3, 10, u"Shopkeeper"}, {8, 3, u"Chest"}, {16, 8, u"Sign"}};
    for (const auto& m : moved) {
        ASSERT_NE(town.getEventAt(m.x, m.y), nullptr) << m.x << "," << m.y;
        EXPECT_EQ(town.getEventAt(m.x, m.y)->getName(0), m.name);
    }
}

// A map that was never loaded has no cells to turn, so rotate() reports this through the notifier
// and returns. Exactly one message is expected, and checking the count first keeps calls[0] within
// range.
TEST_F(Map2DTest, RotatingWithoutCellsShowsItsMessage) {
    Map2D map;
    map.rotate();
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Error: MapData is null. Couldn't rotete the map.");
}
