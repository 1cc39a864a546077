#pragma once
// The fixture project of `dkit map2d fixtures` and the 2D map tests, written byte by byte from
// the file formats' tables (not through Map2D, which they test).
#include <cstdint>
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

}  // namespace map2d_fixtures
