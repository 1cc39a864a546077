// The main window's frame: the FPS title, the unfocused frame, the frame after shutdown, and
// an exception from a key handler ending in the box and the close.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <filesystem>
#include <memory>

#include "foundation/exception.h"
#include "game/app/frame_rate.h"
#include "game/app/game_app.h"
#include "game/app/game_view.h"
#include "game/windows/input_state.h"
#include "media/audio/audio_manager.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/recording_notifier.h"
#include "platform/program_location.h"

namespace {

class TitledApp : public game::app::GameApp {
public:
    std::u16string getGameTitle() const override { return title; }
    bool onKeyDown(int key) override {
        if (key == 'B') throw Exception(std::string("boom"));
        return GameApp::onKeyDown(key);
    }
    std::u16string title;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setCurrentClock(clock);
        previousNotifier = platform::setNotifier(notifier);
        folder = std::filesystem::temp_directory_path() / "frame_loop_test";
        std::filesystem::create_directories(folder);
        app.setIniPath(folder / "game.ini");
        ASSERT_TRUE(app.createMainWindow());
        app.setRealPacing(false);
        app.setAlwaysFocused(true);
    }
    void TearDown() override {
        app.closeWindow();
        platform::setNotifier(previousNotifier);
        platform::setCurrentClock(nullptr);
        std::filesystem::remove_all(folder);
    }

    // 60 frames within the first 944 ms, the 61st at 1016 ms.
    void runSecond() {
        for (uint32_t i = 0; i < 60; ++i) {
            clock->set(i * 16);
            app.gameLoop();
        }
        clock->set(1016);
        app.gameLoop();
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(0);
    std::shared_ptr<platform::RecordingNotifier> notifier = std::make_shared<platform::RecordingNotifier>();
    std::shared_ptr<platform::Notifier> previousNotifier;
    std::filesystem::path folder;
    TitledApp app;
};

}  // namespace

TEST_F(FrameLoopTest, TitleCarriesTheFramesOfTheLastSecond) {
    app.title = u"Shell Test";
    runSecond();
    EXPECT_EQ(app.getWindowTitle(), u"Shell Test [61 FPS]");
}

TEST_F(FrameLoopTest, WithoutAGameTitleTheProgramNameIsShown) {
    runSecond();
    const std::string expected = platform::getApplicationName() + " [61 FPS] - Quarnix";
    EXPECT_EQ(app.getWindowTitle(), std::u16string(expected.begin(), expected.end()));
}

TEST_F(FrameLoopTest, AnUnfocusedFrameClearsBothKeyTables) {
    game::GameInputState& input = game::gameInputState();
    input.setHeld('Q', true);
    app.gameLoop();
    EXPECT_EQ(input.getKeyState('Q'), 0xC0);
    app.setAlwaysFocused(false);
    app.gameLoop();
    EXPECT_EQ(input.getKeyState('Q'), 0);
    // Focused again, the held key counts as going down anew.
    app.setAlwaysFocused(true);
    app.gameLoop();
    EXPECT_EQ(input.getKeyState('Q'), 0xC0);
    input.clearHeld();
}

TEST_F(FrameLoopTest, AFrameAfterShutdownThrows) {
    app.gameLoop();
    app.shutdown();
    try {
        app.gameLoop();
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Exception: called gameLoop() after finalized.");
    }
}

TEST_F(FrameLoopTest, TheProgramsOwnExceptionFromAKeyEndsInTheBoxAndTheClose) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QCoreApplication::sendEvent(app.getView(), &press);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "boom");
    EXPECT_TRUE(app.isCloseRequested());
    app.closeWindow();
    EXPECT_TRUE(app.isFinalized());
    // The settings were saved by the close.
    EXPECT_TRUE(std::filesystem::exists(folder / "game.ini"));
}

TEST_F(FrameLoopTest, ADroppedMusicFilePlaysUnderTheNameOfTheCurrentMusic) {
    audio::Audio& bgm = audio::AudioManager::getInstance().getBgm();
    bgm.playMusic(u"Audio/BGM/town", 1);
    const std::u16string dropped = (folder / "Theme.MID").u16string();
    EXPECT_FALSE(app.onFileDropped({dropped, dropped}));  // only one file is taken
    ASSERT_TRUE(app.onFileDropped({dropped}));
    EXPECT_EQ(bgm.getCurrentName(), u"Audio/BGM/town");
    EXPECT_EQ(bgm.getCurrentPath(), dropped);
    EXPECT_EQ(bgm.getPathCache()[u"Audio/BGM/town"], dropped);
    bgm.playMusic(u"", 0);
}

// The limiter rests once a frame: until the frame is due, and 1 ms when it is late already.
TEST(FrameLimiter, SleepsUntilTheFrameIsDueAndAtLeastOneMillisecond) {
    struct Case {
        uint32_t workMs;
        uint32_t endMs;
    };
    // 60 frames a second: a frame is due 16.67 ms after the one before.
    for (const Case& c : {Case{5, 17}, Case{16, 17}, Case{17, 18}, Case{40, 41}}) {
        platform::FakeClock clock(0);
        game::app::FrameRate rate;
        rate.setRate(60);
        rate.begin(0);
        clock.set(c.workMs);
        EXPECT_EQ(rate.limit(clock, true), c.endMs) << c.workMs;
        // The harness's frames never sleep.
        clock.set(100 + c.workMs);
        EXPECT_EQ(rate.limit(clock, false), 100 + c.workMs);
    }
}

// Frames are due a period after the one before was due: on a millisecond clock, 60 FPS is 60
// frames a second (frames of 17, 17 and 16 ms), and a late frame starts the count again.
TEST(FrameLimiter, HoldsTheRateOnAMillisecondClock) {
    for (const int fps : {60, 96, 144}) {
        platform::FakeClock clock(0);
        game::app::FrameRate rate;
        rate.setRate(fps);
        rate.begin(0);
        uint32_t now = 0;
        for (int frame = 0; frame < fps; ++frame) {
            clock.advance(3);  // the frame's work
            now = rate.limit(clock, true);
        }
        EXPECT_EQ(now, 1000u) << fps;
    }
    platform::FakeClock clock(0);
    game::app::FrameRate rate;
    rate.setRate(60);
    rate.begin(0);
    EXPECT_EQ(rate.limit(clock, true), 17u);
    clock.advance(30);  // late: its 1 ms of rest, and the next frame is due 16.67 ms after it
    EXPECT_EQ(rate.limit(clock, true), 48u);
    EXPECT_EQ(rate.limit(clock, true), 65u);
}

// The trace pane is made the first time the player shows it (most sessions never do, and the
// first frame does not wait for its text control), and then holds the lines traced before.
TEST_F(FrameLoopTest, TheTracePaneIsMadeWhenFirstShownWithTheLinesTracedBefore) {
    app.getView()->window()->show();
    app.createChildren();
    const auto panes = [this] { return app.getHWND()->findChildren<QPlainTextEdit*>(); };
    app.queueTraceLine(u"first line");
    clock->set(0);
    app.gameLoop();
    EXPECT_TRUE(panes().isEmpty());
    EXPECT_FALSE(app.isTracePaneShown());

    app.setTracePaneShown(true);
    ASSERT_EQ(panes().size(), 1);
    EXPECT_TRUE(app.isTracePaneShown());
    EXPECT_TRUE(panes().front()->toPlainText().contains("first line"));
    app.queueTraceLine(u"second line");
    clock->set(16);
    app.gameLoop();
    EXPECT_TRUE(panes().front()->toPlainText().contains("first line\nsecond line")) << panes().front()->toPlainText().toStdString();

    app.setTracePaneShown(false);
    EXPECT_FALSE(app.isTracePaneShown());
    EXPECT_EQ(panes().size(), 1);
}
