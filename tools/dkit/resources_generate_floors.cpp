// The starter's dungeon floors B1-B3 and its 2D courtyard, built through the map classes so that
// the files are the writers' own. A floor is drawn as rows of room letters: walls stand on every
// edge between two different letters ('#' is rock), then doors and other wall kinds are set on
// single edges, and events and areas are added.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/event_floor_list.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "map/area_manager.h"
#include "map/direction.h"
#include "map/event_manager.h"
#include "map/game_event.h"
#include "map/map2d.h"
#include "map/map2d_file.h"
#include "map/myr_map.h"
#include "map/treasure_box_event.h"
#include "media/picture_io.h"
#include "resources_generate.h"
#include "script/script_library.h"

namespace resources_generate {

namespace {

// Wall kinds and floor kinds used below.
enum Wall { kOpen = 0, kWall = 1, kDoor = 2, kSecretDoor = 5, kHalfDoor = 8, kSwShutter = 12 };
// The same numbers serve as the kind of an event, as the kind byte of a cell and as the position
// in the list that fillKinds builds, so the three have to change together.
enum Kind { kPassage = 0, kPerson = 1, kTreasure = 2, kSign = 3, kStairs = 4, kDarkness = 5, kWarp = 6, kPit = 7,
            kFountain = 8, kLock = 9, kGuardian = 10 };

// One side of one cell. {7, 12, North, kDoor} on B1 puts a door between the corridor cell 7, 11
// and the hall cell 7, 12.
struct Edge {
    int x, y, direction, kind;
};
struct EventSpec {
    const char16_t* name;
    const char16_t* name2;
    int x, y, kind, trigger, direction;
    const char16_t* script;
    // Zero or more makes buildFloor create a TreasureBoxEvent with this number; trigger,
    // direction, hitbox and priority are then not read.
    int treasureBox = -1;
    int hitbox = 0;  // 1: the event blocks its cell and is met from the next one
    int priority = 0;  // 1: at the party's level, its picture upright on the side it faces
};
struct AreaSpec {
    const char16_t* name;
    int number, room, enemyTable;
    // Zero matches no cell, for areas that list their cells instead. When both are given, the area
    // gets the cells of both.
    char letter;  // every cell of this room letter
    const char16_t* description;  // for a room with an enemy table, a script run on arrival
    std::vector<std::pair<int, int>> cells = {};  // the cells, when no letter names them
};
struct FloorSpec {
    // Without extension: buildFloor uses it for the path, and adds .map only in its message.
    const char* file;
    std::u16string mapLine;  // the Map element's attributes
    // Needs at least one row, and all rows of equal length, because the width is taken from the
    // first.
    std::vector<std::string> rows;
    // Applied after the walls between letters, so an entry replaces the wall there; kOpen takes it
    // away.
    std::vector<Edge> edges;
    std::vector<std::pair<char, int>> cellKinds;  // cells of a letter carrying a floor kind
    std::vector<EventSpec> events;
    std::vector<AreaSpec> areas;
};

// Builds the XML element that readXML takes. The theme names four pictures at once: "stone" gives
// stone.png for floor, ceiling, wall and door. The texts go in unescaped, so they must hold no
// quotation mark, ampersand or angle bracket.
std::u16string mapLine(const char16_t* name, const char16_t* name2, const char16_t* bgm, const char16_t* theme,
                       const char16_t* background, int level, int enemyTable, int encounterSteps) {
    const std::u16string t = theme;
    return u"<Map name=\"" + std::u16string(name) + u"\" name2=\"" + name2 + u"\" bgm=\"" + bgm +
           u"\" bgs=\"cave.ogg\" footstep=\"footstep.wav\" doorSe=\"door.wav\" floor2D=\"Graphics/System/floor2D.png\" "
           u"wall2D=\"Graphics/Dungeon/wall2D.png\" background=\"Graphics/Backgrounds/" + background +
           u"\" floor=\"Graphics/Dungeon/Floors/" + t + u".png\" ceiling=\"Graphics/Dungeon/Ceilings/" + t +
           u".png\" wall=\"Graphics/Dungeon/Walls/" + t + u".png\" door=\"Graphics/Dungeon/Doors/" + t +
           u".png\" level='" + toWide(std::to_string(level)) + u"' enemyTable='" + toWide(std::to_string(enemyTable)) +
           u"' fogEnabled='1' fogColor='#000000' encounterSteps='" + toWide(std::to_string(encounterSteps)) + u"'/>";
}

// Coordinates count columns and rows from 0, and y grows downwards. Stairs and gates come in pairs
// across maps: B1's Stairs Down lead to 2, 3 on B2, just below the Stairs Up there at 2, 2.
// Whoever moves one end has to change the script at the other.
std::vector<FloorSpec> floors() {
    using D = Direction;
    // Two different letters are always walled apart, so each room needs an entry among the edges
    // to be entered. The corridor ends at 10, 4, where the secret door opens on the T room with
    // its chest.
    FloorSpec b1{"B1",
                 mapLine(u"古い地下道", u"The Old Undercroft", u"dungeon.mid", u"stone", u"undercroft.png", 1, 0, 40),
                 {
                     "################",
                     "#SSS############",
                     "#SSS#######TTTT#",
                     "#SSS#######TTTT#",
                     "#SSSCCCCCCCTTTT#",
                     "#######C###TTTT#",
                     "#MMM###C########",
                     "#MMM###C########",
                     "#MMMCCCC########",
                     "#MMM###C########",
                     "#MMM###C########",
                     "#######C########",
                     "#####HHHHH######",
                     "#####HHHHHG#####",
                     "#####HHHHH######",
                     "#####HHHHH######",
                 },
                 {{7, 12, D::North, kDoor}, {4, 8, D::West, kDoor}, {10, 4, D::East, kSecretDoor},
                  {4, 4, D::West, kDoor}, {9, 13, D::East, kDoor}},
                 {},
                 {{u"Stairs Up", u"", 7, 15, kStairs, 0, 0, u"upstairs();"},
                  {u"Sign", u"", 5, 13, kSign, 1, D::West, u"say(\"sign.b1\");"},
                  {u"Miner", u"", 2, 8, kPerson, 2, D::East, u"meetMiner();", -1, 1, 1},
                  {u"Chest", u"", 13, 4, kTreasure, 2, 0, u"", 0},
                  {u"Lock", u"", 3, 4, kLock, 0, 0, u"lockedDoor();"},
                  {u"Gate", u"", 10, 13, kPassage, 0, 0, u"setLocation(\"Garden.map\", 1, 6, 2);"},
                  {u"Stairs Down", u"", 2, 2, kStairs, 0, 0, u"stairs(\"B2.map\", 2, 3, 4);"}},
                 {{u"Entrance Hall", 1, 0, -1, 'H', u"Where the stairs from town come down; no monsters here."},
                  {u"Hidden Room", 2, 1, -1, 'T', u"Behind the secret door: the chest with the bronze key."}}};
    // The kOpen edge removes the wall between A and B at 4, 3, leaving a plain opening. All cells
    // of B are dark through the cell kinds, and the shutter below 8, 8 parts them from the E cave.
    // The warp leads to 3, 3, back in room A.
    FloorSpec b2{"B2",
                 mapLine(u"鍾乳洞", u"The Dripping Caves", u"dungeon.mid", u"cave", u"cave.png", 2, 1, 40),
                 {
                     "################",
                     "#AAAA#######DDD#",
                     "#AAAA#######DDD#",
                     "#AAAABBBBBBBDDD#",
                     "#AAAA#BBBBBBDDD#",
                     "######BBBBBB####",
                     "######BBBBBB####",
                     "######BBBBBB####",
                     "######BBBBBB####",
                     "########E#######",
                     "#EEEEEEEEEEEEEE#",
                     "#EEEEEEEEEEEEEE#",
                     "#EEEEEEEEEEEEEE#",
                     "#EEEEEEEEEEEEEE#",
                     "#EEEEEEEEEEEEEE#",
                     "################",
                 },
                 {{4, 3, D::East, kOpen}, {11, 3, D::East, kDoor}, {8, 8, D::South, kSwShutter}},
                 {{'B', kDarkness}},
                 {{u"Stairs Up", u"", 2, 2, kStairs, 0, 0, u"stairs(\"B1.map\", 2, 3, 4);"},
                  {u"Chest", u"", 13, 2, kTreasure, 2, 0, u"", 1},
                  {u"Pit", u"", 5, 12, kPit, 0, 0, u"fallIntoPit();"},
                  {u"Fountain", u"", 2, 12, kFountain, 2, 0, u"fountain();"},
                  {u"Warp", u"", 13, 11, kWarp, 0, 0, u"warp(3, 3);"},
                  {u"Stairs Down", u"", 14, 14, kStairs, 0, 0, u"stairs(\"B3.map\", 1, 2, 4);"}},
                 {{u"Lower Cave", 1, 0, 1, 'E', u"Below the shutter; the warp leads back up."}}};
    // Twelve cells square where the others have sixteen; buildFloor takes the size from the rows,
    // so floors may differ.
    FloorSpec b3{"B3",
                 mapLine(u"地下墓所", u"The Crypt", u"crypt.mid", u"crypt", u"crypt.png", 3, 2, 30),
                 {
                     "############",
                     "#AAA########",
                     "#AAA########",
                     "#AAABBBBB###",
                     "#AAA###B####",
                     "######CCCCC#",
                     "######CCCCC#",
                     "#DDDD#CCCCC#",
                     "#DDDDDCCCCC#",
                     "#DDDD#CCCCC#",
                     "#DDDD#######",
                     "############",
                 },
                 {{3, 3, D::East, kHalfDoor}, {7, 4, D::South, kHalfDoor}, {6, 8, D::West, kDoor}},
                 {},
                 {{u"Stairs Up", u"", 1, 1, kStairs, 0, 0, u"stairs(\"B2.map\", 13, 14, 8);"},
                  {u"Guardian", u"", 2, 8, kGuardian, 0, 0, u"guardian();"}},
                 // A room fights on every step in it until its fight is won: the hall's guards wait
                 // on the cell inside its north door only. The game runs a room's description as a
                 // script on arrival, and a script still running there stands in for the room's
                 // encounter: hallOfBones (Scripts/Global.txt) keeps a won hall quiet after a load.
                 {{u"Hall of Bones", 1, 1, 2, 0, u"hallOfBones();", {{7, 5}}}}};
    return {b1, b2, b3};
}

// The sixteen floor kinds as the generator needs them (the names live in Data/EventFloor.xml).
void fillKinds() {
    MyrFloorList& kinds = MyrFloorList::getInstance();
    // The list is one shared instance, so anything already in it is dropped first; otherwise the
    // new kinds would not start at position 0.
    kinds.clear();
    for (int i = 0; i < 16; ++i) {
        auto kind = std::make_unique<MyrFloorData>();
        kind->setTreasureBox(i == kTreasure);
        kind->setDark(i == kDarkness);
        kind->setSyncWithLayer1(i == kDarkness);
        kind->setWarp(i == kWarp);
        // Each kind goes to the end, so it lands at position i, the number that cells and events
        // use for it.
        kinds.insert(std::move(kind), kinds.size());
    }
}

// Turns one spec into a saved map: cells first, then walls from the letters, single edges, the
// map's attributes, events and areas. The first failure sets the error in `out` and answers false.
bool buildFloor(Output& out, const FloorSpec& spec) {
    const int width = static_cast<int>(spec.rows[0].size());
    const int height = static_cast<int>(spec.rows.size());
    // Coordinates wrap round, so the last row is compared with the first. B1's hall reaches row
    // 15, and the rock of row 0 is what gives it a wall on its south side.
    auto letter = [&](int x, int y) { return spec.rows[static_cast<size_t>((y + height) % height)][static_cast<size_t>((x + width) % width)]; };
    // Four leading bytes give the size, width before height, each with its low byte first: 16 by
    // 12 becomes 16, 0, 12, 0.
    std::string cells = {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cells whose letter has no entry stay plain passage; if a letter were listed twice,
            // the later entry would win.
            int kind = 0;
            for (const auto& [room, floorKind] : spec.cellKinds)
                if (letter(x, y) == room) kind = floorKind;
            // Five bytes for each cell, the kind last. The first four stay zero because the walls
            // are set through setWall below. A floor of 16 by 16 takes 4 + 256 * 5 = 1284 bytes.
            cells += std::string(4, '\0') + static_cast<char>(kind);
        }
    MyrMap floor;
    floor.readCells(reinterpret_cast<const uint8_t*>(cells.data()), cells.size());
    // Looking only east and south visits each edge once, since the wrap covers the west and north
    // borders. In B1's row 4, S at 3 and C at 4 differ, so 3, 4 gets an east wall; 1 and 2 are
    // both S and stay open to each other.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (letter(x, y) != letter(x + 1, y) && (letter(x, y) != '#' || letter(x + 1, y) != '#'))
                floor.setWall(kWall, Direction::East, x, y);
            if (letter(x, y) != letter(x, y + 1) && (letter(x, y) != '#' || letter(x, y + 1) != '#'))
                floor.setWall(kWall, Direction::South, x, y);
        }
    // Has to follow the loop above, which would otherwise put plain walls over the doors.
    for (const Edge& e : spec.edges) floor.setWall(e.kind, e.direction, e.x, e.y);
    if (!floor.readXML(spec.mapLine)) {
        out.setError(std::string("cannot build floor ") + spec.file);
        return false;
    }
    for (const EventSpec& e : spec.events) {
        std::unique_ptr<GameEvent> event;
        if (e.treasureBox >= 0) {
            event = std::make_unique<TreasureBoxEvent>(e.name, e.name2, e.x, e.y, e.kind, e.treasureBox);
            event->setScript(e.script);
        } else {
            event = std::make_unique<GameEvent>(e.name, e.name2, e.x, e.y, e.script, e.kind, e.trigger, 0, e.direction);
            event->setHitbox(e.hitbox);
            event->setPriority(e.priority);
        }
        floor.getEventManager().addEvent(std::move(event));
    }
    for (const AreaSpec& a : spec.areas) {
        // The constructor takes a first cell, which is removed at once so that the area holds just
        // the cells added below. Removing it after the loops could take away a cell that belongs
        // to the area.
        AreaModel area(a.number, 0, 0);
        area.removeCell(0, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (letter(x, y) == a.letter) area.addCell(x, y);
        for (const auto& [x, y] : a.cells) area.addCell(x, y);
        area.setName(a.name);
        area.setRoom(a.room);
        area.setEnemyTableID(a.enemyTable);
        area.setDescription(a.description);
        floor.getAreaManager().insertArea(std::move(area));
    }
    floor.setPath((out.starter() / "Project" / spec.file).string());
    // The map saves itself instead of going through Output::bytes, so the folder that prepare
    // makes for other files is made here.
    std::filesystem::create_directories(out.starter() / "Project");
    if (!floor.save()) {
        out.setError("cannot write " + (out.starter() / "Project" / spec.file).string() + ".map: the floor could not be saved");
        return false;
    }
    return true;
}

// ---- the courtyard -----------------------------------------------------------------------------

// Tiles of garden.png (see the picture generator). The ground layer holds none of 0 to 3: the
// game animates those as water and rewrites the cells.
enum Tile : uint16_t { kGrass = 16, kPath = 18, kFlowers = 19, kStone = 20, kTrunk = 4, kTreeTop = 5, kGate = 6, kSignPost = 7,
                       kWater = 8, kBench = 13, kWell = 14, kIvy = 15, kGrassDark = 17 };

// Reads the drawing below into two layers of tiles, then adds names, music, pictures and two
// events and saves the map. The events repeat positions of the drawing as plain numbers, so moving
// the G or the l means moving its event too.
bool buildGarden(Output& out) {
    constexpr int columns = 16, rows = 12;
    // Layer 0 the ground, layer 1 the tree tops drawn over the figure.
    const char* ground[rows] = {
        "SSSSSSSSSSSSSSSS",
        "SggfgTggggTgfggS",
        "SgggggggggggggiS",
        "SgTgpppppppgggiS",
        "SggppgwwwwpggTgS",
        "SgpgggwwwwpgggbS",
        "GppgTgwwwwppppgS",
        "SgpgggggggggpgTS",
        "SgpppppgTgggpggS",
        "SggfggppppppplgS",
        "SgTggfgggTgggggS",
        "SSSSSSSSSSSSSSSS",
    };
    Map2DFileData data;
    data.columns = columns;
    data.rows = rows;
    data.layers = 2;
    // Both layers lie in one array, the whole ground first: 2 * 16 * 12 = 384 cells, with layer 1
    // starting at 192. Cells of layer 1 without a tree top keep the 0 set here.
    data.cells.assign(static_cast<size_t>(2 * columns * rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            uint16_t tile = kGrass;
            switch (ground[y][x]) {
            case 'S': tile = kStone; break;
            case 'i': tile = kIvy; break;
            case 'f': tile = kFlowers; break;
            case 'p': tile = kPath; break;
            case 'w': tile = kWater; break;
            case 'T': tile = kTrunk; break;
            case 'G': tile = kGate; break;
            case 'b': tile = kBench; break;
            case 'l': tile = kSignPost; break;
            // Scatters dark grass by a fixed rule, every fifth column of a row: 2, 2 gives 20 and
            // is dark, 3, 2 gives 27 and is not. A letter without a case of its own becomes grass
            // as well.
            default: tile = (x * 7 + y * 3) % 5 == 0 ? kGrassDark : kGrass; break;
            }
            // The trunk at 5, 1 goes to index 21 and its crown to 192 + 5 = 197. The test for y >
            // 0 matters because a tree in the top row would put its crown into the last row of the
            // ground.
            data.cells[static_cast<size_t>(y * columns + x)] = tile;
            // The crown of each tree covers the cell above its trunk.
            if (ground[y][x] == 'T' && y > 0)
                data.cells[static_cast<size_t>(columns * rows + (y - 1) * columns + x)] = kTreeTop;
        }
    Map2D garden;
    garden.setCells(std::move(data));
    garden.setName(0, u"忘れられた中庭");
    garden.setName(1, u"The Forgotten Courtyard");
    garden.setBgm(u"camp.mid");
    // Both layers take their tiles from the same picture, since trunk and crown are numbered in
    // one set.
    garden.setLayerImage(0, u"garden.png");
    garden.setLayerImage(1, u"garden.png");
    // Stands on the G of row 6 and leads to 9, 13 on B1, the hall cell beside the Gate there; that
    // one leads back to 1, 6, the path beside this gate.
    garden.getEventManager().addEvent(std::make_unique<GameEvent>(u"Gate", u"", 0, 6, u"setLocation(\"B1.map\", 9, 13, 8);",
                                                                  kPassage, 0, 0, 0));
    garden.getEventManager().addEvent(std::make_unique<GameEvent>(u"Sign", u"", 13, 9, u"say(\"sign.garden\");", kSign, 2, 0, 0));
    // A relative path, unlike the full one in buildFloor; the message below names the file under
    // starter().
    garden.setPath("Project2D/Garden");
    if (!garden.save()) {
        out.setError("cannot write " + (out.starter() / "Project2D/Garden.map").string() + ": " + garden.getLastError());
        return false;
    }
    return true;
}

}  // namespace

// Builds the three floors and then the courtyard, stopping at the first failure; floors saved
// before it stay on disk. The folders and the kinds set here are shared by the whole process and
// are not put back afterwards.
bool writeFloors(Output& out) {
    if (out.failed()) return false;
    const std::filesystem::path starter = out.starter();
    // The folder settings and fillKinds come before the first floor, because the map classes are
    // given no folder or kind list of their own by buildFloor or buildGarden.
    picture_io::setProjectFolder(starter);
    GameDataIO::getInstance().setDataFolder(starter / "Data");
    setScriptProjectFolder(starter);
    fillKinds();
    for (const FloorSpec& spec : floors())
        if (!buildFloor(out, spec)) return false;
    return buildGarden(out);
}

}  // namespace resources_generate
