// Tile settings on a 2D map: passability, collision, the covered cells, the settings applied to
// the layer pictures, and the removal of settings whose sheet is missing.
#include <fstream>
#include <gtest/gtest.h>

#include "map/game_event.h"
#include "map2d_test_support.h"

using namespace map2d_fixtures;

TEST_F(Map2DTest, PassabilityOfLayersRoofsBridgesAndEdges) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    const struct { int loop; int x; int y; bool pixel; bool blocked; const char* what; } cases[] = {
        {0, 5, 12, false, false, "a bridge (kind 0 on layer 1) over a rock"},
        {0, 3, 6, false, true, "a rock with nothing above"},
        {0, 12, 2, false, true, "a wall under a roof"},
        {0, 13, 3, false, false, "a floor under a roof"},
        {0, 0, 14, false, false, "a roof alone on layer 0"},
        {0, 8, 9, false, true, "a counter"},
        {2, -1, 6, false, false, "loop 2: column -1 is the last column"},
        {0, -1, 6, false, true, "loop 0: column -1 is outside"},
        {2, -17, 6, false, true, "loop 2: -17 wraps once to the rock at 3"},
        {2, -21, 6, false, true, "loop 2: still outside after one wrap"},
        {1, 3, -9, false, true, "loop 1: row -9 wraps to the rock's row 6"},
        {0, 33, 15, true, false, "pixels (33, 15) are cell (2, 0)"},
        {0, 33, 15, false, true, "cells (33, 15) are outside"},
        {0, 3 * 16 + 15, 6 * 16, true, true, "a pixel of the rock"},
    };
    // The loop mode is set for every case because the rows mix modes: 2 wraps columns and 1 wraps
    // rows. A coordinate is shifted by one map size at most, so -17 + 20 gives 3, while -21 + 20
    // gives -1 and stays blocked.
    for (const auto& c : cases) {
        map.setLoop(c.loop);
        EXPECT_EQ(map.isBlocked(c.x, c.y, 0, c.pixel), c.blocked) << c.what;
    }
    map.setLoop(0);
    EXPECT_TRUE(map.isCoveredCell(13, 3));
    EXPECT_TRUE(map.isCoveredCell(0, 14));
    EXPECT_FALSE(map.isCoveredCell(5, 5));
    EXPECT_FALSE(map.isCoveredCell(-1, 14));
    // Column 20 lies just past the last one and wraps to 0, which is the lone roof at (0, 14).
    map.setLoop(2);
    EXPECT_TRUE(map.isCoveredCell(20, 14));
    EXPECT_TRUE(map.isCounterCell(8, 9));
    // The rock blocks like the counter does, so blocking alone must not make a cell a counter.
    EXPECT_FALSE(map.isCounterCell(3, 6));
}

TEST_F(Map2DTest, CollisionStopsAtBlockedCellsAndSolidObjects) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    GameObject player;
    player.initialize();
    player.setColumn(10);
    player.setRow(10);
    player.setHitbox(1);
    map.setPlayer(&player);
    const struct { int hitbox; int x; int y; int dx; int dy; bool collides; const char* what; } cases[] = {
        {1, 9, 10, 1, 0, true, "a solid event towards the solid player"},
        {3, 10, 11, 0, -1, true, "hitbox 3 is solid too"},
        {0, 9, 10, 1, 0, false, "a non-solid event walks onto the player's cell"},
        {2, 9, 10, 1, 0, false, "hitbox 2 is not solid"},
        {0, 3, 5, 0, 1, true, "even a non-solid event stops at a rock"},
        {1, 4, 5, 1, 0, true, "the person stands east of it"},
        {1, 10, 9, 0, -1, false, "free grass"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh walker, since a collision clears the velocity.
        GameEvent walker(u"W", u"", c.x, c.y, u"", 0, 0, 0, 0);
        walker.setHitbox(c.hitbox);
        walker.setVelocity(c.dx, c.dy);
        EXPECT_EQ(map.checkCollision(walker), c.collides) << c.what;
        // Every case starts with a non-zero step, so a zero velocity afterwards can only come from
        // the collision.
        EXPECT_EQ(walker.getDx() == 0 && walker.getDy() == 0, c.collides) << c.what;
    }
}

TEST_F(Map2DTest, TileSettingsGoToTheLayerPictures) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    for (int layer = 0; layer < 2; ++layer) {
        // Fatal on null, because the next line dereferences the setting.
        ASSERT_NE(map.getTileSettingOfLayer(layer), nullptr);
        EXPECT_EQ(map.getTileSettingOfLayer(layer)->getName(), u"town.png");
        const Image& sheet = *map.getLayerImage(layer);
        EXPECT_EQ(sheet.getBitmap().getColorKey(), 0xFF00FFu);
        EXPECT_EQ(sheet.getCellWidth(), 16);
        EXPECT_EQ(sheet.getColumns(), 30);
        EXPECT_EQ(sheet.getRows(), 16);
    }
    EXPECT_EQ(map.getEventFloorImage().getCellWidth(), 16);
    EXPECT_EQ(map.getTileSettingOfLayer(5), nullptr);
}

TEST_F(Map2DTest, SettingsOfMissingSheetsGoUnlessArchiveModeFindsTheirTwin) {
    std::ofstream(folder / "Graphics/Tile/missing.dat", std::ios::binary) << "twin";
    for (const bool archive : {false, true}) {
        // Both rounds share one list, so it is emptied to keep names of the first round out of the
        // second.
        TileSettingList::getInstance().clear();
        RuntimeSettings::getInstance().setArchiveMode(archive);
        Map2D map;
        const TileSettingList& list = TileSettingList::getInstance();
        std::vector<std::u16string> names;
        for (int i = 0; i < list.size(); ++i) names.push_back(list.get(i)->getName());
        if (archive) EXPECT_EQ(names, (std::vector<std::u16string>{u"town.png", u"missing.png"}));
        else EXPECT_EQ(names, (std::vector<std::u16string>{u"town.png"}));
    }
}
