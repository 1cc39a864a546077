#pragma once
// The floor editor's first-person preview: a child window of 320 x 240 that shows the surface
// the floor's renderer drew. A click gives the keyboard focus to the editor and repaints it.
#include <functional>

#include "media/graphics.h"
#include "toolkit/component.h"

namespace editor {

class Dungeon3DPane : public toolkit::Component {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    Graphics& getSurface() { return surface; }
    // What a left press does: the editor takes the focus and repaints.
    void setClickHandler(std::function<void()> handler) { clicked = std::move(handler); }

    bool create(toolkit::HWND parent) override;
    void paint(Graphics& g) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;

private:
    Graphics surface{kWidth, kHeight};
    std::function<void()> clicked;
};

}  // namespace editor
