#pragma once
// A character's items as pages of rows: the cursor moves by row within a page (Up, Down) and by
// page (Left, Right), wrapping at both ends; one or two pages are drawn side by side and a row
// may use half the table's width. The rows come from an item adapter.
#include <memory>

#include "game/windows/game_list.h"

class MyrCharacter;
class MyrItemModel;

namespace game {

// The rows of one character's items: every carried item (ItemListAdapter), or only those
// usable in battle (UsableItemListAdapter).
class ItemListAdapter : public DefaultListAdapter {
public:
    int getCount() const override;
    int getItemId(int index) const override;
    bool isEnabled(int index) const override { return index >= 0 && index < getCount(); }
    std::u16string getItemText(int index) const override;
    void setEnabled(int, bool) override {}
    void remove(int) override {}
    void clear() override {}
    void swap(int, int) override {}

    // The slot of a row, -1 when there is none.
    virtual int getSlot(int index) const { return index >= 0 && index < getCount() ? index : -1; }
    // The item of a row's slot, or null.
    MyrItemModel* getItem(int index) const;

    MyrCharacter* character = nullptr;
};

class UsableItemListAdapter : public ItemListAdapter {
public:
    int getCount() const override;
    int getSlot(int index) const override;
    // Whether the item of a slot has a skill usable in battle that the character may use.
    bool isUsableSlot(int slot) const;
};

class ItemTable : public GameList {
public:
    ItemTable();

    // Installs an adapter (the old one is freed) and answers it.
    ItemListAdapter& setAdapter(std::unique_ptr<ItemListAdapter> next);
    ItemListAdapter& items() { return static_cast<ItemListAdapter&>(*adapter); }
    // rowsPerPage and pageCount from the height and the item count; the cursor's row and page.
    void updatePaging();
    void handleKeys() override;
    void paint(Graphics& g) override;
    // The item rows as shown (the `rows` transcript event).
    std::u16string describeRows();
    // The rows that fit the table's height.
    int rowsThatFit() const;

    int visiblePages = 1;
    int columns = 1;
    int row = 0;
    int page = 0;
    int rowsPerPage = 0;
    int pageCount = 1;
};

}  // namespace game
