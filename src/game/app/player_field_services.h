#pragma once
// The player behind the menus' and the battle's FieldServices: the bound party, its cell and
// facing, the maze level, stepping back, random teleports, the pending event and the rooms.
#include "game/menus/field_services.h"

namespace game::app {

class Player;

class PlayerFieldServices : public DefaultFieldServices {
public:
    explicit PlayerFieldServices(Player& player) : player(player) {}

    void bindParty(MyrParty* party, bool always) override;
    MyrParty* getParty() override;
    int getX() override;
    int getY() override;
    int getFacing() override;
    int getMazeLevel() override;
    void stepBack() override;
    void teleportRandomly() override;
    int getPendingEvent() override;
    void setPendingEvent(int kind) override;
    void clearRoomEncounter() override;
    void removeAreaAt(int x, int y) override;
    void refreshView() override;

private:
    Player& player;
};

}  // namespace game::app
