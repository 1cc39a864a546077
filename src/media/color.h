#pragma once
// Colours are COLORREF values, 0x00BBGGRR (red in the low byte). Pixel memory holds blue,
// green, red, alpha per pixel; a colour read from pixel bytes as byte0 << 16 | byte1 << 8 |
// byte2 is a COLORREF, and colour keys are compared that way everywhere.
#include <cstdint>

using COLORREF = uint32_t;

constexpr COLORREF makeColor(int red, int green, int blue) {
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int colorRed(COLORREF color) { return static_cast<int>(color & 0xFF); }
constexpr int colorGreen(COLORREF color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int colorBlue(COLORREF color) { return static_cast<int>((color >> 16) & 0xFF); }

// The COLORREF of the pixel at p (bytes blue, green, red, alpha).
inline COLORREF pixelColor(const uint8_t* p) {
    return static_cast<COLORREF>(p[0]) << 16 | static_cast<COLORREF>(p[1]) << 8 | p[2];
}
// Writes a COLORREF as pixel bytes (blue, green, red) and the given alpha byte.
inline void storeColor(uint8_t* p, COLORREF color, uint8_t alpha) {
    p[0] = static_cast<uint8_t>(colorBlue(color));
    p[1] = static_cast<uint8_t>(colorGreen(color));
    p[2] = static_cast<uint8_t>(colorRed(color));
    p[3] = alpha;
}
