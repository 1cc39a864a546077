// dkit game menu-fixtures DIR: the floors, map tree, icons and overhead pictures of the player's menus' fixture
// project (tests/fixtures/menus/project holds its records and save). "B1F" is 15 x 12 with a
// found and an unfound secret door, a door to an unexplored cell and a warp marked to be shown;
// "B2F" is 60 x 60; both sit in the map tree's folder "Cave".
#include <filesystem>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "foundation/text_conversion.h"
#include "map/myr_map.h"
#include "media/bitmap.h"
#include "media/picture_io.h"
#include "platform/atomic_save.h"
#include "resources_generate.h"

namespace menu_fixtures {

namespace {

namespace fs = std::filesystem;

bool saveFloor(MyrMap& floor, const fs::path& base) {
    floor.setPath(base.string());
    return floor.save();
}

// Walls around the rectangle of cells (x0, y0) .. (x1, y1).
void wallAround(MyrMap& floor, int x0, int y0, int x1, int y1) {
    for (int x = x0; x <= x1; ++x) {
        floor.setWall(WallWall, Direction::North, x, y0);
        floor.setWall(WallWall, Direction::South, x, y1);
    }
    for (int y = y0; y <= y1; ++y) {
        floor.setWall(WallWall, Direction::West, x0, y);
        floor.setWall(WallWall, Direction::East, x1, y);
    }
}

bool writeB1F(const fs::path& folder) {
    MyrMap floor;
    floor.setWidth(15);
    floor.setHeight(12);
    floor.setName(0, u"First Floor");
    floor.setName(1, u"First Floor");
    wallAround(floor, 1, 5, 6, 9);
    floor.setWall(WallSecretDoor, Direction::North, 2, 5);  // found (the save's automap says so)
    floor.setWall(WallSecretDoor, Direction::North, 4, 5);  // not found
    floor.setWall(WallDoor, Direction::East, 6, 7);          // to the unexplored column 7
    floor.setWall(WallWall, Direction::East, 3, 6);
    floor.getEventManager().addEvent(std::make_unique<GameEvent>(u"Stairs", u"Stairs", 4, 8, u"warp(10, 3);", 0, 0, 0, 0));
    return saveFloor(floor, folder / "B1F");
}

bool writeB2F(const fs::path& folder) {
    MyrMap floor;
    floor.setWidth(60);
    floor.setHeight(60);
    floor.setName(0, u"Deep Floor");
    floor.setName(1, u"Deep Floor");
    wallAround(floor, 1, 5, 5, 9);
    return saveFloor(floor, folder / "B2F");
}

// 16 x 16 cells, 16 a row: icon n a filled square of its own colour with a dark border.
bool writeIcons(const fs::path& file) {
    Bitmap icons;
    icons.setAlphaEnabled(true);
    icons.create(256, 16);
    static const uint32_t colours[] = {0xFF808080u, 0xFFE04020u, 0xFF40A0F0u, 0xFF60C040u, 0xFFE0C020u, 0xFFA060E0u};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            const int n = x / 16, cx = x % 16;
            const bool border = cx == 1 || cx == 14 || y == 1 || y == 14;
            const bool inside = cx > 1 && cx < 14 && y > 1 && y < 14;
            icons.setPixel(x, y, border ? 0xFF202020u : inside ? colours[n % 6] : 0x00000000u);
        }
    return icons.saveAs(toWide(file.string()));
}

int menuFixtures(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("game menu-fixtures");
    const fs::path folder(args[0]);
    std::error_code error;
    fs::create_directories(folder / "Project", error);
    fs::create_directories(folder / "Graphics" / "System", error);
    if (error) return dkit::fail(args[0] + ": " + error.message());
    picture_io::setProjectFolder(folder);
    if (!writeB1F(folder / "Project") || !writeB2F(folder / "Project")) return dkit::fail("the floors were not written");
    if (auto failed = platform::saveFileAtomically(folder / "Project" / "MapHierarchy.ini",
                                                   "1 12288 Project\r\n2 8192 Cave\r\n0 4096 B1F\r\n0 4096 B2F\r\n"))
        return dkit::fail(*failed);
    if (!writeIcons(folder / "Graphics" / "System" / "icons.png")) return dkit::fail("icons.png was not written");
    // The automap draws the visited cells with the floors' overhead pictures.
    resources_generate::Output out(folder);
    if (!resources_generate::writeOverheadPictures(out, "")) return dkit::fail(out.getError());
    return 0;
}

const dkit::Registration menuFixturesRegistration({"game menu-fixtures", "game menu-fixtures DIR",
                                        "Writes the floors B1F and B2F, the map tree, icons.png and the overhead pictures of the\n"
                                        "menus' fixture project below DIR.",
                                        menuFixtures});

}  // namespace

}  // namespace menu_fixtures
