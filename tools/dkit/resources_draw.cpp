/*
 * Builds pictures from flat colours, simple shapes and pixel letters, in integer arithmetic
 * throughout. Colours are taken apart into channels, changed and packed again by rgb, and the
 * results go to the Picture as whole rectangles through paint or as single pixels with an alpha
 * through put. Random variation comes from a Noise seeded inside each call, so calls share no
 * state and the same arguments repeat the same picture.
 */
#include "resources_draw.h"

#include <algorithm>
#include <cstdlib>

namespace resources_draw {

namespace {
int channel(unsigned c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
}  // namespace

// The clamp is needed because rgb masks each channel to eight bits: 200 at 150 percent is 300,
// which would wrap to 44 instead of stopping at 255.
unsigned shade(unsigned color, int percent) {
    auto f = [&](int shift) { return std::clamp(channel(color, shift) * percent / 100, 0, 255); };
    return rgb(f(0), f(8), f(16));
}

// The two weights add up to 256, so for t from 0 to 256 no channel can leave its range and no
// clamp is needed.
unsigned mix(unsigned a, unsigned b, int t) {
    auto f = [&](int shift) { return (channel(a, shift) * (256 - t) + channel(b, shift) * t) / 256; };
    return rgb(f(0), f(8), f(16));
}

// Zero would stay zero for ever, so the constructor turns a seed of 0 into 1. Other shifts or
// another order would change every picture drawn with noise.
uint32_t Noise::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void verticalBands(Picture& p, int x, int y, int w, int h, unsigned top, unsigned bottom, int bands) {
    for (int b = 0; b < bands; ++b) {
        // Both edges use the same formula, so bands meet without gaps: a height of 10 in 3 bands
        // gives edges 0, 3, 6 and 10.
        const int y0 = y + h * b / bands;
        const int y1 = y + h * (b + 1) / bands;
        // Dividing by bands - 1 lets the last band reach t = 256, exactly `bottom`; a single band
        // would divide by zero and takes `top`.
        p.paint(x, y0, w, y1 - y0, mix(top, bottom, bands > 1 ? 256 * b / (bands - 1) : 0));
    }
}

void bricks(Picture& p, int brickW, int brickH, unsigned brick, unsigned mortar, uint32_t seed) {
    Noise noise(seed);
    p.paint(0, 0, p.width(), p.height(), mortar);
    for (int row = 0; row * brickH < p.height(); ++row) {
        const int offset = row % 2 ? brickW / 2 : 0;
        // Starting at -offset fills the left end of the shifted rows. One pixel is left free
        // around each brick, so joints are two wide, and the shade runs from 76 to 100 percent.
        for (int x = -offset; x < p.width(); x += brickW)
            p.paint(x + 1, row * brickH + 1, brickW - 2, brickH - 2, shade(brick, 88 + noise.spread(12)));
    }
}

void blotches(Picture& p, int size, unsigned base, int range, uint32_t seed) {
    Noise noise(seed);
    for (int y = 0; y < p.height(); y += size)
        for (int x = 0; x < p.width(); x += size) p.paint(x, y, size, size, shade(base, 100 + noise.spread(range)));
}

void frame(Picture& p, int x, int y, int w, int h, unsigned color, int alpha) {
    for (int i = 0; i < w; ++i) {
        p.put(x + i, y, color, alpha);
        p.put(x + i, y + h - 1, color, alpha);
    }
    // The corners belong to the rows above; drawing them again here would blend a translucent
    // colour twice.
    for (int j = 1; j < h - 1; ++j) {
        p.put(x, y + j, color, alpha);
        p.put(x + w - 1, y + j, color, alpha);
    }
}

void ellipse(Picture& p, int cx, int cy, int rx, int ry, unsigned color, int alpha) {
    if (rx <= 0 || ry <= 0) return;
    // The ellipse equation multiplied by both squared radii, which avoids division. Radii of 300
    // already give 8,100,000,000, too much for 32 bits.
    const long long limit = static_cast<long long>(rx) * rx * ry * ry;
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if (static_cast<long long>(x) * x * ry * ry + static_cast<long long>(y) * y * rx * rx <= limit)
                p.put(cx + x, cy + y, color, alpha);
}

void disc(Picture& p, int cx, int cy, int r, unsigned color, int alpha) { ellipse(p, cx, cy, r, r, color, alpha); }

void line(Picture& p, int x0, int y0, int x1, int y1, unsigned color, int thickness) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        p.paint(x0 - thickness / 2, y0 - thickness / 2, thickness, thickness, color);
        if (x0 == x1 && y0 == y1) break;
        // Both tests must see the error from before either step; when both hold, the step is
        // diagonal. From 0, 0 to 4, 2 the points are 0,0 1,1 2,1 3,2 4,2.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void triangle(Picture& p, int x0, int y0, int x1, int y1, int x2, int y2, unsigned color, int alpha) {
    const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const int a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y), c = edge(x2, y2, x0, y0, x, y);
            // Accepting either sign makes the order of the corners irrelevant, and zero includes
            // the edges themselves.
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) p.put(x, y, color, alpha);
        }
}

namespace {

// Rows of each glyph, five bits each (bit 4 the left column).
struct Glyph {
    char c;
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
    {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
    {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {30, 1, 1, 14, 1, 1, 30}},     {'+', {0, 4, 4, 31, 4, 4, 0}},       {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {'!', {4, 4, 4, 4, 4, 0, 4}},
};

const Glyph* findGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

// Each character takes six columns, less the gap after the last: two characters at scale 2 are 22
// wide.
int textWidth(std::string_view s, int scale) { return s.empty() ? 0 : static_cast<int>(s.size()) * 6 * scale - scale; }

int text(Picture& p, int x, int y, std::string_view s, unsigned color, int scale) {
    int cx = x;
    for (char c : s) {
        if (const Glyph* g = findGlyph(c))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (16 >> col)) p.paint(cx + col * scale, y + row * scale, scale, scale, color);
        // Advances for characters without a glyph too, which is how a blank gets its room.
        cx += 6 * scale;
    }
    return textWidth(s, scale);
}

}  // namespace resources_draw
