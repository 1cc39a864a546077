#pragma once
// A treasure box on a map: an event of a treasure-box kind whose treasure box id numbers its
// record in the treasure-box list. It neither moves nor animates by itself. Running a closed box
// opens it for good (the record is marked) and starts its kind's first script text with the
// item's name in place of every "[itemName]".
#include "map/game_event.h"

class TreasureBoxEvent : public GameEvent {
public:
    // Names, cell, type and record number; trigger 2, move 0, hitbox 1, no direction; the kind's
    // sprite; action "open" or "cloased" after the record's opened flag when the record exists.
    TreasureBoxEvent(std::u16string name, std::u16string name2, int column, int row, int type, int number);

    void update() override {}
    void initialize() override;
    // Opens a closed box; an open box or one without a record does nothing. True.
    bool run() override;
    // GameEvent's element with "treasureboxID" after "conditions".
    std::unique_ptr<Element> toXML() const override;
};

// The name, in the first data language, of the item with that id; empty when there is none.
std::u16string getItemName(int itemId);
