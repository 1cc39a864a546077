// Placing and editing events on the dungeon floor editor's event layer.
#include "editor/map/myr_ded_ozozor.h"

#include "editor/map/event_dialog.h"
#include "editor/map/warp_map_dialog.h"
#include "toolkit/handles.h"

namespace editor {

bool MyrDedOzozor::isOutsideFloor(int column, int row) const {
    const MyrMap& floor = controller.getMapData();
    return column < 0 || row < 0 || column >= floor.getWidth() || row >= floor.getHeight();
}

void MyrDedOzozor::placeEvent(int column, int row) {
    if (isOutsideFloor(column, row)) return;
    // What the dialogs change (or a plain event placed) is one undo step, as a stroke is.
    controller.recordEventEdit(
        [&] { placeEventOnFloor(controller.getMapData(), column, row, controller.getCurrentTile(), *this); });
    if (listener) listener->eventListChanged();
    refreshAll();
}

bool MyrDedOzozor::runWarpDialog(int startColumn, int startRow, std::u16string& script) {
    WarpMapDialog dialog(*this, startColumn, startRow, controller.getFirstVisibleColumn(),
                         controller.getFirstVisibleRow());
    const toolkit::HWND owner = getHWND() ? toolkit::getParentWindow(getHWND()) : nullptr;
    if (!toolkit::Dialog::showModal(owner, dialog)) return false;
    script = dialog.getScript();
    return true;
}

void MyrDedOzozor::runEventDialog(EventManager& events, GameEvent* event, int column, int row, int kind) {
    MyrEventDialog dialog(events, event, column, row, kind);
    toolkit::Dialog::showModal(getHWND(), dialog);
}

}  // namespace editor
