/*
 * Shows a fixed-size off-screen picture: callers draw into the surface, and paint copies it to the
 * window one to one, so a new drawing becomes visible with the next repaint.
 */
#include "editor/map/dungeon_3d_pane.h"

#include "media/bitmap.h"
#include "toolkit/messages.h"

namespace editor {

bool Dungeon3DPane::create(toolkit::HWND parent) {
    if (!toolkit::Component::create(parent)) return false;
    setBounds(0, 0, kWidth, kHeight);
    return true;
}

void Dungeon3DPane::paint(Graphics& g) {
    const Rect all{0, 0, kWidth, kHeight};
    g.drawBitmap(surface.getImage().getBitmap(), all, all);
}

bool Dungeon3DPane::onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) {
    // Other mouse messages keep the base class's handling; a left press counts as handled even
    // without a handler.
    if (message != toolkit::WM_LBUTTONDOWN) return toolkit::Component::onMouseButton(message, x, y, wParam);
    if (clicked) clicked();
    return true;
}

}  // namespace editor
