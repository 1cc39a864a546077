/*
 * Gathers skill targets, places message windows and handles menu choices. Reading a choice leaves
 * it pending, so resetMenuChoice must follow or the next read answers the same entry again.
 */
#include "game/menus/menu_support.h"

#include <algorithm>

#include "database/character.h"
#include "database/party.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"

namespace game {

std::vector<Battler*> partyTargets(const MyrParty* party) {
    std::vector<Battler*> members;
    // A null party ends the loop at once; ids 4, 7, -1, 9 give two members.
    for (int i = 0; party && i < MyrParty::kSlots && party->getCharacterId(i) != -1; ++i)
        members.push_back(party->getMember(i));
    return members;
}

void placeMessage(MessageWindow& window) {
    const LayoutMetrics& m = layoutMetrics();
    const int w = std::max(window.getPreferredWidth(), m.fontSize);
    const int h = window.getContentHeight(w);
    // With screen height 480, h 80, font size 16 and top margin 8, the top is 200 - 32 - 8 = 160.
    window.setBounds((m.screenWidth - w) / 2, (m.screenHeight - h) / 2 - 2 * m.fontSize - m.marginTop, w, h);
    window.setVisible(true);
}

int chosenEntry(MenuWindow& menu) {
    if (menu.cursor.cancelled || menu.cursor.state != 1) return -1;
    GameWindow* item = menu.getFocusedComponent();
    return item ? item->getTypeId() : -1;
}

void resetMenuChoice(MenuWindow& menu) {
    menu.cursor.state = 0;
    menu.cursor.cancelled = false;
}

}  // namespace game
