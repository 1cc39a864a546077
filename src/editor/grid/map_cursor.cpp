/*
 * Tracks a selection in pixels and turns it into a frame on whole cells. While selecting, the
 * frame spans the two corners; after endSelection the corners stay and lend only their extent and
 * direction to a frame placed at the cursor position. The drawing code relies on getFrame for
 * this.
 */
#include "editor/grid/map_cursor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "map/direction.h"

namespace editor {

namespace {

// The edges of the cells spanned by two corners along one axis: [low, high).
void spanOf(int a, int b, int c, int& low, int& high) {
    // With cells of 16, corners 50 and 20 give 16 to 64; the order of the corners does not matter.
    low = std::min(a, b) / c * c;
    high = std::max(a, b) / c * c + c;
}

// Without a selection the frame keeps the last selection's extent, anchored at the position.
void anchoredSpan(int first, int second, int position, int c, int& low, int& high) {
    const int w = std::abs(second / c - first / c) * c;
    // Corners 16 and 48 with cells of 16 give w = 32. At position 70 the frame ends with that
    // cell, 32 to 80; with the corners swapped it starts there, 64 to 112.
    if (second > first) {
        high = position / c * c + c;
        low = high - c - w;
    } else {
        low = position / c * c;
        high = low + c + w;
    }
    // Makes the end inclusive, because spanOf adds a cell: 79 rounds back to 80, while 80 would
    // grow to 96.
    --high;
    spanOf(low, high, c, low, high);
}

}  // namespace

void MapCursor::beginSelection(int px, int py) {
    selectionStart = selectionEnd = {px, py};
    selecting = true;
}

void MapCursor::setSelectionEnd(int px, int py) {
    // Narrowing to 16 bits restores the sign: 65526 becomes -10.
    selectionEnd = {static_cast<int16_t>(px), static_cast<int16_t>(py)};
}

void MapCursor::endSelection(int px, int py) {
    selectionEnd = {px, py};
    selecting = false;
}

void MapCursor::scaleSelection(float factor) {
    for (int* value : {&selectionStart.x, &selectionStart.y, &selectionEnd.x, &selectionEnd.y})
        *value = static_cast<int>(static_cast<float>(*value) * factor);
}

Rect MapCursor::getFrame(int c, int fc, int fr) const {
    if (c <= 0) return {};
    int left = 0, right = 0, top = 0, bottom = 0;
    if (selecting) {
        spanOf(selectionStart.x, selectionEnd.x, c, left, right);
        spanOf(selectionStart.y, selectionEnd.y, c, top, bottom);
    } else {
        anchoredSpan(selectionStart.x, selectionEnd.x, x, c, left, right);
        anchoredSpan(selectionStart.y, selectionEnd.y, y, c, top, bottom);
    }
    if (column != 0 || fc != 0) {
        // The right edge moves first because it needs the old left one, which keeps the width.
        // With column 5, fc 2 and cells of 16, a span of 16 to 48 becomes 48 to 80.
        right += (column - fc) * c - left;
        left = (column - fc) * c;
    }
    if (row != 0 || fr != 0) {
        bottom += (row - fr) * c - top;
        top = (row - fr) * c;
    }
    return {left, top, right - left, bottom - top};
}

void MapCursor::draw(Graphics& g, int c, int fc, int fr) const {
    const Rect r = getFrame(c, fc, fr);
    const auto frame = [&g](const Rect& rect, int width, COLORREF color) {
        g.setFillColor(color);
        g.fillRect(rect.x, rect.y, rect.width, width);
        g.fillRect(rect.x, rect.y + rect.height - width, rect.width, width);
        g.fillRect(rect.x, rect.y, width, rect.height);
        g.fillRect(rect.x + rect.width - width, rect.y, width, rect.height);
    };
    // The white frame goes first; the green one then covers its inner two pixels, leaving a
    // one-pixel white outline outside.
    frame({r.x - 1, r.y - 1, r.width + 2, r.height + 2}, 3, 0xFFFFFF);
    frame(r, 2, 0xA0FFA0);
}

void MapCursor::clampSelectionToGrid(int fc, int fr, int n, int m, int c) {
    if (c <= 0) return;
    const auto clamp = [c](int& v, int first, int count) {
        const int k = v / c;
        // With 10 cells, first 4 and c = 16, six remain: 120 is in cell 7 and becomes 95, the last
        // pixel of the grid. At the other end, -80 becomes -64, the start of cell 0.
        if (k >= count - first) v = (count - first) * c - 1;
        else if (k + first < 0) v = -first * c;
    };
    clamp(selectionStart.x, fc, n);
    clamp(selectionEnd.x, fc, n);
    clamp(selectionStart.y, fr, m);
    clamp(selectionEnd.y, fr, m);
}

void MapCursor::fillEdge(Graphics& g, int cx, int cy, int c, int side, const Rect& clip) {
    Rect bar;
    switch (side) {
    // Each bar is four pixels thick and straddles its edge: for cy = 32 the north bar covers 30 to
    // 33.
    case Direction::North: bar = {cx, cy - 2, c, 4}; break;
    case Direction::East: bar = {cx + c - 2, cy, 4, c}; break;
    case Direction::South: bar = {cx, cy + c - 2, c, 4}; break;
    case Direction::West: bar = {cx - 2, cy, 4, c}; break;
    default: return;
    }
    // The bar clipped as the part of a surface the size of the clip rectangle.
    Rect part = clipToSurface({bar.x - clip.x, bar.y - clip.y, bar.width, bar.height}, clip.width, clip.height);
    if (part.isEmpty()) return;
    // Shifts the part back to the coordinates of g. The fill colour is whatever the caller has
    // set.
    g.fillRect(part.x + clip.x, part.y + clip.y, part.width, part.height);
}

}  // namespace editor
