#pragma once
// What an item is and what equipping it would change for one party member: the weapon's damage
// dice, strength and attacks, the armour class, the ability bonuses, the classes that may equip
// it, its elements, the states it inflicts or resists, and its description. The shop shows it
// under its wares.
#include <string>

#include "game/windows/game_window.h"

class MyrCharacter;
class MyrItemModel;

namespace game {

// The arrow between a value now and a value after (U+25B6).
inline constexpr char16_t kCompareArrow = u'\u25B6';

// "LABEL:cc (bb > rr)" for the item's value c against the current value b: "  *" in place of
// the result when the item is the equipped one, "  #" when the character may not equip it,
// else the result.
std::u16string comparisonLine(std::u16string_view label, const MyrCharacter& character, const MyrItemModel& item,
                              const MyrItemModel* equipped, int current, int itemValue, int result);
// The damage line: the string table's "DD", then ":(" dice now > dice with the item ")".
std::u16string damageLine(const MyrCharacter& character, const MyrItemModel& item, const MyrItemModel* equipped);
// The left edge of a state list `total` pixels wide that starts at listX and may take 8u:
// moved left so that it ends at listX + 8u, but never left of u.
int stateListLeft(int listX, int u, int total);

class ItemDetailWindow : public GameWindow {
public:
    ItemDetailWindow();

    // Setting another item or character recomputes the typical attack count (it rolls, so
    // never per paint).
    void setItem(MyrItemModel* shown);
    void setCharacter(MyrCharacter* shown);
    MyrItemModel* getItem() const { return item; }
    MyrCharacter* getCharacter() const { return character; }
    int getAttackCount() const { return attackCount; }
    void paint(Graphics& g) override;

private:
    void recomputeAttacks();
    void paintEquipment(Graphics& g, int originX, int originY);
    void paintClassGrid(Graphics& g, int originX, int originY);
    void paintElements(Graphics& g, int originX, int originY, bool weapon);
    void paintStates(Graphics& g, int originX, int originY, bool weapon);

    MyrItemModel* item = nullptr;
    MyrCharacter* character = nullptr;
    int attackCount = 0;
};

}  // namespace game
