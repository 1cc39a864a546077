#include <gtest/gtest.h>

#include "floor_project.h"
#include "foundation/random.h"
#include "map/myr_map.h"

namespace {

class FloorViewTest : public FloorProjectTest {};

FaceQuad quadOf(const MyrMap& floor, int lateral, int distance, int side, int faceKind, int facing = Direction::North,
                const GameEvent* event = nullptr, int kind = -1) {
    FaceQuad quad;
    EXPECT_TRUE(floor.computeFaceQuad(Rect(0, 0, 320, 240), kind, lateral, distance, side, faceKind, facing, event, quad));
    return quad;
}

std::vector<int> points(const FaceQuad& quad) { return std::vector<int>(quad.points, quad.points + 8); }

TEST(FaceGeometry, WallFloorCeilingAndMarkFaces) {
    MyrMap floor;
    // Row 0's front face: x 53.5 .. 266.5, y 40 .. 200, halves rounded away from zero.
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 1)), (std::vector<int>{54, 40, 54, 200, 267, 200, 267, 40}));
    EXPECT_EQ(points(quadOf(floor, 0, 1, 0, 1)), (std::vector<int>{107, 80, 107, 160, 213, 160, 213, 80}));
    EXPECT_EQ(points(quadOf(floor, 1, 1, 0, 1)), (std::vector<int>{213, 80, 213, 160, 320, 160, 320, 80}));
    EXPECT_EQ(points(quadOf(floor, 0, 0, 1, 1)), (std::vector<int>{266, 40, 266, 200, 374, 280, 374, -40}));
    EXPECT_EQ(points(quadOf(floor, 0, 0, -1, 1)), (std::vector<int>{-53, -40, -53, 280, 54, 200, 54, 40}));
    FaceQuad unused;
    EXPECT_FALSE(floor.computeFaceQuad(Rect(0, 0, 320, 240), 1, -1, 0, 1, 1, Direction::North, nullptr, unused));
    EXPECT_FALSE(floor.computeFaceQuad(Rect(0, 0, 320, 240), 1, 1, 0, -1, 1, Direction::North, nullptr, unused));
    // Floor: far-left, near-left, near-right, far-right; the ceiling mirrored about y 120.
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 0)), (std::vector<int>{54, 200, -53, 279, 373, 279, 267, 200}));
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 2)), (std::vector<int>{-53, -39, 54, 40, 267, 40, 373, -39}));
    // A view rectangle elsewhere moves every corner with it.
    FaceQuad moved;
    ASSERT_TRUE(floor.computeFaceQuad(Rect(10, 20, 320, 240), 1, 0, 0, 0, 1, Direction::North, nullptr, moved));
    EXPECT_EQ(points(moved), (std::vector<int>{64, 60, 64, 220, 277, 220, 277, 60}));

    // Marks: inset outlines, squeezed towards the event's facing in the viewer's frame.
    GameEvent plain(u"", u"", 0, 0, u"", 0, 0, 0, Direction::None);
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 0, Direction::North, &plain, 0)),
              (std::vector<int>{83, 216, 32, 263, 288, 263, 236, 216}));
    GameEvent ahead(u"", u"", 0, 0, u"", 0, 0, 0, Direction::North);
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 0, Direction::North, &ahead, 0)),
              (std::vector<int>{83, 216, 73, 225, 246, 225, 236, 216}));
    // The same event seen facing south points towards the viewer.
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 0, Direction::South, &ahead, 0)),
              (std::vector<int>{42, 254, 32, 263, 288, 263, 278, 254}));
    // Without a cell kind (-1) an event draws the whole floor face.
    EXPECT_EQ(points(quadOf(floor, 0, 0, 0, 0, Direction::North, &plain, -1)), points(quadOf(floor, 0, 0, 0, 0)));
}

TEST(FaceClassification, KindsFacesAndFacings) {
    MyrMap floor;
    LightSource light;
    light.lit = true;
    light.halfDoorDetectionProbability = 100;  // every roll a door
    floor.setLightSource(light);
    const int N = Direction::North, E = Direction::East, S = Direction::South, W = Direction::West;
    // Result per kind for a north-east face and a south-west face.
    const struct { int kind; int northEast; int southWest; } kinds[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 1, 2}, {4, 2, 1}, {5, 1, 1}, {6, 1, 1}, {7, 1, 1},
        {8, 2, 2}, {9, 1, 2}, {10, 2, 1}, {11, 0, 0}, {12, 1, 0}, {13, 0, 1}, {14, 1, 1}, {255, 1, 1},
    };
    // Faces that are a cell's north or east side: front facing N or E, left facing E or S,
    // right facing N or W.
    const struct { int facing; int face; bool northEast; } faces[] = {
        {N, 0, true}, {E, 0, true}, {S, 0, false}, {W, 0, false}, {N, 1, false}, {E, 1, true},
        {S, 1, true}, {W, 1, false}, {N, 2, true},  {E, 2, false}, {S, 2, false}, {W, 2, true},
    };
    for (const auto& k : kinds)
        for (const auto& f : faces)
            EXPECT_EQ(floor.classifyFace(f.facing, k.kind, f.face), f.northEast ? k.northEast : k.southWest)
                << k.kind << " " << f.facing << " " << f.face;

    // The half-door roll: the light's chance, or without a lit light the parity of a draw.
    light.halfDoorDetectionProbability = 0;
    floor.setLightSource(light);
    EXPECT_EQ(floor.classifyFace(N, 8, 0), 1);
    floor.setLightSource(LightSource{});
    for (uint32_t seed = 1; seed < 6; ++seed) {
        setRandomState({seed, 2, 3, 4});
        const bool odd = (getRandomNumber() & 1u) != 0;
        setRandomState({seed, 2, 3, 4});
        EXPECT_EQ(floor.classifyFace(N, 8, 0), odd ? 2 : 1) << seed;
    }
}

TEST_F(FloorViewTest, FogLevelsAndMarkColour) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    ASSERT_EQ(floor.getFogStep(), 85);
    const struct { int faceKind; int distance; int start; int end; } cases[] = {
        {0, 0, 85, 0}, {1, 1, 170, 85}, {2, 0, 0, 85}, {2, 2, 170, 255}, {0, 3, 255, 255}, {0, -1, 170, 85},
    };
    for (const auto& c : cases) {
        const auto gradation = floor.makeFogGradation(c.faceKind, c.distance);
        ASSERT_NE(gradation, nullptr);
        EXPECT_EQ(gradation->start, c.start) << c.faceKind << " " << c.distance;
        EXPECT_EQ(gradation->end, c.end) << c.faceKind << " " << c.distance;
        EXPECT_EQ(gradation->direction, 0);
        EXPECT_EQ(gradation->red, 0x20);
        EXPECT_EQ(gradation->blue, 0x40);
    }
    // White moved towards the fog colour (#203040) by min(230, D × 85), at least 30 a channel.
    EXPECT_EQ(floor.getMarkColour(0), 0xFFFFFFu);
    EXPECT_EQ(floor.getMarkColour(1), static_cast<COLORREF>((255 - 191 * 85 / 255) << 16 | (255 - 207 * 85 / 255) << 8 |
                                                            (255 - 223 * 85 / 255)));
    EXPECT_EQ(floor.getMarkColour(4), static_cast<COLORREF>((255 - 191 * 230 / 255) << 16 | (255 - 207 * 230 / 255) << 8 |
                                                            std::max(30, 255 - 223 * 230 / 255)));
    floor.setFogEnabled(false);
    EXPECT_EQ(floor.makeFogGradation(0, 2), nullptr);
    EXPECT_EQ(floor.getMarkColour(3), 0xFFFFFFu);
}

TEST_F(FloorViewTest, ViewPointsRowsWrapsAndWarps) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    const auto north = floor.collectViewPoints(Direction::North, 5, 5);
    ASSERT_EQ(north.size(), 3u + 3 + 7);
    EXPECT_EQ(north[0].x, 5);
    EXPECT_EQ(north[0].y, 5);
    EXPECT_EQ(north[1].x, 6);
    EXPECT_EQ(north[1].lateral, 1);
    EXPECT_EQ(north[2].x, 4);
    EXPECT_EQ(north[2].lateral, -1);
    EXPECT_EQ(north[6].y, 3);
    EXPECT_EQ(north[6].distance, 2);
    EXPECT_EQ(north.back().x, 2);
    EXPECT_EQ(north.back().lateral, -3);
    const auto south = floor.collectViewPoints(Direction::South, 5, 5);
    EXPECT_EQ(south[1].x, 6);  // (6, 5) on the left
    EXPECT_EQ(south[1].lateral, -1);
    EXPECT_EQ(south[3].y, 6);
    EXPECT_TRUE(floor.collectViewPoints(0, 5, 5).empty());

    // The warp at (10, 5) leads on from (3, 5), even with another event later on its cell.
    const auto warped = floor.collectViewPoints(Direction::North, 10, 6);
    EXPECT_EQ(warped[3].x, 3);
    EXPECT_EQ(warped[3].y, 5);
    EXPECT_EQ(warped[4].x, 4);
    EXPECT_EQ(warped[6].x, 3);
    EXPECT_EQ(warped[6].y, 4);

    MyrMap small;
    small.load("Dungeon/B2.map");
    const auto west = small.collectViewPoints(Direction::West, 0, 5);
    EXPECT_EQ(west[3].x, 9);
    EXPECT_EQ(west[3].y, 5);
    EXPECT_EQ(west[4].y, 6);  // facing west, the next row down is to the left
    EXPECT_EQ(west[4].lateral, -1);
    // Far-off cells are reduced into the floor.
    EXPECT_EQ(small.collectViewPoints(Direction::East, -2147483647, 2147483647)[0].x, 3);
}

TEST(WarpScript, Parsing) {
    const struct { const char16_t* script; bool ok; int x; int y; } cases[] = {
        {u"warp(3, 5);", true, 3, 5},
        {u"warp (12,7, 1)", true, 12, 7},
        {u"warp(3, 5)", false, 0, 0},  // six tokens
        {u"warp(3, 5", false, 0, 0},
        {u"warp(3; 5);", false, 0, 0},
        {u"Warp(3, 5);", false, 0, 0},
        {u"move(3, 5);", false, 0, 0},
        {u"warp(-3, 5);", false, 0, 0},
        {u"warp(99999999999, 5);", true, 2147483647, 5},
        {u"", false, 0, 0},
        {u"warp(\"a\", b);", true, 0, 0},
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(parseWarpScript(c.script, x, y), c.ok) << toMultiByte(c.script);
        if (c.ok) {
            EXPECT_EQ(x, c.x) << toMultiByte(c.script);
            EXPECT_EQ(y, c.y) << toMultiByte(c.script);
        }
    }
}

uint32_t pixel(Graphics& graphics, int x, int y) { return graphics.getImage().getBitmap().getPixel(x, y) & 0xFFFFFFu; }

TEST_F(FloorViewTest, DistantLayerLeavesTheHorizonTransparent) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    Bitmap& layer = floor.getDistantViewSurface().getImage().getBitmap();
    ASSERT_EQ(layer.getWidth(), 320);
    EXPECT_TRUE(layer.hasAlpha());
    EXPECT_EQ(layer.getPixel(160, 120) >> 24, 0u);    // between the floor and ceiling bands
    EXPECT_EQ(layer.getPixel(160, 230) >> 24, 255u);  // the floor right ahead
    EXPECT_EQ(layer.getPixel(160, 10) >> 24, 255u);   // the ceiling
}

TEST_F(FloorViewTest, WallAheadCoversItsBox) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    floor.drawView(Direction::North, 12, 12, false);
    Graphics& view = floor.getViewSurface();
    // The wall's own border colour runs along its edges; outside it, other colours.
    const uint32_t border = pixel(view, 54, 120);
    EXPECT_EQ(pixel(view, 267, 120), border);
    EXPECT_EQ(pixel(view, 160, 40), border);
    EXPECT_EQ(pixel(view, 160, 200), border);
    EXPECT_NE(pixel(view, 53, 120), border);
    EXPECT_NE(pixel(view, 268, 120), border);
    EXPECT_NE(pixel(view, 160, 39), border);
    EXPECT_NE(pixel(view, 160, 201), border);
    // White tinted towards #203040 at 85: each channel c' = fog + (255 - fog) × 170 / 255.
    EXPECT_EQ(border, static_cast<uint32_t>((0x20 + 0xDF * 170 / 255) << 16 | (0x30 + 0xCF * 170 / 255) << 8 |
                                            (0x40 + 0xBF * 170 / 255)));
}

TEST_F(FloorViewTest, DarkCellsAndSmallTargets) {
    MyrMap floor;
    floor.load("Dungeon/B1.map");
    Graphics target(64, 48);
    floor.renderView(target, 0, 0, 64, 48, Direction::North, 15, 5, false);
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 9) ASSERT_EQ(pixel(target, x, y), 0x203040u) << x << "," << y;  // fog only

    LightSource light;
    light.lit = true;
    light.lightSourceDecreaseInDarkness = 100;
    floor.setLightSource(light);
    floor.renderView(target, 0, 0, 64, 48, Direction::North, 15, 5, false);
    bool other = false;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) other |= pixel(target, x, y) != 0x203040u;
    EXPECT_TRUE(other);

    // Nothing is drawn into an empty rectangle; sizes are capped at 4096.
    Graphics tiny(4, 4);
    tiny.setFillColor(0x123456);
    tiny.fillRect(0, 0, 4, 4);
    floor.renderView(tiny, 0, 0, 0, 4, Direction::North, 5, 5, false);
    EXPECT_EQ(pixel(tiny, 1, 1), 0x563412u);
    EXPECT_TRUE(floor.setBackBufferSize(5000, 2));
    EXPECT_EQ(floor.getViewSurface().getWidth(), 4096);
    EXPECT_FALSE(floor.setBackBufferSize(4096, 2));
}

}  // namespace
