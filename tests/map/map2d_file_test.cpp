// The "MAP2" file: its header table and the headers that are refused, and the names of a map's
// two files.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "map/map2d_file.h"

namespace {

// The span does not own its bytes. A temporary string passed here lives until the end of the full
// expression, which is long enough for a parse call but not for a stored span.
std::span<const uint8_t> map2dBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A header with the given fields, then `cellBytes` bytes counting up.
std::string mapBytes(int columns, int rows, int layers, int bits, size_t cellBytes) {
    // The header is 16 bytes: four of signature, two single bytes (the second is read back as
    // `endian`), columns and rows with the low byte first, the layer count, the bits per cell and
    // four zeros.
    std::string bytes = "MAP2";
    bytes += {'\x01', '\x07', static_cast<char>(columns & 0xFF), static_cast<char>(columns >> 8),
              static_cast<char>(rows & 0xFF), static_cast<char>(rows >> 8), static_cast<char>(layers),
              static_cast<char>(bits), 0, 0, 0, 0};
    for (size_t i = 0; i < cellBytes; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

}  // namespace

// 2 x 1 cells in two layers need 8 bytes, and the ninth is the ignored one. As the bytes count up
// from 0, the first cell 0x0100 shows that the low byte comes first. Encoding gives the 8-byte
// form back, with the 7 kept.
TEST(Map2DFile, HeaderTableAndRoundTrip) {
    Map2DFileData map;
    std::string error;
    // Trailing bytes are ignored.
    ASSERT_TRUE(parseMap2File(map2dBytes(mapBytes(2, 1, 2, 16, 9)), map, error)) << error;
    EXPECT_EQ(map.endian, 7);
    EXPECT_EQ(map.columns, 2);
    EXPECT_EQ(map.rows, 1);
    EXPECT_EQ(map.layers, 2);
    EXPECT_EQ(map.cells, (std::vector<uint16_t>{0x0100, 0x0302, 0x0504, 0x0706}));
    EXPECT_EQ(encodeMap2File(map), mapBytes(2, 1, 2, 16, 8));
}

// The size cases use 2 x 7 cells of two bytes, 28 in all, so 27 bytes is the nearest miss. The
// preset 99 columns would change if a header were stored before all the checks had passed.
TEST(Map2DFile, RefusedHeadersLeaveTheDataAlone) {
    const struct { std::string bytes; const char* error; } cases[] = {
        {mapBytes(2, 1, 1, 8, 4), "bits per cell 8 is not supported"},
        {mapBytes(2, 1, 1, 32, 8), "bits per cell 32 is not supported"},
        {mapBytes(2, 1, 0, 16, 4), "layer count 0 is outside 1..5"},
        {mapBytes(2, 1, 6, 16, 24), "layer count 6 is outside 1..5"},
        {mapBytes(0, 1, 1, 16, 4), "0 columns"},
        {mapBytes(1, 0, 1, 16, 4), "0 rows"},
        {mapBytes(2, 7, 1, 16, 27), "the file holds 27 of 28 cell bytes"},
        {mapBytes(2, 7, 1, 16, 0), "the file holds 0 of 28 cell bytes"},
        {mapBytes(2, 7, 1, 16, 0).substr(0, 12), "the file holds 12 of 16 header bytes"},
        {"MAP3", "not a \"MAP2\" map"},
    };
    for (const auto& c : cases) {
        Map2DFileData map;
        map.columns = 99;
        std::string error;
        EXPECT_FALSE(parseMap2File(map2dBytes(c.bytes), map, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(map.columns, 99);
    }
    // Bytes that match neither signature get a message of their own from parseMapBytes, not the
    // one parseMap2File gives for a wrong signature.
    Map2DFileData map;
    std::string error;
    EXPECT_FALSE(parseMapBytes(map2dBytes("hello, world"), map, error));
    EXPECT_EQ(error, "the file is neither a \"MAP2\" map nor a map unit");
}

// Only a final ".map", in either case, counts as the extension and is kept as written; otherwise
// ".map" is appended, so "Town.mapx" becomes "Town.mapx.map". Dots in a folder name or inside the
// stem are left alone. The companion name is made from the finished map name, which is why the
// calls are nested.
TEST(Map2DFile, NamesOfTheMapAndItsCompanion) {
    const struct { const char* stem; const char* map; const char* companion; } cases[] = {
        {"Project2D/Town", "Project2D/Town.map", "Project2D/Town.xml"},
        {"Town.map", "Town.map", "Town.xml"},
        {"Town.MAP", "Town.MAP", "Town.xml"},
        {"old.maps/Town", "old.maps/Town.map", "old.maps/Town.xml"},
        {"Project2D\\my.town", "Project2D\\my.town.map", "Project2D\\my.town.xml"},
        {"Town.mapx", "Town.mapx.map", "Town.mapx.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapFilePathOf(c.stem), c.map) << c.stem;
        EXPECT_EQ(companionPathOf(mapFilePathOf(c.stem)), c.companion) << c.stem;
    }
}
