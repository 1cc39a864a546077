#pragma once
// ToolWindow: lines up tool bars (or any windows) side by side or one below the other and passes
// their commands on to its parent (WM_COMMAND, WM_HSCROLL and WM_VSCROLL posted unchanged).
#include <vector>

#include "toolkit/component.h"

namespace toolkit {

class ToolWindow : public GroupComponent {
public:
    ToolWindow();
    ~ToolWindow() override;

    void destroy() override;
    // A null window is ignored; one without a window is refused with the common message box.
    void addToolBar(BaseWindow* bar);
    void setHorizontal(bool value) { horizontal = value; }
    void setLeftOffset(int value) { leftOffset = value; }
    // Stores the gaps 0, value, value, 0 of the bar; the layout does not read them.
    void setItemSpacing(int index, int value);
    int getBarCount() const { return static_cast<int>(bars.size()); }
    // Lines the bars up for the width (also run on every size change).
    void layout(int width);

    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onRButtonDown(int x, int y) override;

private:
    struct Bar {
        BaseWindow* window = nullptr;
        int gaps[4] = {0, 0, 0, 0};
    };
    std::vector<Bar> bars;
    bool horizontal = true;
    int leftOffset = 0;
};

}  // namespace toolkit
