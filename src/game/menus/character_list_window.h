#pragma once
// The character roster (the shared window of type 1001): a two-column table of characters of
// the character list, each row mapped to its character's list position. The tavern lists the
// characters without a party in it; the training grounds list everyone and let the player
// reorder the roster, which moves the characters in the list and in the parties that name them.
#include <vector>

#include "game/windows/game_list.h"

namespace game {

class MyrCharacterListWindow : public GameTable {
public:
    MyrCharacterListWindow();

    void clear() override;
    // Nothing for a row past the rows; else the row and its map entry go and the choice resets.
    void removeItem(int row) override;
    // Reorders the roster: only when the table shows the whole list in order (else the
    // "Can't swap characters" box and no change); the parties follow their members.
    void swapItems(int first, int second) override;

    // A row for the character at that list position (name; the second column its list line).
    void addCharacterRow(int listIndex);
    // The list position of a row's character, -1 for none.
    int getCharacterIndex(int row) const;

private:
    std::vector<int> rowMap;
};

// Fills the table: every character (mode 0) or only those without a party (mode 1), each
// validated first.
void fillCharacterTable(MyrCharacterListWindow& list, int mode);

// Registers type 1001 (container scope): a new roster placed below the title.
void registerCharacterListWindowType();

}  // namespace game
