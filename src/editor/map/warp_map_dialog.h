#pragma once
// "WarpEvent": picks a destination cell of the edited floor by clicking the overview pane or by
// typing its column and row; OK makes the event's whole script "warp(X, Y);". When the floor
// could not be copied the dialog says why and offers Cancel only.
#include <string>

#include "editor/map/myr_map_2d_pane.h"
#include "toolkit/dialog.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class WarpMapDialog : public toolkit::Dialog {
public:
    // The pane opens scrolled to the editor's first visible cell, the marker on the start cell
    // (scrolled into view when it lies outside).
    WarpMapDialog(AbstractDedOzozor& editor, int startColumn, int startRow, int firstColumn, int firstRow);
    ~WarpMapDialog() override;

    const std::u16string& getScript() const { return script; }
    MyrMap2DPane& getPane() { return pane; }
    toolkit::UpDownTextField& getXField() { return xField; }
    toolkit::UpDownTextField& getYField() { return yField; }
    // The pane's size for its floor: up to 25 cells each way plus the scroll bar.
    static int paneWidth(int columns);
    static int paneHeight(int rows);

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

private:
    void updateFieldsFromMarker();

    MyrMap2DPane pane;
    std::u16string script;
    toolkit::UpDownTextField xField;
    toolkit::UpDownTextField yField;
    bool updatingFields = false;
};

}  // namespace editor
