// The About box's toy game on a virtual clock, and the recovery of stale temporary folders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/frame/shooting.h"
#include "editor/frame/temp_recovery.h"
#include "platform/clock.h"
#include "platform/recording_notifier.h"

namespace about_game_test {
namespace {

namespace fs = std::filesystem;
using namespace editor::shooting;

// Plays the toy shooting game on a fake clock and checks movement and firing tick by tick, then
// checks how temporary folders left by ended processes are recovered. In the game tests key
// presses go into a shared ShootingKeys, and a tick moves the clock before it updates the game, so
// results depend on tick counts and not on real time. The recovery tests build folders under a
// private runtime directory and answer the question through a recording notifier. Both fixtures
// change process-wide state, the current clock or XDG_RUNTIME_DIR, and put it back in TearDown.
constexpr int kSpace = 0x20, kLeft = 0x25, kUp = 0x26, kRight = 0x27;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = platform::setCurrentClock(clock);
        game.setPlayer(&player);
        game.setKeys(&keys);
        player.setPosition(144.0, 160.0);
    }
    void TearDown() override { platform::setCurrentClock(previous); }
    void tick() {
        clock->advance(20);
        game.update();
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::shared_ptr<platform::Clock> previous;
    ShootingKeys keys;
    // Takes the address of keys, so keys must stay declared above it: members are built in
    // declaration order and destroyed in reverse.
    Player player{&keys};
    Game game;
};

TEST_F(GameTest, ArrowsMoveFourPixelsATickInsideThePlayArea) {
    keys.keyDown(kRight);
    // The edge at 288 is (288 - 144) / 4 = 36 ticks away, so the last four ticks check that the
    // player stops there.
    for (int frame = 1; frame <= 40; ++frame) {
        tick();
        EXPECT_EQ(static_cast<int>(player.getX()), std::min(144 + 4 * frame, 288)) << frame;
    }
    keys.keyDown(kLeft);  // both held: no move
    tick();
    EXPECT_EQ(static_cast<int>(player.getX()), 288);
    for (int frame = 0; frame < 40; ++frame) {
        keys.keyDown(kUp);
        tick();
    }
    EXPECT_EQ(static_cast<int>(player.getY()), 0);
}

TEST_F(GameTest, SpaceFiresOnThePressThenAtTheRepeatPace) {
    keys.keyDown(kSpace);
    std::vector<int> fired;
    size_t count = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        tick();
        if (game.getBullets().getBullets().size() > count) fired.push_back(frame);
        count = game.getBullets().getBullets().size();
    }
    // The first repeat comes 19 ticks after the press (380 ms), the later ones 9 ticks apart (180
    // ms).
    EXPECT_EQ(fired, (std::vector<int>{1, 20, 29, 38}));
}

TEST_F(GameTest, ABulletFlyesRightAndLeavesOnItsFourthUpdate) {
    player.setPosition(288.0, 160.0);
    keys.keyDown(kSpace);
    tick();
    keys.keyUp(kSpace);
    std::vector<int> xs;
    for (int i = 0; i < 4 && !game.getBullets().getBullets().empty(); ++i) {
        xs.push_back(static_cast<int>(game.getBullets().getBullets()[0]->getX()));
        tick();
    }
    // The tick that fires counts as the first update; another 5 pixels would give 324 on the
    // fourth, and the bullet is gone instead.
    EXPECT_EQ(xs, (std::vector<int>{309, 314, 319}));
    EXPECT_TRUE(game.getBullets().getBullets().empty());
}

TEST_F(GameTest, NeverMoreThanTwentyBullets) {
    player.setPosition(0.0, 160.0);
    size_t most = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        // A fresh press every second tick fires without waiting for the repeat. At 5 pixels a tick
        // a bullet from the left edge lives about 60 ticks, so some 30 would be in flight without
        // the limit.
        if (frame % 2) keys.keyDown(kSpace);
        else keys.keyUp(kSpace);
        tick();
        most = std::max(most, game.getBullets().getBullets().size());
    }
    EXPECT_EQ(most, kBulletLimit);
}

// A process id that no process has: a child that has ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by now; as a zombie its id would still exist for kill(id, 0).
    return child;
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("editor-frame-runtime-" + std::to_string(::getpid()));
        fs::create_directories(base);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied because the setenv below may invalidate the pointer that getenv returned.
        if (old) oldRuntime = old;
        ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
        stale = base / ("Vorn-s-DedOzozor-" + std::to_string(endedProcess()) + "-abcdef");
        fs::create_directories(stale);
        // The length is given because the text holds a NUL: without it the string would end after
        // MAP.
        std::ofstream(stale / "B1.map", std::ios::binary) << std::string("MAP\0\1\2", 6);
        std::ofstream(stale / "owner.ini") << "[Owner]\nProject=/somewhere/project\nStarted=2026-01-02T03:04:05\n";
        empty = base / ("Vorn-s-DedOzozor-" + std::to_string(endedProcess()) + "-ghijkl");
        fs::create_directories(empty);
    }
    void TearDown() override {
        if (oldRuntime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
        else ::setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        fs::remove_all(base);
    }
    fs::path base, stale, empty;
    std::string oldRuntime;
};

TEST_F(RecoveryTest, YesMovesTheMapsAndNoKeepsThem) {
    platform::ScopedRecordingNotifier notifier;
    notifier->queueAnswer(false);
    EXPECT_TRUE(editor::recoverStaleFolders(base / "Recovered").empty());
    EXPECT_TRUE(fs::exists(stale / "B1.map"));
    EXPECT_FALSE(fs::exists(empty));  // nothing in it: removed without a question
    auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The folder holds two files but the count is 1: owner.ini supplies the project and start time
    // and is not counted.
    EXPECT_NE(calls[0].text.find("/somewhere/project: 1 files, 2026-01-02T03:04:05"), std::string::npos);

    notifier->queueAnswer(true);
    const auto moved = editor::recoverStaleFolders(base / "Recovered");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FALSE(fs::exists(stale));
    std::ifstream in(moved[0].to / "B1.map", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("MAP\0\1\2", 6));
    EXPECT_EQ(moved[0].to.parent_path().parent_path(), base / "Recovered");
}

TEST_F(RecoveryTest, ALiveEditorsFolderIsNeverListed) {
    const fs::path live = base / ("Vorn-s-DedOzozor-" + std::to_string(::getppid()) + "-mnopqr");
    fs::create_directories(live);
    std::ofstream(live / "B1.map") << "x";
    for (const editor::StaleFolder& folder : editor::findStaleFolders()) EXPECT_NE(folder.path, live);
}

}  // namespace
}  // namespace about_game_test
