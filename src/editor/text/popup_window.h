#pragma once
// A borderless pop-up window owned by another window: a top-level frameless window that
// never takes the focus, with its own visibility flag. The completion list and its hint pane
// are pop-ups of the script editor.
#include "toolkit/base_window.h"

namespace editor {

class PopupWindow : public toolkit::BaseWindow {
public:
    PopupWindow();
    ~PopupWindow() override;

    // Destroys any window of the object first, then makes the pop-up owned by parent (hidden at
    // first, size 0). False when no window could be made; `shown` and `owner` stay then.
    bool create(toolkit::HWND parent) override;
    void setVisible(bool visible) override;
    bool isVisible() const override { return shown; }
    toolkit::HWND getOwner() const { return owner; }
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

private:
    toolkit::HWND owner = nullptr;
    bool shown = false;
};

}  // namespace editor
