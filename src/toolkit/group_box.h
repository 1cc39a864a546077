#pragma once
// GroupBox: a rounded frame with a title that hosts child controls; their WM_COMMANDs go on to
// the box's parent, so a dialog holding the box hears its buttons.
#include <string>

#include "toolkit/component.h"

namespace toolkit {

// A pen: style (PenStyle), width and colour.
struct ColorPen {
    int style = PenSolid;
    int width = 1;
    COLORREF color = 0;
};

class GroupBox : public GroupComponent {
public:
    GroupBox();
    ~GroupBox() override;

    bool create(HWND parent) override;
    virtual bool create(HWND parent, const std::string& text, int x, int y, int width, int height);
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;

    void setBorder(int style, int width, COLORREF color) { border = {style, width, color}; }
    const ColorPen& getBorder() const { return border; }
    // Moves the box to (0, 0) and sizes it to the union of its children's rectangles (at
    // least 20 x 20) plus 4 wide and 6 high.
    void fitToChildren();

private:
    ColorPen border{PenSolid, 1, 0xFAAA96};
};

}  // namespace toolkit
