// The floor editor's map properties: the dialog run over the main window, and its "Data"
// element applied to the floor.
#include "editor/map/map_edit_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "toolkit/handles.h"

namespace editor {

namespace {

bool runMapEditDialog(MyrDedOzozor& editor, bool keepMap) {
    MapEditDialog dialog(editor, keepMap);
    const toolkit::HWND owner = editor.getHWND() ? toolkit::getParentWindow(editor.getHWND()) : nullptr;
    return toolkit::Dialog::showModal(owner, dialog);
}

}  // namespace

bool MyrDedOzozor::editMapProperties() { return runMapEditDialog(*this, true); }

bool MyrDedOzozor::createNewMap() { return runMapEditDialog(*this, false); }

bool MyrDedOzozor::createMap(const Element& data, bool keepMap) {
    if (!controller.createMap(data, keepMap)) return false;
    updatePalette();
    return true;
}

}  // namespace editor
