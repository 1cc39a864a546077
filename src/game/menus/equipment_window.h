#pragma once
// Equipping one party member kind by kind (weapon, armour, shield, helmet, gauntlets, misc.):
// for each kind the member's items of that kind that the member may equip, plus "Not
// equipped", with the comparison and resistance views of the row under the cursor; then, one by
// one, the special power of each item whose power the member may invoke now. The camp opens it
// as child 998 for its Equip command.
#include <map>
#include <memory>
#include <vector>

#include "game/menus/item_sp_window.h"
#include "game/windows/game_list.h"

class MyrCharacter;

namespace game {

class EquipmentAttributeWindow;
class EquipmentStatusWindow;
class MessageWindow;

// A list adapter whose rows are enabled unless marked otherwise.
class BaseAdapter : public DefaultListAdapter {
public:
    bool isEnabled(int index) const override;
    void setEnabled(int index, bool flag) override { enabledRows[index] = flag; }
    void clear() override { enabledRows.clear(); }

protected:
    std::map<int, bool> enabledRows;
};

// The member's carried items of one equipment kind that the member may equip, then "Not
// equipped".
class EquippableListAdapter : public BaseAdapter {
public:
    static constexpr int kNotEquippedSlot = 9999;
    EquippableListAdapter(MyrCharacter* owner, int itemType);
    int getCount() const override { return static_cast<int>(rowSlots.size()) + 1; }
    std::u16string getItemText(int index) const override;
    // The slot of a row; kNotEquippedSlot for the last row.
    int rowToSlot(int index) const;
    // Disables what may not be worn beside the other hand's item or over a cursed one and
    // answers the cursor row (past the last row or negative is the caller's to fix).
    int refreshEnabledRows();

private:
    MyrCharacter* character;
    int type;
    std::vector<int> rowSlots;
};

// The six kinds with the member's equipped item of each.
class EquippedItemListAdapter : public BaseAdapter {
public:
    explicit EquippedItemListAdapter(MyrCharacter* owner) : character(owner) {}
    int getCount() const override { return 6; }
    std::u16string getItemText(int index) const override;

private:
    MyrCharacter* character;
};

// The equipment window's lists: rows from an adapter set from outside, the adapter handed back.
class EquipmentList : public GameList {
public:
    template <class A>
    A& setAdapter(std::unique_ptr<A> next) {
        A& shown = *next;
        adapter = std::move(next);
        return shown;
    }
};

class EquipmentWindow : public GameWindow, public ItemSpWindow::Listener {
public:
    // Steps: 0..5 the kind being chosen, 6 done, 7 special powers.
    enum : int { kDone = 6, kSpecialPowers = 7 };

    EquipmentWindow();
    ~EquipmentWindow() override;

    void update() override;
    bool isClosed() override { return step == kDone; }
    void setFocused(bool flag) override;
    void refreshEquippedList();
    bool showList(int type);
    void setStep(int next);
    void onSpecialPowerDone(ItemSpWindow& window) override;
    void onSpecialPowerCancelled(ItemSpWindow& window) override;
    // The next slot from `from` whose special power the member may invoke now, or -1.
    int findSpecialPowerSlot(int from);
    // Back to the first kind for another member (the camp's chooser moves on).
    void resetForNextMember();
    void setCharacter(MyrCharacter* shown);

    int step = 0;
    MyrCharacter* character = nullptr;
    MessageWindow* messageWindow = nullptr;
    EquipmentList* kindsList = nullptr;
    EquipmentStatusWindow* statusView = nullptr;
    EquipmentList* choiceList = nullptr;
    EquipmentAttributeWindow* resistanceView = nullptr;
    ItemSpWindow* specialPowerWindow = nullptr;
    int specialPowerSlot = -1;
    bool messagePending = false;

private:
    void listStep();
    void advance();
    void showCursedMessage();
    void reportRows(GameList& list);
    EquippableListAdapter* choices = nullptr;
};

}  // namespace game
