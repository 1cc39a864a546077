/*
 * Draws small floors overhead and checks the results pixel by pixel or by counting draw calls. One
 * test exports a loaded map to a picture, reads it back and compares it with the tile picture the
 * map drew from. Others check where event marks land, how their opacity blends, and which cells a
 * region draw visits. The last derives two editor colours from a floor picture built in memory, so
 * it needs no project fixture.
 */
#include <gtest/gtest.h>

#include <set>

#include "floor_project.h"
#include "map/map_colours.h"
#include "map/myr_map.h"

namespace {

class FloorOverheadTest : public FloorProjectTest {};

// Masks off the alpha byte, so pictures that differ only in alpha compare equal.
uint32_t rgb(const Image& image, int x, int y) { return image.getBitmap().getPixel(x, y) & 0xFFFFFFu; }

// Counts the cells whose floor it is asked to draw.
class CountingFloor : public MyrMap {
public:
    std::set<std::pair<int, int>> drawn;  // pixel positions
    // Counts repeats too, which the set would fold together, so a cell drawn twice shows up.
    int calls = 0;
    void drawFloor2D(uint8_t, Graphics&, int x, int y, int) override {
        ++calls;
        drawn.insert({x, y});
    }
};

TEST_F(FloorOverheadTest, ExportGeometryAndLabels) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    const auto path = std::filesystem::temp_directory_path() / "floor_export.png";
    // White as the background lets the margin scan below tell text from blank paper.
    ASSERT_TRUE(floor.saveAsImage(path.string(), 0xFFFFFF, 0x000000));
    Image picture;
    ASSERT_TRUE(picture.getBitmap().loadProgramFile(path.u16string()));
    // 20 cells of 16 pixels plus a 16 pixel margin on either side: 16 + 320 + 16 = 352.
    ASSERT_EQ(picture.getWidth(), 352);
    ASSERT_EQ(picture.getHeight(), 352);
    Image& tiles = *floor.getImage(MyrMapImage::Floor2D);
    // Cell (0, 0) at (16, 16) shows tile 0; cell (15, 5) tile 5, taken from (16, 16) of the tiles.
    EXPECT_EQ(rgb(picture, 16 + 8, 16 + 6), rgb(tiles, 8, 6));
    EXPECT_EQ(rgb(picture, 16 + 15 * 16 + 8, 16 + 5 * 16 + 8), rgb(tiles, 16 + 8, 16 + 8));
    // Without this, an export that drew tile 0 everywhere could pass both checks above.
    EXPECT_NE(rgb(tiles, 16 + 8, 16 + 8), rgb(tiles, 8, 6));

    // Labels: text pixels only inside the label boxes of the margin, and some in every box.
    Graphics measure(1, 1);
    LogFont font;
    font.height = 12;
    measure.setFont(font);
    const int textWidth = measure.getStringWidth(u"00");
    ASSERT_GT(textWidth, 0);
    std::vector<Rect> boxes;
    // Row labels end left of the floor: the box stops before x = 14, whatever the text width.
    for (int j = 0; j < 20; ++j) boxes.emplace_back(16 - textWidth - 4, 17 + j * 16, textWidth + 2, 16);
    for (int i = 0; i < 20; ++i) boxes.emplace_back(16 + i * 16 + 2, 17 + 20 * 16 + 2, textWidth + 2, 16);
    std::vector<int> inBox(boxes.size(), 0);
    int stray = 0;
    for (int y = 0; y < 352; ++y) {
        for (int x = 0; x < 352; ++x) {
            // The floor fills 16..335. The one-pixel ring around it, at 15 and 336, is left out of
            // the scan.
            const bool margin = x < 15 || y < 15 || x > 336 || y > 336;
            if (!margin || rgb(picture, x, y) == 0xFFFFFFu) continue;
            bool found = false;
            for (size_t b = 0; b < boxes.size(); ++b) {
                const Rect& box = boxes[b];
                if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) {
                    ++inBox[b];
                    found = true;
                }
            }
            stray += found ? 0 : 1;
        }
    }
    EXPECT_EQ(stray, 0);
    for (size_t b = 0; b < boxes.size(); ++b) EXPECT_GT(inBox[b], 0) << b;
}

TEST_F(FloorOverheadTest, MarksShiftTowardsTheirFacing) {
    // With 24 pixel cells, half is 12 (100 becomes 112 or 88) and a third is 8 (92 or 108).
    const struct { int type; int direction; Rect expected; } cases[] = {
        {3, Direction::South, Rect(100, 112, 24, 24)},  // a wall mark: half a cell
        {3, Direction::North, Rect(100, 88, 24, 24)},
        {0, Direction::West, Rect(92, 100, 24, 24)},    // others: a third
        {0, Direction::East, Rect(108, 100, 24, 24)},
        {0, Direction::None, Rect(100, 100, 24, 24)},
        {0, 3, Rect(100, 100, 24, 24)},                 // an odd direction is none
    };
    for (const auto& c : cases) {
        GameEvent event(u"", u"", 0, 0, u"", c.type, 0, 0, c.direction);
        event.setPriority(-1);
        EXPECT_EQ(MyrMap::shiftEventMarker(event, 24, 100, 100), c.expected) << c.type << " " << c.direction;
    }

    MyrMap floor;
    floor.load("Dungeon/B1.map");
    Image& marks = *floor.getImage(MyrMapImage::EventFloor);
    floor.setEventOpacity(128);
    Graphics graphics(64, 64);
    // On black, blending leaves just the mark's own share, so the expected value needs no
    // background term.
    graphics.setFillColor(0x000000);
    graphics.fillRect(0, 0, 64, 64);
    floor.drawEvents2D(graphics, 16, 16, 2, 2, 16, false, false);  // the kind-0 event at (2, 2)
    // The opacity must not stay on the shared picture, or later draws from it would be dimmed too.
    EXPECT_EQ(marks.getOpacity(), 1.0);
    const uint32_t full = rgb(marks, 8, 8);
    const uint32_t half = rgb(graphics.getImage(), 24, 24);
    // Compares the blue byte alone, in whole numbers: 200 would give 200 * 128 / 255 = 100.
    EXPECT_EQ(half & 0xFF, (full & 0xFF) * 128 / 255);
    floor.drawEvents2D(graphics, 40, 40, 2, 2, 16, false, true);  // suppressed
    EXPECT_EQ(rgb(graphics.getImage(), 48, 48), 0u);
}

TEST_F(FloorOverheadTest, RegionCoversOnlyTheFloorUpToTheCap) {
    CountingFloor floor;
    floor.setWidth(20);
    floor.setHeight(20);
    Graphics graphics(8, 8);
    floor.drawRegion(graphics, 0, 0, 0, 0, 24, -100, -100, 5000, 5000);
    EXPECT_EQ(floor.calls, 400);  // the whole floor, no more
    floor.calls = 0;
    floor.drawn.clear();
    // The last four numbers are left, top, right and bottom. Columns run from 2 + (60 - 10) / 24 =
    // 4 to 2 + (110 - 10) / 24 = 6, and rows from 3 + 1 to 3 + 3.
    floor.drawRegion(graphics, 2, 3, 10, 10, 24, 60, 40, 110, 90);
    EXPECT_EQ(floor.calls, 9);  // columns 4..6, rows 4..6
    // Cell (4, 4) starts at (58, 34), outside the region, yet is drawn because part of it reaches
    // in.
    EXPECT_TRUE(floor.drawn.count({10 + 2 * 24, 10 + 1 * 24}));

    floor.setWidth(100);
    floor.setHeight(100);
    floor.calls = 0;
    // Uncapped, a right edge of 2000 would take in all 100 columns; the bottom edge of 5 stays
    // within row 0.
    floor.drawRegion(graphics, 0, 0, 0, 0, 10, 0, 0, 2000, 5);
    EXPECT_EQ(floor.calls, 51);  // capped: (10 × 50 + 9) / 10 + 1 columns of one row
}

}  // namespace

namespace {

// Editors show a floor in its 2D floor picture's colour at (1, 1) and that colour inverted.
TEST(FloorPictureColours, ComeFromTheFloorPictureWhenItIsTallEnough) {
    MyrMapImage floor;
    COLORREF background = 1, text = 2;
    EXPECT_FALSE(floorPictureColours(floor, background, text));
    Image* picture = floor.getImage(MyrMapImage::Floor2D);
    ASSERT_TRUE(picture->create(3, 2));
    EXPECT_FALSE(floorPictureColours(floor, background, text)) << "two pixels high";
    ASSERT_TRUE(picture->create(3, 3));
    picture->getBitmap().setPixel(1, 1, 0xFF102030);  // red 0x10, green 0x20, blue 0x30 as a loaded picture holds it
    ASSERT_TRUE(floorPictureColours(floor, background, text));
    // COLORREF keeps red in its low byte, so the pixel's red and blue change places.
    EXPECT_EQ(background, COLORREF{0x302010});
    // Each channel is taken from 0xFF: 0x30 gives 0xCF, 0x20 gives 0xDF, 0x10 gives 0xEF.
    EXPECT_EQ(text, COLORREF{0xCFDFEF});
}

}  // namespace
