/*
 * Turns typed keys into cursor states, focus moves and sounds, and draws three kinds of cursor.
 * The base update reads the shared script input and leaves its result in state and cancelled,
 * which last until the next update. The next-page arrow and the animated strip run on clock time
 * instead of counted updates, and the strip still passes on to the base update for keys.
 */
#include "game/windows/game_cursor.h"

#include <algorithm>
#include <cmath>

#include "game/windows/game_audio.h"
#include "game/windows/game_window.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "media/image_manager.h"
#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

namespace {

using Input = ScriptInputState;

constexpr int kPiece = 16;
constexpr int kOffScreen = -32;

bool typedBits(Input& input, int vk) { return (input.getKeyState(vk) & Input::kKeyTypedMask) != 0; }

bool pageKeyTyped(int arrow, int actionSlot) {
    Input& input = scriptInputState();
    // The arrow must be typed in this step, whereas Shift need only be held.
    if (input.isArrowTyped() && typedBits(input, arrow) && (input.getKeyState(Input::kVkShift) & Input::kKeyHeld) != 0)
        return true;
    return input.isKeyTyped(input.getActionKey(actionSlot));
}

uint32_t now() { return platform::currentClock().nowMs(); }

}  // namespace

bool isPageLeftKeyTyped() { return pageKeyTyped(Input::kVkLeft, Input::kActionL1); }

bool isPageRightKeyTyped() { return pageKeyTyped(Input::kVkRight, Input::kActionR1); }

// ---- GameCursor -----------------------------------------------------------------------------

bool GameCursor::update() {
    // A choice or cancel is visible for one step only: whoever uses the cursor has to read state
    // and cancelled before the next update clears them.
    if (state == 1) {
        state = 0;
        idle = 0;
        cancelled = false;
    }
    if (owner) {
        if (GameWindow* focused = owner->getFocusedComponent()) {
            x = focused->getAbsoluteX();
            y = focused->getAbsoluteY();
        } else {
            x = kOffScreen;
            y = kOffScreen;
        }
    }
    Input& input = scriptInputState();
    if (input.isButtonATyped()) {
        // A refused choice leaves state at 0 but still counts as a handled key.
        if (listener && !listener->canChoose()) {
            gameAudio().playSound(u"Audio/SE/disable", false);
        } else {
            state = 1;
            if (soundsOn) gameAudio().playSound(u"Audio/SE/select", false);
        }
        idle = 0;
        return true;
    }
    if (input.isButtonBTyped()) {
        cancel();
        idle = 0;
        return true;
    }
    if (input.isArrowTyped()) {
        // The first match wins, so with Down and Left typed together only Down moves.
        if (typedBits(input, Input::kVkDown))
            move(kMoveDown);
        else if (typedBits(input, Input::kVkUp))
            move(kMoveUp);
        else if (typedBits(input, Input::kVkLeft))
            move(kMoveLeft);
        else if (typedBits(input, Input::kVkRight))
            move(kMoveRight);
        idle = 0;
        return true;
    }
    // Runs 0 to 13 and starts over. draw shows the cursor up to 7, so a blinking cursor is visible
    // for 8 updates and hidden for 6.
    idle = idle > 12 ? 0 : idle + 1;
    return false;
}

void GameCursor::draw(Graphics& g) {
    if (!visible) return;
    const bool blinking = windowSettings().blinkingCursorEnabled();
    if (state == 1 || idle <= 7) {
        // With blinking off, a taken choice is shown by the translucent mode 2 instead.
        drawAt(g, !blinking && state == 1 ? 2 : state);
    } else if (!blinking) {
        drawAt(g, state);
    }
}

void GameCursor::centredSquare(int& squareX, int& squareY, int& size) const {
    const LayoutMetrics& m = layoutMetrics();
    size = m.cursorWidth;
    squareX = x;
    squareY = y;
    // A font size of 24 with a cursor of 16 moves the square down by 4; a font no larger than the
    // cursor leaves y alone.
    if (m.fontSize > m.cursorWidth) squareY += (m.fontSize - m.cursorWidth) / 2;
}

void GameCursor::drawAt(Graphics& g, int mode) {
    int sx = 0, sy = 0, size = 0;
    centredSquare(sx, sy, size);
    Image* skin = windowSkin();
    // Without a skin a white triangle pointing right stands in, and mode has no effect.
    if (!skin) {
        const Vertex a{static_cast<float>(x), static_cast<float>(y), 0};
        const Vertex b{static_cast<float>(x), static_cast<float>(y + size), 0};
        const Vertex c{static_cast<float>(x + size / 2), static_cast<float>(y + size / 2), 0};
        fillTriangle(g, a, b, c, 0xFFFFFF);
        return;
    }
    const Rect source(kPiece, kPiece, kPiece, kPiece);
    g.drawImageAlpha(*skin, Rect(sx, sy, size, size), source, mode == 2 ? 64 : 255);
}

void GameCursor::cancel() {
    // Cancelling sets the same state as choosing, so a reader must test cancelled to tell them
    // apart.
    state = 1;
    cancelled = true;
    if (soundsOn) gameAudio().playSound(u"Audio/SE/cancel", false);
}

void GameCursor::move(int direction) {
    if (soundsOn) gameAudio().playSound(u"Audio/SE/cursor_move", false);
    // Left and Right only make the sound here; moving sideways is left to the user of the cursor.
    if (owner && direction != kMoveRight && direction != kMoveLeft) owner->moveFocus(direction == kMoveUp ? 1 : 0);
}

// ---- NextPageCursor -------------------------------------------------------------------------

NextPageCursor::NextPageCursor() : lastArrowTime(now()), frameStart(lastArrowTime) {
    // Integer division: 800 / 30 gives 26 ms a frame.
    frameInterval = period / static_cast<uint32_t>(frameCount);
}

bool NextPageCursor::update() {
    const uint32_t t = now();
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps. At
    // most one frame passes per update, however late it comes.
    if (t - frameStart > frameInterval) {
        frameStart = t;
        frameIndex = frameIndex >= frameCount - 1 ? 0 : frameIndex + 1;
    }
    if (scriptInputState().isArrowTyped()) {
        lastArrowTime = t;
        return false;
    }
    return true;
}

void NextPageCursor::drawAt(Graphics& g, int mode) {
    const uint32_t t = now();
    if (t - lastArrowTime < holdOff) {
        frameStart = t;
        // Frame 7 of 30 is already at full opacity (390 * sin 42° is about 260, capped to 255), so
        // after the hold-off the arrow appears at once instead of fading in.
        frameIndex = frameCount / 4;
        return;
    }
    Image* skin = windowSkin();
    if (mode == 2 || !skin) return;
    int sx = 0, sy = 0, size = 0;
    centredSquare(sx, sy, size);
    const double pi = std::acos(-1.0);
    // Half a sine wave per cycle: frame 0 gives 0 and is skipped, frame 3 gives 120, and frames 7
    // to 23 are capped at 255.
    const int alpha = std::min(255, static_cast<int>(390.0 * std::sin(pi * frameIndex / frameCount)));
    if (alpha <= 0) return;
    g.drawImageAlpha(*skin, Rect(sx, sy, size, size), Rect(32, kPiece, kPiece, kPiece), alpha);
}

// ---- AnimationCursor ------------------------------------------------------------------------

AnimationCursor::AnimationCursor(const std::u16string& picturePath, uint32_t cycleMs)
    : strip(ImageManager::getInstance().getImage(picturePath)), lastChange(now()), cycle(cycleMs) {
    // A strip of 160 by 32 has 5 frames, so a 500 ms cycle gives each 100 ms. The height test
    // prevents a division by zero.
    if (strip && strip->getHeight() > 0) frameCount = strip->getWidth() / strip->getHeight();
    frameTime = frameCount > 0 ? cycle / static_cast<uint32_t>(frameCount) : 0;
}

bool AnimationCursor::update() {
    const uint32_t t = now();
    if (frameCount > 0 && t - lastChange > frameTime) {
        lastChange = t;
        frame = frame >= frameCount - 1 ? 0 : frame + 1;
    }
    return GameCursor::update();
}

void AnimationCursor::draw(Graphics& g) {
    // frameCount stays 0 when no picture was loaded, so this test also guards the use of strip
    // below.
    if (!visible || frameCount <= 0) return;
    const int side = strip->getHeight();
    g.drawImage(*strip, Rect(x, y, side, side), Rect(frame * side, 0, side, side));
}

}  // namespace game
