// dkit editor generate and photo-to-map: the floor generators' cores on a new floor, printed as
// floor text, cell bytes or a hash.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/map/photo_settings.h"
#include "foundation/text_conversion.h"
#include "map/dungeon_checks.h"
#include "map/dungeon_generator.h"
#include "map/floor_text.h"
#include "map/myr_map.h"
#include "map/photo_conversion.h"
#include "media/qt_startup.h"
#include "platform/settings_path.h"

namespace dkit::editor_floor_tools {

namespace {

namespace fs = std::filesystem;
using generator::DungeonGenerator;

// Takes "8x6" as width 8 and height 6, each from 1 to MyrMap::kMaxSize inclusive. The outputs are
// written only when both numbers pass, so a refused text leaves them unchanged.
bool parseFloorSize(const std::string& text, int& width, int& height) {
    std::pair<int, int> size;
    if (!parseNumberPair(text, 'x', size)) return false;
    if (size.first < 1 || size.second < 1 || size.first > MyrMap::kMaxSize || size.second > MyrMap::kMaxSize)
        return false;
    width = size.first;
    height = size.second;
    return true;
}

void newFloor(MyrMap& floor, int width, int height) {
    floor.setWidth(width);
    floor.setHeight(height);
}

// The base path is made absolute before it is handed to the floor. The reason for a failure is
// reported here, so callers only need to return exit code 1.
bool saveFloor(MyrMap& floor, const std::string& base) {
    floor.setPath(fs::absolute(base).string());
    if (floor.save()) return true;
    fail("could not save " + base + ": " + floor.getLastError());
    return false;
}

// state and seeds are alternative sources of randomness, and the reader refuses them together.
// With neither set, the shared generator is used.
struct GenerateOptions {
    int width = 0;
    int height = 0;
    std::optional<RandomState> state;
    // First and last seed of the range, both included.
    std::optional<std::pair<uint32_t, uint32_t>> seeds;
    int layout = DungeonGenerator::Random;
    int deadEnds = DungeonGenerator::DeadEndNone;
    // Percentage from 0 to 100; the generator is given its complement.
    int passage = 40;
    bool cells = false;
    bool hash = false;
    bool check = false;
    std::optional<std::string> out;
};

// Collects the options through callbacks that answer false for a bad value, then checks the
// combination as a whole at the end.
bool readGenerateOptions(const std::vector<std::string>& args, GenerateOptions& o) {
    bool sized = false;
    // Counts each use of --seed, --state and --seeds. More than one is refused, and that includes
    // the same option given twice.
    int sources = 0;
    OptionReader reader;
    reader.value("--size", [&](const std::string& v) { return sized = parseFloorSize(v, o.width, o.height); })
        .value("--seed",
               [&](const std::string& v) {
                   uint32_t seed = 0;
                   ++sources;
                   if (!parseNumber(v, seed)) return false;
                   o.state = generator::seedState(seed);
                   return true;
               })
        .value("--state",
               [&](const std::string& v) {
                   RandomState s;
                   ++sources;
                   if (std::sscanf(v.c_str(), "%u,%u,%u,%u", &s.x, &s.y, &s.z, &s.w) != 4) return false;
                   o.state = s;
                   return true;
               })
        .value("--seeds",
               [&](const std::string& v) {
                   const size_t dash = v.find('-');
                   uint32_t a = 0;
                   uint32_t b = 0;
                   ++sources;
                   // "5-8" splits at the first dash into 5 and 8. A range that runs backwards is
                   // refused, which the seed loop needs in order to reach its end.
                   if (dash == std::string::npos || !parseNumber(v.substr(0, dash), a) ||
                       !parseNumber(v.substr(dash + 1), b) || a > b)
                       return false;
                   o.seeds = std::make_pair(a, b);
                   return true;
               })
        .value("--layout",
               [&](const std::string& v) {
                   // -1 marks an unknown word and turns into a refusal on the next line.
                   o.layout = v == "random" ? 0 : v == "symmetric" ? 1 : -1;
                   return o.layout >= 0;
               })
        .value("--dead-ends",
               [&](const std::string& v) {
                   o.deadEnds = v == "none" ? 0 : v == "door" ? 1 : v == "as-is" ? 2 : -1;
                   return o.deadEnds >= 0;
               })
        .value("--passage", [&](const std::string& v) { return parseNumber(v, o.passage) && o.passage >= 0 && o.passage <= 100; })
        .flag("--cells", o.cells)
        .flag("--hash", o.hash)
        .flag("--check", o.check)
        .text("--out", o.out);
    std::vector<std::string> positional;
    // --size is required. --cells and --hash are two forms of the same output, so only one may be
    // chosen. --seeds makes a series of floors, which a single --out base could not hold.
    return reader.read(args, positional) && positional.empty() && sized && sources <= 1 && !(o.cells && o.hash) &&
           !(o.seeds && o.out);
}

// One run; prints the failure and answers false when --check finds one.
bool generateOnce(const GenerateOptions& o, generator::RandomSource& random, MyrMap& floor,
                  const std::optional<uint32_t>& seed) {
    // A new generator is set up for each run, so no setting carries over between seeds; only the
    // random source comes from the caller.
    DungeonGenerator generator(random);
    generator.setLayout(o.layout);
    generator.setDeadEndMode(o.deadEnds);
    // The ratio is the other way round from the option: the default --passage 40 sets 60.
    generator.setPassageRatio(100 - o.passage);
    generator.generate(&floor);
    if (!o.check) return true;
    // The check is given the generator that made the floor as well as the floor itself, so it has
    // to run before the generator goes out of scope.
    const auto failure = generator::checkGeneratedFloor(floor, generator, o.deadEnds);
    if (!failure) return true;
    // Only a run over a range names its seed, as in "seed 7: PROPERTY at 3,4".
    std::string where = seed ? "seed " + std::to_string(*seed) + ": " : std::string();
    fail(where + failure->property + " at " + std::to_string(failure->x) + "," + std::to_string(failure->y));
    return false;
}

// Has two modes: a seed range prints one hash per floor, while a single run prints the floor in
// the chosen form and may save it. Exit code 1 means that a check or a save failed.
int generateCommand(const std::vector<std::string>& args) {
    GenerateOptions o;
    if (!readGenerateOptions(args, o)) return usageError("editor generate");
    if (o.seeds) {
        uint32_t count = 0;
        MyrMap floor;  // every run overwrites all cells inside the size
        newFloor(floor, o.width, o.height);
        // The end is tested in the body, after the work. A condition seed <= last would never turn
        // false for the largest 32-bit seed, because ++seed wraps to 0. The range 5-8 makes four
        // floors.
        for (uint32_t seed = o.seeds->first;; ++seed) {
            generator::SeededRandomSource random(generator::seedState(seed));
            // The first failing seed ends the whole run. Its hash is not printed, but the lines of
            // the seeds before it are.
            if (!generateOnce(o, random, floor, seed)) return 1;
            std::printf("%u %016llx\n", seed, static_cast<unsigned long long>(hashFloorCells(floor)));
            ++count;
            if (seed == o.seeds->second) break;
        }
        if (o.check) std::printf("checked %u floors\n", count);
        return 0;
    }
    MyrMap floor;
    newFloor(floor, o.width, o.height);
    generator::SharedRandomSource shared;
    std::optional<generator::SeededRandomSource> seeded;
    if (o.state) seeded.emplace(*o.state);
    // The cast gives both branches the same base type, so the reference binds to the chosen object
    // itself. Both sources are declared outside the choice and live until the command ends.
    generator::RandomSource& random = seeded ? static_cast<generator::RandomSource&>(*seeded) : shared;
    if (!generateOnce(o, random, floor, std::nullopt)) return 1;
    if (o.hash) std::printf("%016llx\n", static_cast<unsigned long long>(hashFloorCells(floor)));
    else std::fputs((o.cells ? formatFloorCells(floor) : formatFloorDrawing(floor)).c_str(), stdout);
    // Saving comes after printing, so the floor's text is already on stdout when a save fails.
    if (o.out && !saveFloor(floor, *o.out)) return 1;
    return 0;
}

// Reads red, green and blue from the highest byte down: "FF8000" is 255, 128, 0. strtoul stops at
// the first character it can't use, so "12345G" ends one short of the sixth character and is
// refused.
bool parseColorHex(const std::string& text, uint32_t& color) {
    if (text.size() != 6) return false;
    char* end = nullptr;
    color = static_cast<uint32_t>(std::strtoul(text.c_str(), &end, 16));
    return end == text.c_str() + 6;
}

int photoToMapCommand(const std::vector<std::string>& args) {
    int width = 0;
    int height = 0;
    bool sized = false;
    // These stay optional so that a value left out can be told from one given, and only given ones
    // replace the settings.
    std::optional<int> tile;
    std::optional<std::pair<int, int>> offset;
    std::optional<int> thickness;
    RemovedColors removed;
    std::optional<std::string> settings;
    bool cells = false;
    std::optional<std::string> out;
    OptionReader reader;
    reader.value("--floor", [&](const std::string& v) { return sized = parseFloorSize(v, width, height); })
        .number("--tile", tile)
        .value("--offset",
               [&](const std::string& v) {
                   std::pair<int, int> pair;
                   if (!parseNumberPair(v, ',', pair)) return false;
                   offset = pair;
                   return true;
               })
        .number("--thickness", thickness)
        .value("--background",
               [&](const std::string& v) {
                   unsigned r = 0, g = 0, b = 0;
                   char end = 0;
                   // The trailing %c catches extra text: "255,128,0" fills three fields, but
                   // "255,128,0x" fills four and is refused.
                   if (std::sscanf(v.c_str(), "%u,%u,%u%c", &r, &g, &b, &end) != 3 || r > 255 || g > 255 || b > 255)
                       return false;
                   // Packs the colour in the same order as parseColorHex: 255,128,0 becomes
                   // 0xFF8000.
                   removed.setBackground(r << 16 | g << 8 | b);
                   return true;
               })
        .value("--remove",
               [&](const std::string& v) {
                   uint32_t color = 0;
                   if (!parseColorHex(v, color)) return false;
                   // The option may be repeated; each use adds a colour to the same set.
                   removed.remove(color);
                   return true;
               })
        .text("--settings", settings)
        .flag("--cells", cells)
        .text("--out", out);
    std::vector<std::string> positional;
    if (!reader.read(args, positional) || positional.size() != 1 || !sized || !fs::is_regular_file(positional[0]))
        return usageError("editor photo-to-map");

    // The ini path must be set before PhotoSettings::read and write, which take no path of their
    // own. Without --settings the default values are used and nothing is written back.
    if (settings) platform::setIniFilePath(fs::absolute(*settings).string());
    editor::PhotoSettings values = settings ? editor::PhotoSettings::read() : editor::PhotoSettings();
    if (tile) values.tileSize = *tile;
    if (offset) values.offsetX = offset->first, values.offsetY = offset->second;
    if (thickness) values.thickness = *thickness;
    // The range is tested after merging, so values from the file and from the command line pass
    // the same test before the picture is loaded.
    if (!values.isInRange()) return usageError("editor photo-to-map");

    media::ensureGuiApplication();
    std::string error;
    const std::optional<PhotoPixels> loaded = PhotoPixels::load(toWide(fs::absolute(positional[0]).string()), error);
    if (!loaded) return fail(error);
    const PhotoPixels& pixels = *loaded;
    const PhotoGrid grid{values.tileSize, values.offsetX, values.offsetY};
    MyrMap floor;
    newFloor(floor, width, height);
    convertPhoto(pixels, removed, grid, values.thickness, floor);
    // The RGB part is fixed text and does not come from the picture; only the column and row
    // counts are computed.
    std::printf("Col:%d, Row:%d   RGB(0, 0, 0)\n", grid.columnCount(pixels), grid.rowCount(pixels));
    std::fputs((cells ? formatFloorCells(floor) : formatFloorDrawing(floor)).c_str(), stdout);
    // Writes the merged values, so --tile 20 with --settings also becomes the file's new tile
    // size. This comes before the floor is saved and is kept if that save fails.
    if (settings && !values.write()) return fail("could not write the settings to " + *settings);
    if (out && !saveFloor(floor, *out)) return 1;
    return 0;
}

const Registration generateRegistration(
    {"editor generate",
     "editor generate --size WxH [--seed N | --state X,Y,Z,W | --seeds A-B] [--layout random|symmetric]\n"
     "    [--dead-ends none|door|as-is] [--passage P] [--cells | --hash] [--check] [--out BASE]",
     "Generates a dungeon on a new W x H floor (the map generator's core) and prints the floor text,\n"
     "the cells' bytes or their hash. Without a seed the program's clock-seeded generator is used;\n"
     "--seed N is the state (N, 362436069, 521288629, 88675123). --seeds prints \"N HASH\" per seed.\n"
     "--check tests the generated floors' properties and names the first that fails.",
     generateCommand});
const Registration photoRegistration(
    {"editor photo-to-map",
     "editor photo-to-map PICTURE --floor WxH [--tile S] [--offset X,Y] [--thickness T]\n"
     "    [--background R,G,B] [--remove RRGGBB]... [--settings FILE] [--cells] [--out BASE]",
     "Converts a picture into the walls and doors of a new W x H floor as the photo-to-map dialog's\n"
     "Execute does, and prints its status line and the floor. Defaults come from FILE's\n"
     "[PhotoTo3DMap] (clamped), or 16, 0,0 and 2; with --settings the values are written back.",
     photoToMapCommand});

}  // namespace

}  // namespace dkit::editor_floor_tools
