/*
 * Maps table rows to a character's item slots and shows them as pages. The table asks its adapter
 * for the count, the text and the slot of a row, so swapping the adapter changes which items
 * appear without touching paging or painting. cursorIndex is the lasting position: updatePaging()
 * derives page and row from it, handleKeys() changes those and writes the result back, and paint()
 * derives them again before drawing. Code that needs the item behind a row has to go through
 * getSlot(), since row and slot numbers differ as soon as slots are filtered.
 */
#include "game/menus/item_table.h"

#include <algorithm>

#include "database/character.h"
#include "database/item_database.h"
#include "database/skill_database.h"
#include "database/system_database.h"
#include "game/menus/menu_texts.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

bool typed(Input& input, int vk) { return (input.getKeyState(vk) & Input::kKeyTypedMask) != 0; }

}  // namespace

// ---- adapters -------------------------------------------------------------------------------

int ItemListAdapter::getCount() const { return character ? character->getItemCount() : 0; }

MyrItemModel* ItemListAdapter::getItem(int index) const {
    const int slot = getSlot(index);
    // getSlot() answers -1 for a row that does not exist, so the slot is checked before the
    // character is asked.
    if (!character || slot < 0 || slot >= getItemSlotCount()) return nullptr;
    return character->getItemAt(slot);
}

int ItemListAdapter::getItemId(int index) const {
    const MyrItemModel* item = getItem(index);
    return item ? item->getId() : -1;
}

std::u16string ItemListAdapter::getItemText(int index) const {
    const int slot = getSlot(index);
    return character && slot >= 0 ? character->getItemLine(slot) : std::u16string();
}

bool UsableItemListAdapter::isUsableSlot(int slot) const {
    const MyrItemModel* item = character ? character->getItemAt(slot) : nullptr;
    if (!item) return false;
    const SkillModel* skill = SkillDatabase::getInstance().getById(item->getSkillOnUse());
    // A skill with id 0 or below counts as no skill.
    if (!skill || skill->getId() <= 0) return false;
    // Places 0 and 2 are accepted here, while ItemUseWindow accepts 1 and 2, so a skill with place
    // 2 works in both.
    const int place = skill->getUsablePlace();
    return (place == 0 || place == 2) && character->canUseItem(*item);
}

int UsableItemListAdapter::getCount() const {
    if (!character) return 0;
    int count = 0;
    for (int slot = 0; slot < getItemSlotCount(); ++slot)
        if (isUsableSlot(slot)) ++count;
    return count;
}

int UsableItemListAdapter::getSlot(int index) const {
    if (!character || index < 0) return -1;
    // index counts down on usable slots only, because && skips the decrement for the others. With
    // usable slots 1 and 4, index 1 drops to 0 at slot 1 and matches at slot 4.
    for (int slot = 0; slot < getItemSlotCount(); ++slot)
        if (isUsableSlot(slot) && index-- == 0) return slot;
    return -1;
}

// ---- ItemTable ------------------------------------------------------------------------------

ItemTable::ItemTable() {
    setClassName("ItemTable");
    adapter = std::make_unique<ItemListAdapter>();
}

// The parameter type matters: items() casts the adapter to ItemListAdapter without a check.
ItemListAdapter& ItemTable::setAdapter(std::unique_ptr<ItemListAdapter> next) {
    adapter = std::move(next);
    return items();
}

int ItemTable::rowsThatFit() const {
    const LayoutMetrics& m = layoutMetrics();
    return rowHeight > 0 ? std::max(0, (height - m.marginTop - m.marginBottom) / rowHeight) : 0;
}

// With 10 items and 4 rows per page there are (10 + 3) / 4 = 3 pages, and cursor 9 is row 1 of
// page 2. The clamp pulls the cursor back when the list has become shorter. An empty list gives 0
// rows and 1 page and leaves cursor, page and row as they were.
void ItemTable::updatePaging() {
    const int count = getItemCount();
    // A table too low for one row still shows one row per page, so paging never divides by 0.
    rowsPerPage = count > 0 ? std::clamp(rowsThatFit(), 1, count) : 0;
    pageCount = count > 0 ? (count + rowsPerPage - 1) / rowsPerPage : 1;
    if (rowsPerPage == 0 || pageCount == 0) return;
    cursorIndex = std::clamp(cursorIndex, 0, count - 1);
    page = cursorIndex / rowsPerPage;
    row = cursorIndex % rowsPerPage;
}

void ItemTable::handleKeys() {
    updatePaging();
    const int count = getItemCount();
    if (count == 0) return;
    Input& input = scriptInputState();
    if (input.isArrowTyped()) {
        if (typed(input, Input::kVkDown))
            ++row;
        else if (typed(input, Input::kVkUp))
            --row;
        else if (typed(input, Input::kVkLeft))
            --page;
        else if (typed(input, Input::kVkRight))
            ++page;
    }
    // The last page may be shorter: with 10 items and 4 per page, page 2 has 2 rows.
    const auto rowsOf = [&](int p) { return std::min(rowsPerPage, count - p * rowsPerPage); };
    // The order of these checks matters. A negative page must be wrapped before the row is
    // compared with that page's length. Going right past the last page asks for the length of a
    // page beyond the end, which is 0 or less, so the row becomes 0 before the page wraps. Up and
    // Down stay within the page.
    if (row < 0) row = rowsOf(page) - 1;
    if (page < 0) page = pageCount - 1;
    if (row >= rowsOf(page)) row = 0;
    if (page >= pageCount) page = 0;
    cursorIndex = std::clamp(row + page * rowsPerPage, 0, count - 1);
}

void ItemTable::paint(Graphics& g) {
    if (!isVisible()) return;
    updatePaging();
    const LayoutMetrics& m = layoutMetrics();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(textColor);
    if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    const int ax = getAbsoluteX(), ay = getAbsoluteY();
    drawTitle(g, ax + m.marginTop + m.marginLeft, ay + m.marginTop);
    const int count = getItemCount();
    if (count > 0 && rowsPerPage > 0) {
        // The cursor's page is the last one shown: on page 2 with two visible pages, pages 1 and 2
        // are drawn; on page 0 it is pages 0 and 1.
        const int firstPage = std::max(page - visiblePages + 1, 0);
        const int first = firstPage * rowsPerPage;
        const int end = std::min(count, rowsPerPage * std::min(pageCount, firstPage + visiblePages));
        const int cellWidth = width / std::max(columns, 1);
        const int step = rowHeight > 0 ? rowHeight : m.fontSize;
        const int top = ay + m.marginTop;
        int rowY = top;
        int half = 0;
        // Each row narrows the width member for drawItem() and must restore it, because the next
        // row's cell position is computed from the full width.
        const int savedWidth = width;
        for (int i = first; i < end; ++i) {
            // Moves to the right half once, when the next row would cross the bottom margin. At
            // least one row is placed first, so a very low table does not leave its left half
            // empty.
            if (rowY + step > ay + height - m.marginBottom + 1 && rowY > top && half == 0) {
                half = 1;
                rowY = top;
            }
            const int cellX = ax + half * (width / 2);
            const int itemX = cellX + m.cursorWidth + m.marginLeft;
            // The fit of a row's text is measured against its own cell.
            width = std::min(savedWidth, cellX - ax + cellWidth - m.marginTop);
            drawItem(g, itemX, rowY, i);
            width = savedWidth;
            if (i == cursorIndex) {
                cursor.x = itemX - m.cursorWidth;
                cursor.y = rowY;
                drawCursor(g);
            }
            rowY += step;
        }
        if (isFocused() && pageCount > 1 && visiblePages == 1) {
            const std::u16string text = formatText("%d/%d", page + 1, pageCount);
            const int textX = ax + m.marginLeft + width / 4;
            const int textY = ay + height - m.marginBottom - m.fontSize;
            g.fillRectAlpha(Rect(textX, textY, measureText(text), m.fontSize), 0, 128);
            g.drawString(text, textX, textY);
        }
    }
    paintComponents(g);
}

std::u16string ItemTable::describeRows() {
    std::vector<std::u16string> rows;
    // A disabled row is marked with a leading "~".
    for (int i = 0; i < getItemCount(); ++i) rows.push_back((isItemEnabled(i) ? u"" : u"~") + getItemText(i));
    return joinStrings(rows, u"|");
}

}  // namespace game
