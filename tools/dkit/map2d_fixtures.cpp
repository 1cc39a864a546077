/*
 * Builds a small 2D map project as fixed test input: binary maps, companion XML, a foreign map
 * unit, pictures and data lists. The lcf functions assemble the foreign unit and map2Bytes the
 * MAP2 files, byte by byte into strings. writeProject drives the rest: maps and automatic-tile
 * list first, then companions, then pictures, and the data lists last, once GameDataIO points at
 * the new Data folder. Tile, event-kind, box and item numbers recur across these pieces, so a
 * change to one has to be carried through the others.
 */
#include "map2d_fixtures.h"

#include <fstream>

#include "database/event_floor_list.h"
#include "database/game_data_list.h"
#include "database/item_database.h"
#include "database/tile_setting_list.h"
#include "database/treasure_box_list.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_writer.h"
#include "media/bitmap.h"


namespace map2d_fixtures {

// Puts out seven bits per byte, highest group first, with the top bit set on each byte but the
// last. 300 is 2 * 128 + 44, so it becomes 82 2C in hex. Zero still gives one byte, because the
// lowest group is stored before the loop starts.
std::string lcfVarInt(uint32_t value) {
    std::string groups(1, static_cast<char>(value & 0x7F));
    for (value >>= 7; value != 0; value >>= 7) groups.insert(groups.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return groups;
}

// The size is itself variable-length and counts the data alone, not the id or the size bytes. A
// layer of 600 bytes gets the size 84 58 in hex (4 * 128 + 88).
std::string lcfChunk(uint8_t id, const std::string& data) {
    return std::string(1, static_cast<char>(id)) + lcfVarInt(static_cast<uint32_t>(data.size())) + data;
}

// The leading byte is the length of the name, ten letters, and has to follow any change of the
// text.
std::string lcfSignature() { return std::string(1, '\x0A') + "LcfMapUnit"; }

std::string lcfLayer(const std::vector<uint16_t>& ids) {
    std::string bytes;
    for (uint16_t id : ids) {
        bytes.push_back(static_cast<char>(id & 0xFF));
        bytes.push_back(static_cast<char>(id >> 8));
    }
    return bytes;
}

// Holds 40 ids, so the 300 cells of the lower layer in makeFieldUnit run through them seven and a
// half times. An id inserted here shifts the cells behind it in that layer.
const std::vector<uint16_t>& lcfSampleIds() {
    static const std::vector<uint16_t> ids = {
        0,    999,  1000, 1999, 2000, 2999, 3000, 4049, 4050, 4099, 4100, 4149, 4150, 4199, 4200,
        4249, 4250, 4299, 4300, 4349, 4350, 4399, 4400, 4449, 4450, 4499, 4500, 4549, 4550, 4599,
        4600, 4999, 5000, 5005, 5006, 9999, 10000, 10001, 10095, 65535};
    return ids;
}

std::string makeFieldUnit() {
    constexpr int columns = 20;
    constexpr int rows = 15;
    std::vector<uint16_t> lower(columns * rows);
    std::vector<uint16_t> upper(columns * rows, 0);
    const auto& samples = lcfSampleIds();
    for (size_t i = 0; i < lower.size(); ++i) lower[i] = samples[i % samples.size()];
    // Row 3, columns 2 to 5, which are the indices 62 to 65.
    for (int x = 2; x < 6; ++x) upper[3 * columns + x] = 5006;
    upper[0] = 10001;
    // The 200 filler bytes need a two-byte size (81 48 in hex), so a reader that expects one size
    // byte loses its place before the layers.
    return lcfSignature() + lcfChunk(0x01, "unknown") + lcfChunk(0x02, lcfVarInt(columns)) +
           lcfChunk(0x03, lcfVarInt(rows)) + lcfChunk(0x20, std::string(200, 'x')) +
           lcfChunk(0x47, lcfLayer(lower)) + lcfChunk(0x48, lcfLayer(upper)) + lcfChunk(0x51, "events follow");
}

// ---- the fixture project ---------------------------------------------------------------------

namespace {

constexpr int kTownColumns = 20;
constexpr int kTownRows = 15;
constexpr COLORREF kColorKey = 0xFF00FF;

void appendWord(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// The result of creating the folders is not examined: if the folder is missing, the stream fails
// to open, the write does nothing, and the stream test below reports it.
bool writeBytes(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The colour (0xRRGGBB) of a tile of the sheet: water blue, ground green and brown, walls grey;
// roof and shelf tiles are a coloured square on transparent pixels.
uint32_t tileColor(int tile) {
    switch (tile) {
    case 0: return 0x2040C0;
    case 1: return 0x3050D0;
    case 2: return 0x4060E0;
    case 3: return 0x5070F0;
    case kGrass: return 0x40A030;
    case kRock: return 0x706050;
    case kWall: return 0x808080;
    case kFloor: return 0xC09050;
    case kCounter: return 0x804020;
    case kRoof: return 0xB02020;
    case kShelf: return 0xC0C020;
    case kBridge: return 0xA07030;
    // Spreads the remaining tiles over the colours by masking each product to one byte. Tile 4
    // gives 148, 108 and 20, that is 0x946C14. kLake has no case of its own and lands here too.
    default: return static_cast<uint32_t>(((tile * 37) & 0xFF) << 16 | ((tile * 91) & 0xFF) << 8 | ((tile * 53 + 64) & 0xFF));
    }
}

bool writeSheet(const std::filesystem::path& path, std::string& error) {
    constexpr uint32_t kOpaque = 0xFF000000u;
    Bitmap sheet;
    sheet.create(480, 256);
    sheet.setAlphaEnabled(true);
    // The 480 tiles fill the picture exactly, 30 across and 16 down. Tile 31 starts at pixel (16,
    // 16).
    for (int tile = 0; tile < 480; ++tile) {
        const int left = (tile % 30) * 16;
        const int top = (tile / 30) * 16;
        const bool seeThrough = tile == kRoof || tile == kShelf;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
                const bool inner = x >= 3 && x < 13 && y >= 3 && y < 13;
                // Edge pixels get half the brightness. The mask drops the bit that the shift
                // carries from one channel into the next: 0x2040C0 becomes 0x102060.
                uint32_t color = kOpaque | (edge ? (tileColor(tile) >> 1) & 0x7F7F7F : tileColor(tile));
                // Leaves a 10 x 10 square in the middle of roof and shelf tiles. The value 0 also
                // clears the alpha byte, so the dark edge vanishes there as well.
                if (seeThrough && !inner) color = 0;
                // A dot per ten of the tile number, so neighbouring tiles differ at a glance.
                if (!seeThrough && y == 8 && x >= 2 && x < 2 + (tile / 10) % 12) color = kOpaque | 0xFFFFFF;
                sheet.setPixel(left + x, top + y, color);
            }
    }
    // Pieces of the lake's automatic tile: tile 6 the open water, tile 7 the shore corners,
    // tile 8 the lower-left bay.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Has to run after the main loop, whose pixels for tiles 6 to 8 it replaces. The shore
            // is three pixels wide on each side, and the bay is the 4 x 4 corner at the lower left
            // of tile 8. kAutoTileList addresses these pieces by pixel position.
            const bool shore = x < 3 || y < 3 || x > 12 || y > 12;
            sheet.setPixel(96 + x, y, kOpaque | 0x1030A0);
            sheet.setPixel(112 + x, y, kOpaque | (shore ? 0xD0B040 : 0x1030A0));
            sheet.setPixel(128 + x, y, kOpaque | (x < 4 && y > 11 ? 0xF08020 : 0x1030A0));
        }
    if (!sheet.saveAs(path.u16string())) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool writeEventFloorPicture(const std::filesystem::path& path, std::string& error) {
    Bitmap picture;
    picture.create(64, 16);
    // One 16 x 16 square for each of the four kinds in writeDataLists, from black for kind 0 to
    // 0xC0C0C0 for kind 3, with white diagonals every fourth pixel.
    for (int kind = 0; kind < 4; ++kind)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                picture.setPixelRGB(kind * 16 + x, y, (x + y) % 4 == 0 ? 0xFFFFFF : 0x404040u * static_cast<uint32_t>(kind));
    if (!picture.saveAs(path.u16string())) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Cells lie layer after layer, each row by row. Layer 1, x 5, y 12 is 300 + 240 + 5 = 545. The
// town's size is built in and nothing is range-checked, so callers must pass coordinates inside
// that map.
void setCell(std::vector<uint16_t>& cells, int layer, int x, int y, uint16_t tile) {
    cells[static_cast<size_t>(layer) * kTownColumns * kTownRows + static_cast<size_t>(y) * kTownColumns +
          static_cast<size_t>(x)] = tile;
}

bool writeDataLists(std::string& error) {
    using database_detail::listRootName;
    using database_detail::writeListFile;
    TileSettingData sheet;
    sheet.setName(u"town.png");
    sheet.setColumn(30);
    sheet.setRow(16);
    sheet.setTileWidth(16);
    sheet.setTileHeight(16);
    sheet.setColorKey(kColorKey);
    // These carry the blocking value 1. The counter adds 0x1000 to it, while roof (3) and shelf
    // (2) are the covering and upper kinds of the header. Grass, floor and bridge get no attribute
    // here.
    for (int tile : {kLake, kRock, kWall}) sheet.setAttribute(tile, 1);
    sheet.setAttribute(kCounter, 0x1001);
    sheet.setAttribute(kRoof, 3);
    sheet.setAttribute(kShelf, 2);
    // writeProject creates no picture of this name, so the list has one entry whose sheet cannot
    // be found.
    TileSettingData missing;
    missing.setName(u"missing.png");
    missing.setAttribute(0, 1);

    std::vector<std::u16string> kinds;
    // The order matters: the events in townCompanionText use these positions as their type, 1 for
    // the person and shopkeeper, 2 for the chest and 3 for the sign.
    const char16_t* names[] = {u"Plain", u"Person", u"Treasure box", u"Sign"};
    for (int i = 0; i < 4; ++i) {
        MyrFloorData kind;
        kind.setName(names[i]);
        if (i == 2) {
            kind.setTreasureBox(true);
            // The placeholder appears twice, so replacing just the first one leaves a visible
            // remainder.
            kind.setScriptBefore(u"trace(\"found [itemName] [itemName]\");");
        }
        kinds.push_back(MyrFloorList::recordText(kind));
    }
    TreasureBoxData box;
    box.setName(u"Chest");
    // Item 3 is the herb, since the ids below are the loop index. This box is the first in its
    // list, the one the town's chest names with treasureboxID 0.
    box.setItemId(3);
    std::vector<std::u16string> items;
    const char16_t* itemNames[] = {u"Stick", u"Stone", u"Rope", u"Herb"};
    for (int i = 0; i < 4; ++i) {
        MyrItemModel item;
        item.setId(i);
        item.setName(itemNames[i]);
        items.push_back(MyrItemList::recordText(item));
    }
    // Stops at the first list that fails, leaving the earlier ones on disk. The names carry no
    // folder; writeProject sets the data folder just before this call.
    const bool ok =
        writeListFile("TileSetting.xml", TileSettingList::getTagName(),
                      {TileSettingList::recordText(sheet), TileSettingList::recordText(missing)}) &&
        writeListFile("EventFloor.xml", MyrFloorList::getTagName(), kinds) &&
        writeListFile("TreasureBoxList.xml", listRootName(TreasureBoxList::getTagName(), "TreasureBoxList.xml"),
                      {TreasureBoxList::recordText(box)}) &&
        writeListFile("Items.xml", MyrItemList::getTagName(), items);
    if (!ok) error = "cannot write the data lists";
    return ok;
}

// The painter cuts its pieces from tiles 6 to 8 of writeSheet: x 96 is tile 6, x 112 tile 7, x 128
// tile 8. 0x70 is 112 and 0b1000 is 8, so the four shore entries are the four quarters of tile 7,
// written in mixed notations. The tile number 5 must stay equal to kLake.
const char* const kAutoTileList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<AutoTileList>\r\n"
    "\t<AutoTilePainter id=\"lake\">\r\n"
    "\t\t<Tile src=\"96,0,16,16\" dest=\"0,0,16,16\" />\r\n"
    "\t\t<Tile src=\"112,0,8,8\" dest=\"0,0,8,8\" n=\"1\" w=\"1\" />\r\n"
    "\t\t<Tile src=\"120,0,8,8\" dest=\"8,0,8,8\" n=\"1\" e=\"1\" />\r\n"
    "\t\t<Tile src=\"0x70,8,8,8\" dest=\"0,8,8,8\" s=\"1\" w=\"1\" />\r\n"
    "\t\t<Tile src=\"120,0b1000,8,8\" dest=\"8,8,8,8\" s=\"1\" e=\"1\" />\r\n"
    "\t\t<Tile src=\"128,8,8,8\" dest=\"0,8,8,8\" se=\"1\" s=\"0\" w=\"0\" />\r\n"
    "\t</AutoTilePainter>\r\n"
    "\t<AutoTile no=\"5\" painter=\"lake\" friends=\"4\" />\r\n"
    "</AutoTileList>\r\n";

}  // namespace

// The header takes 16 bytes and each cell two more, so Town.map has 16 + 1200 bytes. The endian
// value is just stored; cells go out low byte first whatever it says. The caller must supply
// columns * rows * layers cells, as the count is not checked.
std::string map2Bytes(int columns, int rows, int layers, int endian, const std::vector<uint16_t>& cells) {
    std::string bytes = "MAP2";
    bytes.push_back(1);
    bytes.push_back(static_cast<char>(endian));
    appendWord(bytes, static_cast<uint16_t>(columns));
    appendWord(bytes, static_cast<uint16_t>(rows));
    bytes.push_back(static_cast<char>(layers));
    bytes.push_back(16);
    bytes.append(4, '\0');
    for (uint16_t cell : cells) appendWord(bytes, cell);
    return bytes;
}

std::vector<uint16_t> townCells() {
    std::vector<uint16_t> cells(static_cast<size_t>(2) * kTownColumns * kTownRows, 0);
    for (int y = 0; y < kTownRows; ++y)
        for (int x = 0; x < kTownColumns; ++x) setCell(cells, 0, x, y, kGrass);
    // The house: walls round a floor, a door below, a shelf inside, all under one roof.
    for (int y = 2; y <= 7; ++y)
        for (int x = 12; x <= 18; ++x) {
            const bool wall = x == 12 || x == 18 || y == 2 || y == 7;
            setCell(cells, 0, x, y, wall ? kWall : kFloor);
            setCell(cells, 1, x, y, kRoof);
        }
    // Must follow the house loop, which put a wall here; the cell becomes the door. The roof on
    // layer 1 stays above it.
    setCell(cells, 0, 15, 7, kFloor);
    setCell(cells, 0, 17, 3, kShelf);
    // The shop counter with the shopkeeper behind it, a rock, a bridge over a rock, a tree top,
    // a roof tile alone on the ground.
    setCell(cells, 0, 8, 9, kCounter);
    setCell(cells, 0, 3, 6, kRock);
    setCell(cells, 0, 5, 12, kRock);
    setCell(cells, 1, 5, 12, kBridge);
    setCell(cells, 1, 1, 1, kShelf);
    setCell(cells, 0, 0, 14, kRoof);
    // A pond of animated water and a lake of automatic tiles.
    for (int y = 11; y <= 13; ++y)
        for (int x = 1; x <= 3; ++x) setCell(cells, 0, x, y, static_cast<uint16_t>((x + y) % 4));
    // Covers 6 x 4 cells without the upper-left one, 23 in total. The grass left at (13, 10)
    // touches the lake cell (14, 11) only diagonally, which gives the automatic tile an inner
    // corner to handle.
    for (int y = 10; y <= 13; ++y)
        for (int x = 13; x <= 18; ++x)
            if (!(x == 13 && y == 10)) setCell(cells, 0, x, y, kLake);
    return cells;
}

std::u16string townCompanionText() {
    // The size, layer and endian attributes repeat what writeProject passes to map2Bytes for
    // Town.map and must change with it. Mixed quote marks, the double space before images and the
    // escapes belong to the expected text, so tidying them changes the fixture.
    return u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
           u"\r\n"
           u"<Map name=\"Town &amp; Harbour\" name2=\"Stadt\" bgm=\"town.ogg\" col='20' row='15' layer='2' endian='0' "
           u"enemyTableID='-1' loop='0'  images=\"town.png|town.png\" >\r\n"
           u"\t<Event name=\"Person\" name2=\"\" x=\"5\" y=\"5\" direction=\"1\" type=\"1\" move=\"0\" trigger=\"2\" "
           u"hitbox=\"1\" priority=\"0\" conditions=\"-1\">trace(&quot;person: hello&quot;);</Event>\r\n"
           u"\t<Event name=\"Shopkeeper\" name2=\"\" x=\"8\" y=\"10\" direction=\"1\" type=\"1\" move=\"0\" trigger=\"2\" "
           u"hitbox=\"1\" priority=\"0\" conditions=\"-1\">trace(&quot;shop: welcome&quot;);</Event>\r\n"
           u"\t<Event name=\"Chest\" name2=\"\" x=\"13\" y=\"3\" direction=\"0\" type=\"2\" move=\"0\" trigger=\"2\" "
           u"hitbox=\"1\" priority=\"0\" conditions=\"-1\" treasureboxID=\"0\"></Event>\r\n"
           u"\t<Event name=\"Sign\" name2=\"\" x=\"1\" y=\"8\" direction=\"0\" type=\"3\" move=\"0\" trigger=\"2\" "
           u"hitbox=\"1\" priority=\"0\" conditions=\"-1\">trace(&quot;sign: the town&quot;);</Event>\r\n"
           u"\t<Area name=\"House\" number=\"1\" room=\"1\" enemyTableID=\"-1\" teleportIntrusionBlock=\"0\" "
           u"coordinates=\"13,3 14,3 15,3 13,4 14,4 15,4\"></Area>\r\n"
           u"</Map>\r\n";
}

bool writeProject(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path project2D = folder / "Project2D";
    std::vector<uint16_t> tiny = {1, 2, 3, 4, 5, 6};
    std::vector<uint16_t> narrow(10 * 15, kGrass);
    // Walls in the first and last column, with grass between them.
    for (int y = 0; y < 15; ++y) narrow[static_cast<size_t>(y) * 10] = narrow[static_cast<size_t>(y) * 10 + 9] = kWall;
    std::vector<uint16_t> loop(8 * 8, kGrass);
    for (int i = 0; i < 8; ++i) loop[static_cast<size_t>(i) * 8 + static_cast<size_t>(i)] = kFloor;
    // Replaces the first floor tile of the diagonal, so it has to come after the loop.
    loop[0] = kRock;
    const auto tinyXml = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n\r\n<Map images=\"town.png\"></Map>\r\n";
    const auto loopXml = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n\r\n<Map loop=\"3\" images=\"town.png\"></Map>\r\n";
    // These writes come first because writeBytes also creates the Project2D and Data folders that
    // the later steps use. The first failure skips the rest, and files already written remain.
    if (!writeBytes(project2D / "Town.map", map2Bytes(kTownColumns, kTownRows, 2, 0, townCells()), error) ||
        !writeBytes(project2D / "Tiny.map", map2Bytes(3, 2, 1, 0, tiny), error) ||
        !writeBytes(project2D / "Narrow.map", map2Bytes(10, 15, 1, 0, narrow), error) ||
        !writeBytes(project2D / "Loop.map", map2Bytes(8, 8, 1, 0, loop), error) ||
        !writeBytes(project2D / "Field.unit", makeFieldUnit(), error) ||
        !writeBytes(folder / "Data" / "AutoTileList.xml", kAutoTileList, error))
        return false;
    if (!writeTextFile(project2D / "Town.xml", townCompanionText(), TextEncoding::Unicode) ||
        !writeTextFile(project2D / "Tiny.xml", tinyXml, TextEncoding::Unicode) || !writeTextFile(project2D / "Narrow.xml", tinyXml, TextEncoding::Unicode) ||
        !writeTextFile(project2D / "Loop.xml", loopXml, TextEncoding::Unicode)) {
        error = "cannot write the companion files";
        return false;
    }
    std::error_code ec;
    // The picture writers do not create folders themselves. An error here is not examined, and
    // shows up when saving the picture fails.
    std::filesystem::create_directories(folder / "Graphics" / "Tile", ec);
    std::filesystem::create_directories(folder / "Graphics" / "System", ec);
    if (!writeSheet(folder / "Graphics" / "Tile" / "town.png", error) ||
        !writeEventFloorPicture(folder / "Graphics" / "System" / "eventFloor.png", error))
        return false;
    // The setting stays in force after the return, so later users of GameDataIO in the same
    // process see the fixture's folder too.
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    return writeDataLists(error);
}

}  // namespace map2d_fixtures
