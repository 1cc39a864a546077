/*
 * Draws a private copy of the editor's floor with a marker square and optional numbers, and lets
 * the user scroll it and mark a cell. The constructor makes the copy by way of the editor's
 * temporary map file, and the first size message applies the starting scroll. Scrolling and mouse
 * input are handled here first and then passed to the parent window, which can read the marker's
 * cell back.
 */
#include "editor/map/myr_map_2d_pane.h"

#include <algorithm>
#include <cstdio>

#include "editor/map/abstract_ded_ozozor.h"
#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

MyrMap2DPane::MyrMap2DPane(AbstractDedOzozor& editor, int column, int row) : startColumn(column), startRow(row) {
    cellSize = kCellSize;
    marker.setCellSize(kCellSize);
    marker.setSize(kCellSize, kCellSize);
    marker.setColor(0x7878FF);
    marker.setOpacity(0.8);
    marker.setActive(true);
    // A failed copy must not bring an older working copy back: nothing is loaded then.
    std::string error;
    if (!editor.saveMapToTemp(&error)) {
        loadError = error.empty() ? "Couldn't save the .map file" : error;
        return;
    }
    try {
        floor.load(editor.getTempMapPath().string());
        loaded = true;
    } catch (const Exception& e) {
        loadError = e.what();
    }
}

MyrMap2DPane::~MyrMap2DPane() = default;

void MyrMap2DPane::setMarkerPosition(int column, int row) {
    marker.setColumn(column);
    marker.setRow(row);
}

void MyrMap2DPane::setMargins(int left, int top) { setOrigin(left, top); }

bool MyrMap2DPane::onCreate() { return BaseDedOzozor::onCreate(); }

// The base class handles the size first, because the start cell can only be clamped once the
// visible area is known. startApplied limits this to the first size message, so a later resize
// does not jump back to the start cell.
toolkit::LRESULT MyrMap2DPane::forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
    const toolkit::LRESULT result = BaseDedOzozor::forwardSize(wParam, lParam);
    if (!startApplied) {
        startApplied = true;
        scrollTo(startColumn, startRow);
    }
    return result;
}

toolkit::LRESULT MyrMap2DPane::windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                         toolkit::LPARAM lParam) {
    if (message == toolkit::WM_HSCROLL || message == toolkit::WM_VSCROLL) {
        const toolkit::LRESULT result = onScroll(message, wParam);
        repaint(nullptr, false);
        // Sent rather than posted: the parent handles it before this returns, with the scroll
        // already done.
        if (toolkit::HWND parent = toolkit::getParentWindow(getHWND())) toolkit::sendMessage(parent, message, wParam, lParam);
        return result;
    }
    return BaseDedOzozor::windowProc(window, message, wParam, lParam);
}

bool MyrMap2DPane::onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) {
    // The margin test is needed because integer division truncates toward zero: with originX 20, x
    // = 10 would count as the first visible column. With x = 55, cell size 16 and first visible
    // column 3, the marked column is 35 / 16 + 3 = 5.
    if (message == toolkit::WM_LBUTTONDOWN && x >= originX && y >= originY) {
        setMarkerPosition((x - originX) / cellSize + firstVisibleColumn, (y - originY) / cellSize + firstVisibleRow);
        repaint(nullptr, false);
    }
    // Posted, so the parent handles it after this call; x and y stay relative to this pane.
    if (message >= toolkit::WM_MOUSEMOVE && message <= 0x20D)
        if (toolkit::HWND parent = toolkit::getParentWindow(getHWND()))
            toolkit::postMessage(parent, message, wParam, toolkit::makeLParam(x, y));
    return true;
}

void MyrMap2DPane::paint(Graphics& g) {
    const Rect update{0, 0, g.getWidth(), g.getHeight()};
    g.setBackgroundColor(backgroundColor);
    g.setFillColor(backgroundColor);
    g.fillRect(update);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    floor.drawRegion(g, firstVisibleColumn, firstVisibleRow, originX, originY, cellSize, update.x, update.y,
                     update.right(), update.bottom());
    if (originX != 0) drawCoordinates(g, update);
    if (markerVisible)
        marker.drawAt(g, firstVisibleColumn * kCellSize - originX, firstVisibleRow * kCellSize - originY);
}

void MyrMap2DPane::drawCoordinates(Graphics& g, const Rect& update) {
    const int firstColumn = std::max((update.x - originX) / cellSize, 0);
    const int firstRow = std::max((update.y - originY) / cellSize, 0);
    // The added one takes in a partly visible last cell: a right edge of 300 with originX 20 and
    // cell size 16 gives 17 + 1 = 18.
    const int endColumn = std::min((update.right() - originX) / cellSize + 1, 50);
    const int endRow = std::min((update.bottom() - originY) / cellSize + 1, 50);
    const int inset = (cellSize - fontHeight) / 2;
    LogFont font;
    font.face = u"IPAGothic";
    font.height = fontHeight;
    g.setFont(font);
    char text[16];
    for (int r = firstRow; r < endRow && firstVisibleRow + r < floor.getHeight(); ++r) {
        std::snprintf(text, sizeof text, "%02d", firstVisibleRow + r);
        g.drawString(toWide(text), originX - cellSize + inset, originY + inset + r * cellSize);
    }
    for (int c = firstColumn; c < endColumn && firstVisibleColumn + c < floor.getWidth(); ++c) {
        std::snprintf(text, sizeof text, "%02d", firstVisibleColumn + c);
        g.drawString(toWide(text), originX + inset + c * cellSize, originY - cellSize + inset);
    }
}

}  // namespace editor
