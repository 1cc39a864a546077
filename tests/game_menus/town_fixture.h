#pragma once
// The town fixture in memory: the items, races, classes, states, flag, enemy, NPC and the six
// characters of tests/fixtures/game/town, with the party Gorm, Ilsa, Vex and Tam and Lia in a
// waiting party. The window fakes are the game windows' own; transcript events are recorded.
#include <string>

#include "database/character.h"
#include "database/party.h"
#include "game/menus/party_status_window.h"
#include "game/windows/window_types.h"
#include "menus_fixture.h"

namespace menus_test {

// A `menu` event as the sink records it: the items joined by the entry separator.
inline std::string menuEvent(std::string items) {
    for (size_t at = items.find('|'); at != std::string::npos; at = items.find('|', at)) items.replace(at, 1, "\\u001F");
    return "menu " + items;
}

class TownTest : public SteppedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // 0 Gorm, 1 Ilsa, 2 Odo, 3 Tam, 4 Vex, 5 Lia.
    static MyrCharacter& character(int index) { return *MyrCharacterList::getInstance().get(index); }
    static MyrParty& party() { return *getActiveParty(); }
    // The shared party table a facility holds (asked of the facility, so its rows stay as the
    // facility set them).
    static game::PartyStatusWindow& partyWindowOf(game::GameWindow& facility) {
        return *static_cast<game::PartyStatusWindow*>(facility.getComponent(game::kPartyStatusWindowId));
    }
    // Picks a row of the facility's party table with button A.
    template <class Window>
    void pick(Window& facility, int row) {
        partyWindowOf(facility).cursorIndex = row;
        step(facility, {'Z'});
    }
};

}  // namespace menus_test
