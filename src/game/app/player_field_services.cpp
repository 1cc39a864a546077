/*
 * Hands field calls on to a Player held by reference and adds little state of its own: party, cell
 * and facing fall back to DefaultFieldServices until bindParty gives the player a party, and again
 * after a null one unbinds it. The remaining calls, such as the maze level and the pending event,
 * go to the player either way.
 */
#include "game/app/player_field_services.h"

#include "game/app/player.h"
#include "map/map2d.h"
#include "map/myr_map.h"

namespace game::app {

void PlayerFieldServices::bindParty(MyrParty* party, bool always) {
    // Binding takes the cell and facing from the party again, so the party already bound is
    // skipped unless the caller insists with always.
    if (always || player.getParty() != party) player.bindParty(party);
}

MyrParty* PlayerFieldServices::getParty() { return player.getParty() ? player.getParty() : DefaultFieldServices::getParty(); }

int PlayerFieldServices::getX() { return player.getParty() ? player.getX() : DefaultFieldServices::getX(); }

int PlayerFieldServices::getY() { return player.getParty() ? player.getY() : DefaultFieldServices::getY(); }

int PlayerFieldServices::getFacing() { return player.getParty() ? player.getFacing() : DefaultFieldServices::getFacing(); }

int PlayerFieldServices::getMazeLevel() { return player.getMazeLevel(); }

void PlayerFieldServices::stepBack() {
    const int x = player.getX(), y = player.getY();
    player.stepBack();
    // The pending kind changes only when the cell did; a step that leaves the party in place keeps
    // whatever was pending.
    if (x != player.getX() || y != player.getY()) player.setPending(Player::kTeleported);
}

void PlayerFieldServices::teleportRandomly() { player.teleportRandomly(); }

int PlayerFieldServices::getPendingEvent() { return player.getPending(); }

void PlayerFieldServices::setPendingEvent(int kind) { player.setPending(kind); }

void PlayerFieldServices::clearRoomEncounter() { player.clearRoomEncounter(); }

void PlayerFieldServices::removeAreaAt(int x, int y) {
    // With no map loaded there is no area manager, and the call does nothing.
    AreaManager* areas = player.getMapKind() == Player::kMaze   ? &player.getFloor().getAreaManager()
                         : player.getMapKind() == Player::kMap2D ? &player.getMap2D().getAreaManager()
                                                                 : nullptr;
    if (areas) player.removeMapArea(areas->findAreaAt(x, y));
}

void PlayerFieldServices::refreshView() { player.refreshView(); }

}  // namespace game::app
