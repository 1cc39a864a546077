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

// A picture's row over a surface's row, for rows of every length up to 19 pixels: pixels of the
// key colour (whatever their fourth byte) are left out, the others laid over with the opacity
// arithmetic of the per-pixel compositor, t[v] + u[d] with t[x] = x*a/255 and u[x] = x - t[x]
// (at 255 the picture's bytes); the surface's fourth byte and the bytes past the row untouched.
TEST(PixelRows, PictureRowKeysAndBlendsLikeThePerPixelCompositor) {
    const uint32_t key = makeColor(40, 80, 120);
    const struct {
        uint32_t key;
        int alpha;
    } cases[] = {{key, 255}, {key, 127}, {key, 1}, {key, 254}, {0xFF000000u, 128}, {0, 200}};
    for (const auto& c : cases) {
        for (int count = 1; count <= 19; ++count) {
            std::vector<uint8_t> src(static_cast<size_t>(count) * 4);
            std::vector<uint8_t> dst(static_cast<size_t>(count) * 4 + 4, 0xAB);
            for (size_t k = 0; k < src.size(); ++k) {
                src[k] = static_cast<uint8_t>((k * 53 + 11) & 0xFF);
                dst[k] = static_cast<uint8_t>((k * 29 + static_cast<size_t>(count)) & 0xFF);
            }
            // Every third pixel has the key's colour bytes, with varying fourth bytes.
            for (int i = 0; i < count; i += 3) {
                uint8_t* p = src.data() + static_cast<size_t>(i) * 4;
                p[0] = static_cast<uint8_t>(colorBlue(key));
                p[1] = static_cast<uint8_t>(colorGreen(key));
                p[2] = static_cast<uint8_t>(colorRed(key));
            }
            const std::vector<uint8_t> before = dst;
            pixel_rows::pictureRow(dst.data(), src.data(), count, c.key, c.alpha);
            for (int i = 0; i < count; ++i) {
                const uint8_t* s = src.data() + static_cast<size_t>(i) * 4;
                const bool left = c.key <= 0xFFFFFFu && makeColor(s[2], s[1], s[0]) == c.key;
                for (int k = 0; k < 4; ++k) {
                    const int d = before[static_cast<size_t>(i * 4 + k)];
                    const int t = s[k] * c.alpha / 255;
                    const int expected = left || k == 3 ? d : t + d - d * c.alpha / 255;
                    ASSERT_EQ(dst[static_cast<size_t>(i * 4 + k)], expected)
                        << "key " << c.key << " alpha " << c.alpha << " length " << count << " pixel " << i << " byte " << k;
                }
            }
            for (size_t k = src.size(); k < dst.size(); ++k) ASSERT_EQ(dst[k], 0xAB);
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
