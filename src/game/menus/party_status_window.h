#pragma once
// The shared table of the active party (window type 1003): one row per member with name,
// alignment and class, armour class, hit points and condition. This is the small form the
// menus and the battle need (rows, texts, the row pick, the swap of two members); the exploring
// side completes its drawing in place.
#include <string>

#include "game/windows/game_list.h"

class MyrParty;
class MyrCharacter;

namespace game {

class PartyStatusWindow : public GameTable {
public:
    static constexpr int kColumns = 5;

    // The one window of the program, built on first use; every call shows the active party.
    static PartyStatusWindow& getInstance();

    // Shows a party (null for none): one row per member until the first empty slot, at most 6.
    void setParty(MyrParty* shown);
    MyrParty* getParty() const { return party; }
    // Adds a character to the shown party and a row for it; false when the party is full, the
    // id names no character or there is no party.
    bool addCharacter(int characterId);
    // The text of a cell (style 0); empty without a party, for rows beyond 5 or a missing member.
    std::u16string getRowText(int row, int column);
    std::u16string getCell(int row, int column) override;
    // The member of a row, or null.
    MyrCharacter* getMember(int row) const;
    // Exchanges two members in the party and their rows (the camp's reorder).
    void swapItems(int first, int second) override;
    // The picked row (-1 none) and the pick state.
    bool isPicked() const { return hasChoice(); }
    int getPickedRow() const { return hasChoice() ? cursorIndex : -1; }
    void update() override;
    // Shared: a parent only closes it.
    void destroy() override {}

    // When set, every cell text is computed from the party when it is read.
    bool liveTexts = true;
    // Set by the camp's Reorder: the player carries a row to swap it.
    bool swapPending = false;

private:
    PartyStatusWindow();
    // Sets "[pc0]".."[pc5]" and "[name]" to the members' names.
    void updateRows();
    void updateBounds();
    MyrParty* party = nullptr;
};

// Registers type 1003 (shared) for containers: the one PartyStatusWindow.
void registerPartyStatusWindowType();

}  // namespace game
