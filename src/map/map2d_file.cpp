/*
 * Turns the bytes of a map file into header fields and cells, and writes the "MAP2" form back.
 * parseMapBytes picks the reader by the leading bytes: "MAP2" goes to parseMap2File, a map unit to
 * readLcfMapUnit. parseMap2File checks header and size before it allocates the cells. Words are
 * stored low byte first in both directions.
 */
#include "map/map2d_file.h"

#include <cstring>

#include "foundation/path_utilities.h"
#include "map/lcf_map_unit.h"

namespace {

// Bytes 0x34 0x12 give 0x1234. The caller must have made sure that at + 1 lies within the span.
uint16_t readWord(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void appendWord(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

bool endsWithMapIgnoringCase(const std::string& path) {
    const std::string extension = getExtension(path);
    if (extension.size() != 4) return false;
    const char* ending = ".map";
    for (size_t i = 0; i < 4; ++i) {
        char c = extension[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

}  // namespace

bool parseMap2File(std::span<const uint8_t> bytes, Map2DFileData& out, std::string& error) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "MAP2", 4) != 0) {
        error = "the file is not a \"MAP2\" map";
        return false;
    }
    if (bytes.size() < kMap2DHeaderBytes) {
        error = "the file holds " + std::to_string(bytes.size()) + " of 16 header bytes";
        return false;
    }
    // Filled apart from out, so a refusal below leaves the caller's data as it was.
    Map2DFileData result;
    // Byte 4, which encodeMap2File writes as 1, is not checked. The endian byte is kept but does
    // not change how words are read.
    result.endian = bytes[5];
    result.columns = readWord(bytes, 6);
    result.rows = readWord(bytes, 8);
    result.layers = bytes[10];
    const int bits = bytes[11];
    if (bits != 16) {
        error = "bits per cell " + std::to_string(bits) + " is not supported";
        return false;
    }
    if (result.layers < 1 || result.layers > kMaxMap2DLayers) {
        error = "layer count " + std::to_string(result.layers) + " is outside 1..5";
        return false;
    }
    if (result.columns == 0) {
        error = "0 columns";
        return false;
    }
    if (result.rows == 0) {
        error = "0 rows";
        return false;
    }
    // Two layers of 20 columns by 15 rows make 600 cells and need 1200 bytes. Comparing with the
    // bytes held before the resize keeps a short file with huge dimensions from causing a huge
    // allocation.
    const size_t cells = size_t{result.layers} * result.rows * result.columns;
    const size_t held = bytes.size() - kMap2DHeaderBytes;
    if (held < cells * 2) {
        error = "the file holds " + std::to_string(held) + " of " + std::to_string(cells * 2) + " cell bytes";
        return false;
    }
    result.cells.resize(cells);
    for (size_t i = 0; i < cells; ++i) result.cells[i] = readWord(bytes, kMap2DHeaderBytes + 2 * i);
    out = std::move(result);
    return true;
}

// The fields are written as given: cells must hold layers x rows x columns values for the header
// to describe them.
std::string encodeMap2File(const Map2DFileData& data) {
    std::string out;
    out.reserve(kMap2DHeaderBytes + data.cells.size() * 2);
    out.append("MAP2");
    out.push_back(1);
    out.push_back(static_cast<char>(data.endian));
    appendWord(out, data.columns);
    appendWord(out, data.rows);
    out.push_back(static_cast<char>(data.layers));
    out.push_back(16);
    out.append(4, '\0');
    for (uint16_t cell : data.cells) appendWord(out, cell);
    return out;
}

bool parseMapBytes(std::span<const uint8_t> bytes, Map2DFileData& out, std::string& error) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MAP2", 4) == 0) return parseMap2File(bytes, out, error);
    if (hasLcfSignature(bytes)) return readLcfMapUnit(bytes, out, error);
    error = "the file is neither a \"MAP2\" map nor a map unit";
    return false;
}

// "B1" gives "B1.map", "B1.MAP" stays as it is, and "B1.xml" becomes "B1.xml.map".
std::string mapFilePathOf(const std::string& stem) {
    return endsWithMapIgnoringCase(stem) ? stem : stem + ".map";
}

std::string companionPathOf(const std::string& mapFile) { return removeExtension(mapFile) + ".xml"; }


