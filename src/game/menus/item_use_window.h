#pragma once
// Using an item outside battle: the item's skill is checked, its targets chosen (one member
// through the "Whom?" chooser, the party, the user), applied, and the item may wear out.
#include <vector>

#include "game/windows/game_window.h"

class Battler;
class MyrCharacter;
class MyrItemModel;
class MyrParty;
class SkillModel;

namespace game {

class ItemWindow;
class MapHistoryPane;
class MenuWindow;
class MessageWindow;

class ItemUseWindow : public GameWindow {
public:
    // Phases: 0 check, 1 targets, 2 use, 3 map view, 4 wear, 5 end.
    explicit ItemUseWindow(ItemWindow& owner);
    ~ItemUseWindow() override;
    void update() override;
    int getPhase() const { return phase; }

private:
    void show(const std::u16string& text);
    void chooseTargets();
    void wear();
    // Phase 3: the automap viewer opened once, then waited for until it gives up its focus.
    void showMap();

    ItemWindow& owner;
    MessageWindow* messageWindow = nullptr;
    MenuWindow* whomMenu = nullptr;
    MapHistoryPane* mapPane = nullptr;
    int phase = 0;
    int slot = -1;
    MyrParty* party = nullptr;
    MyrCharacter* user = nullptr;
    MyrItemModel* item = nullptr;
    SkillModel* skill = nullptr;
    std::vector<Battler*> targets;
};

}  // namespace game
