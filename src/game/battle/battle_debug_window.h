#pragma once
// The battle's debug window (Ctrl+D during command input, only from loose project files): a
// menu with "Attack Test", which fills a table with one simulated attack of every member
// against the first enemy of every group and back, and "Close".
#include "game/windows/game_window.h"

class MyrEnemyParty;
class MyrParty;

namespace game {

class BattleWindow;
class GameTable;
class MenuWindow;

// The attack test table's child id inside the debug window.
constexpr int kAttackTestTableId = 50001;

class BattleDebugWindow : public GameWindow {
public:
    explicit BattleDebugWindow(BattleWindow& battle);

    void update() override;
    void updateAttackTest();
    // Clears the table and adds one row per attacker and target with a new simulation.
    void fillAttackTest(GameTable& table);

    int getMode() const { return mode; }

private:
    int mode = 0;
    BattleWindow& battle;
    MenuWindow* menu = nullptr;
    MyrParty* party = nullptr;
    MyrEnemyParty* enemySide = nullptr;
};

}  // namespace game
