#pragma once
// A rectangle as x, y, width and height; left/top/right/bottom give the edge form
// (right = x + width, bottom = y + height) for code that thinks in edges.
#include <algorithm>
#include <cstdint>

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    static constexpr Rect fromEdges(int left, int top, int right, int bottom) {
        return Rect(left, top, right - left, bottom - top);
    }

    constexpr int left() const { return x; }
    constexpr int top() const { return y; }
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    void set(int newX, int newY, int newWidth, int newHeight) {
        x = newX; y = newY; width = newWidth; height = newHeight;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// The part of rect inside a surface of width × height (empty when none is).
inline Rect clipToSurface(const Rect& rect, int width, int height) {
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const auto right = std::min<int64_t>(int64_t{rect.x} + rect.width, width);
    const auto bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, height);
    if (left >= right || top >= bottom) return Rect();
    return Rect(left, top, static_cast<int>(right - left), static_cast<int>(bottom - top));
}
