/*
 * Paints a field's background from its own origin, filling first and then outlining with a hollow
 * brush so that the outlines leave the fill visible.
 */
#include "game/app/field_box.h"

#include "media/graphics.h"

namespace game::app {

void drawFieldBox(Graphics& g, int width, int height, bool focused) {
    g.setFillColor(makeColor(255, 255, 255));
    g.fillRect(0, 0, width, height);
    g.setHollowBrush();
    g.setPen(PenSolid, 1, makeColor(128, 128, 128));
    g.drawRoundRect(0, 0, width, height, 4, 4);
    if (focused) {
        g.setPen(PenSolid, 2, makeColor(144, 215, 255));
        // The ring is inset by one pixel: 98 by 18 in a 100 by 20 box.
        g.drawRoundRect(1, 1, width - 2, height - 2, 4, 4);
    }
}

}  // namespace game::app
