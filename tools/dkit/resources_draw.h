#pragma once
// Small drawing helpers of the resource generator: colours, a seeded noise source, shapes and a
// 5 × 7 pixel alphabet, all exact integer arithmetic so that every run gives the same pixels.
#include <cstdint>
#include <string_view>

#include "content_writers.h"

namespace resources_draw {

using content_writers::Picture;

// A COLORREF from red, green, blue.
constexpr unsigned rgb(int r, int g, int b) {
    return static_cast<unsigned>(r & 0xFF) | static_cast<unsigned>(g & 0xFF) << 8 | static_cast<unsigned>(b & 0xFF) << 16;
}
// The colour scaled by percent (100 unchanged), clamped per channel.
unsigned shade(unsigned color, int percent);
// Between a (t = 0) and b (t = 256).
unsigned mix(unsigned a, unsigned b, int t);

// A xorshift generator with a fixed start.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next();
    // -range .. range.
    int spread(int range) { return static_cast<int>(next() % static_cast<uint32_t>(2 * range + 1)) - range; }

private:
    uint32_t state;
};

// Top to bottom from `top` to `bottom` in `bands` flat steps.
void verticalBands(Picture& p, int x, int y, int w, int h, unsigned top, unsigned bottom, int bands);
// Bricks of w × h with mortar lines, each brick's colour varied a little.
void bricks(Picture& p, int brickW, int brickH, unsigned brick, unsigned mortar, uint32_t seed);
// Blotches: flat squares of `size` whose colours vary by `range` percent around `base`.
void blotches(Picture& p, int size, unsigned base, int range, uint32_t seed);
void frame(Picture& p, int x, int y, int w, int h, unsigned color, int alpha = 255);
void disc(Picture& p, int cx, int cy, int r, unsigned color, int alpha = 255);
void ellipse(Picture& p, int cx, int cy, int rx, int ry, unsigned color, int alpha = 255);
void line(Picture& p, int x0, int y0, int x1, int y1, unsigned color, int thickness = 1);
// A filled triangle.
void triangle(Picture& p, int x0, int y0, int x1, int y1, int x2, int y2, unsigned color, int alpha = 255);
// Capital letters, digits, blank and a few signs in a 5 × 7 pixel font, each pixel `scale`
// pixels, one pixel column between letters. Answers the width drawn.
int text(Picture& p, int x, int y, std::string_view s, unsigned color, int scale = 1);
int textWidth(std::string_view s, int scale = 1);

}  // namespace resources_draw
