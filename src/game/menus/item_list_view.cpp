/*
 * Keeps an item table and a description window in step. An update lets the table move its cursor,
 * looks up the item in the slot under it and refreshes the description only when the text differs.
 * The view itself keeps the size of the screen: setBounds moves the table alone, and
 * placeDescription follows whenever the mode or the bounds change.
 */
#include "game/menus/item_list_view.h"

#include <algorithm>
#include <memory>

#include "database/character.h"
#include "database/item_database.h"
#include "database/system_database.h"
#include "game/menus/item_table.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"

namespace game {

ItemListView::ItemListView() {
    setClassName("ItemListView");
    const LayoutMetrics& m = layoutMetrics();
    const int l = m.fontSize;
    // The base version is called by name because the override would move the table, which does not
    // exist yet.
    GameWindow::setBounds(0, 0, m.screenWidth, m.screenHeight);
    descriptionWindow = new MessageWindow();
    descriptionWindow->paged = false;
    descriptionWindow->alignment = kAlignLeft;
    table = new ItemTable();
    const int tableWidth = static_cast<int>(16 * m.uiScale) + 12 * l;
    // The top leaves room for the description: with l = 16 and marginTop = 8 the table starts at
    // 64, the description is 48 high and so begins at 16.
    table->setBounds((m.screenWidth - tableWidth) / 2, l + 2 * l + 2 * m.marginTop, tableWidth,
                     getItemSlotCount() * l + 2 * m.marginTop);
    appendComponent(descriptionWindow);
    appendComponent(table);
    setListMode(1);
}

ItemListAdapter& ItemListView::items() { return table->items(); }

void ItemListView::setListMode(int mode) {
    listMode = mode;
    if (mode == 1) {
        table->setAdapter(std::make_unique<ItemListAdapter>());
        // The cap comes before the narrowing to uint8_t: 200 + 70 would otherwise wrap to 14.
        descriptionWindow->setOpacity(uint8_t(std::min(255, descriptionWindow->getOpacity() + 70)));
    } else {
        table->setAdapter(std::make_unique<UsableItemListAdapter>());
        descriptionWindow->setOpacity(uint8_t(std::min(255, windowSettings().windowAlpha())));
    }
    // A fresh adapter has to be given the character again, which is why setCharacter remembers it
    // in shown.
    table->items().character = shown;
    placeDescription();
}

void ItemListView::setCharacter(MyrCharacter* character) {
    shown = character;
    table->items().character = character;
}

void ItemListView::setViewOpacity(int alpha) {
    const uint8_t value = uint8_t(std::clamp(alpha, 0, 255));
    setOpacity(value);
    table->setOpacity(value);
}

void ItemListView::setFramed(bool on) {
    setStyle(on ? (style | kStyleFramed) : (style & ~kStyleFramed));
    table->setStyle(on ? (table->getStyle() | kStyleFramed) : (table->getStyle() & ~kStyleFramed));
}

void ItemListView::setFocused(bool flag) {
    GameWindow::setFocused(flag);
    table->setFocused(flag);
}

void ItemListView::setBounds(int newX, int newY, int newWidth, int newHeight) {
    table->setBounds(newX, newY, newWidth, newHeight);
    placeDescription();
}

void ItemListView::placeDescription() {
    const LayoutMetrics& m = layoutMetrics();
    const int h = 2 * m.fontSize + 2 * m.marginTop;
    if (listMode == 1)
        descriptionWindow->setBounds(table->getX(), table->getY() - h, table->getWidth(), h);
    else
        descriptionWindow->setBounds(m.standardWindowX + 2 * m.fontSize, table->getY() - h,
                                     m.standardWindowWidth - 4 * m.fontSize, h);
}

void ItemListView::update() {
    // The table is not updated while a choice is pending, so the description stays with the chosen
    // item.
    if (!table->hasChoice()) table->update();
    ItemListAdapter& adapter = table->items();
    if (!adapter.character) return;
    const int slot = adapter.getSlot(table->cursorIndex);
    std::u16string text;
    if (slot >= 0 && slot < getItemSlotCount())
        if (const MyrItemModel* item = adapter.character->getItemAt(slot)) {
            text = item->getDescription();
            if (!text.empty() && adapter.character->isUnidentified(slot)) text = u"? ? ?";
        }
    WindowTreeLock lock(windowTreeMutex());
    if (text != described) {
        described = text;
        descriptionWindow->clear();
        descriptionWindow->setText(text);
    }
    // Placed by its present height after the text is set, so that its lower edge meets the top of
    // the table.
    descriptionWindow->setLocation(descriptionWindow->getX(), table->getY() - descriptionWindow->getHeight());
    descriptionWindow->setVisible(!text.empty() && !(listMode == 0 && table->hasChoice()));
}

}  // namespace game
