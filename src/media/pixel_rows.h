#pragma once
// Row kernels of the surfaces' own pixel code: a translucent colour laid over a row of
// 32-bit pixels, a row of a picture laid over a row of the surface, and a row ORed onto another. Both work on whole rows so the compiler's and the
// processor's vector units do the pixels, sixteen bytes at a time where SSE2 is there.
#include <cstdint>

namespace pixel_rows {

// Lays `color` (0x00BBGGRR) over `count` pixels (bytes B, G, R, X) with opacity alpha in
// 1..254: each colour byte v becomes c*alpha/255 + v - v*alpha/255 (divisions rounded down),
// the fourth byte is kept.
void blendRow(uint8_t* pixels, int count, uint32_t color, int alpha);

// The same blend on one pixel, the reference of the row kernel.
void blendPixel(uint8_t* pixel, uint32_t color, int alpha);

// Lays `count` pixels of a picture (src) over `count` of a surface (dst) with opacity alpha in
// 1..255: a source pixel whose colour bytes read as `key` (a COLORREF; any value above 0xFFFFFF
// matches none) is left out, every other one's colour bytes v over the surface's d become
// v*alpha/255 + d - d*alpha/255 (divisions rounded down; v itself at 255); the surface's fourth
// byte is kept. The rows must not overlap.
void pictureRow(uint8_t* dst, const uint8_t* src, int count, uint32_t key, int alpha);

// The same on one pixel, the reference of the row kernel.
void picturePixel(uint8_t* dst, const uint8_t* src, uint32_t key, int alpha);

// dst[i] |= src[i] for `count` pixels; the rows must not overlap.
void orRow(uint8_t* dst, const uint8_t* src, int count);

}  // namespace pixel_rows
