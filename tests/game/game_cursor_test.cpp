/*
 * Drives the game's cursors frame by frame with a fake keyboard and checks focus, state, sounds
 * and what gets drawn. A test sets the keys with nextFrame, calls update, and then reads the
 * cursor and the recorded audio calls; drawing is judged by whether any pixel of an empty surface
 * changed. The frames of a test build on one another, since focus, idle count and pulse carry over
 * from one update to the next.
 */
#include "game/windows/game_cursor.h"

#include <gtest/gtest.h>

#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game::GameCursor;
using game::GameWindow;
using Input = ScriptInputState;

class GameCursorTest : public game_test::WindowTest {};

TEST_F(GameCursorTest, PageKeysNeedShiftWithTheArrowOrTheShoulderKey) {
    struct Case {
        const char* name;
        void (*setUp)(KeyStateTable&);
        bool left;
        bool right;
    };
    // The set-up lambdas capture nothing, which lets them convert to the plain function pointer in
    // Case.
    const Case cases[] = {
        {"left alone", [](KeyStateTable& t) { t.press(Input::kVkLeft); }, false, false},
        {"shift+left", [](KeyStateTable& t) { t.press(Input::kVkShift), t.press(Input::kVkLeft); }, true, false},
        {"shift+right", [](KeyStateTable& t) { t.press(Input::kVkShift), t.press(Input::kVkRight); }, false, true},
        {"shift held, arrow flag missing",
         [](KeyStateTable& t) {
             t.setKeyState(Input::kVkShift, 0x80);
             t.setKeyState(Input::kVkLeft, 0xC0);
         },
         false, false},
        {"unassigned L1 is pad code 197", [](KeyStateTable& t) { t.press(197); }, true, false},
        {"unassigned R1 is pad code 198", [](KeyStateTable& t) { t.press(198); }, false, true},
        {"L1 bound to Q", [](KeyStateTable& t) { t.setActionKey(Input::kActionL1, 'Q'), t.press('Q'); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys->clear();
        // The pad code cases rely on L1 being unassigned, so the binding is reset before each case
        // and not left to clear().
        keys->setActionKey(Input::kActionL1, 0);
        c.setUp(*keys);
        EXPECT_EQ(game::isPageLeftKeyTyped(), c.left);
        EXPECT_EQ(game::isPageRightKeyTyped(), c.right);
    }
}

// Stands in for a window that can turn a choice down; it refuses until a frame allows it.
struct Refusing : GameCursor::Listener {
    bool allow = false;
    bool canChoose() override { return allow; }
};

TEST_F(GameCursorTest, FramesMoveTheFocusChooseCancelAndPlaySounds) {
    GameWindow owner(nullptr, 100, 50, 200, 100);
    // Three children stacked 20 apart, at x 10 and y 0, 20 and 40 within the owner. With the owner
    // at 100, 50 the first one lies at 110, 50 on screen, which is the cursor position expected
    // after the frames.
    for (int i = 0; i < 3; ++i) owner.addComponent(new GameWindow(nullptr, 10, 20 * i, 50, 20), i + 1);
    owner.focusComponentAt(0);
    Refusing listener;
    GameCursor cursor;
    cursor.owner = &owner;
    cursor.listener = &listener;

    struct Frame {
        std::initializer_list<int> keys;
        bool allow;
        bool handled;
        int state;
        int focused;
        std::u16string sound;
    };
    // The rows are one continuous session and their order matters: Up returns to child 0 only
    // because Down went to 1 first. Choosing and cancelling both give state 1, so the sound tells
    // them apart here and the cancelled flag does so after the loop.
    const Frame frames[] = {
        {{Input::kVkDown}, true, true, 0, 1, u"se:Audio/SE/cursor_move"},
        {{}, true, false, 0, 1, u""},
        {{Input::kVkUp}, true, true, 0, 0, u"se:Audio/SE/cursor_move"},
        {{Input::kVkLeft}, true, true, 0, 0, u"se:Audio/SE/cursor_move"},  // sideways: sound only
        {{'Z'}, false, true, 0, 0, u"se:Audio/SE/disable"},
        {{'Z'}, true, true, 1, 0, u"se:Audio/SE/select"},
        {{}, true, false, 0, 0, u""},  // a choice lasts one frame
        {{'X'}, true, true, 1, 0, u"se:Audio/SE/cancel"},
    };
    int index = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(index++);
        nextFrame(f.keys);
        listener.allow = f.allow;
        EXPECT_EQ(cursor.update(), f.handled);
        EXPECT_EQ(cursor.state, f.state);
        EXPECT_EQ(owner.getFocusedIndex(), f.focused);
        // Taking the calls also empties the record, so each row sees only the sounds of its own
        // frame. An empty record is compared as an empty text.
        const auto calls = audio->take();
        EXPECT_EQ(calls.empty() ? std::u16string() : calls[0], f.sound);
    }
    EXPECT_TRUE(cursor.cancelled);
    EXPECT_EQ(cursor.x, 110);  // the focused child's absolute position
    EXPECT_EQ(cursor.y, 50);

    // The disable sound plays even with sounds off; with no focused child the cursor is off screen.
    cursor.soundsOn = false;
    owner.focusComponentAt(0);
    // Clears the child's own focus flag behind the owner's back, which leaves the cursor with no
    // focused child to stand on.
    owner.getComponents()[0]->setFocused(false);
    nextFrame({'Z'});
    listener.allow = false;
    cursor.update();
    // Compares the whole list, so a second sound would fail as well.
    EXPECT_EQ(audio->take(), std::vector<std::u16string>{u"se:Audio/SE/disable"});
    EXPECT_EQ(cursor.x, -32);
    EXPECT_EQ(cursor.y, -32);
}

// Whether the cursor drew anything into a clean surface.
bool drew(GameCursor& cursor) {
    // A new surface for each call, so pixels of an earlier frame cannot count as drawn.
    Graphics screen(64, 64);
    cursor.draw(screen);
    const Bitmap& b = screen.getImage().getBitmap();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (pixelColor(b.getBits() + y * b.getStride() + x * 4) != 0) return true;
    return false;
}

TEST_F(GameCursorTest, BlinkingHidesTheCursorForSixOfFourteenIdleFrames) {
    GameCursor cursor;
    cursor.x = 8;
    cursor.y = 8;
    settings->blinking = true;
    std::string shown;
    // Sixteen frames cover the full cycle of 14 and the start of the next. Each update comes
    // before the drawing, so the first sample is already idle count 1.
    for (int frame = 0; frame < 16; ++frame) {
        nextFrame();
        cursor.update();
        shown += drew(cursor) ? '1' : '0';
    }
    // idle 1..7 shown, 8..13 hidden, then 0, 1, ...
    EXPECT_EQ(shown, "1111111000000111");
    // This cursor has no owner, so the key has no focus to move; update must still accept it and
    // the cursor must show.
    nextFrame({Input::kVkDown});
    cursor.update();
    EXPECT_TRUE(drew(cursor));
    settings->blinking = false;
    // With blinking on, ten idle frames after the key would end in the hidden part of the cycle,
    // so a visible cursor shows that the setting is respected.
    for (int frame = 0; frame < 10; ++frame) nextFrame(), cursor.update();
    EXPECT_TRUE(drew(cursor));
}

TEST_F(GameCursorTest, NextPageMarkerHoldsOffAfterArrowsAndPulses) {
    game::NextPageCursor marker;
    marker.x = 8;
    marker.y = 8;
    EXPECT_EQ(marker.frameInterval, 26u);
    // Without the skin picture the marker has no replacement.
    nextFrame({}, 600);
    EXPECT_FALSE(drew(marker));
    // Within the hold-off after an arrow nothing shows and the pulse restarts a quarter in.
    marker.frameIndex = 20;
    // The index was put at 20 beforehand, so that the restart at 7 shows up as a change.
    nextFrame({Input::kVkDown});
    EXPECT_FALSE(marker.update());
    // 100 ms later, with no arrow held, the hold-off is over and update reports the marker as
    // showing.
    nextFrame({}, 100);
    EXPECT_TRUE(marker.update());
    Graphics screen(64, 64);
    marker.drawAt(screen, 0);
    EXPECT_EQ(marker.frameIndex, 7);
    // Frames advance once more than 26 ms have passed.
    const int before = marker.frameIndex;
    // Exactly 26 ms is not enough. The next single millisecond makes 27 and advances one frame, so
    // an update that does not advance must not restart the time count.
    nextFrame({}, 26);
    marker.update();
    EXPECT_EQ(marker.frameIndex, before);
    nextFrame({}, 1);
    marker.update();
    EXPECT_EQ(marker.frameIndex, before + 1);
}

}  // namespace
