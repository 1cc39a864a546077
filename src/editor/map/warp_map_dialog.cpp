/*
 * Keeps a marker on a floor overview and two number fields in step, and turns the fields into a
 * one-line script on OK. A left press that reaches windowProc copies the marker into the fields,
 * while an edited field moves the marker through onCommand. The updatingFields flag keeps the
 * first path from setting off the second.
 */
#include "editor/map/warp_map_dialog.h"

#include <algorithm>
#include <cstdio>

#include "editor/frame/app_frame.h"
#include "foundation/string_table.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/messages.h"
#include "toolkit/scrollbar.h"

namespace editor {

using namespace toolkit;

WarpMapDialog::WarpMapDialog(AbstractDedOzozor& editor, int startColumn, int startRow, int firstColumn, int firstRow)
    : pane(editor, firstColumn, firstRow) {
    pane.setMarkerPosition(startColumn, startRow);
}

WarpMapDialog::~WarpMapDialog() = default;

// A floor 40 columns wide gets 25 cells plus the bar, one of 10 columns gets 10 cells plus the
// bar.
int WarpMapDialog::paneWidth(int columns) {
    return std::min(columns, 25) * MyrMap2DPane::kCellSize + getVerticalScrollBarWidth();
}

int WarpMapDialog::paneHeight(int rows) {
    return std::min(rows, 25) * MyrMap2DPane::kCellSize + getVerticalScrollBarWidth();
}

bool WarpMapDialog::onInitDialog() {
    HWND window = getHWND();
    updatingFields = true;
    createStaticText(window, StringTable::getNarrow("Warp Location"), 4, 4, 80, 20);
    createStaticText(window, "X:", 4, 24, 20, 20);
    xField.createPane(window, 24, 24, 60, 20);
    createStaticText(window, "Y:", 4, 44, 20, 20);
    yField.createPane(window, 24, 44, 60, 20);
    pane.create(window);
    const MyrMap& floor = *pane.getMap();
    const int w = paneWidth(floor.getWidth());
    const int h = paneHeight(floor.getHeight());
    centerOn(w + 112, h + 100, nullptr);
    pane.setBounds(100, 16, w, h);
    // Cells count from 0, so a width of 30 allows 0 to 29; the max keeps the upper end from
    // falling below 0 on an empty floor.
    xField.setRange(0, std::max(floor.getWidth() - 1, 0));
    yField.setRange(0, std::max(floor.getHeight() - 1, 0));
    updateFieldsFromMarker();
    updatingFields = false;
    setTitleString(StringTable::getNarrow("WarpEvent"));
    createButtons(OkId | CancelId);
    if (!pane.isLoaded()) {
        getOkButton().setEnabled(false);
        xField.setEnabled(false);
        yField.setEnabled(false);
        platform::notifier().showMessage(AppFrame::kCaption, pane.getLoadError(), platform::NotifyIcon::Warning);
    }
    return false;
}

void WarpMapDialog::updateFieldsFromMarker() {
    // The earlier value is put back rather than false, since onInitDialog calls this with the flag
    // already set and clears it itself.
    const bool was = updatingFields;
    updatingFields = true;
    xField.setValue(pane.getMarkerColumn());
    yField.setValue(pane.getMarkerRow());
    updatingFields = was;
}

LRESULT WarpMapDialog::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        updateFieldsFromMarker();
        return 0;
    }
    return Dialog::windowProc(window, message, wParam, lParam);
}

void WarpMapDialog::onCommand(HWND control, int id, int code) {
    // The null test keeps a command without a control from matching a field whose handle is still
    // null.
    if (control && (control == xField.getHWND() || control == yField.getHWND())) {
        if (!updatingFields) {
            pane.setMarkerPosition(xField.getIntValue(), yField.getIntValue());
            pane.repaint(nullptr, false);
        }
        return;
    }
    Dialog::onCommand(control, id, code);
}

bool WarpMapDialog::onOk() {
    if (!pane.isLoaded()) return false;
    char text[64];
    // The longest text is 9 fixed characters and two ints of 11 each, 32 bytes with the
    // terminator, so it fits.
    std::snprintf(text, sizeof text, "warp(%d, %d);", xField.getIntValue(), yField.getIntValue());
    script.assign(text, text + std::char_traits<char>::length(text));
    return true;
}

}  // namespace editor
