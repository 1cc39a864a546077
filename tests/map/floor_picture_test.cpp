#include <gtest/gtest.h>

#include "floor_project.h"
#include "map/direction.h"
#include "map/myr_map_image.h"
#include "media/graphics.h"

namespace {

using FloorPictureTest = FloorProjectTest;

TEST_F(FloorPictureTest, PictureSearch) {
    const struct { int kind; const char16_t* value; const char16_t* found; } cases[] = {
        {15, u"x.png", u"Graphics/Dungeon/Floors/x.png"},           // the resource folder first
        {17, u"x.png", u"Graphics/Dungeon/x.png"},                   // walls have no x.png
        {17, u"a/b/x.png", u"Graphics/Dungeon/x.png"},               // the bare file name last
        {15, u"Graphics/Dungeon/x.png", u"Graphics/Dungeon/x.png"},  // the value itself first
        {16, u"c.png", u"Graphics/Dungeon/Ceilings/c.png"},
        {14, u"cave.png", u"Graphics/Backgrounds/cave.png"},
        {11, u"floor2D.png", u"Graphics/System/floor2D.png"},
        {13, u"eventFloor.png", u"Graphics/System/eventFloor.png"},
        {15, u"missing.png", u""},
        {15, u"", u""},
        // Values that name places outside the project find nothing.
        {15, u"/etc/x.png", u""},
        {15, u"\\x.png", u""},
        {15, u"C:\\x.png", u""},
        {15, u"\\\\server\\x.png", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyrMapImage::resolveImagePath(c.kind, c.value), c.found) << c.kind << " " << toMultiByte(c.value);
}

TEST_F(FloorPictureTest, LoadRemoveAndMessages) {
    MyrMapImage set;
    EXPECT_FALSE(set.hasImage(14));
    set.getImage(14);
    EXPECT_TRUE(set.hasImage(14));
    EXPECT_FALSE(set.loadImage(14, u""));  // an empty path removes silently
    EXPECT_FALSE(set.hasImage(14));
    EXPECT_FALSE(set.loadImage(16, u""));

    EXPECT_TRUE(set.loadImage(15, u"x.png"));
    EXPECT_EQ(set.getImageName(15), u"Graphics/Dungeon/Floors/x.png");
    EXPECT_EQ(set.getImage(15)->getWidth(), 32);

    EXPECT_TRUE(notifier->takeCalls().empty());
    EXPECT_FALSE(set.loadImage(17, u"missing.png"));
    EXPECT_TRUE(set.hasImage(17));  // the entry stays
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "missing.png\nCouldn't load this image file.");

    // The strip is kept when its picture is taken away.
    ASSERT_TRUE(set.loadImage(12, u"Graphics/Dungeon/wall2D.png"));
    WallImage* strip = set.getWallImage();
    EXPECT_FALSE(set.loadImage(12, u""));
    EXPECT_EQ(set.getWallImage(), strip);
    EXPECT_TRUE(set.hasImage(12));
    EXPECT_EQ(set.getImageName(12), u"");
    EXPECT_EQ(strip->getWidth(), 0);
    EXPECT_EQ(strip->getTurnedImage().getWidth(), 0);
}

TEST_F(FloorPictureTest, BackgroundVariantsFollowTheCatalogue) {
    MyrMapImage set;
    ASSERT_TRUE(set.loadImage(14, u"cave.png"));
    EXPECT_TRUE(set.hasImage(19));   // cave_n.png
    EXPECT_TRUE(set.hasImage(20));   // cave_e.png
    EXPECT_FALSE(set.hasImage(21));  // no cave_w.png
    EXPECT_FALSE(set.hasImage(22));
    EXPECT_EQ(set.getImageName(20), u"Graphics/Backgrounds/cave_e.png");
    EXPECT_FALSE(set.getImage(20)->getBitmap().isColorKeyEnabled());

    // A background that is not catalogued takes the earlier variants away.
    ASSERT_TRUE(set.loadImage(14, u"Graphics/Dungeon/x.png"));
    EXPECT_FALSE(set.hasImage(19));
    EXPECT_FALSE(set.hasImage(20));

    ASSERT_TRUE(set.loadImage(14, u"cave.png"));
    set.removeImage(14);
    for (int kind = 19; kind <= 22; ++kind) EXPECT_FALSE(set.hasImage(kind)) << kind;
}

TEST_F(FloorPictureTest, DoorIsLaidOverTheWall) {
    MyrMapImage set;
    ASSERT_TRUE(set.loadImage(17, u"Graphics/Dungeon/wall.png"));
    ASSERT_TRUE(set.loadImage(18, u"Graphics/Dungeon/door.png"));
    Image& door = *set.getImage(18);
    Image& wall = *set.getImage(17);
    ASSERT_EQ(door.getWidth(), 64);
    ASSERT_EQ(door.getHeight(), 48);
    EXPECT_EQ(set.getImageName(18), u"Graphics/Dungeon/door.png");
    const auto rgb = [](const Image& image, int x, int y) { return image.getBitmap().getPixel(x, y) & 0xFFFFFFu; };
    // The door, scaled to 24 × 48, stands at x 20..43; the wall shows beside it.
    EXPECT_EQ(rgb(door, 19, 10), rgb(wall, 19, 10));
    EXPECT_EQ(rgb(door, 44, 10), rgb(wall, 44, 10));
    EXPECT_NE(rgb(door, 20, 10), rgb(wall, 20, 10));
    EXPECT_EQ(rgb(door, 20, 10), 0x2050A0u);  // the frame colour
    EXPECT_EQ(rgb(door, 43, 47), 0x2050A0u);
    // The door's window (its key colour) shows the wall.
    EXPECT_EQ(rgb(door, 31, 23), rgb(wall, 31, 23));
    // The wall's key pixel becomes the door's key.
    EXPECT_EQ(door.getBitmap().getPixel(0, 0), 0x00FF00FFu);

    // A 64 x 48 wall of grey bricks with dark mortar every eighth row, keyed on the mortar, and a
    // 32 x 64 door of one colour keyed on green.
    const auto makeWall = [](Image& wall) {
        ASSERT_TRUE(wall.create(64, 48));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) wall.getBitmap().setPixel(x, y, y % 8 == 0 ? 0xFF303030u : 0xFF808080u);
        wall.getBitmap().setColorKey(0x303030);
    };
    const auto makeDoor = [](Image& door) {
        ASSERT_TRUE(door.create(32, 64));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x) door.getBitmap().setPixel(x, y, 0xFF2050A0u);
        door.getBitmap().setColorKey(0x00FF00);
    };

    // Mortar lines of the wall's key colour stay holes beside the door and never cut through it.
    Image mortar;
    makeWall(mortar);
    Image planks;
    makeDoor(planks);
    MyrMapImage::composeDoorImage(planks, mortar);
    ASSERT_EQ(planks.getWidth(), 64);
    EXPECT_EQ(rgb(planks, 30, 8), 0x2050A0u);   // the door over a mortar line
    EXPECT_EQ(rgb(planks, 30, 9), 0x2050A0u);
    EXPECT_EQ(rgb(planks, 10, 8), 0x00FF00u);   // a hole (the door's key) beside it
    EXPECT_EQ(rgb(planks, 10, 9), 0x808080u);

    // A wall with an alpha channel is clear only where its alpha is 0. Opaque, its key is its
    // top-left colour (the mortar): the mortar stays wall, so the door shows nothing behind it.
    Image opaque;
    makeWall(opaque);
    opaque.getBitmap().setPixel(5, 3, 0x00808080u);  // one clear pixel
    opaque.getBitmap().setAlphaEnabled(true);
    Image boards;
    makeDoor(boards);
    MyrMapImage::composeDoorImage(boards, opaque);
    ASSERT_EQ(boards.getWidth(), 64);
    EXPECT_EQ(boards.getBitmap().getPixel(10, 8), 0xFF303030u);  // mortar beside the door, opaque
    EXPECT_EQ(boards.getBitmap().getPixel(10, 9), 0xFF808080u);
    EXPECT_EQ(boards.getBitmap().getPixel(5, 3) >> 24, 0u);      // the wall's clear pixel stays clear

    // Too small or mismatched corners: never composed.
    Image small;
    ASSERT_TRUE(small.create(10, 40));
    MyrMapImage::composeDoorImage(small, wall);
    EXPECT_EQ(small.getWidth(), 10);
    Image odd;
    ASSERT_TRUE(odd.create(32, 64));
    odd.getBitmap().setPixel(2, 2, 0xFF123456u);
    MyrMapImage::composeDoorImage(odd, wall);
    EXPECT_EQ(odd.getWidth(), 32);
}

TEST(WallImageTest, TurnedStripAndPieces) {
    // Opaque tiles of one colour each with a dark top edge (rows 0-3); (0, 0) holds the key.
    WallImage strip;
    ASSERT_TRUE(strip.create(224, 16));
    Bitmap& bits = strip.getBitmap();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 224; ++x) bits.setPixel(x, y, y < 4 ? 0xFF000000u : 0xFF000000u | (0x101010u * (x / 16 + 1)));
    bits.setPixel(0, 0, 0xFFFF00FFu);
    bits.setColorKey(0xFF00FF);
    strip.makeTurnedCopy();
    Image& turned = strip.getTurnedImage();
    ASSERT_EQ(turned.getWidth(), 224);
    ASSERT_EQ(turned.getHeight(), 16);
    EXPECT_EQ(turned.getBitmap().getColorKey(), 0xFF00FFu);
    const auto rgb = [](const Image& image, int x, int y) { return image.getBitmap().getPixel(x, y) & 0xFFFFFFu; };
    // The strip's dark top edge is the turned tile's right edge (columns 12-15).
    for (int k : {1, 2, 13}) {
        EXPECT_EQ(rgb(turned, 16 * k + 15, 8), 0u) << k;
        EXPECT_EQ(rgb(turned, 16 * k + 12, 8), 0u) << k;
        EXPECT_EQ(rgb(turned, 16 * k + 11, 8), rgb(strip, 16 * k + 8, 8)) << k;
        EXPECT_EQ(rgb(turned, 16 * k + 0, 8), rgb(strip, 16 * k + 8, 8)) << k;
    }

    // Where each piece lands: the bounding box of drawn pixels on a white surface.
    const struct { int size; int direction; Rect box; } cases[] = {
        {16, Direction::North, Rect(19, 12, 18, 16)}, {16, Direction::South, Rect(19, 28, 18, 16)},
        {16, Direction::East, Rect(28, 19, 16, 18)},  {16, Direction::West, Rect(12, 19, 16, 18)},
        {8, Direction::North, Rect(20, 16, 8, 8)},    {8, Direction::West, Rect(16, 20, 8, 8)},
        {24, Direction::East, Rect(32, 19, 24, 26)},  {16, Direction::None, Rect(20, 20, 16, 16)},
    };
    for (const auto& c : cases) {
        Graphics graphics(64, 64);
        graphics.setFillColor(0xFFFFFF);
        graphics.fillRect(0, 0, 64, 64);
        strip.drawPiece(2, graphics, 20, 20, c.size, c.direction);
        int minX = 64, minY = 64, maxX = -1, maxY = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((graphics.getImage().getBitmap().getPixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        EXPECT_EQ(Rect(minX, minY, maxX - minX + 1, maxY - minY + 1), c.box) << c.size << " " << c.direction;
    }

    // Strips of other sizes turn without reading outside the picture.
    for (const auto& [w, h] : {std::pair{40, 10}, std::pair{10, 40}, std::pair{16, 3}}) {
        WallImage odd;
        ASSERT_TRUE(odd.create(w, h));
        odd.makeTurnedCopy();
        EXPECT_EQ(odd.getTurnedImage().getWidth(), w);
    }
}

TEST(StockImageTest, KeysMatch) {
    StockImageContainer stock;
    auto entry = [&stock](int kind, int lateral, int distance, int side, int faceKind) {
        auto image = std::make_unique<StockImage>();
        image->kind = kind;
        image->lateral = lateral;
        image->distance = distance;
        image->side = side;
        image->faceKind = faceKind;
        return &stock.add(std::move(image));
    };
    StockImage* floor = entry(3, 1, 2, 0, 0);
    StockImage* wall = entry(1, -1, 1, -1, 1);
    StockImage* door = entry(2, -1, 1, -1, 1);
    EXPECT_EQ(stock.find(9, 1, 2, 1, 0), floor);  // floor faces ignore kind and side
    EXPECT_EQ(stock.find(1, -1, 1, -1, 1), wall);
    EXPECT_EQ(stock.find(8, -1, 1, -1, 1), door);  // door kinds share one entry
    EXPECT_EQ(stock.find(1, -1, 1, 1, 1), nullptr);
    EXPECT_EQ(stock.find(1, -1, 1, -1, 2), nullptr);
    stock.clear();
    EXPECT_EQ(stock.size(), 0);
}

}  // namespace

namespace {

// Pieces come from scaled tiles cut to their drawn box; they must equal the tile scaled by
// drawImage into the piece's square, pixel for pixel.
TEST_F(FloorPictureTest, ScaledPiecesDrawLikeTheStrip) {
    MyrMapImage set;
    ASSERT_TRUE(set.loadImage(12, u"Graphics/Dungeon/wall2D.png"));
    WallImage& strip = *set.getWallImage();
    for (int size : {5, 8, 13, 16, 24, 31}) {
        for (int direction : {0, 1, 2, 4, 8}) {
            for (int kind : {0, 1, 2, 8, 13, 14}) {
                Graphics viaCache(96, 96), direct(96, 96);
                for (Graphics* g : {&viaCache, &direct}) {
                    g->setFillColor(0x808080);
                    g->fillRect(0, 0, 96, 96);
                }
                strip.drawPiece(kind, viaCache, 40, 40, size, direction);
                const int half = size / 2, t = size > 8 ? 1 : 0;
                const Rect tile(16 * kind, 0, 16, 16);
                switch (direction) {
                case 1: direct.drawImage(strip, Rect(40 - t, 40 - half, size + 2 * t, size), tile); break;
                case 4: direct.drawImage(strip, Rect(40 - t, 40 + half, size + 2 * t, size), tile); break;
                case 2: direct.drawImage(strip.getTurnedImage(), Rect(40 + half, 40 - t, size, size + 2 * t), tile); break;
                case 8: direct.drawImage(strip.getTurnedImage(), Rect(40 - half, 40 - t, size, size + 2 * t), tile); break;
                default: direct.drawImage(strip, Rect(40, 40, size, size), tile); break;
                }
                const Bitmap& a = viaCache.getImage().getBitmap();
                const Bitmap& b = direct.getImage().getBitmap();
                int differing = 0;
                for (int y = 0; y < 96; ++y)
                    for (int x = 0; x < 96; ++x) differing += a.getPixel(x, y) != b.getPixel(x, y);
                EXPECT_EQ(differing, 0) << size << " " << direction << " " << kind;
            }
        }
    }
}

}  // namespace
