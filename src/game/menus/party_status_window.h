#pragma once
// The party's rows at the foot of the screen: the one shared window of type 1003. Five columns
// (name, alignment and class, armour class, hit points, condition or maximum hit points). With
// the live-texts flag set every cell is computed from the party when it is read; while it is
// cleared the rows keep their texts (the battle clears it while a message is being read).
// The party's own window is never deleted by the window that holds it: destroy only closes it.
#include <cstdint>
#include <string>

#include "game/windows/game_list.h"
#include "game/windows/message_window.h"
#include "game/windows/window_style.h"
#include "media/rect.h"

class MyrCharacter;
class MyrParty;

namespace game {

class PartyStatusWindow : public GameTable, public GameWindowStyle::StyleChangeListener {
public:
    PartyStatusWindow();
    ~PartyStatusWindow() override;

    // The shared window (built on first use); every call shows the active party.
    static PartyStatusWindow& getInstance();
    // The shared window as it is, showing the party it shows (built on first use).
    static PartyStatusWindow& getShared();

    // Shows the party (null for none): one row per member, then the bounds.
    void setParty(MyrParty* shown);
    // The party shown; null for none, and also once the party list no longer holds it (a load
    // replaced the parties), so no stale party is ever read.
    MyrParty* getParty() const;
    // The text of a cell; empty without a party, past the members or without a character.
    std::u16string getRowText(int row, int column) const;
    // Stores the live flag; when true every cell is recomputed now.
    void refreshCells(bool live);
    bool isLiveTexts() const { return liveTexts; }

    std::u16string getCell(int row, int column) override;
    void destroy() override;
    // Style 0 paints the table; style 1 the members as cards with hit-point bars.
    void paint(Graphics& g) override;
    // Unfocused, its cells change only with its members, which keys and scripts change.
    bool isStill() override;
    int getVisibleRowCount() override;
    // Style 1 rows are a little lower and the selection marker goes; the bounds follow.
    void onStyleChanged() override;

    // Adds the character to the shown party and a row for it; false when the party is full or
    // missing.
    bool addCharacter(int characterId);
    // The member of a row, null past the members.
    MyrCharacter* getMember(int row) const;
    // Swapping two rows swaps the two members in the party.
    void swapItems(int first, int second) override;
    // A row was chosen with the decide key.
    bool isPicked() const { return hasChoice(); }
    int getPickedRow() const { return hasChoice() ? cursorIndex : -1; }

    // Set by the camp while a member chosen for a swap waits for the second.
    bool swapPending = false;

    // The string table's "[pc0]".."[pc5]" name the members, "[name]" the leader.
    void updateRows();
    // As high as the members (six rows without a party) at the foot of the screen, or inside
    // the frame area while one is set.
    void updateBounds();
    // The maze's view frame: while it is set the table stands inside it, its foot on the
    // frame's foot and no wider than the frame, so that it never reaches past the frame's lines.
    // An empty area puts the table back at the foot of the screen. Unchanged areas cost nothing.
    void setFrameArea(const Rect& area);
    // The party is back in town (no location, effects over, states recovered); the choice is
    // reset, every row enabled and the focus gone.
    void refresh();

private:
    void paintCards(Graphics& g);
    // Style 1's card height (3.5 rows of the line height).
    int cardHeight() const;

    MyrParty* shownParty = nullptr;
    bool liveTexts = true;
    Rect frameArea;
};

// Registers type 1003 (container scope, shared) for the shared window.
void registerPartyStatusWindowType();

// The notice that closes itself: a message window shown for a while, gone after its duration or
// at the next key, giving the focus back to the window that had it.
class AlertWindow : public MessageWindow {
public:
    AlertWindow();

    void update() override;
    // Hidden and unfocused once its time has passed or a key was typed.
    bool isClosed() override { return closed; }

    uint32_t startTime = 0;
    uint32_t duration = 2000;
    // Focused again when the notice closes (may be null).
    GameWindow* focusBack = nullptr;

private:
    bool closed = false;
};

}  // namespace game
