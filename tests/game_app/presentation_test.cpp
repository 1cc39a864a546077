// The arithmetic of the logical screen in the window: resolutions, letterbox, mouse, sizes.
#include <gtest/gtest.h>

#include <QImage>

#include "foundation/exception.h"
#include "game/app/presentation.h"
#include "game/app/window_placement.h"

using namespace game::app;

// Pure arithmetic is checked here with tables of inputs and expected results, so no window is
// opened. A resolution is first checked and turned into an aspect, which together with height /
// 240 gives the logical screen. The same kind of aspect then places a destination rectangle in the
// window, and both the mouse mapping and the stretcher work relative to such a rectangle. The last
// two tests place the window itself on the monitor's work area.
TEST(Resolution, SupportedSidesAndAspectsGiveTheLogicalScreen) {
    struct Case {
        int width, height;
        int screenWidth, screenHeight;
        float scale;
    };
    // The scale is height / 240 held between 1 and 3: 1080 gives 4.5 and is cut to 3, 100 gives
    // about 0.42 and is raised to 1. The height is 240 times the scale and the width follows the
    // aspect, rounded down: 320x2160 gives 720 * 320 / 2160 = 106.67, so 106.
    const Case cases[] = {
        {640, 480, 640, 480, 2.0f},
        {1280, 720, 1280, 720, 3.0f},
        {1920, 1080, 1280, 720, 3.0f},
        {320, 2160, 106, 720, 3.0f},
        {320, 240, 320, 240, 1.0f},
        {160, 100, 384, 240, 1.0f},
    };
    for (const Case& c : cases) {
        const double aspect = checkResolution(c.width, c.height);
        const ScreenSize size = screenSizeOfScale(static_cast<float>(c.height) / 240.0f, aspect);
        EXPECT_EQ(size.width, c.screenWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.screenHeight) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(size.scale, c.scale) << c.width << "x" << c.height;
    }
}

// Each side is refused on its own, just outside its range, while the other side stays valid. The
// aspect is a separate check with its own text.
TEST(Resolution, OutOfRangeSidesAndNarrowAspectsThrowTheirTexts) {
    const std::pair<int, int> unsupported[] = {{99, 480}, {3841, 2160}, {640, 99}, {640, 2161}};
    for (const auto& [width, height] : unsupported) {
        try {
            checkResolution(width, height);
            // FAIL returns from the test instead of throwing, so the catch below can't swallow a
            // missing exception.
            FAIL() << width << "x" << height;
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), "Exception: the resolution (" + std::to_string(width) + "x" +
                                                     std::to_string(height) + ") is not supported.");
        }
    }
    try {
        // Both sides are in range here, so only the aspect of about 0.093 can be refused;
        // 320x2160, at about 0.148, still passes above.
        checkResolution(200, 2160);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), ": the aspect rate is not supported.");
    }
}

// With the aspect kept, the largest fitting rectangle is centred. 1000x600 at 4:3 is limited by
// its height: 600 * 4 / 3 = 800 wide, with (1000 - 800) / 2 = 100 on each side. 640x1000 is
// limited by its width: 480 high, with 260 above and below. Without it the whole window is filled,
// and a window of zero width comes back as it is.
TEST(Letterbox, DestinationTable) {
    struct Case {
        int width, height;
        double aspect;
        bool maintain;
        ScreenRect expected;
    };
    const Case cases[] = {
        {1000, 600, 4.0 / 3.0, true, {100, 0, 800, 600}},
        {640, 480, 4.0 / 3.0, true, {0, 0, 640, 480}},
        {1000, 600, 4.0 / 3.0, false, {0, 0, 1000, 600}},
        {640, 1000, 4.0 / 3.0, true, {0, 260, 640, 480}},
        {1920, 1200, 16.0 / 9.0, true, {0, 60, 1920, 1080}},
        {1920, 1080, 16.0 / 9.0, true, {0, 0, 1920, 1080}},
        {0, 480, 4.0 / 3.0, true, {0, 0, 0, 480}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(destinationRect(c.width, c.height, c.aspect, c.maintain), c.expected)
            << c.width << "x" << c.height;
    }
}

TEST(Mouse, MapsRelativeToTheDestination) {
    EXPECT_EQ(mapMouse(639, 479, {0, 0, 640, 480}), (MousePoint{319, 239}));
    // An empty destination can't be divided by, so the point comes back unmapped.
    EXPECT_EQ(mapMouse(12, 34, {0, 0, 0, 480}), (MousePoint{12, 34}));
    // Letterboxed: the bars are outside 0..319.
    EXPECT_EQ(mapMouse(100, 0, {100, 0, 800, 600}), (MousePoint{0, 0}));
    EXPECT_EQ(mapMouse(899, 599, {100, 0, 800, 600}), (MousePoint{319, 239}));
    // Points on the bars are not clamped: (950 - 100) * 320 / 800 = 340, past the right edge at
    // 319.
    EXPECT_EQ(mapMouse(950, 300, {100, 0, 800, 600}), (MousePoint{340, 120}));
    // Left of the picture the result must be negative, here about -20, so that a point on the bar
    // can't pass for column 0.
    EXPECT_LT(mapMouse(50, 300, {100, 0, 800, 600}).x, 0);
}

// The ids are compared in order, so a reordered list fails as well. An aspect that is neither 16:9
// nor 4:3, such as 5:4, gets an empty list.
TEST(WindowSizes, EntriesFollowTheAspect) {
    auto ids = [](double aspect) {
        std::vector<int> out;
        for (const WindowSizeEntry& entry : windowSizeEntries(aspect)) out.push_back(entry.id);
        return out;
    };
    EXPECT_EQ(ids(16.0 / 9.0), (std::vector<int>{31, 32, 33, 330, 34, 331}));
    EXPECT_EQ(ids(4.0 / 3.0), (std::vector<int>{31, 32, 33, 34, 36, 37}));
    EXPECT_TRUE(ids(5.0 / 4.0).empty());
    // The width in the label is rounded down: 240 * 16 / 9 = 426.67.
    EXPECT_EQ(windowSizeEntries(16.0 / 9.0).front().label, "426 x 240 (240p)");
}

TEST(Stretch, NearestNeighbourIntoTheDestinationOnly) {
    // Each source pixel has its own colour, so a wrongly picked neighbour shows. The blue of 7
    // keeps even pixel 0,0 apart from the black background.
    QImage source(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) source.setPixel(x, y, qRgb(x * 60, y * 100, 7));
    }
    // One stretcher serves all three destinations, so anything it kept from an earlier size would
    // spoil the next picture.
    Stretcher stretcher;
    for (const ScreenRect destination : {ScreenRect{1, 1, 8, 4}, ScreenRect{2, 0, 6, 3}, ScreenRect{0, 0, 4, 2}}) {
        QImage target(10, 6, QImage::Format_RGB32);
        target.fill(Qt::black);
        stretcher.stretch(source, target, destination);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= destination.x && x < destination.x + destination.width &&
                                    y >= destination.y && y < destination.y + destination.height;
                // Integer division picks the source pixel. For the 6 wide destination the columns
                // 0 to 5 take the source columns 0, 0, 1, 2, 2, 3; the 4x2 one is a plain copy.
                const QRgb expected =
                    inside ? source.pixel((x - destination.x) * 4 / destination.width,
                                          (y - destination.y) * 2 / destination.height)
                           : qRgb(0, 0, 0);
                ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y << " into " << destination.width;
            }
        }
    }
}

// Stored numbers of any size give a window on the work area of at least the smallest size,
// moved there whole: never one cut to a strip (a window taller than the work area, or wholly
// above it, lost all but a strip of its height to the top's cut).
TEST(StoredWindowRect, ExtremeNumbersGiveAWholeWindowOnTheWorkArea) {
    const QRect monitor(0, 0, 1920, 1080);
    const QRect work(0, 40, 1920, 1000);
    // The lowest int is written as a difference because 2147483648 doesn't fit an int before the
    // minus is applied.
    const int lowest = -2147483647 - 1, highest = 2147483647;
    const struct {
        int left, top, width, height;
        QRect expected;
    } cases[] = {
        {lowest, highest, highest, lowest, QRect(0, 40 + 1000 - 120, 1920, 120)},
        {highest, lowest, lowest, highest, QRect(1920 - 160, 40, 160, 1000)},
        {100, 100, 640, 480, QRect(100, 140, 640, 480)},
        {100, -1000, 640, 480, QRect(100, 40, 640, 480)},
    };
    // In the first case the width is cut to 1920, the height raised to 120 and the top pulled up
    // to 40 + 1000 - 120 = 920. The second mirrors it, with a smallest width of 160 and a left
    // edge of 1760. Adding offsets to such numbers in plain int would overflow.
    for (const auto& c : cases) {
        const QRect rect = storedWindowRect(c.left, c.top, c.width, c.height, monitor, work);
        EXPECT_EQ(rect, c.expected) << c.left << " " << c.top << " " << c.width << " " << c.height;
        EXPECT_TRUE(work.contains(rect));
    }
}

TEST(FitRectToMonitor, MovesIntoTheWorkAreaAndCutsOnlyWhatCannotFit) {
    const QRect monitor(0, 0, 1920, 1080);
    const QRect work(0, 40, 1920, 1000);
    // Shifted by the work area's offset.
    EXPECT_EQ(fitRectToMonitor(monitor, work, QRect(100, 100, 640, 480)), QRect(100, 140, 640, 480));
    // Right edge beyond: moved left.
    EXPECT_EQ(fitRectToMonitor(monitor, work, QRect(1500, 0, 640, 480)), QRect(1280, 40, 640, 480));
    // Wider than the work area: the left edges meet.
    EXPECT_EQ(fitRectToMonitor(monitor, work, QRect(10, 0, 2000, 480)).left(), 0);
    // Above the work area: moved down whole.
    EXPECT_EQ(fitRectToMonitor(monitor, work, QRect(100, -1000, 640, 480)), QRect(100, 40, 640, 480));
    // Taller than the work area: the tops meet, the bottom is cut.
    const QRect tall = fitRectToMonitor(monitor, work, QRect(0, 0, 640, 1200));
    EXPECT_EQ(tall.top(), 40);
    // QRect's bottom is top + height - 1, here 1039, so the height of 1200 was cut to 1000.
    EXPECT_EQ(tall.bottom(), work.bottom());
}
