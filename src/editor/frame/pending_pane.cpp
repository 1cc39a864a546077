/*
 * Fills the whole pane with a dark background and writes the pane's name with a fixed notice near
 * the top left corner.
 */
#include "editor/frame/pending_pane.h"

#include "foundation/text_conversion.h"
#include "media/graphics.h"

namespace editor {

bool PendingPane::create(toolkit::HWND parent) { return toolkit::Component::create(parent); }

void PendingPane::paint(Graphics& g) {
    g.setFillColor(0x2E2E2E);
    g.fillRect(0, 0, g.getWidth(), g.getHeight());
    g.setTextColor(0xC0C0C0);
    g.setBackgroundMode(Transparent);
    g.drawString(toWide(name + ": not available yet"), 6, 6);
}

}  // namespace editor
