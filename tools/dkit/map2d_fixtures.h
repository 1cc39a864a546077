#pragma once
// The fixture project of `dkit map2d fixtures` and the 2D map tests, written byte by byte from
// the file formats' tables (not through Map2D, which they test).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace map2d_fixtures {

// A variable-length integer of a map unit, and one chunk (id, size, data).
std::string lcfVarInt(uint32_t value);
std::string lcfChunk(uint8_t id, const std::string& data);
// The unit's signature bytes.
std::string lcfSignature();
// Tile ids as 16-bit little-endian bytes.
std::string lcfLayer(const std::vector<uint16_t>& ids);

// Foreign tile ids at both edges of every conversion range.
const std::vector<uint16_t>& lcfSampleIds();
// Field.unit: 20 x 15, an unknown chunk before the width and one between the height and the
// lower layer; the lower layer cycles through lcfSampleIds, the upper one holds a few tiles.
std::string makeFieldUnit();

// Tiles of the fixture sheet "town.png" (30 columns of 16 x 16 tiles) and their kinds.
enum Tile : uint16_t {
    kWater = 0,      // 0..3 animate
    kLake = 5,       // automatic tile, blocking
    kGrass = 10,
    kRock = 11,      // blocking
    kWall = 12,      // blocking
    kFloor = 13,
    kCounter = 14,   // blocking, counter
    kRoof = 20,      // covering
    kShelf = 21,     // upper
    kBridge = 22,    // ordinary
};

// A "MAP2" file from its fields, written after the header table.
std::string map2Bytes(int columns, int rows, int layers, int endian, const std::vector<uint16_t>& cells);
// The cells of Town.map (20 x 15 x 2).
std::vector<uint16_t> townCells();
// The companion of Town.map as the map writes it.
std::u16string townCompanionText();

// Writes the whole fixture project into the folder: Project2D/Town.map and Town.xml,
// Tiny.map (3 x 2 x 1), Narrow.map (10 columns), Loop.map (8 x 8, loop 3), Field.unit, the
// tile sheet and the event-floor picture, and the data files (tile settings, automatic tiles,
// event-floor kinds, treasure boxes and items). Points the data folder at its Data folder.
// False with the reason when a file cannot be written.
bool writeProject(const std::filesystem::path& folder, std::string& error);

}  // namespace map2d_fixtures
