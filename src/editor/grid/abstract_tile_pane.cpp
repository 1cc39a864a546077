#include "editor/grid/abstract_tile_pane.h"

#include <algorithm>
#include <cstdint>

#include "editor/grid/map_cursor.h"
#include "media/bitmap.h"
#include "toolkit/checkerboard.h"
#include "toolkit/messages.h"
#include "toolkit/resource_manager.h"

namespace editor {

namespace {

constexpr COLORREF kGrey = 0x2E2E2E;

}  // namespace

AbstractTilePane::AbstractTilePane() { layout.setCellSize(20); }

AbstractTilePane::~AbstractTilePane() = default;

int AbstractTilePane::getPreferredWidth() const { return 196; }

int AbstractTilePane::getPanelWidth() const {
    return (layout.getColumns() + 1) * layout.getCellSize() + toolkit::getVerticalScrollBarWidth();
}

int AbstractTilePane::pageColumns() const { return getWidth() / layout.getCellSize(); }

int AbstractTilePane::pageRows() const { return getHeight() / layout.getCellSize(); }

void AbstractTilePane::selectTile(int index, bool commit) {
    if (layout.selectTile(index, commit) && listener) listener->onTileChosen(layout.getSelectedIndex());
    if (getHWND()) repaint(nullptr, false);
}

void AbstractTilePane::showTile(int index) {
    layout.setSelectedIndex(index);
    selectTile(index, true);
}

void AbstractTilePane::commitCursor() {
    if (layout.commitCursor() && listener) listener->onTileChosen(layout.getSelectedIndex());
}

void AbstractTilePane::paint(Graphics& g) {
    toolkit::fillCheckerboard(g, {0, 0, g.getWidth(), g.getHeight()}, 5, 0, kGrey);
    g.setBackgroundMode(Transparent);
    if (!image) return;
    drawTiles(g);
    if (layout.getColumns() <= 0) return;
    // The cursor stands on the selection corner with a one-cell selection.
    MapCursor cursor;
    cursor.setPosition(layout.getSelectionX(), layout.getSelectionY());
    cursor.draw(g, layout.getCellSize(), 0, 0);
}

bool AbstractTilePane::onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) {
    using namespace toolkit;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (layout.click(x, y) && listener) listener->onTileChosen(layout.getSelectedIndex());
        setCapture(getHWND());
        repaint(nullptr, false);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        releaseCapture();
        commitCursor();
        repaint(nullptr, false);
        return true;
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
        layout.wheel(delta, pageColumns(), pageRows());
        repaint(nullptr, false);
        return true;
    }
    default: return Component::onMouseButton(message, x, y, wParam);
    }
}

int BaseMapTilePane::getPreferredWidth() const {
    return std::max(layout.getColumns(), 2) * layout.getCellSize() + toolkit::getVerticalScrollBarWidth();
}

void BaseMapTilePane::drawTiles(Graphics& g) {
    const int s = sourceTileSize;
    if (!image || s <= 0 || layout.getColumns() <= 0) return;
    const int sheetColumns = image->getWidth() / s;
    const int sheetRows = image->getHeight() / s;
    if (sheetColumns <= 0 || sheetRows <= 0) return;
    const int c = layout.getCellSize();
    const int64_t last = int64_t{sheetColumns} * sheetRows;
    int64_t i = int64_t{layout.getColumns()} * layout.getFirstRow() + layout.getFirstColumn();
    int x = 0;
    int y = 0;
    for (; i < last && y < g.getHeight(); ++i) {
        const int tile = static_cast<int>(i);
        g.drawImage(*image, {x, y, c, c}, {(tile % sheetColumns) * s, (tile / sheetColumns) * s, s, s});
        x += c;
        if (x >= layout.getColumns() * c) {
            x = 0;
            y += c;
        }
    }
}

}  // namespace editor
