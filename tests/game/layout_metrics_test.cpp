/*
 * Checks the function that turns a UI scale and an aspect ratio into pixel sizes, with whole
 * examples at 4:3 and 16:9 and then the limits and rounding of the scale.
 */
#include "game/windows/layout_metrics.h"

#include <gtest/gtest.h>

namespace {

using game::computeLayoutMetrics;

TEST(LayoutMetrics, DerivedFromScaleAndAspect) {
    const game::LayoutMetrics standard = computeLayoutMetrics(2.0f, 4.0 / 3.0);
    EXPECT_EQ(standard.screenWidth, 640);
    EXPECT_EQ(standard.screenHeight, 480);
    EXPECT_EQ(standard.fontSize, 20);
    EXPECT_EQ(standard.marginLeft, 16);
    EXPECT_EQ(standard.marginTop, 16);
    EXPECT_EQ(standard.marginBottom, 16);
    EXPECT_EQ(standard.marginX, 32);
    EXPECT_EQ(standard.cursorWidth, 16);
    EXPECT_EQ(standard.rowGap, 0);
    EXPECT_EQ(standard.standardWindowWidth, 640);
    EXPECT_EQ(standard.standardWindowX, 0);

    const game::LayoutMetrics wide = computeLayoutMetrics(3.0f, 16.0 / 9.0);
    EXPECT_EQ(wide.screenWidth, 1280);
    EXPECT_EQ(wide.screenHeight, 720);
    EXPECT_EQ(wide.standardWindowWidth, 960);
    // The standard window keeps the 4:3 width of the height, 720 * 4 / 3 = 960, and is centred:
    // (1280 - 960) / 2 = 160.
    EXPECT_EQ(wide.standardWindowX, 160);

    struct Case {
        float scale;
        float clamped;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {7.0f, 3.0f}, {1.1f, 1.1f}, {1.0125f, 1.0125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const game::LayoutMetrics m = computeLayoutMetrics(c.scale, 4.0 / 3.0);
        EXPECT_FLOAT_EQ(m.uiScale, c.clamped);
        EXPECT_EQ(m.screenHeight % 2, 0);
        EXPECT_EQ(m.screenWidth % 2, 0);
    }
    // 240 * 1.0125 = 243 is odd, so it becomes 244. The width comes from that rounded height, 244
    // * 4 / 3; 243 would give 324.
    EXPECT_EQ(computeLayoutMetrics(1.0125f, 4.0 / 3.0).screenHeight, 244);
    EXPECT_EQ(computeLayoutMetrics(1.0125f, 4.0 / 3.0).screenWidth, 326);  // trunc(325.33) = 325, plus 1
}

}  // namespace
