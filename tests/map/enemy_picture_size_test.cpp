// The enemy picture's size at the catalogue's scale counts in the file's tenths.
#include <gtest/gtest.h>

#include "map/game_resource_manager.h"

TEST(EnemyPictureSize, ScalesInTenths) {
    const struct {
        int pixels;
        float scale;
        int size;
    } cases[] = {{100, 1.3f, 130}, {100, 0.5f, 50}, {100, 0.0f, 0}, {100, 2.0f, 200}, {80, 1.3f, 104}, {7, -1.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(scaledEnemyPictureSize(c.pixels, c.scale), c.size) << c.pixels << " at " << c.scale;
}
