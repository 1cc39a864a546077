/*
 * Shows rows of text in a scrolling window, moves a cursor over them by key, and reorders a row
 * while it is carried. The update step turns keys into cursorIndex, topRow and the cursor's state,
 * and painting reads these to place rows, scroll bar and cursor. A plain list keeps its rows in
 * the adapter; a table keeps them in the cells of its columns and replaces row operations and
 * drawing, but shares the navigation. Titles need two matching steps, gaps cut into the frame's
 * skin and text drawn there, so a changed title renders the frame surface again.
 */
#include "game/windows/game_list.h"

#include <algorithm>
#include <stdexcept>

#include "game/windows/play_events.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

constexpr COLORREF kScrollLineColor = 0x404040;
constexpr COLORREF kScrollThumbColor = makeColor(64, 128, 255);
constexpr COLORREF kCarryColor = makeColor(0, 0, 255);
constexpr int kSmallestFont = 8;

bool listTyped(Input& input, int vk) { return (input.getKeyState(vk) & Input::kKeyTypedMask) != 0; }

}  // namespace

// ---- GameList -------------------------------------------------------------------------------

GameList::GameList() : adapter(std::make_unique<DefaultListAdapter>()) {
    setClassName("GameList");
    const LayoutMetrics& m = layoutMetrics();
    rowHeight = m.fontSize + m.rowGap;
    style |= kStyleFramed;
    cursor.visible = false;
    cursor.listener = this;
}

GameList::~GameList() = default;

std::u16string GameList::getItemText(int index) {
    return adapter->contains(index) ? adapter->getItemText(index) : std::u16string();
}

int GameList::getItemCount() { return adapter->getCount(); }

void GameList::setItemEnabled(int index, bool flag) { adapter->setEnabled(index, flag); }

bool GameList::isItemEnabled(int index) { return index >= 0 && index < getItemCount() && adapter->isEnabled(index); }

void GameList::setItemText(std::u16string value, int index) {
    if (adapter->contains(index)) adapter->setItemText(std::move(value), index);
}

void GameList::swapItems(int first, int second) {
    if (adapter->contains(first) && adapter->contains(second)) adapter->swap(first, second);
}

void GameList::addItem(std::u16string value) { adapter->add(ListItem(std::move(value), 0)); }

void GameList::removeItem(int index) {
    const int n = getItemCount();
    if (index < 0 || index >= n) return;
    adapter->remove(index);
    // Removing the last row puts the cursor on the new last row, wherever it stood. Removing the
    // only row leaves -1, which hasChoice takes as no row under the cursor.
    if (index == n - 1) cursorIndex = n - 2;
}

void GameList::clear() {
    resetState();
    cursorIndex = 0;
    adapter->clear();
}

void GameList::resetState() {
    cursor.state = 0;
    cursor.idle = 0;
    cursor.cancelled = false;
    carrying = false;
}

void GameList::resetScroll() {
    resetState();
    topRow = 0;
    cursorIndex = 0;
}

int GameList::getVisibleRowCount() {
    const LayoutMetrics& m = layoutMetrics();
    if (rowHeight <= 0) return 0;
    // The last row needs no gap below it, so one gap (rowHeight - font.height) is added before
    // dividing. With height 112, rows of 20, a font of 16 and margins of 8 and 8, this is 100 / 20
    // = 5 rows.
    return (height + rowHeight - font.height - m.marginBottom - m.marginTop) / rowHeight;
}

void GameList::setTitle(std::u16string value) {
    listTitle = std::move(value);
    renderFrameSurface();
}

void GameList::setFocused(bool flag) {
    // Read before the base call changes the focus, so that repeated calls with true do not report
    // the rows again.
    const bool gained = flag && !isFocused();
    // A list that loses the focus with a choice made keeps its cursor on show, marking the chosen
    // row.
    cursor.visible = flag || cursor.state == 1;
    cursor.idle = 0;
    GameWindow::setFocused(flag);
    // The transcript's `list` event: a list that gains the focus holding rows shows them.
    if (!gained || !hasPlayEventSink()) return;
    const int count = getItemCount();
    if (count == 0) return;
    std::u16string payload;
    for (int row = 0; row < count; ++row) {
        if (row) payload += kPlayEntrySeparator;
        payload += getRowEventText(row);
    }
    reportPlayEvent("list", payload);
}

void GameList::update() {
    if (!isFocused()) return;
    // A pending choice stops the cursor and the keys here until its state is reset; a carried row
    // is still moved by the second handleKeys below.
    if (!hasChoice()) {
        cursor.update();
        if (cursor.cancelled) {
            resetState();
            setFocused(false);
        }
        handleKeys();
    }
    if (getItemCount() == 0) {
        resetState();
        return;
    }
    if (!carrying) return;
    handleKeys();
    Input& input = scriptInputState();
    if (input.isButtonATyped() || input.isButtonBTyped()) {
        carrying = false;
        cursor.state = 0;
        cursor.idle = 0;
        cursor.cancelled = false;
    } else {
        // The carried row trades places with the row the cursor reached: carrying A down in A, B,
        // C gives B, A, C. Without a move both indexes are equal and the order stays. After a wrap
        // from the first row to the last, just these two rows are exchanged.
        swapItems(carriedIndex, cursorIndex);
        carriedIndex = cursorIndex;
    }
}

// Up and Down step by one row and wrap around at the ends, while Left and Right jump by a page and
// stop there. The checks after the keys run without an arrow too, so they also pull in an index
// left outside the list by a removal.
void GameList::handleKeys() {
    const int v = getVisibleRowCount();
    const int n = getItemCount();
    Input& input = scriptInputState();
    if (input.isArrowTyped()) {
        if (listTyped(input, Input::kVkDown))
            ++cursorIndex;
        else if (listTyped(input, Input::kVkUp))
            --cursorIndex;
        else if (listTyped(input, Input::kVkLeft))
            cursorIndex = std::max(0, cursorIndex - v);
        else if (listTyped(input, Input::kVkRight))
            cursorIndex = std::min(n - 1, cursorIndex + v);
    }
    // Scrolls just far enough to show the cursor: with 5 visible rows and the cursor on row 7,
    // topRow becomes 3 and rows 3 to 7 show.
    if (topRow <= cursorIndex - v) topRow = cursorIndex - v + 1;
    if (topRow > cursorIndex) topRow = cursorIndex;
    if (cursorIndex >= n) {
        cursorIndex = 0;
        topRow = 0;
    }
    // Up from row 0 arrives here with -1, and the scroll step above has already copied that into
    // topRow, so both must be set again. For 10 rows with 5 visible they become 9 and 5.
    if (cursorIndex < 0) {
        cursorIndex = n - 1;
        topRow = std::max(0, n - v);
    }
}

void GameList::paint(Graphics& g) {
    if (!isVisible()) return;
    const LayoutMetrics& m = layoutMetrics();
    g.setFont(font);
    g.setTextColor(textColor);
    g.setBackgroundMode(Transparent);
    if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    const int rowX = ax + m.cursorWidth + m.marginLeft;
    int rowY = ay + m.marginTop;
    drawTitle(g, rowX, rowY);
    const int n = getItemCount();
    if (n == 0) return;
    const int v = getVisibleRowCount();
    const int r = ax + width - m.marginLeft;
    if (n > v && n - v > 0) {
        g.drawLine(r - 1, ay + 2, r - 1, ay + height - 2, kScrollLineColor);
        // The thumb loses one font size per hidden row but never gets shorter than one. At height
        // 204, font size 16 and 10 rows with 5 visible, it is 200 - 80 = 120 long. The remaining
        // 80 are shared over the 5 scroll steps, so topRow 5 puts its lower end at ay + 202.
        const int length = std::max(m.fontSize, height - 4 - (n - v) * m.fontSize);
        const int thumbY = ay + 2 + (height - 4 - length) * topRow / (n - v);
        g.fillRectAlpha(Rect(r, thumbY, m.marginLeft - 2, length), kScrollThumbColor, 128);
    }
    for (int row = std::max(topRow, 0); row < n && rowY <= ay + height - m.marginBottom - m.marginTop; ++row) {
        if (carrying && row == cursorIndex) g.fillRectAlpha(Rect(rowX, rowY, r - rowX, rowHeight), kCarryColor, 128);
        drawItem(g, rowX, rowY, row);
        if (row == cursorIndex) {
            // The cursor gets its place while its row is painted, so it follows scrolling and
            // window moves. A carried row shows the coloured bar instead.
            cursor.x = rowX - m.cursorWidth;
            cursor.y = rowY;
            if (!carrying) drawCursor(g);
        }
        rowY += rowHeight;
    }
    paintComponents(g);
}

void GameList::drawCursor(Graphics& g) { cursor.draw(g); }

void GameList::drawTitle(Graphics& g, int titleX, int) {
    if (listTitle.empty()) return;
    g.setFont(font);
    g.setTextColor(textColor);
    g.drawString(listTitle, titleX, getAbsoluteY() - layoutMetrics().fontSize / 4);
}

// Measuring runs once per size tried, too much to repeat for each painted row, so results are kept
// by text and width for the current font height. A 16 high font that first fits at 13 gives 3
// steps. The search ends at kSmallestFont, where the text may still be too wide.
int GameList::fittedSteps(const std::u16string& value, int maxWidth) {
    if (fitCacheFontHeight != font.height) {
        fitCache.clear();
        fitCacheFontHeight = font.height;
    }
    const auto key = std::make_pair(value, maxWidth);
    if (const auto found = fitCache.find(key); found != fitCache.end()) return found->second;
    TextMeasurer& measurer = textMeasurer();
    LogFont fitted = font;
    int steps = 0;
    if (measurer.textWidth(value, fitted) > maxWidth) {
        while (fitted.height > kSmallestFont) {
            --fitted.height;
            ++steps;
            if (measurer.textWidth(value, fitted) <= maxWidth) break;
        }
    }
    fitCache.emplace(key, steps);
    return steps;
}

void GameList::drawItem(Graphics& g, int itemX, int itemY, int index) {
    const std::u16string value = getItemText(index);
    const int maxWidth = getAbsoluteX() + width - layoutMetrics().marginLeft / 2 - itemX;
    const int steps = fittedSteps(value, maxWidth);
    LogFont fitted = font;
    fitted.height -= steps;
    g.setFont(fitted);
    g.setTextColor(isItemEnabled(index) ? textColor : kDisabledTextColor);
    // Half of the lost height is added above, which keeps a smaller text near the middle of its
    // row: 3 steps move it down by 1.
    g.drawString(value, itemX, itemY + steps / 2);
    g.setFont(font);
    g.setTextColor(textColor);
}

void GameList::cutTitleGaps(Graphics& surface, std::u16string_view value, int startX) {
    const LayoutMetrics& m = layoutMetrics();
    TextMeasurer& measurer = textMeasurer();
    // A gap under each character. Blanks before and after the words keep the frame line under
    // them; a blank between two words is cut as well, or the line would run through the title
    // ("Enemy Log").
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; };
    // These bounds enclose the words. In " A B " first is 1 and last is 4, so the blank at 2 is
    // cut and those at 0 and 4 are not. A title of blanks gets no gap.
    size_t first = 0;
    while (first < value.size() && isBlank(value[first])) ++first;
    size_t last = value.size();
    while (last > first && isBlank(value[last - 1])) --last;
    int gapX = startX;
    for (size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        if (c == u'\t') {
            gapX += 4 * m.fontSize;
            continue;
        }
        const int w = measurer.textWidth(std::u16string_view(&c, 1), font);
        const bool blank = c == u' ' || c == u'\u3000';
        if (!blank || (i > first && i < last)) surface.fillRectAlpha(Rect(gapX, 0, w, m.fontSize), 0, 255);
        gapX += w;
    }
}

void GameList::drawSkinFrame(Graphics& surface, int frameX, int frameY, int frameWidth, int frameHeight) {
    GameWindow::drawSkinFrame(surface, frameX, frameY, frameWidth, frameHeight);
    const LayoutMetrics& m = layoutMetrics();
    // The base must draw the frame before it can be cut. The start is the title's x in paint,
    // without the window's absolute position, because the surface begins at the window's own
    // corner.
    cutTitleGaps(surface, listTitle, m.cursorWidth + m.marginLeft);
}

// ---- GameTable ------------------------------------------------------------------------------

GameTable::GameTable() { setClassName("GameTable"); }

GameTable::Column& GameTable::columnAt(int column, const char* operation) {
    if (column < 0 || column >= static_cast<int>(columns.size()))
        throw std::out_of_range(std::string("GameTable::") + operation + ": column index out of range");
    return columns[static_cast<size_t>(column)];
}

void GameTable::addColumn(std::u16string columnTitle, int columnWidth) {
    // A column starts where the widths before it end: after columns of 100 and 60, the next x is
    // 160. It gets no cells for rows that already exist, which is why row access elsewhere asks
    // hasCell first.
    int columnX = 0;
    for (const Column& c : columns) columnX += c.width;
    Column column;
    column.title = std::move(columnTitle);
    column.x = columnX;
    column.width = columnWidth;
    column.height = height;
    columns.push_back(std::move(column));
}

void GameTable::setColumnTitle(std::u16string value, int column) {
    Column& c = columnAt(column, "setColumnTitle");
    if (c.title == value) return;
    c.title = std::move(value);
    renderFrameSurface();
}

// A missing column throws, but a missing row gives an empty text; setCell ignores both.
std::u16string GameTable::getCell(int row, int column) {
    const Column& c = columnAt(column, "getCell");
    return hasCell(c, row) ? c.cells[static_cast<size_t>(row)].text : std::u16string();
}

void GameTable::setCell(std::u16string value, int row, int column) {
    if (column < 0 || column >= static_cast<int>(columns.size())) return;
    Column& c = columns[static_cast<size_t>(column)];
    if (hasCell(c, row)) c.cells[static_cast<size_t>(row)].text = std::move(value);
}

// The first column decides the number of rows, so a table without columns is empty and addRow does
// nothing there.
int GameTable::getItemCount() { return columns.empty() ? 0 : static_cast<int>(columns[0].cells.size()); }

void GameTable::addRow(std::u16string value) {
    if (columns.empty()) return;
    columns[0].cells.push_back(Cell{std::move(value), 0, true});
    // The other columns get an empty cell to keep row numbers aligned; setCell fills them
    // afterwards.
    for (size_t i = 1; i < columns.size(); ++i) columns[i].cells.push_back(Cell{});
}

void GameTable::setRowEnabled(int row, bool flag) {
    for (Column& c : columns) {
        if (!hasCell(c, row)) {
            adapter->setEnabled(row, flag);
            return;
        }
        c.cells[static_cast<size_t>(row)].enabled = flag;
    }
}

bool GameTable::isRowEnabled(int row) {
    if (row < 0 || row >= getItemCount()) return false;
    // The first column's flag speaks for the whole row.
    return columns[0].cells[static_cast<size_t>(row)].enabled;
}

void GameTable::swapRows(int first, int second) {
    for (Column& c : columns)
        if (hasCell(c, first) && hasCell(c, second))
            std::swap(c.cells[static_cast<size_t>(first)], c.cells[static_cast<size_t>(second)]);
}

void GameTable::removeRow(int row) {
    const int n = getItemCount();
    if (row < 0 || row >= n) return;
    for (Column& c : columns)
        if (hasCell(c, row)) c.cells.erase(c.cells.begin() + row);
    if (row == n - 1) cursorIndex = n - 2;
}

void GameTable::clear() {
    GameList::clear();
    for (Column& c : columns) c.cells.clear();
}

void GameTable::onBoundsChanged(int, int newHeight) {
    for (Column& c : columns) c.height = newHeight;
}

void GameTable::drawTitle(Graphics& g, int titleX, int) {
    const LayoutMetrics& m = layoutMetrics();
    const int ay = getAbsoluteY();
    g.setFont(font);
    g.setTextColor(textColor);
    for (const Column& c : columns) {
        if (c.width <= 0 || c.title.empty()) continue;
        // The strip covers the part of the title above the frame's edge: at font size 16 it runs
        // from ay - 6 to ay.
        const Rect strip(c.x + titleX, ay - m.fontSize / 2 + 2, measureText(c.title), m.fontSize / 2 - 2);
        g.fillRectAlpha(strip, backgroundColor, opacity);
        g.drawString(c.title, c.x + titleX, ay - m.fontSize / 2);
    }
}

void GameTable::drawSkinFrame(Graphics& surface, int frameX, int frameY, int frameWidth, int frameHeight) {
    // Calls GameWindow directly, passing over GameList, because the gaps belong under the column
    // titles and not under listTitle.
    GameWindow::drawSkinFrame(surface, frameX, frameY, frameWidth, frameHeight);
    const LayoutMetrics& m = layoutMetrics();
    const int x0 = m.cursorWidth + m.marginLeft;
    for (const Column& c : columns)
        if (c.width > 0 && !c.title.empty())
            surface.fillRectAlpha(Rect(x0 + c.x, 0, measureText(c.title), m.fontSize), 0, 255);
}

void GameTable::drawItem(Graphics& g, int itemX, int itemY, int index) {
    g.setTextColor(isRowEnabled(index) ? textColor : kDisabledTextColor);
    // Cells stay inside the table: a column that starts past its right margin is not drawn,
    // and a cell that crosses it keeps the characters that fit (a narrow table, like the
    // battle's enemy table in style 4, has columns wider than itself). Blanks that pad a
    // right-aligned number go first, so a price keeps its last digits.
    const int right = getAbsoluteX() + width - layoutMetrics().marginLeft;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const int x = itemX + c.x;
        if (c.width <= 0 || x >= right) continue;
        // getCell returns by value; binding it to a const reference keeps the text alive for the
        // view taken below.
        const std::u16string& whole = getCell(index, static_cast<int>(i));
        if (x + c.width <= right) {
            g.drawString(whole, x, itemY);
            continue;
        }
        // With 40 left and characters 10 wide, "  1234" loses both blanks and is drawn whole. If
        // it is still too wide, the loop after this one drops characters from the end.
        std::u16string_view cell = whole;
        while (!cell.empty() && cell.front() == u' ' && g.getStringWidth(cell) > right - x) cell.remove_prefix(1);
        size_t fit = cell.size();
        while (fit > 0 && g.getStringWidth(cell.substr(0, fit)) > right - x) --fit;
        if (fit > 0 && cell[fit - 1] >= 0xD800 && cell[fit - 1] <= 0xDBFF) --fit;  // no half of a pair
        if (fit > 0) g.drawString(cell.substr(0, fit), x, itemY);
    }
    g.setTextColor(textColor);
}

std::u16string GameTable::getRowEventText(int index) {
    std::u16string text;
    bool first = true;
    for (const Column& column : columns) {
        if (column.width <= 0) continue;
        // The flag, rather than a test for empty text, places the TAB, so an empty first cell
        // still holds its position: cells "" and "5" give TAB and then 5. A missing cell counts as
        // empty in the same way.
        if (!first) text += u'\t';
        first = false;
        if (hasCell(column, index)) text += column.cells[static_cast<size_t>(index)].text;
    }
    return text;
}

}  // namespace game
