// Drawing with the fixture project's skin picture: the cursor piece, the arrows and the
// pulsing next-page marker.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"
#include "game_fixtures.h"
#include "game_test_support.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "media/picture_io.h"

namespace {

using Input = ScriptInputState;

// Each test writes the fixture project to its own temporary folder, points the picture loader at
// it and reloads the skin from there. The order in SetUp matters: the files must exist and the
// folder must be set before the skin is refreshed.
class SkinTest : public game_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // One folder per test: CTest runs the tests of this file in parallel.
        folder = std::filesystem::temp_directory_path() /
                 (std::string("game_skin_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // writeProject returns an optional that is empty on success.
        ASSERT_FALSE(game_fixtures::writeProject(folder).has_value());
        picture_io::setProjectFolder(folder);
        game::refreshWindowSkin();
        ASSERT_NE(game::windowSkin(), nullptr);
    }
    void TearDown() override {
        picture_io::setProjectFolder(std::filesystem::current_path());
        // The image manager is shared and keyed by path, and the paths are the same in each test.
        // Erasing the two pictures keeps a later test in this process from getting those of a
        // folder that is gone.
        ImageManager::getInstance().erase(u"Graphics/System/system.png");
        ImageManager::getInstance().erase(u"Graphics/System/cursor_wait.png");
        WindowTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    // The brightest green byte drawn into a clean 64 x 64 surface.
    static int brightest(const std::function<void(Graphics&)>& draw) {
        // A new surface for each call, so nothing drawn earlier counts. A pixel takes four bytes
        // with green at offset 1: pixel (8, 8) is read at 8 x stride + 33. A result of 0 means
        // that no green was drawn.
        Graphics g(64, 64);
        draw(g);
        const Bitmap& b = g.getImage().getBitmap();
        int best = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) best = std::max(best, static_cast<int>(b.getBits()[y * b.getStride() + x * 4 + 1]));
        return best;
    }
    std::filesystem::path folder;
};

TEST_F(SkinTest, NextPageMarkerFadesInAndOutAfterItsHoldOff) {
    game::NextPageCursor marker;
    marker.x = 8;
    marker.y = 8;
    // A held key starts the hold-off: the update leaves the marker at frame 7 and it draws
    // nothing. The later step of 500 ms without a key ends the hold-off. Frame 7 is drawn again in
    // the table below, where it must be visible, so the frame itself is not what hid it.
    nextFrame({Input::kVkDown});
    marker.update();
    EXPECT_EQ(brightest([&](Graphics& g) { marker.drawAt(g, 0); }), 0);  // held off
    EXPECT_EQ(marker.frameIndex, 7);
    nextFrame({}, 500);
    marker.update();
    struct Case {
        int frame;
        bool visible;
    };
    for (const Case& c : {Case{0, false}, Case{15, true}, Case{7, true}}) {
        SCOPED_TRACE(c.frame);
        marker.frameIndex = c.frame;
        const int green = brightest([&](Graphics& g) { marker.drawAt(g, 0); });
        EXPECT_EQ(green > 0, c.visible);
    }
    // Frame 3 stands at pi / 10, so one frame is pi / 30 and frame 15 is pi / 2, the top of the
    // wave. Frame 0 is sin 0, hence invisible.
    marker.frameIndex = 15;
    const int full = brightest([&](Graphics& g) { marker.drawAt(g, 0); });
    marker.frameIndex = 3;  // 390 x sin(pi / 10) = 120 of 255
    const int faint = brightest([&](Graphics& g) { marker.drawAt(g, 0); });
    EXPECT_GT(full, faint);
    EXPECT_EQ(brightest([&](Graphics& g) { marker.drawAt(g, 2); }), 0);  // translucent mode: none
}

TEST_F(SkinTest, CursorAndArrowsComeFromTheSkin) {
    game::GameCursor cursor;
    cursor.x = 8;
    cursor.y = 8;
    const int opaque = brightest([&](Graphics& g) { cursor.drawAt(g, 0); });
    // In mode 2 the cursor piece is dimmer but still there, unlike the next-page marker, which
    // draws nothing in that mode.
    const int translucent = brightest([&](Graphics& g) { cursor.drawAt(g, 2); });
    EXPECT_GT(opaque, translucent);
    EXPECT_GT(translucent, 0);
    game::GameWindow window;
    for (int direction : {1, 4, 8, 0})
        EXPECT_GT(brightest([&](Graphics& g) { window.drawArrow(g, 8, 8, direction); }), 0) << direction;
}

}  // namespace

namespace {

TEST_F(SkinTest, TheWaitCursorCyclesThroughItsFrames) {
    game::AnimationCursor cursor(game::kWaitCursorPicture, game::kWaitCursorCycle);
    ASSERT_EQ(cursor.getFrameCount(), 4);
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        // One frame lasts 125 ms, so a step of 126 ms advances exactly one frame per update.
        // Starting from frame 0, five updates give 1, 2, 3, 0, 1, which also covers the wrap at
        // the end.
        nextFrame({}, 126);  // more than the frame time of 500 / 4 ms
        cursor.update();
        frames.push_back(cursor.getFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
    // Frame 1 is the strip's second square: its bar is on rows 4 to 7.
    Graphics g(16, 16);
    // The cursor still stands on frame 1 after the fifth update. Pixel (8, 5) lies on that frame's
    // bar and is white; (8, 1) lies above it and stays black. The mask leaves alpha out of the
    // comparison.
    cursor.x = 0;
    cursor.y = 0;
    cursor.draw(g);
    EXPECT_EQ(g.getImage().getBitmap().getPixel(8, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(g.getImage().getBitmap().getPixel(8, 1) & 0xFFFFFF, 0u);

    game::AnimationCursor missing(u"Graphics/System/none.png", 500);
    EXPECT_EQ(missing.getFrameCount(), 0);
    missing.update();
    missing.draw(g);  // nothing to draw, no division by zero
}

}  // namespace
