/*
 * Shows an adapter's items in a grid filled row by row and lets the arrow keys move a cell cursor
 * that wraps at the edges. update changes only the row and column; paint turns them into pixels
 * for the cursor, so its position is current only after painting.
 */
#include "game/windows/game_grid_view.h"

#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

bool typed(Input& input, int vk) { return (input.getKeyState(vk) & Input::kKeyTypedMask) != 0; }

}  // namespace

GameGridView::GameGridView() {
    setClassName("GameGridView");
    const LayoutMetrics& m = layoutMetrics();
    cellWidth = m.cursorWidth + 8 * m.fontSize;
    rowHeight = m.fontSize;
}

void GameGridView::update() {
    // The cursor handles sounds, choice and cancel; the same typed arrows then move the cell
    // below.
    cursor.update();
    Input& input = scriptInputState();
    if (input.isArrowTyped()) {
        if (typed(input, Input::kVkDown)) ++cursorRow;
        if (typed(input, Input::kVkUp)) --cursorRow;
        if (typed(input, Input::kVkLeft)) --cursorColumn;
        if (typed(input, Input::kVkRight)) ++cursorColumn;
    }
    if (cursorRow >= rows) cursorRow = 0;
    if (cursorRow < 0) cursorRow = rows - 1;
    if (cursorColumn >= columns) cursorColumn = 0;
    if (cursorColumn < 0) cursorColumn = columns - 1;
    // The last row may be partly filled. With 3 columns and 5 items, row 1 column 2 is index 5,
    // which has no item, so the cursor returns to the first cell.
    if (columns * cursorRow + cursorColumn >= adapter.getCount()) {
        cursorRow = 0;
        cursorColumn = 0;
    }
}

void GameGridView::paint(Graphics& g) {
    const int count = adapter.getCount();
    if (count == 0) return;
    const LayoutMetrics& m = layoutMetrics();
    paintFrame(g);
    const int gridX = getAbsoluteX() + m.marginLeft;
    const int gridY = getAbsoluteY() + m.marginTop;
    // Replaces whatever position the cursor's own update set.
    cursor.x = gridX + cursorColumn * cellWidth;
    cursor.y = gridY + cursorRow * rowHeight;
    cursor.draw(g);
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns && c + columns * r < count; ++c)
            g.drawString(adapter.getItemText(c + columns * r), gridX + m.cursorWidth + c * cellWidth, gridY + r * rowHeight);
}

void GameGridView::fitSize() {
    const LayoutMetrics& m = layoutMetrics();
    setBounds(0, 0, columns * cellWidth + m.marginX, rows * rowHeight + m.marginBottom + m.marginTop);
}

}  // namespace game
