/*
 * Loads, saves and edits a tile map whose layers lie one after another in a single vector of
 * cells, row by row. load leaves the map alone until the map file has parsed; then it takes over
 * the cells, empties the state that belongs to the companion and lets readXML fill it again. save
 * builds the contents of both files in memory and hands them over to be written as a pair. The
 * edits go through that vector layer by layer. When load or save fails, lastError holds the
 * reason.
 */
#include "map/map2d.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>

#include "database/event_floor_list.h"
#include "foundation/exception.h"
#include "foundation/file_logger.h"
#include "foundation/format_string.h"
#include "foundation/message_box.h"
#include "foundation/path_utilities.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_writer.h"
#include "map/cell_wrap.h"
#include "map/companion_file.h"
#include "map/map2d_file.h"
#include "map/tile_rules.h"
#include "media/picture_io.h"
#include "platform/atomic_save.h"
#include "platform/path_resolver.h"

namespace {

constexpr const char16_t* kEventFloorPicture = u"Graphics/System/eventFloor.png";

// An attribute value as the foundation's writer escapes it.
std::u16string attributeValue(std::u16string_view text) { return escapeXml(text, true, 2); }

// The real file of a stored path, or the resolver's reason (or "cannot find").
std::optional<std::filesystem::path> findStoredFile(const std::string& stored, std::string& error) {
    const platform::PathResult result = picture_io::projectResolver().resolve(stored);
    if (!result) {
        error = result.error();
        return std::nullopt;
    }
    // With an error code, a check that fails counts as not found instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(result.path(), ec)) {
        error = "cannot find " + stored;
        return std::nullopt;
    }
    return result.path();
}

// The file to write a stored path to, its folders made.
std::optional<std::filesystem::path> storedFileForWrite(const std::string& stored, std::string& error) {
    const platform::PathResult result = picture_io::projectResolver().resolveForWrite(stored);
    if (!result) {
        error = result.error();
        return std::nullopt;
    }
    // The error code keeps create_directories from throwing and is not looked at, so a returned
    // path does not promise that its folder exists.
    std::error_code ec;
    std::filesystem::create_directories(result.path().parent_path(), ec);
    return result.path();
}

// Loads a picture, logging (not throwing) when it is missing or does not decode.
void loadPictureLogged(Image& image, const std::u16string& storedPath) {
    // The old picture and its path go first, so a refusal or a failure below cannot leave the
    // previous sheet in place.
    image.release();
    image.getBitmap().setPath(u"");
    const platform::PathResult allowed = picture_io::projectResolver().resolve(storedPath);
    if (!allowed) {
        logErrorLine(u"Map2D: picture refused: " + toWide(allowed.error()));
        return;
    }
    // Loading can fail in two ways, by returning false or by throwing; both end in the log, so one
    // bad picture does not stop a map from loading.
    try {
        if (!image.load(storedPath)) logErrorLine(u"Map2D: cannot load " + storedPath);
    } catch (const Exception& error) {
        image.release();
        logErrorLine(u"Map2D: cannot load " + storedPath + u": " + toWide(error.what()));
    }
}

}  // namespace

Map2D::Map2D() {
    loadMapTileSettings();
    // The list is shared by all maps, so only a map that finds it empty loads it.
    if (MyrFloorList::getInstance().size() == 0) MyrFloorList::getInstance().load("EventFloor.xml", 16);
    layerImages[0].setColorKeyEnabled(false);
    // The debug text is written straight onto the map.
    surface.setBackgroundMode(Transparent);
}

Map2D::~Map2D() = default;

int& Map2D::animationClock() {
    static int clock = 0;
    return clock;
}

// Null is accepted and leaves the view without an object to follow. The former object's own map is
// not touched.
void Map2D::setPlayer(GameObject* object) {
    player = object;
    if (object) object->setMap(this);
}

// Other methods index cells as columns x rows x layers, and layerImages has room for kMaxLayers
// sheets. The data must already satisfy both, as neither is tested here.
void Map2D::setCells(Map2DFileData&& data) {
    columns = data.columns;
    rows = data.rows;
    layers = data.layers;
    endian = data.endian;
    cells = std::move(data.cells);
}

uint16_t* Map2D::getLayerCells(int layer) {
    if (cells.empty()) return nullptr;
    // A layer starts after all cells of the layers below it: on a map of 20 columns and 15 rows,
    // layer 2 starts at cell 2 * 15 * 20 = 600.
    layer = std::clamp(layer, 0, layers - 1);
    return cells.data() + static_cast<size_t>(layer) * rows * columns;
}

// Casting const away is sound here because the other overload only computes an address and writes
// nothing.
const uint16_t* Map2D::getLayerCells(int layer) const { return const_cast<Map2D*>(this)->getLayerCells(layer); }

Image* Map2D::getLayerImage(int layer) {
    if (layer < 0) return nullptr;
    return layer < layers ? &layerImages[static_cast<size_t>(layer)] : &eventFloorImage;
}

const Image* Map2D::getLayerImage(int layer) const { return const_cast<Map2D*>(this)->getLayerImage(layer); }

void Map2D::setLayerImage(int layer, const std::u16string& name) {
    if (Image* image = getLayerImage(layer)) loadPictureLogged(*image, getTileImagePath(name));
    applyTileSettings();
}

// ---- files ---------------------------------------------------------------------------------

bool Map2D::readMapFile(const std::string& storedPath, std::string& openedPath, Map2DFileData& data) {
    // When both places fail, the reason reported is the one for the path as given, not for the
    // "Project2D/" attempt. openedPath tells load which of the two was found, so that the
    // companion is looked for beside it.
    std::string error;
    std::optional<std::filesystem::path> file = findStoredFile(storedPath, error);
    openedPath = storedPath;
    if (!file) {
        std::string second;
        openedPath = "Project2D/" + storedPath;
        file = findStoredFile(openedPath, second);
        if (!file) {
            lastError = error;
            return false;
        }
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec) {
        lastError = "cannot read " + openedPath;
        return false;
    }
    // The size is tested before reading, so an oversized file is never brought into memory.
    if (size > kMaxMap2DFileBytes) {
        lastError = "the file is larger than 256 MB";
        return false;
    }
    std::string bytes;
    if (!picture_io::readFile(*file, bytes)) {
        lastError = "cannot read " + openedPath;
        return false;
    }
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return parseMapBytes(span, data, lastError);
}

bool Map2D::load(const std::string& path) {
    lastError.clear();
    Map2DFileData data;
    std::string opened;
    if (!readMapFile(path, opened, data)) return false;
    setCells(std::move(data));
    // The path is kept without its extension because the companion names below, and the file names
    // in save, are built from it.
    setPath(removeExtension(opened));
    // This has to come before readXML, which changes nothing when there is no document; the
    // previous map's events, areas and sheets would otherwise stay on the new cells.
    resetCompanionState();
    std::string companion = getPath() + ".xml";
    std::string ignored;
    // The plain ".xml" name wins when both exist. When neither does, companion keeps that name and
    // the warning shows it; the load still succeeds, with no events or areas.
    if (!findStoredFile(companion, ignored) && findStoredFile(getPath() + ".map.xml", ignored))
        companion = getPath() + ".map.xml";
    if (!readXML(companion)) logWarningLine(u"Map2D: no readable companion " + toWide(companion));
    return true;
}

void Map2D::resetCompanionState() {
    events.deleteAll();
    areas.clear();
    setName(0, u"");
    setName(1, u"");
    setBgm(u"");
    // A map without a readable companion ends up with -1, whereas a companion that lacks the
    // attribute gives 0 in readXML.
    setEnemyTableID(-1);
    loop = 0;
    for (Image& image : layerImages) {
        image.release();
        image.getBitmap().setPath(u"");
    }
}

bool Map2D::readXML(const std::string& path) {
    std::string error;
    const std::optional<std::filesystem::path> file = findStoredFile(path, error);
    if (!file) {
        companionKeeper.noteLoaded({}, true);
        return false;
    }
    XMLParser parser;
    const bool parsed = loadCompanion(*file, parser);
    // The outcome is noted before the early return, because save relies on it to keep a companion
    // that did not parse instead of overwriting it.
    companionKeeper.noteLoaded(*file, parsed);
    if (!parsed) return false;
    Element* root = parser.getRootElement();
    // After load the events are already gone; this matters when readXML is called on its own for a
    // map that has some.
    events.deleteAll();
    setBgm(root->getAttribute(u"bgm"));
    setEnemyTableID(root->getIntAttribute(u"enemyTableID", 0));
    loop = root->getIntAttribute(u"loop", 0);
    setName(0, root->getAttribute(u"name"));
    setName(1, root->getAttribute(u"name2"));
    loadPictureLogged(eventFloorImage, kEventFloorPicture);
    events.readEvents(*root);
    areas.readAreas(*root);
    for (const auto& event : events.getEvents()) event->setMap(this);
    std::vector<std::u16string> names;
    // Two spellings are read, and "imageName", split at commas, wins when present. getAttributes
    // writes the other one, "images" split at "|", where the position of a name is its layer.
    if (root->hasAttribute(u"imageName")) names = split(root->getAttribute(u"imageName"), u",");
    else names = split(root->getAttribute(u"images"), u"|");
    for (size_t i = 0; i < names.size(); ++i)
        loadPictureLogged(*getLayerImage(static_cast<int>(i)), getTileImagePath(names[i]));
    // The settings are applied once, after the last sheet is loaded, rather than after each one as
    // setLayerImage does.
    applyTileSettings();
    return true;
}

std::u16string Map2D::getAttributes() const {
    std::u16string text = u"name=\"" + attributeValue(getName(0)) + u"\" name2=\"" + attributeValue(getName(1)) +
                          u"\" bgm=\"" + attributeValue(getBgm()) + u"\" ";
    text += toWide(formatNarrowString("col='%d' row='%d' layer='%d' endian='%d' enemyTableID='%d' loop='%d' ", columns,
                                      rows, layers, endian, getEnemyTableID(), loop));
    text += u" images=\"";
    // The last layer adds the closing quote instead of a separator: two layers give a|b" and one
    // gives a".
    for (int i = 0; i < layers; ++i) {
        text += attributeValue(layerImages[static_cast<size_t>(i)].getFileName());
        text += i + 1 < layers ? u"|" : u"\"";
    }
    return text + u" ";
}

std::u16string Map2D::companionText() const {
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n\r\n<Map " + getAttributes() + u">\r\n";
    for (const auto& event : events.getEvents()) text += u"\t" + EventManager::eventElementText(*event) + u"\r\n";
    for (int i = 0; i < areas.getAreaCount(); ++i)
        text += u"\t" + AreaManager::areaElementText(*areas.getArea(i)) + u"\r\n";
    return text + u"</Map>\r\n";
}

bool Map2D::save() {
    lastError.clear();
    const std::string mapFile = mapFilePathOf(getPath());
    const std::string companion = companionPathOf(mapFile);
    // A map without cells is saved as a blank one of 100 x 100 cells on one layer, which makes the
    // 10000 zeros. clear also drops its events and areas, so the map in memory changes too.
    if (cells.empty()) {
        columns = rows = 100;
        layers = 1;
        cells.assign(10000, 0);
        clear();
    }
    // Both targets are settled before anything is written, so a refused companion path leaves the
    // existing map file alone.
    const std::optional<std::filesystem::path> mapTarget = storedFileForWrite(mapFile, lastError);
    if (!mapTarget) return false;
    const std::optional<std::filesystem::path> companionTarget = storedFileForWrite(companion, lastError);
    if (!companionTarget) return false;
    Map2DFileData data;
    data.endian = endian;
    data.columns = columns;
    data.rows = rows;
    data.layers = layers;
    data.cells = cells;
    // The unreadable companion must be set aside before the pair is written over it. If that
    // fails, the pair is not written at all.
    std::optional<std::string> error = companionKeeper.keepUnparsed(*companionTarget, "Map2D::save");
    if (!error) error = saveMapPair(*mapTarget, encodeMap2File(data), *companionTarget, companionBytes(companionText()));
    if (error) {
        lastError = *error;
        return false;
    }
    // The companion on disk is now the one just written, so it is noted as parsed and the next
    // save need not set it aside.
    companionKeeper.noteLoaded(*companionTarget, true);
    return true;
}

// ---- editing -------------------------------------------------------------------------------

void Map2D::clear() {
    std::fill(cells.begin(), cells.end(), 0);
    events.deleteAll();
    areas.clear();
}

void Map2D::shift(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    // Whole sizes and negative amounts reduce to a shift inside the map.
    dx = wrapCell(dx, columns);
    dy = wrapCell(dy, rows);
    if (!cells.empty()) {
        const size_t layerSize = static_cast<size_t>(rows) * columns;
        std::vector<uint16_t> work;
        try {
            // The buffer is obtained before any cell or event moves, so running out of memory
            // leaves the map as it was.
            work.resize(layerSize);
        } catch (const std::bad_alloc&) {
            showMessage("Error: Lack of Memory. Couldn't resize the map.");
            return;
        }
        // Each target cell fetches its source: with dx = 2 and 10 columns, column 0 takes column
        // 8. A layer is finished in work before it is copied back, since writing in place would
        // overwrite cells still to be read.
        for (int layer = 0; layer < layers; ++layer) {
            uint16_t* data = cells.data() + static_cast<size_t>(layer) * layerSize;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    work[static_cast<size_t>(r) * columns + static_cast<size_t>(c)] =
                        data[static_cast<size_t>(wrapCell(r - dy, rows)) * columns +
                             static_cast<size_t>(wrapCell(c - dx, columns))];
            std::copy(work.begin(), work.end(), data);
        }
    }
    // Events move by the same reduced amounts as the tiles, even when the map has no cells.
    events.shiftEvents(dx, dy, columns, rows);
}

void Map2D::rotate() {
    if (cells.empty()) {
        showMessage("Error: MapData is null. Couldn't rotete the map.");
        return;
    }
    std::vector<uint16_t> turned;
    try {
        turned.assign(cells.size(), 0);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Lack of Memory. Couldn't rotete the map.");
        return;
    }
    // This is a quarter turn clockwise. Rows 1 2 3 and 4 5 6 become 4 1, 5 2 and 6 3. A layer
    // keeps its cell count, so the same layerSize finds it in both vectors.
    const int oldColumns = columns;
    const int oldRows = rows;
    const size_t layerSize = static_cast<size_t>(oldRows) * oldColumns;
    for (int layer = 0; layer < layers; ++layer) {
        const uint16_t* from = cells.data() + static_cast<size_t>(layer) * layerSize;
        uint16_t* to = turned.data() + static_cast<size_t>(layer) * layerSize;
        // New row r, column c (oldRows columns wide) = old row oldRows - 1 - c, column r.
        for (int r = 0; r < oldColumns; ++r)
            for (int c = 0; c < oldRows; ++c)
                to[static_cast<size_t>(r) * oldRows + static_cast<size_t>(c)] =
                    from[static_cast<size_t>(oldRows - 1 - c) * oldColumns + static_cast<size_t>(r)];
    }
    // Cells and both dimensions change together only after every layer is turned, since all
    // indexing depends on the three agreeing.
    cells = std::move(turned);
    rows = static_cast<uint16_t>(oldColumns);
    columns = static_cast<uint16_t>(oldRows);
}

void Map2D::flipHorizontal() {
    if (cells.empty()) return;
    // Dividing the whole vector by the width counts the rows of all layers, so one loop mirrors
    // them all: 20 x 15 cells on 2 layers make 600 / 20 = 30 rows.
    for (size_t row = 0; row < cells.size() / columns; ++row)
        std::reverse(cells.begin() + static_cast<std::ptrdiff_t>(row * columns),
                     cells.begin() + static_cast<std::ptrdiff_t>((row + 1) * columns));
}
