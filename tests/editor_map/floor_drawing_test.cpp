// The floor editor's drawing: the overlay composed over the changed boxes only equals a full
// composition, the numbers' font and the bottom-up labels.
#include <gtest/gtest.h>

#include "editor_map/floor_editor_project.h"

#include "editor/map/core/floor_drawing.h"
#include "media/bitmap.h"

namespace {

// Counts the pixels that differ between two surfaces of the same size.
int differingPixels(Graphics& a, Graphics& b) {
    // The loops take their bounds from the first surface, so the second must be at least as large.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getImage().getBitmap().getPixel(x, y) != b.getImage().getBitmap().getPixel(x, y)) ++count;
    return count;
}

class FloorDrawing : public FloorEditorTest {};

TEST_F(FloorDrawing, OverlayOverChangedBoxesEqualsAFullComposition) {
    // Leaves painted area cells on the floor and then selects the line tool on layer 2, so the
    // overlay has areas, a cursor and later a line preview to draw.
    ASSERT_TRUE(run("B1", {"layer area", "tile 3", "stroke left @2,2 @4,2", "layer 2", "tool line"}));
    // The back buffer holds the floor without the overlay. The incremental surface is carried from
    // step to step, while the full one is composed anew for each comparison.
    Graphics back(700, 420);
    Graphics incremental(700, 420);
    Graphics full(700, 420);
    drawFloorBackBuffer(back, *controller);
    const Rect all{0, 0, 700, 420};
    // The first composition has to cover the whole surface, because later steps repaint just a box
    // and rely on the rest being there already.
    editor::drawFloorOverlay(incremental, back, *controller, all, true, nullptr);
    const std::vector<std::string> moves{"move @3,3", "move @7,9:w", "press left +2,2", "move +6,5", "move +4,8",
                                         "release left +4,8", "layer area", "move @3,2", "move @12,12"};
    for (const std::string& step : moves) {
        // Read before the step runs, since the step moves the cursor and the old place must be
        // repainted to remove it.
        const Rect before = editor::floorCursorBox(*controller);
        more({step});
        if (step.starts_with("release") || step.starts_with("layer")) {
            // A stroke's end and a layer change repaint fully.
            drawFloorBackBuffer(back, *controller);
            editor::drawFloorOverlay(incremental, back, *controller, all, true, nullptr);
            continue;
        }
        const Rect after = editor::floorCursorBox(*controller);
        const int left = std::min(before.x, after.x);
        const int top = std::min(before.y, after.y);
        // The smallest box around the old and the new cursor. With x 32 and width 16 before, and x
        // 80 and width 16 after, left is 32 and the width is 96 - 32 = 64.
        const Rect box{left, top, std::max(before.x + before.width, after.x + after.width) - left,
                       std::max(before.y + before.height, after.y + after.height) - top};
        editor::drawFloorOverlay(incremental, back, *controller, box, true, nullptr);
        editor::drawFloorOverlay(full, back, *controller, all, true, nullptr);
        // Both surfaces come from the same back buffer, so a differing pixel means that something
        // outside the box changed or that an old cursor was left standing.
        EXPECT_EQ(differingPixels(incremental, full), 0) << step << " box " << box.x << "," << box.y << " "
                                                           << box.width << "x" << box.height;
    }
}

TEST_F(FloorDrawing, NumberFontAndBottomUpLabels) {
    // The height follows the cell size but is not a plain three quarters of it: that would fit 12
    // for 16, yet give 48 for 64.
    EXPECT_EQ(editor::floorNumberFont(16).height, 12);
    EXPECT_EQ(editor::floorNumberFont(64).height, 46);
    ASSERT_TRUE(run("B1", {}));
    Graphics topDown(700, 420);
    drawFloorBackBuffer(topDown, *controller);
    // Switched between the two drawings on one controller, so the numbering is the sole setting
    // that differs.
    controller->setBottomUpNumbering(true);
    Graphics bottomUp(700, 420);
    drawFloorBackBuffer(bottomUp, *controller);
    // The row labels differ; the column labels move below the last row when every row shows.
    EXPECT_GT(differingPixels(topDown, bottomUp), 0);
    // Twenty rows of 16 pixels end 320 pixels below the origin. The strip searched is the 14
    // pixels under that, from x 20 to 99.
    const int below = controller->getOriginY() + 20 * 16;
    int inked = 0;
    for (int x = 20; x < 100; ++x)
        for (int y = below; y < below + 14; ++y)
            if (bottomUp.getImage().getBitmap().getPixel(x, y) != topDown.getImage().getBitmap().getPixel(x, y)) ++inked;
    EXPECT_GT(inked, 0) << "column numbers under the last row";
}

TEST_F(FloorDrawing, NoCursorOrAreasWhileTheMiddleButtonDrags) {
    // The cursor rests on a painted area cell, so the normal overlay has both an area and a cursor
    // to show.
    ASSERT_TRUE(run("B1", {"layer area", "tile 3", "stroke left @2,2", "move @2,2"}));
    Graphics back(700, 420);
    drawFloorBackBuffer(back, *controller);
    Graphics normal(700, 420);
    editor::drawFloorOverlay(normal, back, *controller, {0, 0, 700, 420}, true, nullptr);
    // Continues on the same controller, so the held middle button is what sets the second overlay
    // apart from the first.
    more({"press middle @2,2"});
    Graphics dragging(700, 420);
    editor::drawFloorOverlay(dragging, back, *controller, {0, 0, 700, 420}, true, nullptr);
    Graphics plain(700, 420);
    // A bare copy of the back buffer, the reference for what may show during the drag.
    plain.drawBitmap(back.getImage().getBitmap(), {0, 0, 700, 420}, {0, 0, 700, 420});
    // Without this check the test would also pass if the overlay had drawn neither areas nor
    // cursor in the first place.
    EXPECT_GT(differingPixels(normal, dragging), 0);
    // Only the viewpoint marker is drawn over the back buffer.
    const int c = controller->getCellSize();
    // The marker covers cell 9, 9, where B1's viewpoint starts. With 16-pixel cells it begins 144
    // pixels right of and below the origin.
    const Rect marker{(9 * c) + controller->getOriginX(), 9 * c + controller->getOriginY(), c, c};
    int outside = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 700; ++x) {
            // The right and bottom edges are excluded, so a marker one pixel too wide counts as
            // outside.
            const bool inMarker = x >= marker.x && x < marker.x + c && y >= marker.y && y < marker.y + c;
            if (!inMarker && dragging.getImage().getBitmap().getPixel(x, y) != plain.getImage().getBitmap().getPixel(x, y))
                ++outside;
        }
    EXPECT_EQ(outside, 0);
}

}  // namespace
