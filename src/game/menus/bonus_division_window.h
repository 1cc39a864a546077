#pragma once
// The bonus points of a new character: a weighted roll over six bands (7-10, 17-20, ... 57-60)
// and 60 for the rest of the range.
#include <cstdint>
#include <vector>

#include "game/windows/game_window.h"

class MyrCharacter;

namespace game {

class MenuWindow;

// The draw's range: x is below it.
inline constexpr int32_t kBonusRollRange = 35535;

// The points of a draw x (0..35534) and a low pick r (0..3): the band of the first cumulative
// weight above x, (r + 10 x band + 7); 60 from 35516 on. -1 for arguments outside those ranges.
int32_t bonusPointsFor(int32_t x, int32_t r);
// One roll: x from randomBelow, then, inside the bands only, r from the low two bits of a
// plain draw.
int32_t rollBonusPoints();

// The bonus step of character creation: the rolled points spent on the six abilities (at most
// ten per row, never above the race's base + 10 nor to 127), years traded for points on the age
// row, and the classes the character now qualifies for offered in a second menu; choosing one
// ends the step (the window gives up its focus).
class BonusDivisionWindow : public GameWindow {
public:
    static constexpr int kAgeRow = 6;

    BonusDivisionWindow();

    // Rolls the points for the character and lays both menus out: the window centred on the
    // screen, its top not above `highestTop`.
    void start(MyrCharacter* created, int highestTop = 0);
    void update() override;
    void refreshTexts() override { refreshClassItems(); }
    void refreshClassItems();
    void paint(Graphics& g) override;

    int getBonus() const { return bonus; }
    int getRolledAge() const { return rolledAge; }
    const std::vector<int>& getSpent() const { return spent; }
    MenuWindow& getAbilityMenu() { return *abilityMenu; }
    MenuWindow& getClassMenu() { return *classMenu; }

private:
    void tradeAbility(int row, bool right, bool left);
    void tradeAge(bool right, bool left);
    void writeRowTexts();

    MenuWindow* abilityMenu = nullptr;
    MenuWindow* classMenu = nullptr;
    MyrCharacter* character = nullptr;
    int bonus = 0;
    int rolledAge = 0;
    std::vector<int> spent;
    int labelWidth = 0;
};

}  // namespace game
