/*
 * Drives a pad of buttons with simulated pointer input and hand-sent timer messages, and checks
 * which key codes reach its listener. PadScene joins a parent window, the pad and a KeyLog; one
 * tick is one WM_TIMER, at which a full pad shows or hides by the pointer's place and a held
 * button repeats. A full pad therefore needs a tick with the pointer over it before its buttons
 * can be clicked.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/key_assignment.h"
#include "toolkit/game_controller.h"
#include "toolkit_test_support.h"

namespace game_controller_test {
namespace {

using namespace toolkit_test;

class KeyLog : public GameController::Listener {
public:
    void onKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

struct PadScene {
    PadScene(bool full, int width, int height) {
        EXPECT_TRUE(parent.createWindow());
        pad.setFullLayout(full);
        EXPECT_TRUE(pad.create(parent.getHWND()));
        pad.setBounds(0, 0, width, height);
        pad.setListener(&log);
        showActive(parent.getHWND());
    }
    void tick() { sendMessage(pad.getHWND(), WM_TIMER, GameController::kRepeatTimer, 0); }
    // The full pad shows itself (and lays out) at a tick with the pointer over it.
    void reveal() {
        QTest::mouseMove(parent.getHWND(), QPoint(20, 20));
        tick();
        QCoreApplication::processEvents();
    }
    QRect at(int id) { return pad.getButton(id).getHWND()->geometry(); }
    // Members are destroyed in reverse: the log, the pad, then the parent. The log unsets itself
    // as listener while the pad still exists.
    RecordingWindow parent;
    GameController pad;
    KeyLog log;
};

TEST(GameController, Layouts) {
    PadScene full(true, 200, 90);
    EXPECT_FALSE(full.pad.isVisible());
    full.reveal();
    // At 200 by 90 a cell is 40 by 30, a fifth of the width and a third of the height, so button 1
    // is in the last column, second row. Button 7 spans three cells.
    EXPECT_EQ(full.at(1), QRect(160, 30, 40, 30));
    EXPECT_EQ(full.at(2), QRect(160, 60, 40, 30));
    EXPECT_EQ(full.at(7), QRect(0, 0, 120, 30));
    EXPECT_EQ(full.at(40), QRect(40, 60, 40, 30));
    EXPECT_EQ(full.pad.getButton(37).getText(), "\u2190");

    PadScene compact(false, 96, 32);
    EXPECT_TRUE(compact.pad.isVisible());
    EXPECT_EQ(compact.at(37), QRect(0, 0, 32, 32));
    EXPECT_EQ(compact.at(38), QRect(32, 0, 32, 32));
    EXPECT_EQ(compact.at(39), QRect(64, 0, 32, 32));
    EXPECT_FALSE(compact.pad.getButton(1).isVisible());
    EXPECT_FALSE(compact.pad.getButton(7).isVisible());
}

TEST(GameController, ClicksReportAssignedKeys) {
    // An assigned key wins; without one, a logical button reports 193 plus its number, so 1 gives
    // 194 and 10 gives 203. Button 37 reports its own id.
    struct Case {
        int id;
        int assigned;  // to the logical button, 0 for none
        int logical;
        int expected;
    } cases[] = {{1, 90, 1, 90}, {1, 0, 1, 194}, {7, 0, 10, 203}, {37, 0, 0, 37}, {2, 0, 0, 193}};
    PadScene s(true, 200, 90);
    QTest::mouseMove(s.pad.getHWND(), QPoint(100, 45));
    s.tick();
    ASSERT_TRUE(s.pad.isVisible());
    for (const Case& c : cases) {
        setKeyAssignment(c.logical, static_cast<uint32_t>(c.assigned));
        s.log.keys.clear();
        QTest::mouseClick(s.pad.getButton(c.id).getHWND(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(s.log.keys, std::vector<int>{c.expected}) << c.id;
        // Assignments are not held by the scene, so each is cleared before the next case.
        setKeyAssignment(c.logical, 0);
    }
}

TEST(GameController, HeldButtonRepeatsAtTicksAndNotOnRelease) {
    PadScene s(true, 200, 90);
    s.reveal();
    HWND up = s.pad.getButton(38).getHWND();
    QTest::mouseMove(up, QPoint(5, 5));
    QTest::mousePress(up, Qt::LeftButton, {}, QPoint(5, 5));
    // Each tick during the hold reports the key once, and the release then adds nothing. The click
    // further down sees no tick while pressed, so it reports once by itself.
    for (int i = 0; i < 3; ++i) s.tick();
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s.log.keys, (std::vector<int>{38, 38, 38}));

    s.log.keys.clear();
    QTest::mouseClick(up, Qt::LeftButton, {}, QPoint(5, 5));
    s.tick();
    EXPECT_EQ(s.log.keys, std::vector<int>{38});
}

TEST(GameController, PointerOffHidesAndBackShowsAtTheNextTick) {
    PadScene s(true, 200, 90);
    QTest::mouseMove(s.parent.getHWND(), QPoint(100, 45));
    s.tick();
    EXPECT_TRUE(s.pad.isVisible());
    QTest::mouseMove(s.parent.getHWND(), QPoint(300, 250));
    EXPECT_TRUE(s.pad.isVisible());
    s.tick();
    EXPECT_FALSE(s.pad.isVisible());
    QTest::mouseMove(s.parent.getHWND(), QPoint(20, 20));
    s.tick();
    EXPECT_TRUE(s.pad.isVisible());
}

TEST(GameController, ADestroyedListenerUnsetsItself) {
    PadScene s(false, 96, 32);
    {
        KeyLog shortLived;
        s.pad.setListener(&shortLived);
    }
    s.pad.fireKey(37);  // no listener left: nothing is called
    EXPECT_TRUE(s.log.keys.empty());
    s.pad.setListener(&s.log);
    s.pad.fireKey(39);
    EXPECT_EQ(s.log.keys, std::vector<int>{39});
}

}  // namespace
}  // namespace game_controller_test
