#pragma once
// The two views beside the equipment window's choice list: the comparison view (armour class
// before and after, or a weapon's strength, dice, attack value and damage range) and the
// resistance view (the member's resistance to every state and attribute as it would be with the
// item under the cursor, and the elements of the member's attack). Unknown items show "?".
#include <map>
#include <string>

#include "game/windows/game_label.h"

class MyrCharacter;
class MyrItemModel;

namespace game {

class EquipmentStatusWindow : public GameLabel {
public:
    EquipmentStatusWindow();
    // The title is the item type's name, the text the comparison; nothing without a character.
    void showItem(const MyrItemModel* item, int type, bool known);

    MyrCharacter* character = nullptr;
};

// The text of the comparison view for an item (null: "Not equipped") of a type.
std::u16string equipmentComparisonText(MyrCharacter& character, const MyrItemModel* item, int type, bool known);

class BaseCharacterStatusView : public GameLabel {
public:
    BaseCharacterStatusView();
    void paint(Graphics& g) override;
    virtual void drawContent(Graphics& g, int contentX, int contentY) = 0;

    MyrCharacter* character = nullptr;
    const MyrItemModel* previewItem = nullptr;
    int previewType = -1;
    bool known = true;
    int previewSlot = -1;
    std::map<int, int> attributeResistances;
    std::map<int, int> stateResistances;
    std::map<int, bool> attackElements;
    // The next preview is computed even when its item, type and slot are the remembered ones.
    bool recompute = false;
};

class EquipmentAttributeWindow : public BaseCharacterStatusView {
public:
    EquipmentAttributeWindow();
    // The resistances with the slot's item equipped in place of the type's equipped one; the
    // character's item states and armour class are as before afterwards. Answers whether it
    // computed (not for the remembered arguments).
    bool preview(const MyrItemModel* item, int type, bool known, int slot);
    void drawContent(Graphics& g, int contentX, int contentY) override;
};

}  // namespace game
