/*
 * Keeps a table of characters in step with rowMap, which turns a row on screen into a position in
 * the shared character list. Filling, adding, removing and clearing change both together. Swapping
 * two rows reaches further: it also reorders the shared list and updates the parties of the two
 * characters.
 */
#include "game/menus/character_list_window.h"

#include <algorithm>

#include "database/character.h"
#include "database/party.h"
#include "foundation/message_box.h"
#include "game/windows/layout_metrics.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"

namespace game {

namespace {

constexpr int8_t kNoParty = -1;

}  // namespace

MyrCharacterListWindow::MyrCharacterListWindow() {
    setClassName("MyrCharacterListWindow");
    setStyle(getStyle() | kStyleFramed);
    const int l = layoutMetrics().fontSize;
    addColumn(u"", 9 * l);
    addColumn(u"", 15 * l);
}

void MyrCharacterListWindow::clear() {
    GameTable::clear();
    rowMap.clear();
}

void MyrCharacterListWindow::removeItem(int row) {
    if (row < 0 || row >= getItemCount()) return;
    GameTable::removeItem(row);
    // The map loses the same row, or the rows after it would point at the wrong characters.
    if (row < static_cast<int>(rowMap.size())) rowMap.erase(rowMap.begin() + row);
    resetState();
}

void MyrCharacterListWindow::swapItems(int first, int second) {
    if (first == second) return;
    if (getCharacterIndex(first) != first || getCharacterIndex(second) != second) {
        showMessage(std::u16string_view(u"Can't swap characters"));
        return;
    }
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    MyrCharacter* a = characters.get(first);
    MyrCharacter* b = characters.get(second);
    if (!a || !b) return;
    MyrPartyList& parties = MyrPartyList::getInstance();
    MyrParty* partyOfA = a->getPartyIndex() != kNoParty ? parties.get(a->getPartyIndex()) : nullptr;
    MyrParty* partyOfB = b->getPartyIndex() != kNoParty ? parties.get(b->getPartyIndex()) : nullptr;
    if (partyOfA) partyOfA->swapMembers(first, second);
    // When both characters are in one party, the call above has already handled the pair; a second
    // one would apply the exchange twice.
    if (partyOfB && partyOfB != partyOfA) partyOfB->swapMembers(first, second);
    // rowMap needs no change: both rows map to their own number, and the records move to match.
    swapRows(first, second);
    // The two records trade places (a character's id is its position).
    const int low = std::min(first, second), high = std::max(first, second);
    // Swapping 1 and 3 in A B C D: the first move gives A D B C, which pushes B to position 2, and
    // the second takes it from there to 3, giving A D C B. For neighbours the second move starts
    // and ends at the same place.
    characters.move(high, low);
    characters.move(low + 1, high);
}

void MyrCharacterListWindow::addCharacterRow(int listIndex) {
    const MyrCharacter* character = MyrCharacterList::getInstance().get(listIndex);
    if (!character) return;
    const int row = getItemCount();
    addRow(character->getName());
    if (getColumns().size() > 1) setCell(character->getListLine(), row, 1);
    rowMap.push_back(listIndex);
}

int MyrCharacterListWindow::getCharacterIndex(int row) const {
    return row >= 0 && row < static_cast<int>(rowMap.size()) ? rowMap[size_t(row)] : -1;
}

void fillCharacterTable(MyrCharacterListWindow& list, int mode) {
    // Held across the clearing and the refill, so that other code taking this lock doesn't meet a
    // half-filled table.
    WindowTreeLock lock(windowTreeMutex());
    list.clear();
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    for (int i = 0; i < characters.size(); ++i) {
        MyrCharacter* character = characters.get(i);
        if (mode == 1 && character->getPartyIndex() != kNoParty) continue;
        character->validate();
        list.addCharacterRow(i);
    }
}

void registerCharacterListWindowType() {
    registerWindowType(kCharacterListWindowId, WindowTypeScope::Container, [](GameWindow&) -> GameWindow* {
        const LayoutMetrics& m = layoutMetrics();
        auto* list = new MyrCharacterListWindow();
        // The height holds sixteen text lines, the fifteen gaps between them and the margins.
        list->setBounds(m.standardWindowX + 8, 4 * m.fontSize, m.standardWindowWidth - 16,
                        15 * m.rowGap + 16 * m.fontSize + m.marginTop + m.marginBottom);
        return list;
    });
}

}  // namespace game
