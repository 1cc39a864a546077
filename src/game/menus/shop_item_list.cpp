/*
 * Lists what a shop sells or what a character carries, and keeps the price and gold rules beside
 * it. A non-empty wares decides which: fill collects the items of one type into it, while
 * showCharacter empties it and lets refresh read the character's items. getItemOfRow and getCell
 * make the same choice for each row. Prices of carried items are worked out once into priceCells,
 * so refresh has to run again after those items change; prices of wares are worked out when the
 * cell is read.
 */
#include "game/menus/shop_item_list.h"

#include <algorithm>
#include <cmath>

#include "database/character.h"
#include "database/item_database.h"
#include "database/party.h"
#include "foundation/string_table.h"
#include "game/menus/menu_texts.h"
#include "game/menus/party_status_window.h"
#include "game/windows/window_settings.h"
#include "script/formula_calculator.h"
#include "script/interpreter.h"

namespace game {

namespace {

constexpr int32_t kMaxGold = MyrCharacter::kMaxGold;
constexpr int kTypeCount = 9;

std::u16string formatPrice(int32_t value, std::u16string_view suffix = {}) {
    return formatText("%15d", value).append(suffix);
}

std::u16string_view rangeSuffix(int range) {
    switch (range) {
        case 1: return u" S";
        case 2: return u" M";
        case 3: return u" L";
        default: return u"  ";
    }
}

}  // namespace

int32_t shopPrice(const MyrItemModel& item) { return std::max(item.getPrice(), 0); }

int32_t getSellingPrice(const MyrItemModel& item, bool unidentified) {
    const int32_t price = shopPrice(item);
    CalculatorManager& calculators = CalculatorManager::getInstance();
    if (Interpreter* shared = calculators.getSharedInterpreter(); shared && shared->hasProgram()) {
        const OperandData arguments[] = {OperandData(item.getId()), OperandData(price), OperandData(int32_t{item.getStock()}),
                                         OperandData(unidentified ? 1 : 0)};
        // Bounded like every formula; a result that is no finite number gives the fixed rule.
        if (shared->callFunction(u"Shop_sellingPrice", arguments, false, calculators.getStepBudget())) {
            const double result = shared->getReturnNumber();
            // The number is cut to whole gold and held between 0 and kMaxGold before the cast,
            // which is undefined for a double outside int32_t: 12.9 gives 12 and -5 gives 0.
            if (std::isfinite(result)) return static_cast<int32_t>(std::clamp(std::trunc(result), 0.0, double(kMaxGold)));
        }
    }
    // A price of 100 sells for 50, or for 25 while the item is unidentified.
    return unidentified ? price / 4 : price / 2;
}

bool poolGold(MyrParty& party, MyrCharacter& receiver) {
    if (party.indexOfMember(&receiver) < 0) return false;
    for (int slot = 0; slot < party.getMemberCount(); ++slot) {
        MyrCharacter* member = party.getMember(slot);
        if (!member || member == &receiver) continue;
        const int64_t sum = int64_t{member->getGold()} + receiver.getGold();
        // Only what fits is taken. Were the limit 1000, a receiver with 900 meeting a member with
        // 300 would end at 1000 and leave the member 200; the members after that one keep their
        // gold.
        if (sum >= kMaxGold) {
            member->setGold(static_cast<int32_t>(std::min<int64_t>(sum - kMaxGold, kMaxGold)));
            receiver.setGold(kMaxGold);
            return false;
        }
        member->setGold(0);
        receiver.setGold(static_cast<int32_t>(sum));
    }
    return true;
}

void selectNextAbleMember(PartyStatusWindow& window) {
    if (!window.getParty()) return;
    const int rows = window.getItemCount();
    const int current = window.cursorIndex;
    for (int step = 1; step < rows; ++step) {
        // The search starts behind the cursor and wraps: from row 4 of 6 it tries 5, 0, 1, 2 and
        // 3, and without a cursor it begins at row 0. If none of the rows tried can act, the
        // cursor stays.
        const int row = ((current < 0 ? -1 : current) + step) % rows;
        if (row == current) break;
        if (MyrCharacter* member = window.getMember(row); member && member->canAct()) {
            window.cursorIndex = row;
            return;
        }
    }
}

ShopItemList::ShopItemList() {
    const LayoutMetrics& metrics = layoutMetrics();
    addColumn(u"", 12 * metrics.fontSize);
    addColumn(u"", 9 * metrics.fontSize);
    setVisible(false);
}

void ShopItemList::resizeRows(int count) {
    GameTable::clear();
    for (int i = 0; i < count; ++i) addRow(u"");
}

void ShopItemList::fill(MyrCharacter* shopper, int type) {
    wares.clear();
    priceCells.clear();
    character = shopper;
    if (type >= 0 && type < kTypeCount) {
        MyrItemList& items = MyrItemList::getInstance();
        for (int i = 0; i < items.size(); ++i) {
            MyrItemModel* item = items.get(i);
            if (item->getType() != type) continue;
            // An item out of stock stays in the list while it has a price; getCell then shows a
            // text in place of its name.
            if (item->getPrice() == 0 && item->getStock() == 0) continue;
            wares.push_back(item);
        }
    } else {
        checkItemType(type);
    }
    resizeRows(static_cast<int>(wares.size()));
    if (wares.empty()) {
        // With wares empty the other methods fall back to the character's own items, so the
        // character is dropped to keep cells and lookups empty.
        character = nullptr;
        cursorIndex = -1;
        return;
    }
    resetScroll();
}

void ShopItemList::showCharacter(MyrCharacter* shopper, int listMode) {
    wares.clear();
    character = shopper;
    mode = listMode;
    refresh();
}

void ShopItemList::refresh() {
    if (!wares.empty()) return;
    const int count = character ? character->getItemCount() : 0;
    resizeRows(count);
    priceCells.assign(size_t(count), {});
    for (int slot = 0; slot < count; ++slot) {
        const MyrItemModel* item = character->getItemAt(slot);
        if (!item || !pricesShown) continue;
        // Outside kSellMode the cell shows half the shop price, whether or not the item is
        // identified.
        const int32_t price =
            mode == kSellMode ? getSellingPrice(*item, character->isUnidentified(slot)) : shopPrice(*item) / 2;
        priceCells[size_t(slot)] = formatPrice(price);
    }
}

MyrItemModel* ShopItemList::getItemOfRow(int row) const {
    if (!wares.empty()) return row >= 0 && row < int(wares.size()) ? wares[size_t(row)] : nullptr;
    return character ? character->getItemAt(row) : nullptr;
}

std::u16string ShopItemList::getCell(int row, int column) {
    if (!wares.empty()) {
        if (row < 0 || row >= int(wares.size())) return {};
        const MyrItemModel& item = *wares[size_t(row)];
        if (column == 0) {
            if (item.getStock() == 0) return builtInText(11);
            return (character ? character->getItemMark(item) : u" ") + item.getLocalizedName();
        }
        if (column != 1) return {};
        const bool weapon = item.getType() == 0 && character;
        return formatPrice(shopPrice(item), weapon ? rangeSuffix(item.getRange()) : std::u16string_view());
    }
    if (!character || row < 0 || row >= character->getItemCount() || !character->getItemAt(row)) return {};
    if (column == 0) return character->getItemLine(row);
    if (column == 1 && row < int(priceCells.size())) return priceCells[size_t(row)];
    return {};
}

}  // namespace game
