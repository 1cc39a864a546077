// Import of foreign map units: the variable-length integers, the tile conversion at every range
// edge, the fixture unit, and units that are refused.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "map/lcf_map_unit.h"
#include "map/map2d_file.h"
#include "map2d_fixtures.h"

using namespace map2d_fixtures;

namespace {

// The span only points into `text`, so the string has to outlive every use of it. The length comes
// from the string and not from a terminator, so zero bytes inside a unit are kept.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Most rows are the first or last id of a range, so a limit that is off by one shows up as the
// neighbouring range's tile. From 5000 on, six consecutive ids lie side by side and the next six
// start 30 tiles later: 5005 gives 17, 5006 gives 12 + 30 = 42, and 9999 (833 sixes and 1 over)
// gives 12 + 833 × 30 + 1 = 25003.
TEST(LcfMapUnit, TileConversionAtEveryRangeEdge) {
    const struct { int id; int tile; } cases[] = {
        {0, 0},      {999, 0},    {1000, 3},   {1999, 3},     {2000, 120},   {2999, 120},   {3000, 240},
        {4049, 240}, {4050, 243}, {4099, 243}, {4100, 360},   {4149, 360},   {4150, 363},   {4199, 363},
        {4200, 6},   {4249, 6},   {4250, 9},   {4299, 9},     {4300, 126},   {4349, 126},   {4350, 129},
        {4399, 129}, {4400, 246}, {4449, 246}, {4450, 249},   {4499, 249},   {4500, 366},   {4549, 366},
        {4550, 369}, {4599, 369}, {4600, 0},   {4999, 0},     {5000, 12},    {5005, 17},    {5006, 42},
        {9999, 25003}, {10000, 0}, {10001, 259}, {10095, 239},
    };
    for (const auto& c : cases) EXPECT_EQ(convertLcfTile(c.id), c.tile) << c.id;
}

// Each byte carries seven bits, highest group first, and a set top bit says that another byte
// follows: 81 80 01 is 1 × 16384 + 0 × 128 + 1 = 16385. Literals with a zero byte are built with
// an explicit length, because the string would otherwise end at that byte.
TEST(LcfMapUnit, VariableLengthIntegers) {
    const struct { std::string bytes; bool ok; int32_t value; size_t end; } cases[] = {
        {"\x05", true, 5, 1},
        {std::string("\x81\x00", 2), true, 128, 2},
        {"\x81\x80\x01", true, 16385, 3},
        {"\x87\xFF\xFF\xFF\x7F", true, INT32_MAX, 5},
        {std::string("\x88\x80\x80\x80\x00", 5), false, 0, 0},          // 2^31
        {"\x80\x80\x80\x80\x80\x01", false, 0, 0},      // six bytes
        {"\x81", false, 0, 0},                          // cut short
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        int32_t value = -1;
        EXPECT_EQ(readVarInt(bytesOf(c.bytes), pos, value), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
        // The position is checked for refused input too: it has to stay at 0, where a successful
        // read leaves it just behind the integer.
        EXPECT_EQ(pos, c.end);
    }
    EXPECT_EQ(lcfVarInt(16385), std::string("\x81\x80\x01"));
}

// The unit goes through parseMapBytes, the entry that also takes "MAP2" files, so this covers
// recognising the format as well as reading it. 20 × 15 cells in two layers make 600 values, with
// the lower layer in 0..299 and the upper one from 300.
TEST(LcfMapUnit, TheFixtureUnitSkipsUnknownChunksAndConvertsBothLayers) {
    Map2DFileData map;
    std::string error;
    const std::string unit = makeFieldUnit();
    ASSERT_TRUE(parseMapBytes(bytesOf(unit), map, error)) << error;
    EXPECT_EQ(map.columns, 20);
    EXPECT_EQ(map.rows, 15);
    EXPECT_EQ(map.layers, 2);
    EXPECT_EQ(map.endian, 1);
    ASSERT_EQ(map.cells.size(), 600u);
    const auto& samples = lcfSampleIds();
    // The expected values come from convertLcfTile itself, so this loop checks the order and
    // placement of the cells; the numbers are pinned by the range table above.
    for (size_t i = 0; i < 300; ++i) ASSERT_EQ(map.cells[i], convertLcfTile(samples[i % samples.size()])) << i;
    EXPECT_EQ(map.cells[300], 259);
    // Column 2, row 3 of the upper layer: cells run row by row, 20 to a row.
    EXPECT_EQ(map.cells[300 + 3 * 20 + 2], 42);
    EXPECT_EQ(map.cells[301], 0);
}

TEST(LcfMapUnit, BadUnitsAreRefusedWithTheChunkNamed) {
    // A map of 2 x 1 cells, so a correct layer is two ids of two bytes each. The wrong-size case
    // adds two bytes to those four, hence the "6 bytes" in its message.
    const std::string size = lcfChunk(0x02, lcfVarInt(2)) + lcfChunk(0x03, lcfVarInt(1));
    const std::string layer = lcfLayer({1000, 5006});
    const struct { const char* what; std::string unit; const char* error; } cases[] = {
        {"no signature", "\x0AMapUnitLcf" + size, "no map-unit signature"},
        {"chunk past the end", lcfSignature() + "\x20\x10" + "short", "chunk 0x20 is cut short"},
        {"size of six bytes", lcfSignature() + "\x20\x80\x80\x80\x80\x80\x01", "chunk 0x20 has a size"},
        {"width without its integer", lcfSignature() + lcfChunk(0x02, "\x81"), "chunk 0x02 holds no whole number"},
        {"width 0", lcfSignature() + lcfChunk(0x02, lcfVarInt(0)), "chunk 0x02: 0 columns is outside 1..65535"},
        {"height 65536", lcfSignature() + lcfChunk(0x03, lcfVarInt(65536)), "chunk 0x03: 65536 rows"},
        {"layer before the size", lcfSignature() + lcfChunk(0x47, layer) + size, "chunk 0x47 comes before"},
        {"layer of the wrong size", lcfSignature() + size + lcfChunk(0x47, layer + "xx"),
         "chunk 0x47 holds 6 bytes, not 2 x 1 x 2"},
        {"no lower layer", lcfSignature() + size + lcfChunk(0x48, layer), "no lower layer"},
        {"upper before lower", lcfSignature() + size + lcfChunk(0x48, layer) + lcfChunk(0x47, layer), "no lower layer"},
        {"size changed after the layer", lcfSignature() + size + lcfChunk(0x47, layer) + lcfChunk(0x02, lcfVarInt(1)),
         "changed after"},
    };
    for (const auto& c : cases) {
        Map2DFileData map;
        // A marker value: a refused unit must leave the caller's data untouched, even when its
        // size chunks were read before the error.
        map.columns = 7;
        std::string error;
        EXPECT_FALSE(readLcfMapUnit(bytesOf(c.unit), map, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(map.columns, 7) << c.what;
    }
}

TEST(LcfMapUnit, AZeroSizeChunkEndsTheReadingAndAMissingUpperLayerIsEmpty) {
    // The 0x48 chunk has size 0, which ends the reading, so the text behind it is never taken for
    // a chunk. The map still gets two layers: ids 1000 and 5006 become 3 and 42, and the upper
    // layer is filled with zeros.
    const std::string unit = lcfSignature() + lcfChunk(0x02, lcfVarInt(2)) + lcfChunk(0x03, lcfVarInt(1)) +
                             lcfChunk(0x47, lcfLayer({1000, 5006})) + std::string("\x48\x00", 2) + "garbage";
    Map2DFileData map;
    std::string error;
    ASSERT_TRUE(readLcfMapUnit(bytesOf(unit), map, error)) << error;
    EXPECT_EQ(map.cells, (std::vector<uint16_t>{3, 42, 0, 0}));
}
