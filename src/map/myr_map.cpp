/*
 * Holds one floor as a fixed grid of cells with its settings, pictures, events and areas, stored
 * as a pair: a binary .map for size and cells, an XML .xml companion for the rest. Loading goes
 * from a path through readCells and readCompanion to readRoot, with the game archive as fallback
 * for either file; saving goes back through writeCells and writeXML. Rows lie kMaxSize cells apart
 * whatever the floor's width, and lookups wrap at the current size. The wall between two cells is
 * stored in both of them, so edits have to keep the two sides in step.
 */
#include "map/myr_map.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "database/event_floor_list.h"
#include "database/system_database.h"
#include "foundation/exception.h"
#include "foundation/field_formats.h"
#include "foundation/file_logger.h"
#include "foundation/game_resource_file.h"
#include "foundation/message_box.h"
#include "foundation/path_utilities.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_writer.h"
#include "map/cell_wrap.h"
#include "map/color_code.h"
#include "map/companion_file.h"
#include "map/map_file_paths.h"
#include "media/picture_io.h"
#include "platform/atomic_save.h"

namespace {

// The real file a floor path names (map_file_paths.h: an absolute one only inside the project,
// or the map the program was handed itself). Null when nothing readable is there.
std::optional<std::filesystem::path> findFloorFile(const std::string& path) { return findStoredMapFile(toWide(path)); }

// The bytes of a floor file that its cells can use (the header and at most kMaxSize x kMaxSize
// cells): a stray large file costs no more than the largest floor.
bool readFloorBytes(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The buffer starts at the limit and is then cut to what was read. A shorter file sets the end
    // and fail bits, not the bad bit, so it still counts as read.
    bytes.resize(MyrMap::kMaxFileBytes);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

// Where a floor file is written: relative bases go through the project resolver (an existing
// file in another letter case is replaced, not doubled).
std::optional<std::filesystem::path> floorOutputFile(const std::string& path, std::string& error) {
    const std::filesystem::path given(path);
    // An absolute path skips the resolver and is used as given; only relative ones can fail here
    // and fill in the error.
    if (given.is_absolute()) return given;
    platform::PathResult result = picture_io::projectResolver().resolveForWrite(path);
    if (!result) {
        error = path + ": " + result.error();
        return std::nullopt;
    }
    return result.path();
}


}  // namespace

// resetSettings builds a temporary MyrMap to learn the defaults, so the fog colour set here is
// also the one a reset returns to.
MyrMap::MyrMap() {
    cellSize = 24;
    fogColor = 0;
}

MyrMap::~MyrMap() = default;

MyrMap& MyrMap::getInstance() {
    static MyrMap floor;
    return floor;
}

// Files

void MyrMap::load(const std::string& path) {
    // Without a name (a warp outside the maze, where no floor is open) say so, not "Couldn't open ".
    if (path.empty()) throw Exception("Couldn't open a floor: no floor file is named (no floor is open here)");
    // Follows the place where the floor was really found: the companion's path and the path save
    // uses are both derived from it, so a floor found under "Project/" is saved there too.
    std::string given = path;
    std::optional<std::filesystem::path> file = findFloorFile(given);
    if (!file && !std::filesystem::path(path).is_absolute()) {
        if (auto other = findFloorFile("Project/" + path)) {
            file = other;
            given = "Project/" + path;
        }
    }
    // An empty name has thrown before this point and left the open floor alone. From here on its
    // cells, events and areas are gone, even if the load fails below.
    clear();
    const std::string base = removeExtension(given);

    std::string bytes;
    if (!file || !readFloorBytes(*file, bytes)) {
        bytes.clear();
        const std::u16string entry = u"Dungeon/" + getFileTitleWide(toWide(given), true) + u".map";
        const auto data = GameResourceFile::getInstance().getEntryData(entry);
        if (!data) throw Exception("Couldn't open " + path);
        bytes.assign(reinterpret_cast<const char*>(data->data()), data->size());
    }
    // The header alone takes four bytes, two for each dimension; this check also covers data from
    // the archive.
    if (bytes.size() < 4) throw Exception("Couldn't open " + path);
    readCells(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), given);

    // A companion that can't be read is not fatal: the user gets a message and the floor opens
    // with its cells.
    const std::string xmlPath = base + ".xml";
    if (!readCompanion(xmlPath)) showMessage(u"Couldn't load this xml file.\n" + toWide(xmlPath));
    setPath(base);
    renderDistantView();
}

// Tries the loose companion first and the archive's only when there is no loose one. False means
// readRoot did not run, so settings, events and areas were not read from any document.
bool MyrMap::readCompanion(const std::string& xmlPath) {
    // A loose file that is there but gives no document (unreadable, too large, empty as text,
    // not parsing) is not replaced by the archive's: it is kept before the next save.
    if (auto file = findFloorFile(xmlPath)) {
        XMLParser parser;
        const bool parsed = loadCompanion(*file, parser);
        companionKeeper.noteLoaded(*file, parsed);
        if (parsed) readRoot(*parser.getRootElement());
        return parsed;
    }
    // No loose file was found, so the keeper gets an empty path in place of whatever the previous
    // floor noted.
    companionKeeper.noteLoaded({}, true);
    const std::u16string entry = u"Dungeon/" + getFileTitleWide(toWide(xmlPath), true) + u".xml";
    GameResourceFile& archive = GameResourceFile::getInstance();
    return archive.contains(entry) && readXML(archive.getText(entry));
}

// Unpacks the cells, which the file stores row by row without gaps, into the grid with its fixed
// row distance. Each cell is five bytes: north, east, south, west, attribute.
void MyrMap::readCells(const uint8_t* data, size_t size, const std::string& source) {
    cells.fill(FloorCell{});
    if (size < 4) return;
    // Low byte first and signed: the bytes 14 00 (hex) give 20, while FF FF gives -1, which the
    // clamp below turns into 1.
    const auto header = [data](size_t at) { return static_cast<int16_t>(data[at] | (data[at + 1] << 8)); };
    width = std::clamp<int>(header(0), 1, kMaxSize);
    height = std::clamp<int>(header(2), 1, kMaxSize);
    if (width != header(0) || height != header(2))
        logError("MyrMap::readCells: %s declares %d x %d cells; read as %d x %d", source, int{header(0)},
                 int{header(2)}, width, height);
    size_t at = 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, at += 5) {
            // A cell is taken only when all five of its bytes are there. A 21-byte file holds (21
            // - 4) / 5 = 3 cells and two stray bytes; the remaining cells stay empty from the fill
            // above.
            if (at + 5 > size) {
                logError("MyrMap::readCells: %s holds %d of %d cells; the rest are empty", source,
                         static_cast<int>((size - 4) / 5), width * height);
                return;
            }
            FloorCell& cell = cells[static_cast<size_t>(y * kMaxSize + x)];
            cell = FloorCell{data[at], data[at + 1], data[at + 2], data[at + 3], data[at + 4]};
        }
    }
}

// The counterpart of readCells, so order and widths must match it. Only cells within the current
// size go out, although a shrink may have left others in memory: 20 x 15 cells give 4 + 5 * 300 =
// 1504 bytes.
std::string MyrMap::writeCells() const {
    std::string bytes;
    bytes.reserve(4 + 5 * static_cast<size_t>(width * height));
    for (int value : {width, height}) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const FloorCell& cell = cells[static_cast<size_t>(y * kMaxSize + x)];
            for (uint8_t byte : {cell.north, cell.east, cell.south, cell.west, cell.attribute})
                bytes.push_back(static_cast<char>(byte));
        }
    }
    return bytes;
}

std::u16string MyrMap::writeXML() const {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Map " + getAttributes() + u">\r\n";
    for (const auto& event : events.getEvents()) text += EventManager::eventElementText(*event) + u"\r\n";
    for (int i = 0; i < areas.getAreaCount(); ++i) text += AreaManager::areaElementText(*areas.getArea(i)) + u"\r\n";
    text += u"</Map>\r\n";
    return text;
}

// Both output paths are resolved before anything is written, so a path that can't be resolved
// leaves both files untouched. On failure the reason is in lastError.
bool MyrMap::save() {
    lastError.clear();
    const std::string base = getPath();
    const auto mapFile = floorOutputFile(base + ".map", lastError);
    const auto xmlFile = mapFile ? floorOutputFile(base + ".xml", lastError) : std::nullopt;
    if (!mapFile || !xmlFile) return false;
    // This has to come before the write, which would otherwise replace a companion whose contents
    // were never read into this floor.
    std::optional<std::string> error = companionKeeper.keepUnparsed(*xmlFile, "MyrMap::save");
    if (!error) error = saveMapPair(*mapFile, writeCells(), *xmlFile, companionBytes(writeXML()));
    if (error) {
        lastError = *error;
        logError("MyrMap::save: %s", lastError);
        return false;
    }
    // The companion on disk now comes from this floor, so it is noted as parsed and the next save
    // need not keep it.
    companionKeeper.noteLoaded(*xmlFile, true);
    return true;
}

std::u16string MyrMap::getAttributes() const {
    std::u16string text;
    const auto add = [&text](const char16_t* name, const std::u16string& value) {
        text += name;
        text += u"=\"" + escapeXml(value, true, 2) + u"\" ";
    };
    // This must stay the first attribute, in double quotes: readMapDisplayNames finds the root by
    // searching for the exact text `<Map name="`.
    add(u"name", names[0]);
    add(u"name2", names[1]);
    add(u"bgm", bgm);
    add(u"bgs", bgs);
    add(u"footstep", footstep);
    add(u"doorSe", doorSe);
    const struct { const char16_t* name; int kind; } pictures[] = {
        {u"background2D", Background2D}, {u"floor2D", Floor2D},   {u"wall2D", Wall2D},
        {u"background", Background},     {u"floor", FloorTexture}, {u"ceiling", CeilingTexture},
        {u"wall", WallTexture},          {u"door", DoorTexture},
    };
    for (const auto& picture : pictures) add(picture.name, getImageName(picture.kind));
    // A floor that uses the default distance is written as 0, not as the number in effect, so that
    // it goes on following the default after reloading. These values are numbers and a colour
    // code, and go in without escapeXml.
    text += u"level='" + decimalText(level) + u"' visibleDistance='" +
            decimalText(usesDefaultVisibleDistance() ? 0 : visibleDistance) + u"' enemyTable='" + decimalText(enemyTableID) +
            u"' fillDistantView='" + decimalText(fillDistantView) + u"' fogEnabled='" + decimalText(fogEnabled) +
            u"' fogColor='" + formatColorCode(fogColor) + u"' teleportable='" + decimalText(teleportable) +
            u"' displayable='" + decimalText(displayable) + u"' encounterSteps='" + decimalText(encounterSteps) + u"'";
    return text;
}

bool MyrMap::readXML(const std::u16string& text) {
    // Done before the empty check, so the list is filled even when there is no document;
    // getCellFloorEvent looks cell attributes up in it.
    if (MyrFloorList::getInstance().size() == 0) MyrFloorList::loadList("EventFloor.xml", 16);
    if (text.empty()) return false;
    XMLParser parser;
    if (!parser.parse(text) || !parser.getRootElement()) return false;
    readRoot(*parser.getRootElement());
    return true;
}

// Takes over the settings first, then the pictures, then events and areas. It checks the floor
// list itself because readCompanion calls it without going through readXML.
void MyrMap::readRoot(Element& root) {
    if (MyrFloorList::getInstance().size() == 0) MyrFloorList::loadList("EventFloor.xml", 16);
    names[0] = root.getAttribute(u"name");
    names[1] = root.getAttribute(u"name2");
    bgm = root.getAttribute(u"bgm");
    bgs = root.getAttribute(u"bgs");
    footstep = root.getAttribute(u"footstep", u"footstep.wav");
    doorSe = root.getAttribute(u"doorSe", u"door.wav");
    enemyTableID = root.getIntAttribute(u"enemyTable", 0);
    // updateFogStep leaves a step of 0 alone, so a positive value must be in place before
    // setVisibleDistance computes the real one. A distance of 2 with no light lit gives 255 / 3 =
    // 85.
    fogStep = 255;
    setVisibleDistance(root.getIntAttribute(u"visibleDistance", 0));
    level = root.getIntAttribute(u"level", 0);
    teleportable = root.getIntAttribute(u"teleportable", 1) != 0;
    displayable = root.getIntAttribute(u"displayable", 1) != 0;
    encounterSteps = root.getIntAttribute(u"encounterSteps", 100);
    fogColor = parseColorCode(root.getAttribute(u"fogColor"));
    fogEnabled = root.getIntAttribute(u"fogEnabled", 1) != 0;
    fillDistantView = root.getIntAttribute(u"fillDistantView", 0) != 0;
    readPictures(root);
    // Needs the Floor2D picture just loaded, since it copies from it.
    prepareMapSurface();
    events.readEvents(root);
    areas.readAreas(root);
}

// Applies three policies. withDefault falls back when the named picture is missing or can't be
// resolved; optional removes the picture then, so the previous floor's does not linger; wall and
// door fall back only when no name is given.
void MyrMap::readPictures(const Element& root) {
    const auto found = [](int kind, const std::u16string& value) {
        return !resolveImagePath(kind, value).empty();
    };
    const auto withDefault = [&](int kind, const char16_t* attribute, const char16_t* fallback) {
        const std::u16string value = root.getAttribute(attribute);
        loadImage(kind, found(kind, value) ? value : std::u16string(fallback));
    };
    const auto optional = [&](int kind, const char16_t* attribute) {
        const std::u16string value = root.getAttribute(attribute);
        if (found(kind, value)) loadImage(kind, value);
        else removeImage(kind);
    };
    withDefault(Wall2D, u"wall2D", u"Graphics/Dungeon/wall2D.png");
    clearStockImages();
    loadImage(EventFloor, u"eventFloor.png");
    withDefault(Floor2D, u"floor2D", u"Graphics/System/floor2D.png");
    optional(Background2D, u"background2D");
    // The 3D pictures are then neither loaded nor removed; whatever was there before stays.
    if (skip3DImages) return;
    optional(Background, u"background");
    optional(FloorTexture, u"floor");
    optional(CeilingTexture, u"ceiling");
    // A name that can't be resolved still goes to loadImage here, unlike with withDefault, which
    // would swap in the default.
    const std::u16string wall = root.getAttribute(u"wall");
    loadImage(WallTexture, wall.empty() ? u"Graphics/Dungeon/wall.png" : wall);
    const std::u16string door = root.getAttribute(u"door");
    loadImage(DoorTexture, door.empty() ? u"Graphics/Dungeon/door.png" : door);
}

// Makes a private copy of the 2D floor picture. Without a picture, or with an empty one, the
// surface keeps its former contents.
void MyrMap::prepareMapSurface() {
    if (!hasImage(Floor2D)) return;
    Image* picture = getImage(Floor2D);
    if (picture->getBitmap().isEmpty()) return;
    floor2DSurface.createImage(picture->getWidth(), picture->getHeight());
    Bitmap& tiles = floor2DSurface.getImage().getBitmap();
    tiles.copyFrom(picture->getBitmap());
    // Turned off on the copy only, so the loaded picture keeps its own colour key setting.
    tiles.setColorKeyEnabled(false);
}

// Empties the contents but keeps size, path and settings; resetSettings is the one that restores
// settings.
void MyrMap::clear() {
    events.deleteAll();
    areas.clear();
    cells.fill(FloorCell{});
    for (Graphics* surface : {&viewSurface, &distantViewSurface}) {
        surface->setFillColor(0);
        surface->fillRect(0, 0, surface->getWidth(), surface->getHeight());
    }
}

void MyrMap::resetSettings() {
    const MyrMap fresh;
    enemyTableID = fresh.enemyTableID;
    bgm = fresh.bgm;
    bgs = fresh.bgs;
    footstep = fresh.footstep;
    doorSe = fresh.doorSe;
    names[0] = fresh.names[0];
    names[1] = fresh.names[1];
    // The kinds are gathered first so that the map of images is not being walked while removeImage
    // works on it.
    std::vector<int> kinds;
    for (const auto& entry : images) kinds.push_back(entry.first);
    for (int kind : kinds) removeImage(kind);
    fogColor = fresh.fogColor;
    clearStockImages();
    lightSource = fresh.lightSource;
    level = fresh.level;
    encounterSteps = fresh.encounterSteps;
    visibleDistance = fresh.visibleDistance;
    fogStep = fresh.fogStep;
    teleportable = fresh.teleportable;
    displayable = fresh.displayable;
    skip3DImages = fresh.skip3DImages;
    fogEnabled = fresh.fogEnabled;
    fillDistantView = fresh.fillDistantView;
    // The default pictures a companion without picture names gets, those the project has
    // (quietly: a missing one is not an error before the companion is read).
    const struct { int kind; const char16_t* path; } defaults[] = {
        {Wall2D, u"Graphics/Dungeon/wall2D.png"}, {EventFloor, u"eventFloor.png"},
        {Floor2D, u"Graphics/System/floor2D.png"}, {WallTexture, u"Graphics/Dungeon/wall.png"},
        {DoorTexture, u"Graphics/Dungeon/door.png"},
    };
    for (const auto& picture : defaults)
        if (!resolveImagePath(picture.kind, picture.path).empty()) loadImage(picture.kind, picture.path);
    // Comes after the default pictures are loaded, because it copies Floor2D.
    prepareMapSurface();
}

// Size and cells

void MyrMap::setWidth(int value) { width = std::clamp(value, 1, kMaxSize); }

// Only the limit moves. Cells stay where they are because the row distance is fixed, and walls
// along the new edge are joined by resize, not here.
void MyrMap::setHeight(int value) { height = std::clamp(value, 1, kMaxSize); }

namespace {

// Two sides facing each other across an edge: an open one takes the other's kind.
void joinSides(uint8_t& side, uint8_t& facing) {
    // With a door on one side and nothing on the other, both end up as the door. Two different
    // kinds that are both set are left as they are.
    if (side == WallNone) side = facing;
    else if (facing == WallNone) facing = side;
}

}  // namespace

// Growing from 3 to 5 columns joins column 2 to 3 (the old last column), 3 to 4, and 4 to 0 (the
// new wrap).
void MyrMap::resize(int columns, int rows) {
    const int oldWidth = width;
    const int oldHeight = height;
    setWidth(columns);
    setHeight(rows);
    // The edges the resize makes or brings back into view: those of the cells beyond the old
    // size (cells a shrink left in memory come back with their old edge's sides), the old last
    // row's and column's far sides, and the new wrap.
    const bool rowsChanged = height != oldHeight;
    // Compared after clamping, so a request that ends at the old size joins no edges.
    const bool columnsChanged = width != oldWidth;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool uncovered = x >= oldWidth || y >= oldHeight;
            if (uncovered || (rowsChanged && (y == height - 1 || (height > oldHeight && y == oldHeight - 1))))
                joinSides(getCell(x, y).south, getCell(x, y + 1).north);
            if (uncovered || (columnsChanged && (x == width - 1 || (width > oldWidth && x == oldWidth - 1))))
                joinSides(getCell(x, y).east, getCell(x + 1, y).west);
        }
    }
}

// Coordinates wrap, so column -1 of a 20-wide floor is column 19 and neighbours can be asked for
// without a bounds check. Writing a side through the reference leaves the facing cell's side
// unchanged; setWall updates both.
FloorCell& MyrMap::getCell(int x, int y) {
    return cells[static_cast<size_t>(wrapCell(y, height) * kMaxSize + wrapCell(x, width))];
}

const FloorCell& MyrMap::getCell(int x, int y) const {
    return cells[static_cast<size_t>(wrapCell(y, height) * kMaxSize + wrapCell(x, width))];
}

int MyrMap::getWall(int x, int y, int direction) const {
    const FloorCell& cell = getCell(x, y);
    switch (direction) {
    case Direction::North: return cell.north;
    case Direction::East: return cell.east;
    case Direction::South: return cell.south;
    case Direction::West: return cell.west;
    default: return 0;
    }
}

// Sets one side of one cell and tells whether it changed. An unknown direction changes nothing.
bool MyrMap::setCellWall(FloorCell& cell, int kind, int direction) {
    uint8_t* side = nullptr;
    switch (direction) {
    case Direction::North: side = &cell.north; break;
    case Direction::East: side = &cell.east; break;
    case Direction::South: side = &cell.south; break;
    case Direction::West: side = &cell.west; break;
    default: return false;
    }
    // A side holds one byte, so the kind is narrowed before the comparison: 257 would be compared
    // and stored as 1.
    const auto value = static_cast<uint8_t>(kind);
    if (*side == value) return false;
    *side = value;
    return true;
}

// Writes the same kind to both cells that share the edge. West of (0, 0) on a 20-wide floor also
// sets the east side of (19, 0). The result is true when either side changed.
bool MyrMap::setWall(int kind, int direction, int x, int y) {
    if (x >= width && y >= height) return false;
    const int column = wrapCell(x, width);
    const int row = wrapCell(y, height);
    bool changed = setCellWall(getCell(column, row), kind, direction);
    int nx = column;
    int ny = row;
    switch (direction) {
    case Direction::North: ny = row - 1; break;
    case Direction::East: nx = column + 1; break;
    case Direction::South: ny = row + 1; break;
    case Direction::West: nx = column - 1; break;
    default: return changed;
    }
    // The |= runs this call even when the first side changed; a short-circuiting || would skip the
    // facing side.
    changed |= setCellWall(getCell(nx, ny), kind, Direction(direction).reverse());
    return changed;
}

// The result points to one event object that the floor owns and reuses: the next call overwrites
// it, so don't keep or delete it. Null when the attribute is not in the floor list or its kind is
// not synchronised with layer 1.
GameEvent* MyrMap::getCellFloorEvent(int x, int y) {
    const int attribute = getCell(x, y).attribute;
    const MyrFloorData* kind = MyrFloorList::getInstance().get(attribute);
    if (!kind || !kind->isSyncWithLayer1()) return nullptr;
    cellFloorEvent.initialize();
    cellFloorEvent.setType(attribute);
    cellFloorEvent.setColumn(x);
    cellFloorEvent.setRow(y);
    return &cellFloorEvent;
}

// Overwrites the shared event of getCellFloorEvent, so a pointer obtained earlier may describe
// another cell afterwards.
bool MyrMap::isDarkAt(int x, int y) {
    if (const GameEvent* event = getCellFloorEvent(x, y); event && event->isDark()) return true;
    return events.getDarkEventAt(x, y) != nullptr;
}

// setWall gives both sides of an edge the same kind, so the direction decides for one-way kinds:
// WallNESecretDoor is a secret door when heading north or east and not when heading back.
bool MyrMap::isSecretDoor(int direction, int x, int y) const {
    switch (getWall(x, y, direction)) {
    case WallSecretDoor: return true;
    case WallNESecretDoor: return direction == Direction::North || direction == Direction::East;
    case WallSWSecretDoor: return direction == Direction::South || direction == Direction::West;
    default: return false;
    }
}

// Gives 0 for an open way, 2 for a door usable in this direction and 1 for a block. Secret doors
// fall under the default and give 1, so callers need isSecretDoor to tell them from walls.
int MyrMap::isBlocking(int direction, int wallKind) const {
    const bool northEast = direction == Direction::North || direction == Direction::East;
    const bool southWest = direction == Direction::South || direction == Direction::West;
    switch (wallKind) {
    case WallNone:
    case WallInvisible: return 0;
    case WallDoor: return 2;
    case WallSWDoor: return southWest ? 2 : 1;
    case WallNEDoor: return northEast ? 2 : 1;
    // The roll is made on each call, so asking twice about the same wall can give different
    // answers. The one-way half doors roll only in their own direction.
    case WallHalfDoor: return halfDoorRoll() ? 2 : 1;
    case WallHalfSWDoor: return southWest ? (halfDoorRoll() ? 2 : 1) : 1;
    case WallHalfNEDoor: return northEast ? (halfDoorRoll() ? 2 : 1) : 1;
    case WallSWShutter: return southWest ? 0 : 1;
    case WallNEShutter: return northEast ? 0 : 1;
    default: return 1;
    }
}

// Whole-floor edits

void MyrMap::rotate() {
    // A quarter turn counter-clockwise: the last column becomes the first row, and each cell's
    // east side becomes its north. On a 3 x 2 floor, (2, 0) goes to (0, 0) and (0, 1) to (1, 2).
    CellGrid turned{};
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < width; ++i) {
            const FloorCell& old = cells[static_cast<size_t>(y * kMaxSize + (width - 1 - i))];
            turned[static_cast<size_t>(i * kMaxSize + y)] = FloorCell{old.east, old.south, old.west, old.north, old.attribute};
        }
    }
    cells = turned;
    // Swapped last, since the loops above use the old size.
    std::swap(width, height);
}

void MyrMap::flipHorizontal() {
    for (int y = 0; y < height; ++y) {
        FloorCell* row = &cells[static_cast<size_t>(y * kMaxSize)];
        // Rounded up so that an odd width includes the middle column, whose east and west must be
        // swapped too: a width of 5 visits 0, 1 and 2.
        for (int x = 0; x < (width + 1) / 2; ++x) {
            FloorCell& left = row[x];
            FloorCell& right = row[width - 1 - x];
            std::swap(left.east, left.west);
            // In the middle column both references are the same cell, and a second swap would undo
            // the first.
            if (&left != &right) {
                std::swap(right.east, right.west);
                std::swap(left, right);
            }
        }
    }
}

// Cells pushed over an edge return at the opposite one. Neighbours move together, even across the
// wrap, so the walls still match without joining.
void MyrMap::shift(int dx, int dy) {
    CellGrid moved{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            moved[static_cast<size_t>(wrapCell(int64_t{y} + dy, height) * kMaxSize + wrapCell(int64_t{x} + dx, width))] =
                cells[static_cast<size_t>(y * kMaxSize + x)];
    // Copies back only the part within the floor's size; cells a shrink left beyond it stay in
    // memory.
    for (int y = 0; y < height; ++y)
        std::copy_n(&moved[static_cast<size_t>(y * kMaxSize)], width, &cells[static_cast<size_t>(y * kMaxSize)]);
    events.shiftEvents(dx, dy, width, height);
}

// Settings

bool MyrMap::setVisibleDistance(int n) {
    // Only the upper end is capped: 8 is stored as 5 and returns false. Values below 1 are kept
    // and mean the default distance.
    visibleDistance = std::min(n, 5);
    updateFogStep();
    return n <= 5;
}

// A lit light source wins, then the floor's own distance, then the default; the result lies
// between 0 and 5.
int MyrMap::getVisibleDistance() const {
    if (lightSource.lit) return 5;
    if (visibleDistance >= 1) return std::min(visibleDistance, 5);
    return std::clamp(getDefaultVisibleDistance(), 0, 5);
}

void MyrMap::updateFogStep() {
    // A step of 0 stays 0 until something sets it positive again. Otherwise it runs from 255 at
    // distance 0 to 42 at distance 5.
    if (fogStep > 0) fogStep = 255 / (getVisibleDistance() + 1);
}

void MyrMap::refresh() {
    // The step depends on the light source and the default as well as on the floor's own distance,
    // so it is brought up to date before the view is drawn again.
    updateFogStep();
    clearStockImages();
    renderDistantView();
}
