#include <gtest/gtest.h>

#include <vector>

#include "media/color.h"
#include "media/pixel_rows.h"

namespace {

// Byte values spread over 0..255 in rows of every length up to 19 pixels (whole vector blocks,
// the tail after them, and both together) blend as the translucent fill's arithmetic says:
// c·a/255 + v − v·a/255 per colour byte, the fourth byte untouched.
TEST(PixelRows, BlendMatchesTheFillArithmeticForEveryRowLength) {
    const struct {
        uint32_t color;
        int alpha;
    } cases[] = {{makeColor(255, 0, 0), 128}, {makeColor(1, 2, 3), 1}, {makeColor(200, 150, 100), 254},
                 {makeColor(255, 255, 255), 77}, {0, 200}};
    for (const auto& c : cases) {
        for (int count = 1; count <= 19; ++count) {
            for (int shift = 0; shift < 256; shift += 37) {
                std::vector<uint8_t> row(static_cast<size_t>(count) * 4 + 4, 0xAB);
                for (size_t k = 0; k < static_cast<size_t>(count) * 4; ++k)
                    row[k] = static_cast<uint8_t>((k * 7 + static_cast<size_t>(shift)) & 0xFF);
                const std::vector<uint8_t> before = row;
                pixel_rows::blendRow(row.data(), count, c.color, c.alpha);
                const int tint[3] = {colorBlue(c.color), colorGreen(c.color), colorRed(c.color)};
                for (int i = 0; i < count; ++i) {
                    for (int k = 0; k < 4; ++k) {
                        const int v = before[static_cast<size_t>(i * 4 + k)];
                        const int expected = k == 3 ? v : tint[k] * c.alpha / 255 + v - v * c.alpha / 255;
                        ASSERT_EQ(row[static_cast<size_t>(i * 4 + k)], expected)
                            << "alpha " << c.alpha << " length " << count << " pixel " << i << " byte " << k;
                    }
                }
                // Nothing past the row is written.
                for (size_t k = static_cast<size_t>(count) * 4; k < row.size(); ++k) ASSERT_EQ(row[k], 0xAB);
            }
        }
    }
}

TEST(PixelRows, OrCombinesEveryByteOfRowsOfAnyLength) {
    for (int count = 1; count <= 11; ++count) {
        std::vector<uint8_t> dst(static_cast<size_t>(count) * 4 + 4, 0x10);
        std::vector<uint8_t> src(static_cast<size_t>(count) * 4);
        for (size_t k = 0; k < src.size(); ++k) src[k] = static_cast<uint8_t>(1u << (k % 8));
        pixel_rows::orRow(dst.data(), src.data(), count);
        for (size_t k = 0; k < src.size(); ++k) ASSERT_EQ(dst[k], 0x10 | src[k]) << "length " << count << " byte " << k;
        for (size_t k = src.size(); k < dst.size(); ++k) ASSERT_EQ(dst[k], 0x10);
    }
}

}  // namespace
