/*
 * Turns the bytes of a map unit into a two-layer tile map. readLcfMapUnit checks the signature,
 * then walks the chunks in file order, with readVarInt decoding both the chunk sizes and the width
 * and height. Those two must come before the layers, whose byte counts are checked against them.
 * Layers are gathered as raw ids and go through convertLcfTile only after the walk is accepted, so
 * the caller's map is replaced in one step.
 */
#include "map/lcf_map_unit.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "map/map2d_file.h"

namespace {

constexpr size_t kSignatureBytes = 11;
constexpr uint8_t kColumnsChunk = 0x02;
constexpr uint8_t kRowsChunk = 0x03;
constexpr uint8_t kLowerChunk = 0x47;
constexpr uint8_t kUpperChunk = 0x48;

std::string chunkName(uint8_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "chunk 0x%02X", id);
    return text;
}

}  // namespace

bool hasLcfSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= kSignatureBytes && std::memcmp(bytes.data() + 1, "LcfMapUnit", 10) == 0;
}

// The total is kept in 64 bits because five groups of seven bits can need 35, and the limit is
// tested after each byte. 0x81 0x00 gives 1 * 128 + 0 = 128 and moves pos by 2.
bool readVarInt(std::span<const uint8_t> bytes, size_t& pos, int32_t& value) {
    int64_t built = 0;
    for (size_t i = 0; i < 5 && pos + i < bytes.size(); ++i) {
        const uint8_t byte = bytes[pos + i];
        built = built * 128 + (byte & 0x7F);
        if (built > INT32_MAX) return false;
        if ((byte & 0x80) == 0) {
            pos += i + 1;
            value = static_cast<int32_t>(built);
            return true;
        }
    }
    return false;
}

uint16_t convertLcfTile(int n) {
    if (n < 1000) return 0;
    if (n < 2000) return 3;
    if (n < 3000) return 120;
    if (n < 4600) {
        // Twelve blocks: 3000..4049 and then one per 50 ids, each at (column, row) of the sheet.
        static constexpr int kBlocks[12][2] = {{0, 8}, {3, 8}, {0, 12}, {3, 12}, {6, 0}, {9, 0},
                                               {6, 4}, {9, 4}, {6, 8}, {9, 8}, {6, 12}, {9, 12}};
        // Id 4120 gives 70 / 50 + 1 = 2, the pair {0, 12}, so the index is 12 * 30 + 0 = 360. The
        // highest id here, 4599, gives 11, the table's last entry.
        const int block = n < 4050 ? 0 : (n - 4050) / 50 + 1;
        return static_cast<uint16_t>(kBlocks[block][1] * 30 + kBlocks[block][0]);
    }
    if (n < 5000) return 0;
    if (n < 10000) return static_cast<uint16_t>((n - 5000) % 6 + 12 + 30 * ((n - 5000) / 6));
    if (n == 10000) return 0;
    const int m = n - 10000;
    // Rows start at 8 and columns at 18; after row 15 the ids go on at row 0, six columns further
    // right. Id 10050 has m = 50 and k = 16, which gives 2 + 6 + 18 + 0 = 26.
    const int k = m / 6 + 8;
    return static_cast<uint16_t>(m % 6 + 6 * (k / 16) + 18 + 30 * (k % 16));
}

bool readLcfMapUnit(std::span<const uint8_t> bytes, Map2DFileData& out, std::string& error) {
    if (!hasLcfSignature(bytes)) {
        error = "the file has no map-unit signature";
        return false;
    }
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<uint16_t> lower;
    std::vector<uint16_t> upper;
    size_t pos = kSignatureBytes;
    while (pos < bytes.size()) {
        const uint8_t id = bytes[pos++];
        int32_t size = 0;
        if (!readVarInt(bytes, pos, size)) {
            error = chunkName(id) + " has a size that is cut short or too large";
            return false;
        }
        // A chunk of size 0 ends the walk; what has been gathered so far is judged below.
        if (size < 1) break;
        if (static_cast<size_t>(size) > bytes.size() - pos) {
            error = chunkName(id) + " is cut short";
            return false;
        }
        const std::span<const uint8_t> data = bytes.subspan(pos, static_cast<size_t>(size));
        pos += static_cast<size_t>(size);
        if (id == kColumnsChunk || id == kRowsChunk) {
            size_t at = 0;
            int32_t value = 0;
            const char* what = id == kColumnsChunk ? "columns" : "rows";
            if (!readVarInt(data, at, value)) {
                error = chunkName(id) + " holds no whole number of " + what;
                return false;
            }
            if (value < 1 || value > 65535) {
                error = chunkName(id) + ": " + std::to_string(value) + " " + what + " is outside 1..65535";
                return false;
            }
            (id == kColumnsChunk ? columns : rows) = value;
        } else if (id == kLowerChunk || id == kUpperChunk) {
            if (columns < 1 || rows < 1) {
                error = chunkName(id) + " comes before the map's width and height";
                return false;
            }
            const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
            if (data.size() != cells * 2) {
                error = chunkName(id) + " holds " + std::to_string(data.size()) + " bytes, not " +
                        std::to_string(columns) + " x " + std::to_string(rows) + " x 2";
                return false;
            }
            std::vector<uint16_t>& layer = id == kLowerChunk ? lower : upper;
            layer.resize(cells);
            // Ids are stored low byte first: 0x88 0x13 is 5000, which later becomes tile 12.
            for (size_t i = 0; i < cells; ++i)
                layer[i] = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
            // The upper layer is the last chunk read.
            if (id == kUpperChunk) break;
        }
    }
    if (lower.empty()) {
        error = "the unit has no lower layer (chunk 0x47)";
        return false;
    }
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // A size chunk may also follow the lower layer: 300 cells read at 20 x 15 are refused if the
    // width then becomes 30, since 450 would be needed.
    if (lower.size() != cells || (!upper.empty() && upper.size() != cells)) {
        error = "the unit's width or height changed after its tile layers";
        return false;
    }
    Map2DFileData result;
    result.endian = 1;
    result.columns = static_cast<uint16_t>(columns);
    result.rows = static_cast<uint16_t>(rows);
    result.layers = 2;
    // Both layers start filled with 0, so a unit without an upper layer still gets one, made of
    // tile 0.
    result.cells.resize(lower.size() * 2, 0);
    for (size_t i = 0; i < lower.size(); ++i) result.cells[i] = convertLcfTile(lower[i]);
    for (size_t i = 0; i < upper.size() && i < lower.size(); ++i)
        result.cells[lower.size() + i] = convertLcfTile(upper[i]);
    out = std::move(result);
    return true;
}
