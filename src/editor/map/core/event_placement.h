#pragma once
// What a double click or the "Create"/"Edit" entries do on the event layer: on a warp kind the
// warp dialog sets the event's script, on a kind edited in the event dialog that dialog does
// everything, on any other kind a plain event named after its kind is placed on a free cell.
// The kind is the event's own when the cell has one, else the palette's current tile.
#include <string>

class EventManager;
class GameEvent;
class MyrMap;

namespace editor {

class EventPlacementDialogs {
public:
    virtual ~EventPlacementDialogs() = default;
    // The warp dialog opened on the start cell; true with the new script on OK.
    virtual bool runWarpDialog(int startColumn, int startRow, std::u16string& script) = 0;
    // The event dialog for the event (null: a new one on the cell); it makes its own changes.
    virtual void runEventDialog(EventManager& events, GameEvent* event, int column, int row, int kind) = 0;
};

// True for a kind the event dialog edits: its flag, or a kind the list does not have.
bool usesEventDialog(int kind);

// False when the cell lies outside the floor (nothing happened); true otherwise, also when a
// dialog was cancelled: the event list may have changed.
bool placeEventOnFloor(MyrMap& floor, int column, int row, int currentTile, EventPlacementDialogs& dialogs);

}  // namespace editor
