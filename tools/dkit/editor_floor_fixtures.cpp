#include <exception>
#include <system_error>

#include "editor_floor_fixtures.h"
#include "floor_fixtures.h"
#include "map/myr_map.h"
#include "map/treasure_box_event.h"
#include "media/picture_io.h"
#include "platform/atomic_save.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// Saves the floor, then loads and saves it once more: the files are then what the editor
// writes for the floor (a load gives a companion without picture names the default pictures).
bool saveFloor(MyrMap& floor, const fs::path& base) {
    floor.setPath(base.string());
    if (!floor.save()) return false;
    MyrMap again;
    try {
        again.load(base.string() + ".map");
    } catch (const std::exception&) {
        return false;
    }
    again.setPath(base.string());
    return again.save();
}

// 8 x 6, empty, default settings.
bool writeE1(const fs::path& folder) {
    MyrMap floor;
    floor.setWidth(8);
    floor.setHeight(6);
    return saveFloor(floor, folder / "E1");
}

// 6 x 4 with a few walls and floor kinds, a sign, a treasure box and one area.
bool writeE2(const fs::path& folder) {
    MyrMap floor;
    floor.setWidth(6);
    floor.setHeight(4);
    const struct { int x, y; FloorCell cell; } cells[] = {
        {0, 0, {0, 0, 0, 0, 1}}, {2, 0, {0, 0, 1, 0, 0}}, {2, 1, {1, 0, 0, 0, 0}},
        {3, 2, {0, 2, 0, 0, 0}}, {4, 2, {0, 0, 0, 2, 0}}, {5, 3, {0, 0, 0, 0, 2}},
    };
    for (const auto& entry : cells) floor.getCell(entry.x, entry.y) = entry.cell;
    EventManager& events = floor.getEventManager();
    events.addEvent(std::make_unique<GameEvent>(u"Sign", u"", 1, 1, u"stop();", 0, 0, 0, Direction::East));
    auto chest = std::make_unique<TreasureBoxEvent>(u"Chest", u"", 4, 2, 7, 3);
    chest->setConditions(-1);
    events.addEvent(std::move(chest));
    AreaModel room(2, 0, 0);
    room.addCell(1, 0);
    room.setName(u"Room");
    floor.getAreaManager().insertArea(std::move(room));
    return saveFloor(floor, folder / "E2");
}

bool copyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

}  // namespace

bool writeFloorEditorFixtures(const fs::path& folder) {
    if (!floor_fixtures::writeProject(folder)) return false;
    // The floors' pictures are the project's.
    picture_io::setProjectFolder(folder);
    const fs::path maps = folder / "Project";
    std::error_code error;
    fs::create_directories(maps, error);
    bool ok = !error && writeE1(maps) && writeE2(maps);
    ok = ok && copyFile(folder / "Dungeon/B1.map", maps / "B1.map") && copyFile(folder / "Dungeon/B1.xml", maps / "B1.xml");
    return ok && !platform::saveFileAtomically(maps / "MapHierarchy.ini",
                                               "4 12384 Project\r\n0 4096 E1\r\n0 4096 E2\r\n0 4096 B1\r\n0 4096 Gone\r\n");
}

}  // namespace dkit
