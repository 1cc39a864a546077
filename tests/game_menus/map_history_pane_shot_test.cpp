// The automap viewer's screen against its golden: a 15 x 12 floor with the starter's overhead
// pictures, centred in the 20 x 20 view, the folder's title, the read-out, an unfound secret door
// drawn as a wall, a found one as its door and a door to an unexplored cell as a one-way door.
// MENUS_WRITE_GOLDEN=1 writes the golden instead (look at it before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "database/map_history.h"
#include "foundation/text_conversion.h"
#include "game/menus/field_services.h"
#include "game/menus/map_history_pane.h"
#include "map/myr_map.h"
#include "media/graphics.h"
#include "media/picture_io.h"
#include "menus_fixture.h"
#include "script/script_library.h"

namespace {

namespace fs = std::filesystem;

class MapHistoryShotTest : public menus_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        const fs::path starter = fs::path(KIT_SOURCE_DIR) / "resources" / "starter" / "Graphics";
        fs::create_directories(folder / "Project");
        fs::create_directories(folder / "Graphics" / "System");
        fs::create_directories(folder / "Graphics" / "Dungeon");
        for (const char* picture : {"System/floor2D.png", "System/eventFloor.png", "Dungeon/wall2D.png"})
            fs::copy_file(starter / picture, folder / "Graphics" / picture, fs::copy_options::overwrite_existing);
        std::ofstream(folder / "Project" / "MapHierarchy.ini") << "1 12288 Project\r\n2 8192 Cave\r\n0 0 B1F\r\n0 0 B2F\r\n";
        setScriptProjectFolder(folder);
        picture_io::setProjectFolder(folder);
        game::setFieldServices(std::make_shared<game::DefaultFieldServices>());
    }
    void TearDown() override {
        game::setFieldServices(nullptr);
        MapHistoryList::getInstance().clear();
        picture_io::setProjectFolder(fs::current_path());
        setScriptProjectFolder(fs::current_path());
        fs::remove_all(folder);
        MenuTest::TearDown();
    }
    fs::path folder = fs::temp_directory_path() / "menus_automap_shot";
};

// The largest difference of one colour channel between two pictures of the same size; 256 when
// the sizes differ.
int largestDifference(const Image& a, const Image& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return 256;
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const uint32_t p = a.getBitmap().getPixel(x, y), q = b.getBitmap().getPixel(x, y);
            for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
        }
    return largest;
}

TEST_F(MapHistoryShotTest, ExploredFloorInTheView) {
    MyrMap floor;
    floor.setWidth(15);
    floor.setHeight(12);
    for (int x = 1; x <= 6; ++x) {
        floor.setWall(WallWall, Direction::North, x, 5);
        floor.setWall(WallWall, Direction::South, x, 9);
    }
    for (int y = 5; y <= 9; ++y) {
        floor.setWall(WallWall, Direction::West, 1, y);
        floor.setWall(WallWall, Direction::East, 6, y);
    }
    floor.setWall(WallSecretDoor, Direction::North, 2, 5);  // found
    floor.setWall(WallSecretDoor, Direction::North, 4, 5);  // not found
    floor.setWall(WallDoor, Direction::East, 6, 7);          // to the unexplored column 7
    floor.setWall(WallWall, Direction::East, 3, 6);
    floor.setPath((folder / "Project" / "B1F").string());
    ASSERT_TRUE(floor.save());
    MapHistory& record = MapHistoryList::getInstance().enter(u"B1F.map", 15, 12);
    for (int y = 5; y <= 9; ++y)
        for (int x = 1; x <= 6; ++x) record.mark(x, y, 1);
    record.mark(2, 5, uint8_t(Direction::North * 2));
    MapHistoryList::getInstance().enter(u"B2F.map", 60, 60).mark(3, 7, 1);

    game::MapHistoryPane pane(0);
    Graphics screen(640, 480);
    pane.paint(screen);
    const fs::path golden = fs::path(KIT_SOURCE_DIR) / "tests" / "fixtures" / "menus" / "golden" / "automap.png";
    if (std::getenv("MENUS_WRITE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        ASSERT_TRUE(screen.getImage().saveAs(toWide(golden.string())));
    }
    Image expected;
    ASSERT_TRUE(expected.getBitmap().loadProgramFile(toWide(golden.string())));
    EXPECT_LE(largestDifference(screen.getImage(), expected), 8);
}

}  // namespace
