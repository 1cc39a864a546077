#pragma once
// The bytes of a 2D map: the system's own "MAP2" file and, in its place, a foreign map unit
// (lcf_map_unit.h). Readers parse a byte span into new buffers and say why they refuse; the
// map takes the result only when all of it was read. Also the names of a map's two files.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The cells and header fields of a map file.
struct Map2DFileData {
    uint8_t endian = 0;
    uint16_t columns = 0;
    uint16_t rows = 0;
    uint8_t layers = 0;
    // layers x rows x columns values: layer by layer, each row by row.
    std::vector<uint16_t> cells;
};

// Largest map file read.
constexpr size_t kMaxMap2DFileBytes = size_t{256} << 20;
constexpr size_t kMap2DHeaderBytes = 16;
constexpr int kMaxMap2DLayers = 5;

// A "MAP2" file: 16 bits per cell, 1..5 layers, at least one column and row, and all cell
// bytes present (trailing bytes are ignored). False with the reason otherwise.
bool parseMap2File(std::span<const uint8_t> bytes, Map2DFileData& out, std::string& error);
// "MAP2", version 1, the endian byte, columns, rows, layers, 16 bits per cell, 0, the cells.
std::string encodeMap2File(const Map2DFileData& data);
// What a map file holds, MAP2 or a foreign unit (2 layers, endian 1).
bool parseMapBytes(std::span<const uint8_t> bytes, Map2DFileData& out, std::string& error);

// The map file of a stored stem: stem + ".map", or the stem itself when its file name already
// ends in ".map" (any case).
std::string mapFilePathOf(const std::string& stem);
// The companion of a map file: its ".map" ending (or its last extension, or nothing) replaced by
// ".xml".
std::string companionPathOf(const std::string& mapFile);
