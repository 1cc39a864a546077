#pragma once
// OverwrapPane: a pane shown over sibling controls of its parent, like a drop-down panel in a
// dialog. While shown, the siblings after it (in creation order, which stands for the z-order)
// get WS_CLIPSIBLINGS and its widget is raised above them; hiding it takes the bit off exactly
// the siblings it was added to. A close button (mode 1) or a toggle button (mode 2) sits in its
// top right corner.
#include <cstdint>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/glyph_buttons.h"

namespace toolkit {

class OverwrapPane : public Component {
public:
    OverwrapPane();
    ~OverwrapPane() override;

    void setVisible(bool visible) override;
    bool create(HWND parent) override;
    bool onCreate() override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    // Called after the toggle button flipped, with its new flag.
    virtual void onToggle(bool on);

    void showOverlay();
    void restoreSiblings();
    int getCornerMode() const { return cornerMode; }
    // 1 the close button, 2 the toggle button, anything else neither; read at the next size.
    void setCornerMode(int mode) { cornerMode = mode; }
    MaximizeButton& getToggleButton() { return toggleButton; }
    CloseButton& getCloseButton() { return closeButton; }

private:
    // A sibling is remembered with its record's serial, so one destroyed (or another window
    // made at the same address) is left alone.
    struct ClippedSibling {
        HWND window;
        uint64_t serial;
    };

    int cornerMode = 1;
    MaximizeButton toggleButton;
    CloseButton closeButton;
    std::vector<ClippedSibling> clippedSiblings;
};

}  // namespace toolkit
