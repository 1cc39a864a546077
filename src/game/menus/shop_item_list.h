#pragma once
// The shop's list: the wares of one item type (name with the character's marker, price, range
// of a weapon) or a character's carried items with the price the shop pays or asks. Also the
// shop's small party operations that other windows reuse: the selling price, pooling the
// party's gold and moving a party cursor to the next member who can act.
#include <cstdint>
#include <string>
#include <vector>

#include "game/windows/game_list.h"

class MyrCharacter;
class MyrItemModel;
class MyrParty;

namespace game {

class PartyStatusWindow;

// The price a record counts with: a negative price in the data counts as 0.
int32_t shopPrice(const MyrItemModel& item);
// The price the shop pays for one piece: "Shop_sellingPrice"(id, price, stock, unidentified)
// of the formula script when it answers a finite number (truncated, within 0..99,999,999);
// otherwise half the price, a quarter when unidentified.
int32_t getSellingPrice(const MyrItemModel& item, bool unidentified);
// Moves the other members' gold to the receiver in member order; stops with false when the
// receiver reaches 99,999,999 (that member keeps the excess). False when the receiver is not
// a member.
bool poolGold(MyrParty& party, MyrCharacter& receiver);
// The party window's cursor to the next row after it (wrapping) whose member can act; it
// stays when there is none.
void selectNextAbleMember(PartyStatusWindow& window);

class ShopItemList : public GameTable {
public:
    // The list modes: the shop's sell, uncurse and identify lists, and an NPC's item list.
    static constexpr int kSellMode = 3;
    static constexpr int kUncurseMode = 4;
    static constexpr int kIdentifyMode = 5;
    static constexpr int kNpcMode = 2;

    ShopItemList();

    // The wares of the type (0..8; any other lists nothing) for the character: every record
    // of the type except those with price 0 and stock 0. Empty: no character, cursor -1.
    void fill(MyrCharacter* shopper, int type);
    // The character's carried items in a mode; no wares.
    void showCharacter(MyrCharacter* shopper, int listMode);
    // Carried items without the price column (an NPC's gift list: nothing is paid).
    void setPricesShown(bool flag) { pricesShown = flag; }
    // The rows again from the records (a sale or a purchase changed them); the price column of
    // carried items is computed here, not on every paint.
    void refresh();

    std::u16string getCell(int row, int column) override;

    MyrCharacter* getCharacter() const { return character; }
    int getMode() const { return mode; }
    const std::vector<MyrItemModel*>& getWares() const { return wares; }
    // The record of a row: the ware, or the item in the character's slot; null when none.
    MyrItemModel* getItemOfRow(int row) const;

private:
    // The table's rows (and so cursor and enabling) follow the wares or the carried items.
    void resizeRows(int count);

    std::vector<MyrItemModel*> wares;
    MyrCharacter* character = nullptr;
    int mode = kSellMode;
    bool pricesShown = true;
    std::vector<std::u16string> priceCells;
};

}  // namespace game
