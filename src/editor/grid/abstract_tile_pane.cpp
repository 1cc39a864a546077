/*
 * Scrolls, draws and reports clicks for a palette of cells. The scroll bars own the position;
 * after each resize, scroll or grid change, followScrollBars copies it into the layout, which
 * drawTiles and the selection getters read. Presses and releases go to the layout, and the
 * listener is told the selected index only when the layout call returns true. Painting stacks the
 * checkerboard, the tiles of the derived class and the cursor, in that order.
 */
#include "editor/grid/abstract_tile_pane.h"

#include <algorithm>
#include <cstdint>

#include "editor/frame/pane_helpers.h"
#include "editor/grid/map_cursor.h"
#include "media/bitmap.h"
#include "toolkit/checkerboard.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"
#include "toolkit/resource_manager.h"

namespace editor {

namespace {

constexpr COLORREF kGrey = 0x2E2E2E;

}  // namespace

AbstractTilePane::AbstractTilePane() { layout.setCellSize(20); }

AbstractTilePane::~AbstractTilePane() = default;

// The bar style comes before gridChanged, and both need the window: hide flags set in a
// constructor, as the number palette does, have had no effect until now.
bool AbstractTilePane::create(toolkit::HWND parent) {
    if (!BaseDedOzozor::create(parent)) return false;
    applyBarStyle();
    gridChanged();
    return true;
}

void AbstractTilePane::applyBarStyle() {
    if (!getHWND()) return;
    // Both hide bits are cleared first and then set again from the flags, so repeated calls give
    // the same style and leave the other style bits alone.
    uint32_t style = toolkit::getWindowStyle(getHWND()) & ~(toolkit::SCROLL_HIDE_HORIZONTAL | toolkit::SCROLL_HIDE_VERTICAL);
    if (hideIdleVertical) style |= toolkit::SCROLL_HIDE_VERTICAL;
    if (hideIdleHorizontal) style |= toolkit::SCROLL_HIDE_HORIZONTAL;
    toolkit::setWindowStyle(getHWND(), style);
}

void AbstractTilePane::hideIdleVerticalBar() {
    hideIdleVertical = true;
    applyBarStyle();
}

void AbstractTilePane::hideIdleHorizontalBar() {
    hideIdleHorizontal = true;
    applyBarStyle();
}

int AbstractTilePane::getPreferredWidth() const { return 196; }

int AbstractTilePane::getPanelWidth() const {
    return (layout.getColumns() + 1) * layout.getCellSize() + toolkit::getVerticalScrollBarWidth();
}

int AbstractTilePane::pageColumns() const { return getHorizontalPage(); }

int AbstractTilePane::pageRows() const { return getVerticalPage(); }

void AbstractTilePane::followScrollBars() {
    layout.scrollTo(firstVisibleColumn, firstVisibleRow, pageColumns(), pageRows());
}

void AbstractTilePane::gridChanged() {
    if (!getHWND()) return;
    const int cell = layout.getCellSize();
    const Rect client = toolkit::getClientRect(getHWND());
    // Only whole cells count as a page: a client 150 wide with cells of 20 gives 7 columns. The
    // pages are set before the layout follows, because setting them can pull the first visible
    // cell back into range.
    setScrollPages(client.width / cell, client.height / cell);
    followScrollBars();
    repaint(nullptr, false);
}

toolkit::LRESULT AbstractTilePane::forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
    BaseDedOzozor::forwardSize(wParam, lParam);
    followScrollBars();
    repaint(nullptr, false);
    return 0;
}

toolkit::LRESULT AbstractTilePane::onScroll(toolkit::UINT message, toolkit::WPARAM wParam) {
    // The base class has to move the bars first; following them earlier would draw the tiles from
    // the previous position.
    const toolkit::LRESULT result = BaseDedOzozor::onScroll(message, wParam);
    followScrollBars();
    repaint(nullptr, false);
    return result;
}

void AbstractTilePane::choose(int x, int y) {
    // A click the layout turns down is not reported, but the pane is repainted either way.
    if (layout.click(x, y) && listener) listener->onTileChosen(layout.getSelectedIndex());
    repaint(nullptr, false);
}

void AbstractTilePane::release() {
    commitCursor();
    repaint(nullptr, false);
}

void AbstractTilePane::onMiddleButtonDown(int, int) { toolkit::setCursor(getHWND(), toolkit::IDC_HAND); }

void AbstractTilePane::onMiddleButtonUp(int, int) {
    toolkit::setCursor(getHWND(), toolkit::IDC_ARROW);
    repaint(nullptr, false);
}

void AbstractTilePane::onMiddleButtonCancel() { toolkit::setCursor(getHWND(), toolkit::IDC_ARROW); }

void AbstractTilePane::selectTile(int index, bool commit) {
    if (layout.selectTile(index, commit) && listener) listener->onTileChosen(layout.getSelectedIndex());
    // The selection and the listener call work without a window; only the repaint needs one.
    if (getHWND()) repaint(nullptr, false);
}

void AbstractTilePane::showTile(int index) {
    layout.setSelectedIndex(index);
    selectTile(index, true);
}

int AbstractTilePane::getSelectedColumn() const {
    const int x = layout.getSelectionX(), y = layout.getSelectionY();
    // The same point is passed as both corners, which makes the selection a single cell.
    return selectedCell(x, y, x, y, layout.getCellSize(), layout.getFirstColumn(), layout.getFirstRow()).column;
}

int AbstractTilePane::getSelectedRow() const {
    const int x = layout.getSelectionX(), y = layout.getSelectionY();
    return selectedCell(x, y, x, y, layout.getCellSize(), layout.getFirstColumn(), layout.getFirstRow()).row;
}

void AbstractTilePane::commitCursor() {
    if (layout.commitCursor() && listener) listener->onTileChosen(layout.getSelectedIndex());
}

void AbstractTilePane::paint(Graphics& g) {
    // The fill has to cover the whole surface, since the viewport is marked opaque in onCreate and
    // Qt does not clear it before painting.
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
    if (message != toolkit::WM_MOUSEWHEEL) return BaseDedOzozor::onMouseButton(message, x, y, wParam);
    // The wheel delta is the signed upper half of wParam: 0xFF88 there becomes -120 and scrolls
    // down. Only the sign is used, so a larger delta still moves a single line.
    const int delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
    if (delta != 0) onScroll(toolkit::WM_VSCROLL, delta > 0 ? toolkit::SB_LINEUP : toolkit::SB_LINEDOWN);
    return true;
}

int BaseMapTilePane::getPreferredWidth() const {
    // With 8 columns in the layout, 10 asked for and cells of 20, the width is 200 plus the scroll
    // bar.
    return std::max({layout.getColumns(), widthColumns, 2}) * layout.getCellSize() + toolkit::getVerticalScrollBarWidth();
}

void BaseMapTilePane::drawTiles(Graphics& g) {
    const int s = sourceTileSize;
    if (!image || s <= 0 || layout.getColumns() <= 0) return;
    const int sheetColumns = image->getWidth() / s;
    const int sheetRows = image->getHeight() / s;
    if (sheetColumns <= 0 || sheetRows <= 0) return;
    const int c = layout.getCellSize();
    const int64_t last = int64_t{sheetColumns} * sheetRows;
    // The index counts in palette order: with 8 columns and first row 2, first column 0, drawing
    // starts at tile 16. It is 64-bit, like the tile total, so the products cannot overflow.
    int64_t i = int64_t{layout.getColumns()} * layout.getFirstRow() + layout.getFirstColumn();
    int x = 0;
    int y = 0;
    for (; i < last && y < g.getHeight(); ++i) {
        const int tile = static_cast<int>(i);
        // The source cell comes from the sheet's own column count, not the palette's: on a sheet
        // 10 tiles wide with 16-pixel tiles, tile 23 is cut from (48, 32).
        g.drawImage(*image, {x, y, c, c}, {(tile % sheetColumns) * s, (tile / sheetColumns) * s, s, s});
        x += c;
        // A line takes a full set of palette columns even when scrolled sideways, so the index
        // advances by exactly one palette row and the next line starts at the same column.
        if (x >= layout.getColumns() * c) {
            x = 0;
            y += c;
        }
    }
}

}  // namespace editor
