#pragma once
// How the floor editor puts its grid on a surface. The back buffer holds the cells with their
// walls and the row and column numbers and is rebuilt only on a full redraw; the overlay is a
// copy of the back buffer with the moving parts on top (the viewpoint marker, the areas, the
// cell cursor and the Line Tool's rubber band), redrawn on every pointer move, and only over the
// rectangle that changed.
#include "media/graphics.h"
#include "media/log_font.h"

class Image;

namespace editor {

class FloorEditController;

// The numbers' font for a cell size: 3/4 of it, minus 2 above 16 pixels.
LogFont floorNumberFont(int cellSize);

// The whole back buffer: background, cells and walls, numbers.
void drawFloorBackBuffer(Graphics& back, FloorEditController& editor);

// The back buffer over the region (client pixels) only, as the whole back buffer would show
// it there; false (nothing drawn) when the region reaches beyond the floor's visible cells
// (the numbers' bands): then the whole back buffer is to be drawn.
// It draws a little beyond the region (kFloorWallReach pixels each way), where the region's
// walls reach over the edges of its neighbours.
bool drawFloorBackRegion(Graphics& back, FloorEditController& editor, const Rect& region);
inline constexpr int kFloorWallReach = 1;

// The overlay over the region (client pixels, right and bottom exclusive): the back buffer
// copied, then the marker (the player picture when loaded and focused, else the filled
// square with an arrow), areas and cursor drawn clipped to the region.
void drawFloorOverlay(Graphics& overlay, Graphics& back, FloorEditController& editor, const Rect& region,
                      bool focused, Image* playerPicture);

// The pixel rectangle the cursor and rubber band cover now, widened by the bars' overhang;
// a pointer move repaints the union of the old and new one.
Rect floorCursorBox(const FloorEditController& editor);

// The warp line of a dragged warp event, drawn into the back buffer.
void drawWarpLine(Graphics& back, const FloorEditController& editor, int fromColumn, int fromRow, int toColumn,
                  int toRow);

}  // namespace editor
