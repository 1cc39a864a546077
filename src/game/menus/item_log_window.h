#pragma once
// The item log: the party's catalogue of every item that may appear in the log, numbered. A
// known item shows its name, type, price, stock, the copies the characters carry, the skill
// it invokes and its special power, and its description; others show question marks.
#include <string>
#include <vector>

#include "database/item_database.h"
#include "game/menus/adapted_list.h"
#include "game/menus/log_figures.h"
#include "game/windows/game_window.h"

namespace game {

class MessageWindow;

// Whether an item may be listed in a log: registerable and named in either language.
bool isLoggable(const MyrItemModel& item);

// The loggable items of the item list, in list order; row i is "%03d:" with i + 1, then the
// name when the item is known (log state 1), else "? ? ? ?". A row is enabled when the item is
// known and whatever it invokes on use or as its special power has been seen.
class ItemLogListAdapter : public RecordListAdapter<const MyrItemModel> {
public:
    ItemLogListAdapter();
    bool isEnabled(int index) const override;
    std::u16string getItemText(int index) const override;
};

// The figures of the item under the log's cursor.
class ItemLogModelWindow : public GameWindow {
public:
    ItemLogModelWindow();
    void paint(Graphics& g) override;
    // Takes the item of that id (none when the id names no item); reports its figures.
    void setItem(int id);
    int getItemId() const { return itemId; }
    const MyrItemModel* getItem() const { return item; }
    // The labels and values as drawn, in drawing order.
    LogFigures figures() const;

private:
    int itemId = -1;
    const MyrItemModel* item = nullptr;
    int carried = 0;  // counted when the item changes, not on every frame
};

class ItemLogWindow : public GameWindow {
public:
    ItemLogWindow();
    void update() override;
    void refreshTexts() override;
    void refreshDescription();

    AdaptedList& getList() const { return *list; }
    ItemLogModelWindow& getModelWindow() const { return *model; }
    MessageWindow& getDescriptionWindow() const { return *description; }
    int getState() const { return state; }

private:
    int state = 0;  // 0 browsing, 2 closed
    ItemLogModelWindow* model = nullptr;
    AdaptedList* list = nullptr;
    MessageWindow* description = nullptr;
};

}  // namespace game
