// dkit floor: the fixture dungeon project, and a floor's first-person view, overhead export,
// resave, events, areas and the script an event starts, each as the programs load the floor.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "database/light_source.h"
#include "dkit_commands.h"
#include "dkit_numbers.h"
#include "dkit_options.h"
#include "floor_fixtures.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/random.h"
#include "foundation/runtime_settings.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "map/color_code.h"
#include "map/game_resource_manager.h"
#include "map/myr_map.h"
#include "media/qt_startup.h"
#include "media/picture_io.h"

namespace floor_command {

namespace {

// One set of options serves all the floor commands that load a map. Each command checks the ones
// it requires and leaves the others unread, so an option a command does not use is still parsed
// but changes nothing.
struct Options {
    std::vector<std::string> positional;
    std::string project = ".";
    bool archiveMode = false;
    std::optional<int> x, y;
    // None stands for "not given", which the view command refuses.
    int facing = Direction::None;
    std::optional<std::pair<int, int>> size;
    std::optional<std::pair<int, int>> at;
    bool mirror = false;
    std::optional<LightSource> light;
    std::optional<uint32_t> seed;
    COLORREF background = 0xFFFFFF;
    COLORREF text = 0;
};

// "#RRGGBB" into a colour.
bool colorOf(const std::string& value, COLORREF& target) {
    // On failure target keeps its former value, here the default colour.
    const std::optional<uint32_t> color = dkit::parseHexColor(value);
    if (!color) return false;
    target = *color;
    return true;
}

// Fills options while reading, so a false result can leave them partly set; the callers then stop
// with a usage error.
bool parseOptions(const std::vector<std::string>& args, Options& options) {
    // Builds the reader for two numbers with a separator between them. The returned function keeps
    // a reference to the target inside options, which outlives the parsing. With positive set,
    // both numbers must be at least 1: "640x480" passes for --size and "0x480" fails, while "0,0"
    // is a valid cell for --at.
    const auto pairOf = [](char separator, std::optional<std::pair<int, int>>& target, bool positive) {
        return [separator, &target, positive](const std::string& text) {
            std::pair<int, int> pair;
            if (!dkit::parseNumberPair(text, separator, pair) || (positive && (pair.first < 1 || pair.second < 1)))
                return false;
            target = pair;
            return true;
        };
    };
    return dkit::OptionReader()
        .flag("--archive-mode", options.archiveMode)
        .flag("--mirror", options.mirror)
        .text("--project", options.project)
        .number("--x", options.x)
        .number("--y", options.y)
        .value("--at", pairOf(',', options.at, false))
        .value("--size", pairOf('x', options.size, true))
        .value("--facing",
               [&](const std::string& value) {
                   // Only these four lower-case words are accepted; anything else makes the option
                   // fail.
                   if (value == "north") options.facing = Direction::North;
                   else if (value == "east") options.facing = Direction::East;
                   else if (value == "south") options.facing = Direction::South;
                   else if (value == "west") options.facing = Direction::West;
                   else return false;
                   return true;
               })
        .value("--light",
               [&](const std::string& value) {
                   // LIT,PROBABILITY,DECREASE
                   int lit = 0, probability = 0, decrease = 0;
                   // Catches text after the third number: "1,50,3" converts three fields and
                   // passes, "1,50,3x" converts four and "1,50" only two, so both are refused.
                   char end = 0;
                   if (std::sscanf(value.c_str(), "%d,%d,%d%c", &lit, &probability, &decrease, &end) != 3) return false;
                   LightSource light;
                   light.lit = lit != 0;
                   light.halfDoorDetectionProbability = probability;
                   light.lightSourceDecreaseInDarkness = decrease;
                   // Stored only once the whole value has been read, so options.light is either
                   // absent or complete.
                   options.light = light;
                   return true;
               })
        .number("--seed", options.seed)
        .value("--background", [&](const std::string& value) { return colorOf(value, options.background); })
        .value("--text", [&](const std::string& value) { return colorOf(value, options.text); })
        .read(args, options.positional);
}

// Project folder, data folder, archive and catalogue as the programs set them up.
bool openProject(const Options& options) {
    // Made absolute once, so that the picture and data folders set below do not depend on a later
    // change of the working folder.
    const std::filesystem::path folder = std::filesystem::absolute(options.project);
    picture_io::setProjectFolder(folder);
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    RuntimeSettings::getInstance().setArchiveMode(options.archiveMode);
    // The archive is opened only in archive mode. When it cannot be loaded, the reason goes to
    // stderr and the caller gets false before the catalogue is read.
    if (options.archiveMode) {
        try {
            GameResourceFile::getInstance().load(folder / "Data" / "GameData.gamedata");
        } catch (const Exception& e) {
            std::fprintf(stderr, "dkit: %s\n", e.what());
            return false;
        }
    }
    // Comes last, after the data folder, the archive mode and the archive are in place.
    GameResourceManager::getInstance().load();
    return true;
}

// The floor of options.positional[0], loaded; prints the failure.
bool loadFloor(const Options& options, MyrMap& floor) {
    // The project must be open before the floor is loaded; openProject has already printed its own
    // reason when it fails.
    if (!openProject(options)) return false;
    try {
        floor.load(options.positional[0]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "dkit: %s\n", e.what());
        return false;
    }
    return true;
}

// The generator state a seed stands for (the seed, then xorshift's usual words).
void seedGenerator(uint32_t seed) { setRandomState({seed, 362436069u, 521288629u, 88675123u}); }

// For a command taking `positional` plain arguments (MAP first): opens the project and loads
// the floor. An exit status when that fails (2 for a usage error), else none.
std::optional<int> prepare(const char* command, size_t positional, const Options& options, MyrMap& floor) {
    // Once this check has passed, positional[0], and positional[1] for commands that ask for two,
    // can be read without another test.
    if (options.positional.size() != positional) return dkit::usageError(command);
    // After the count check, so that a usage error starts no application, and before anything is
    // loaded.
    media::ensureGuiApplication();
    if (!loadFloor(options, floor)) return 1;
    return std::nullopt;
}

// Takes the raw arguments, as its single folder is the target to write and no floor is loaded.
int fixtures(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("floor fixtures");
    if (!floor_fixtures::writeProject(args[0])) return dkit::fail("the fixture project could not be written");
    return 0;
}

// Draws the cell either into a surface of the requested size or into the floor's own view surface,
// then saves that picture. Position and facing are required; light, seed, size and mirror are
// optional.
int view(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || !options.x || !options.y || options.facing == Direction::None)
        return dkit::usageError("floor view");
    MyrMap floor;
    // Set on the floor before it is loaded; the refresh after prepare then applies it to the
    // loaded floor.
    if (options.light) floor.setLightSource(*options.light);
    if (auto status = prepare("floor view", 2, options, floor)) return *status;
    if (options.light) floor.refresh();
    // Seeded after loading and right before drawing, so random numbers used while loading cannot
    // shift the sequence: the same seed starts the drawing from the same state.
    if (options.seed) seedGenerator(*options.seed);
    Image* picture = nullptr;
    // Declared outside the branch because picture may point to its image, which must still exist
    // when the file is saved.
    Graphics surface;
    if (options.size) {
        surface.createImage(options.size->first, options.size->second);
        // The view fills the whole surface, from 0,0 to its width and height.
        floor.renderView(surface, 0, 0, surface.getWidth(), surface.getHeight(), options.facing, *options.x, *options.y,
                         options.mirror);
        picture = &surface.getImage();
    } else {
        floor.drawView(options.facing, *options.x, *options.y, options.mirror);
        picture = &floor.getViewSurface().getImage();
    }
    // The picture belongs to surface or to floor; both live until the function returns, so nothing
    // is freed here.
    if (!picture->saveAs(toWide(options.positional[1]))) return dkit::fail("could not write " + options.positional[1]);
    return 0;
}

int exportPicture(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options)) return dkit::usageError("floor export");
    MyrMap floor;
    if (auto status = prepare("floor export", 2, options, floor)) return *status;
    // Without the two colour options this uses the defaults in Options, white for the background
    // and black for the text.
    if (!floor.saveAsImage(options.positional[1], options.background, options.text))
        return dkit::fail("could not write " + options.positional[1]);
    return 0;
}

int resave(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options)) return dkit::usageError("floor resave");
    MyrMap floor;
    if (auto status = prepare("floor resave", 2, options, floor)) return *status;
    // Resolved against the working folder, not the project folder. OUTBASE has no extension, as
    // the message below shows.
    const std::filesystem::path base = std::filesystem::absolute(options.positional[1]);
    std::error_code ignored;  // a folder that cannot be made fails the save, which says why
    std::filesystem::create_directories(base.parent_path(), ignored);
    // save() takes no target, so the new path is what sends the output to OUTBASE instead of the
    // place the floor was loaded from.
    floor.setPath(base.string());
    if (!floor.save()) return dkit::fail("could not write " + base.string() + ".map/.xml: " + floor.getLastError());
    // A notice accompanies a save that succeeded, so it is printed to stdout and the status stays
    // 0.
    if (!floor.getCompanionNotice().empty()) std::printf("%s\n", floor.getCompanionNotice().c_str());
    return 0;
}

// Compares addresses, not contents, so two events with equal fields keep separate indexes. The
// null a cell query gives for "no event" matches nothing and becomes -1.
int indexOf(const EventManager& events, const GameEvent* event) {
    for (int i = 0; i < events.getEventCount(); ++i)
        if (events.getEvent(i) == event) return i;
    return -1;
}

// Keeps the order of the list: events 2 and 5 give "2 5", and an empty list gives "-1" like a
// single query without a result.
std::string indexList(const EventManager& events, const std::vector<GameEvent*>& list) {
    if (list.empty()) return "-1";
    std::string text;
    for (const GameEvent* event : list) text += (text.empty() ? "" : " ") + std::to_string(indexOf(events, event));
    return text;
}

// Prints the events of the whole floor first and then, with --at, what each cell query answers for
// that one cell. Events are named by the index from the first part, so the two parts can be
// matched.
int listEvents(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options)) return dkit::usageError("floor events");
    MyrMap floor;
    if (auto status = prepare("floor events", 1, options, floor)) return *status;
    EventManager& events = floor.getEventManager();
    for (int i = 0; i < events.getEventCount(); ++i) {
        const GameEvent& event = *events.getEvent(i);
        std::printf("event %d (effective priority %d)\n%s\n", i, event.getEffectivePriority(),
                    toMultiByte(event.dump()).c_str());
    }
    // The cell queries need a position; without --at the list alone is the result.
    if (!options.at) return 0;
    const auto [x, y] = *options.at;
    std::printf("at %d,%d\n", x, y);
    std::printf("getEventAt: %d\n", indexOf(events, events.getEventAt(x, y)));
    std::printf("getDarkEventAt: %d\n", indexOf(events, events.getDarkEventAt(x, y)));
    std::printf("getWarpEventAt: %d\n", indexOf(events, events.getWarpEventAt(x, y)));
    // None is asked as a query of its own beside the four sides, so its line shows what the lookup
    // gives without a direction.
    for (int direction : {Direction::None, Direction::North, Direction::East, Direction::South, Direction::West}) {
        // A new list for each direction, so no line can contain events found for the one before.
        std::vector<GameEvent*> found;
        events.getWallEventsAt(x, y, direction, found);
        std::printf("getWallEventsAt %s: %s\n", toMultiByte(getDirectionName(direction)).c_str(),
                    indexList(events, found).c_str());
    }
    std::printf("isDarkAt: %s\n", floor.isDarkAt(x, y) ? "true" : "false");
    int dx = 0, dy = 0;
    const GameEvent* warp = events.getWarpEventAt(x, y);
    // The script is parsed only when there is a warp event. An event whose script gives no
    // destination prints "none", just like a cell without a warp, and the getWarpEventAt line
    // above tells the two apart.
    if (warp && parseWarpScript(*warp, dx, dy)) std::printf("warp: %d,%d\n", dx, dy);
    else std::printf("warp: none\n");
    return 0;
}

// Prints one line per area with its fields, the flags as 1 or 0, and then the area index for the
// --at cell if one was given.
int listAreas(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options)) return dkit::usageError("floor areas");
    MyrMap floor;
    if (auto status = prepare("floor areas", 1, options, floor)) return *status;
    const AreaManager& areas = floor.getAreaManager();
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        const AreaModel& area = *areas.getArea(i);
        std::printf("area %d: number %d, name \"%s\", room %d, enemyTableID %d, teleportIntrusionBlock %d, "
                    "coordinates \"%s\", description \"%s\"\n",
                    i, area.getNumber(), toMultiByte(area.getName()).c_str(), area.isRoom() ? 1 : 0,
                    area.getEnemyTableID(), area.getTeleportIntrusionBlock() ? 1 : 0,
                    toMultiByte(area.getCoordinatesText()).c_str(), toMultiByte(area.getDescription()).c_str());
    }
    if (options.at) {
        const auto [x, y] = *options.at;
        std::printf("findAreaAt %d,%d: %d\n", x, y, areas.findAreaIndexAt(x, y));
    }
    return 0;
}

// Needs both coordinates, while facing and the other view options play no part. The event comes
// from the same getEventAt query that the events command prints.
int runEvent(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || !options.x || !options.y) return dkit::usageError("floor run-event");
    MyrMap floor;
    if (auto status = prepare("floor run-event", 1, options, floor)) return *status;
    GameEvent* event = floor.getEventManager().getEventAt(*options.x, *options.y);
    // Without an event the command fails, so the pointer can be used freely below.
    if (!event) return dkit::fail("no event at " + std::to_string(*options.x) + "," + std::to_string(*options.y));
    // What the event would start: its "[event]" text and the framed script, not run.
    std::printf("%s\n----\n%s", toMultiByte(event->dump()).c_str(), toMultiByte(event->getFramedScript()).c_str());
    return 0;
}

// Each entry ties a command's name, usage line and help text to its function. The names are
// repeated in the functions' usage errors and prepare calls, so a renamed command has to change in
// both places.
const dkit::Registration floorRegistrations[] = {
    dkit::Registration({"floor fixtures", "floor fixtures DIR",
                        "Writes the fixture dungeon project: kinds, catalogue, pictures, floors B1-B3 and the archive.",
                        fixtures}),
    dkit::Registration({"floor view",
                        "floor view MAP OUT.png --x X --y Y --facing north|east|south|west [--size WxH] [--mirror] "
                        "[--light LIT,PROBABILITY,DECREASE] [--seed N] [--project DIR] [--archive-mode]",
                        "Draws the first-person view from a cell and saves it as PNG (320 x 240 without --size).",
                        view}),
    dkit::Registration({"floor export",
                        "floor export MAP OUT.png [--background #rrggbb] [--text #rrggbb] [--project DIR] [--archive-mode]",
                        "Saves the overhead picture of the floor with its labels.", exportPicture}),
    dkit::Registration({"floor resave", "floor resave MAP OUTBASE [--project DIR] [--archive-mode]",
                        "Loads the floor and saves it as OUTBASE.map and OUTBASE.xml (relative to the working folder).",
                        resave}),
    dkit::Registration({"floor events", "floor events MAP [--at X,Y] [--project DIR] [--archive-mode]",
                        "Prints every event's index, effective priority and description; with --at, the indexes\n"
                        "the cell queries give (-1 for none), whether the cell is dark and the warp destination.",
                        listEvents}),
    dkit::Registration({"floor areas", "floor areas MAP [--at X,Y] [--project DIR] [--archive-mode]",
                        "Prints every area's fields; with --at, the index findAreaAt gives.", listAreas}),
    dkit::Registration({"floor run-event", "floor run-event MAP --x X --y Y [--project DIR] [--archive-mode]",
                        "Runs the event on the cell with a printing script starter: the \"[event]\" text, a line\n"
                        "\"----\" and the script text handed over. Exit 1 without an event there.",
                        runEvent}),
};

}  // namespace

}  // namespace floor_command
