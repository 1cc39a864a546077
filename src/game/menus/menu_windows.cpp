/*
 * Fills the window-type registry with small factory lambdas, so registering builds no window yet.
 * The party table, the facilities, the character list and the tavern have registration functions
 * of their own, which are called from here in turn.
 */
#include "game/menus/menu_windows.h"

#include "database/party.h"
#include "game/menus/character_list_window.h"
#include "game/menus/command_window.h"
#include "game/menus/facility_windows.h"
#include "game/menus/item_window.h"
#include "game/menus/magic_window.h"
#include "game/menus/npc_memo_window.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/menus/tavern_window.h"
#include "game/windows/window_types.h"

namespace game {

void installMenuWindows() {
    registerPartyStatusWindowType();
    registerWindowType(kMagicWindowId, WindowTypeScope::Container, [](GameWindow&) -> GameWindow* { return new MagicWindow(); });
    // The party is asked for inside the factory, so the window gets the party that is active when
    // it is made, not the one active at registration.
    registerWindowType(kCommandWindowId, WindowTypeScope::Container,
                       [](GameWindow&) -> GameWindow* { return new CommandWindow(getActiveParty()); });
    registerWindowType(kPlayerStatusWindowId, WindowTypeScope::Container,
                       [](GameWindow&) -> GameWindow* { return new PlayerStatusWindow(0, getActiveParty()); });
    registerWindowType(kItemWindowId, WindowTypeScope::Container, [](GameWindow&) -> GameWindow* { return new ItemWindow(); });
    registerWindowType(kNpcMemoWindowId, WindowTypeScope::Container, [](GameWindow&) -> GameWindow* { return new NPCMemoWindow(); });
    registerFacilityWindows();
    registerCharacterListWindowType();
    registerTavern();
}

}  // namespace game
