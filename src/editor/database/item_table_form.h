#pragma once
// ItemTableForm: what the item-table page's controls show of an item table and what storing
// them gives back, without widgets. A value a control cannot show (gold past 999999, a rate
// past 100, an item position past the offered items) is held: it is stored unchanged until
// the author acts on that control. The item boxes offer at most the first 256 items, the
// positions a range byte can hold.
#include <array>

#include "editor/database/held_fields.h"

class ItemTableData;

namespace editor {

class ItemTableForm {
public:
    static constexpr int kRanges = 3;
    static constexpr int kMaxGold = 999999;
    static constexpr int kMaxVariance = 255;
    static constexpr int kMaxRate = 100;
    static constexpr int kMaxOfferedItems = 256;

    enum Field { Gold, Variance, Rate = 10, FirstItem = 20, LastItem = 30 };

    // The control values; -1 in an item box is no selection.
    struct Controls {
        int gold = 0;
        int variance = 0;
        std::array<int, kRanges> rate{10, 10, 10};
        std::array<int, kRanges> firstItem{};
        std::array<int, kRanges> lastItem{};
    };

    // The number of entries of the item boxes for a list of that many items.
    static int offeredItems(int itemCount);

    // The values to show; fields the controls cannot show are held.
    Controls show(const ItemTableData& record, int itemCount);
    // Gold, variance and the ranges from the controls, held fields as stored.
    void store(ItemTableData& record, const Controls& controls) const;
    // The author acted on the control of the field (Rate + i, FirstItem + i, LastItem + i).
    void release(int field) { held.release(field); }
    bool isHeld(int field) const { return held.isHeld(field); }

private:
    HeldFields held;
};

}  // namespace editor
