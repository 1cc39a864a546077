#pragma once
// Row kernels of the surfaces' own pixel code: a translucent colour laid over a row of
// 32-bit pixels and a row ORed onto another. Both work on whole rows so the compiler's and the
// processor's vector units do the pixels, sixteen bytes at a time where SSE2 is there.
#include <cstdint>

namespace pixel_rows {

// Lays `color` (0x00BBGGRR) over `count` pixels (bytes B, G, R, X) with opacity alpha in
// 1..254: each colour byte v becomes c*alpha/255 + v - v*alpha/255 (divisions rounded down),
// the fourth byte is kept.
void blendRow(uint8_t* pixels, int count, uint32_t color, int alpha);

// The same blend on one pixel, the reference of the row kernel.
void blendPixel(uint8_t* pixel, uint32_t color, int alpha);

// dst[i] |= src[i] for `count` pixels; the rows must not overlap.
void orRow(uint8_t* dst, const uint8_t* src, int count);

}  // namespace pixel_rows
