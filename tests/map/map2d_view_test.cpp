// The 2D map's update and view: water animation, the camera, the box transition and its bands,
// black margins, the info lines, looping views of small maps, and whole maps saved as pictures.
#include <gtest/gtest.h>

#include "map/map2d_file.h"
#include "map/player_character.h"
#include "map2d_test_support.h"

using namespace map2d_fixtures;

namespace {

uint32_t pixelAt(Graphics& graphics, int x, int y) { return graphics.getImage().getBitmap().getPixel(x, y) & 0xFFFFFF; }

// A map of columns x rows grass cells on one layer with the fixture sheet.
void makeGrassMap(Map2D& map, int columns, int rows, int loop = 0) {
    Map2DFileData data;
    data.columns = static_cast<uint16_t>(columns);
    data.rows = static_cast<uint16_t>(rows);
    data.layers = 1;
    data.cells.assign(static_cast<size_t>(columns) * rows, kGrass);
    map.setCells(std::move(data));
    map.setLayerImage(0, u"town.png");
    map.setLoop(loop);
}

}  // namespace

TEST_F(Map2DTest, WaterShowsZeroOneTwoOneAndKeepsTheFrameShown) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    Map2D::animationClock() = 0;
    const int expected[] = {0, 1, 2, 1, 0, 1};
    for (int frame : expected) {
        updateFor(map, frame == 0 && Map2D::animationClock() == 0 ? 0 : 500);
        EXPECT_EQ(map.getTile(1, 11, 0), frame);
        EXPECT_EQ(map.getTile(3, 13, 0), frame);
    }
    // Without water the clock stays in its cycle.
    Map2D dry;
    makeGrassMap(dry, 4, 4);
    for (int i = 0; i < 10; ++i) updateFor(dry, 999);
    EXPECT_LT(Map2D::animationClock(), 2000);
}

TEST_F(Map2DTest, TheCameraFollowsThePlayerInsideTheMap) {
    PlayerCharacter figure;
    const struct { const char* map; int x; int y; int cameraX; int cameraY; } cases[] = {
        {"Project2D/Narrow.map", 5, 5, -80, 0},
        {"Project2D/Town.map", 19, 14, 0, 0},
        {"Project2D/Loop.map", 0, 0, -160, -120},
        {"Project2D/Loop.map", 7, 7, -48, -8},
    };
    for (const auto& c : cases) {
        Map2D map;
        ASSERT_TRUE(map.load(c.map));
        map.setPlayer(&figure);
        figure.setColumn(c.x);
        figure.setRow(c.y);
        EXPECT_EQ(map.getCameraPosition().x, c.cameraX) << c.map;
        EXPECT_EQ(map.getCameraPosition().y, c.cameraY) << c.map;
    }
    Map2D wide;
    makeGrassMap(wide, 40, 40);
    wide.setPlayer(&figure);
    figure.setColumn(2);
    figure.setRow(39);
    EXPECT_EQ(wide.getCameraPosition().x, 0);
    EXPECT_EQ(wide.getCameraPosition().y, 640 - 240);
}

TEST_F(Map2DTest, TheBoxTransitionTakesTwelveStepsAndFreezesTheMap) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    GameEvent* walker = map.getEventAt(1, 8);
    ASSERT_NE(walker, nullptr);
    walker->setMove(1);
    map.setPlayerCovered(true);
    EXPECT_EQ(map.getTransitionCounter(), 60);
    const uint16_t water = map.getTile(1, 11, 0);
    int steps = 0;
    while (map.getTransitionCounter() > 0 && steps < 100) {
        updateFor(map, 25);
        ++steps;
        EXPECT_EQ(map.getTile(1, 11, 0), water);
        EXPECT_EQ(walker->getColumn(), 1);
    }
    EXPECT_EQ(steps, 12);
    // The counter restarts only when the covered state changes.
    map.setPlayerCovered(true);
    EXPECT_EQ(map.getTransitionCounter(), 0);
    map.setPlayerCovered(false);
    EXPECT_EQ(map.getTransitionCounter(), 60);
}

TEST_F(Map2DTest, HalfwayTheBoxLeavesBlackBandsAroundTheView) {
    // Stepping out from under a roof: the map shows again inside the growing box.
    Map2D open;
    makeGrassMap(open, 20, 15);
    open.setPlayerCovered(true);
    open.setPlayerCovered(false);
    for (int i = 0; i < 6; ++i) updateFor(open, 25);
    ASSERT_EQ(open.getTransitionCounter(), 30);
    Graphics view(320, 240);
    open.drawView(view);
    // The box of 160 x 120 pixels at (80, 60).
    const struct { int x; int y; bool black; } probes[] = {
        {40, 120, true}, {239, 120, false}, {240, 120, true}, {160, 59, true},
        {160, 60, false}, {160, 179, false}, {160, 180, true}, {80, 60, false}, {79, 60, true},
    };
    for (const auto& p : probes) EXPECT_EQ(pixelAt(view, p.x, p.y) == 0, p.black) << p.x << "," << p.y;
}

TEST_F(Map2DTest, MarginsOfASmallMapAreBlackAfterALargeOne) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    Graphics view(320, 240);
    map.drawView(view);
    EXPECT_NE(pixelAt(view, 10, 120), 0u);
    ASSERT_TRUE(map.load("Project2D/Narrow.map"));
    map.drawView(view);
    EXPECT_EQ(pixelAt(view, 10, 120), 0u);
    EXPECT_EQ(pixelAt(view, 319, 120), 0u);
    EXPECT_NE(pixelAt(view, 100, 120), 0u);
}

// The figure's cell is written below the map's size: the rows a change of the size alters all
// lie above the rows a change of the cell alters (a grass map looks the same everywhere).
TEST_F(Map2DTest, TheInfoLinesDoNotOverlap) {
    // The view of a grass map of the given width with the figure at column x.
    const auto draw = [](int columns, int x, Graphics& view) {
        Map2D map;
        makeGrassMap(map, columns, 30);
        PlayerCharacter figure;
        map.setPlayer(&figure);
        figure.setColumn(x);
        figure.setRow(15);
        map.drawView(view);
    };
    // The rows at the top left where two views differ.
    const auto changedRows = [](Graphics& a, Graphics& b) {
        std::vector<int> rows;
        for (int y = 0; y < 80; ++y)
            for (int x = 8; x < 120; ++x)
                if (pixelAt(a, x, y) != pixelAt(b, x, y)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    Graphics base(320, 240), wider(320, 240), moved(320, 240);
    draw(40, 20, base);
    draw(41, 20, wider);
    draw(40, 21, moved);
    const std::vector<int> size = changedRows(base, wider);
    const std::vector<int> cell = changedRows(base, moved);
    ASSERT_FALSE(size.empty());
    ASSERT_FALSE(cell.empty());
    EXPECT_LT(size.back(), cell.front());
}

TEST_F(Map2DTest, ALoopingMapSmallerThanTheViewFillsIt) {
    Map2D map;
    makeGrassMap(map, 5, 5, 3);
    PlayerCharacter figure;
    figure.setColor(0x0000FF);
    map.setPlayer(&figure);
    figure.setColumn(0);
    figure.setRow(0);
    Graphics view(320, 240);
    map.drawView(view);
    for (int y = 4; y < 240; y += 37)
        for (int x = 4; x < 320; x += 41) EXPECT_NE(pixelAt(view, x, y), 0u) << x << "," << y;
    // The figure is seen again one map width to the right of the centre.
    EXPECT_EQ(pixelAt(view, 160 + 80 + 4, 124), 0xFF0000u);
}

TEST_F(Map2DTest, WholeMapsAreSavedInPiecesUpToThePictureLimits) {
    Map2D map;
    makeGrassMap(map, 300, 2);
    const std::string path = (folder / "wide.png").string();
    ASSERT_TRUE(map.saveAsImage(path, 0, 0)) << map.getLastError();
    Bitmap picture;
    ASSERT_TRUE(picture.loadProgramFile(toWide(path)));
    EXPECT_EQ(picture.getWidth(), 4800);
    EXPECT_EQ(picture.getHeight(), 32);
    // The last column is drawn like the first.
    EXPECT_EQ(picture.getPixel(4799 - 8, 20), picture.getPixel(8, 20));
    EXPECT_EQ(picture.getPixel(4096 + 8, 4), picture.getPixel(8, 4));
    Map2D huge;
    makeGrassMap(huge, 2100, 2);
    EXPECT_FALSE(huge.saveAsImage((folder / "huge.png").string(), 0, 0));
    EXPECT_NE(huge.getLastError().find("33600 x 32"), std::string::npos) << huge.getLastError();
}
