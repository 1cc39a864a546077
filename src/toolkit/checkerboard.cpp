/*
 * Paints the two colours in two passes, one per parity, so the fill colour is set just twice.
 */
#include "toolkit/checkerboard.h"

#include "media/graphics.h"

namespace toolkit {

void fillCheckerboard(Graphics& g, const Rect& area, int cell, COLORREF first, COLORREF second) {
    if (cell < 1 || area.width < 0 || area.height < 0) return;
    const int columns = area.width / cell + 1;
    const int rows = area.height / cell + 1;
    for (int parity : {0, 1}) {
        g.setFillColor(parity == 0 ? first : second);
        for (int row = 0; row < rows; ++row) {
            // With parity 0, row 1 starts at column 1, which keeps row + column even.
            for (int column = (row + parity) % 2; column < columns; column += 2) {
                g.fillRect(area.x + column * cell, area.y + row * cell, cell, cell);
            }
        }
    }
}

}  // namespace toolkit
