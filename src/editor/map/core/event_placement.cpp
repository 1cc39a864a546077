/*
 * Settles the kind for a cell, then handles it as a warp, through the event dialog or as a plain
 * event. The warp test comes first, so a warp kind gets its own dialog even if usesEventDialog
 * would be true for it.
 */
#include "editor/map/core/event_placement.h"

#include "database/event_floor_list.h"
#include "map/event_manager.h"
#include "map/event_names.h"
#include "map/myr_map.h"
#include "map/sprite.h"

namespace editor {

bool usesEventDialog(int kind) {
    const MyrFloorData* data = MyrFloorList::getInstance().get(kind);
    return !data || data->isUseEditDialog();
}

bool placeEventOnFloor(MyrMap& floor, int column, int row, int currentTile, EventPlacementDialogs& dialogs) {
    if (column < 0 || row < 0 || column >= floor.getWidth() || row >= floor.getHeight()) return false;
    EventManager& events = floor.getEventManager();
    GameEvent* event = events.getEventAt(column, row);
    const int kind = event ? event->getType() : currentTile;
    if (isWarpFloor(kind)) {
        int startColumn = column;
        int startRow = row;
        if (event) {
            int x = 0;
            int y = 0;
            // If the script does not parse as a warp, the dialog starts on the event's own cell.
            if (parseWarpScript(event->getScript(), x, y)) startColumn = x, startRow = y;
        }
        std::u16string script;
        if (!dialogs.runWarpDialog(startColumn, startRow, script)) return true;
        // An existing event changes only its script, while a new one needs a unique name.
        if (event) event->setScript(script);
        else events.addEvent(EventManager::makeEvent(makeUniqueEventName(events, u"warp"), u"", column, row, script, kind));
        return true;
    }
    if (usesEventDialog(kind)) {
        dialogs.runEventDialog(events, event, column, row, kind);
        return true;
    }
    // An event already on the cell is left as it is.
    if (!event) {
        const MyrFloorData* data = MyrFloorList::getInstance().get(kind);
        std::u16string name = data ? data->getName() : std::u16string();
        if (name.empty()) name = u"default";
        events.addEvent(EventManager::makeEvent(std::move(name), u"", column, row, u"", kind));
    }
    return true;
}

}  // namespace editor
