#pragma once
// Map units of a foreign tile-map format: an 11-byte signature ("LcfMapUnit" after a length
// byte), then chunks of an id byte, a variable-length size and that many data bytes. The width
// (chunk 2), the height (chunk 3) and the lower and upper tile layers (0x47, 0x48) are taken;
// every other chunk is skipped by its size. Tile ids convert to indexes of a 30-column sheet.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct Map2DFileData;

// Bytes 1..10 hold "LcfMapUnit".
bool hasLcfSignature(std::span<const uint8_t> bytes);
// One variable-length integer at pos (most significant seven bits first, the top bit marks a
// further byte). False, pos unchanged, past the end, past five bytes, or above 2^31 - 1.
bool readVarInt(std::span<const uint8_t> bytes, size_t& pos, int32_t& value);
uint16_t convertLcfTile(int foreignId);
// The whole unit into a 2-layer map with endian flag 1; false with the reason (naming the chunk)
// when anything is wrong, `out` then unchanged.
bool readLcfMapUnit(std::span<const uint8_t> bytes, Map2DFileData& out, std::string& error);
