/*
 * Translates an item table's stored numbers into control values and back. Showing drops all
 * earlier holds, then holds each field whose number had to be altered for display; storing
 * consults those holds to choose between the record's number and the control's. So show must run
 * for a record before store does, or the holds of another record decide.
 */
#include "editor/database/item_table_form.h"

#include <algorithm>

#include "database/item_table_list.h"

namespace editor {

namespace {

// A stored rate of 150 against a maximum of 100 shows as 100 and is held, so storing keeps 150.
int shownNumber(HeldFields& held, int field, int stored, int maximum) {
    if (stored >= 0 && stored <= maximum) return stored;
    held.hold(field);
    return std::clamp(stored, 0, maximum);
}

// With 50 items offered, a stored 60 gives -1 and a hold; clamping to 49 would display an item the
// table doesn't name.
int shownItem(HeldFields& held, int field, int stored, int offered) {
    if (stored < offered) return stored;
    held.hold(field);
    return -1;
}

}  // namespace

int ItemTableForm::offeredItems(int itemCount) { return std::clamp(itemCount, 0, kMaxOfferedItems); }

ItemTableForm::Controls ItemTableForm::show(const ItemTableData& record, int itemCount) {
    held.clear();
    const int offered = offeredItems(itemCount);
    Controls controls;
    controls.gold = shownNumber(held, Gold, record.getGold(), kMaxGold);
    controls.variance = shownNumber(held, Variance, record.getGoldVariance(), kMaxVariance);
    for (int i = 0; i < kRanges; ++i) {
        const size_t at = static_cast<size_t>(i);
        controls.rate[at] = shownNumber(held, Rate + i, record.getDropRate(i), kMaxRate);
        controls.firstItem[at] = shownItem(held, FirstItem + i, record.getFirstItem(i), offered);
        controls.lastItem[at] = shownItem(held, LastItem + i, record.getLastItem(i), offered);
    }
    return controls;
}

void ItemTableForm::store(ItemTableData& record, const Controls& controls) const {
    record.setGold(held.pick(Gold, record.getGold(), std::clamp(controls.gold, 0, kMaxGold)));
    record.setGoldVariance(held.pick(Variance, record.getGoldVariance(), std::clamp(controls.variance, 0, kMaxVariance)));
    for (int i = 0; i < kRanges; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Without a hold, -1 still keeps the stored position, since no selection is not a choice.
        // Positions are capped at 255.
        const auto item = [&](int field, int stored, int chosen) {
            return held.isHeld(field) || chosen < 0 ? stored : std::min(chosen, kMaxOfferedItems - 1);
        };
        const int first = item(FirstItem + i, record.getFirstItem(i), controls.firstItem[at]);
        const int last = item(LastItem + i, record.getLastItem(i), controls.lastItem[at]);
        const int rate = held.pick(Rate + i, static_cast<int>(record.getDropRate(i)), std::clamp(controls.rate[at], 0, kMaxRate));
        record.setRangeEntry(i, first, last, rate);
    }
}

}  // namespace editor
