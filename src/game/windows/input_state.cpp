/*
 * Turns key events and a gamepad reading into one key table per poll and runs the key repeat over
 * it. Between polls, setHeld and keepHeld only record into atomic arrays; update moves that into
 * keys, adds the injected key and the pad, then finds new presses by comparing with previous,
 * which it replaces last. Arrow keys share one repeat timer and the other keys a second one,
 * driven by lastKey. A consumed key still reads as down but gives no new press or repeat.
 */
#include "game/windows/input_state.h"

#include <algorithm>
#include <charconv>

#include "foundation/key_assignment.h"

namespace game {

namespace {

constexpr int kVkUpCode = 38;
constexpr int kVkDownCode = 40;
constexpr int kVkLeftCode = 37;
constexpr int kVkRightCode = 39;

// One range test is enough because the four codes are contiguous, 37 to 40.
bool isArrow(int code) { return code >= kVkLeftCode && code <= kVkDownCode; }

// The action slots whose keys the poll normalises to exactly 0x80 or 0.
constexpr int kNormalisedSlots[] = {1, 0, 3, 2, 4, 5, 8, 9};
// The action slots that have a gamepad button.
constexpr int kButtonSlots[] = {0, 1, 2, 3, 4, 5, 8, 9, 10};

}  // namespace

GameInputState::GameInputState() { resetGamepadMasks(); }

uint8_t GameInputState::getKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    return keys[static_cast<size_t>(vk)];
}

int GameInputState::getActionKey(int slot) {
    if (slot < 0 || slot >= kActionSlots) return 0;
    // The mask keeps the result within 0-255, so update and applyJoystick can index keys with it
    // unchecked.
    return static_cast<int>(getKeyAssignment(slot, true)) & 0xFF;
}

void GameInputState::setHeld(int vk, bool down) {
    if (vk < 0 || vk > 255) return;
    held[static_cast<size_t>(vk)].store(down);
    if (down) pressedSincePoll[static_cast<size_t>(vk)].store(true);
}

void GameInputState::keepHeld(int vk) {
    if (vk < 0 || vk > 255) return;
    held[static_cast<size_t>(vk)].store(true);
    // pressedSincePoll is left alone, because setting it would make the next poll see a new press.
    resumedSincePoll[static_cast<size_t>(vk)].store(true);
}

bool GameInputState::isHeld(int vk) const {
    if (vk < 0 || vk > 255) return false;
    return held[static_cast<size_t>(vk)].load();
}

void GameInputState::clearHeld() {
    for (auto& key : held) key.store(false);
    // Without this an unread tap would still go down at the next poll.
    for (auto& key : pressedSincePoll) key.store(false);
}

void GameInputState::clearTables() {
    keys.fill(0);
    // With previous zeroed, a key still held at the next poll counts as newly pressed, unless it
    // is consumed.
    previous.fill(0);
}

void GameInputState::setGamepadMask(int slot, uint32_t mask) {
    if (slot >= 0 && slot < kGamepadSlots) gamepadMasks[static_cast<size_t>(slot)] = mask;
}

uint32_t GameInputState::getGamepadMask(int slot) const {
    if (slot < 0 || slot >= kGamepadSlots) return 0;
    return gamepadMasks[static_cast<size_t>(slot)];
}

void GameInputState::resetGamepadMasks() {
    // Slot i starts with button i + 1: slot 4 gets 0x10, which is button 5.
    for (int i = 0; i < kGamepadSlots; ++i) gamepadMasks[static_cast<size_t>(i)] = 1u << i;
}

void GameInputState::applyJoystick(const JoystickReading& pad) {
    if (!pad.ok) return;
    for (int slot : kButtonSlots) {
        if (gamepadMasks[static_cast<size_t>(slot)] & pad.buttons) {
            keys[static_cast<size_t>(getActionKey(slot))] = 0x80;
        }
    }
    auto down = [&](int vk) { keys[static_cast<size_t>(vk)] |= 0x80; };
    // Values from 12768 to 52768, 20000 either side of 32768, count as centred.
    if (pad.x < 12768) down(kVkLeftCode);
    if (pad.x > 52768) down(kVkRightCode);
    if (pad.y < 12768) down(kVkUpCode);
    if (pad.y > 52768) down(kVkDownCode);
    const uint32_t pov = pad.pov;
    // An angle of 0 means up only when the pad has a POV. A diagonal presses two keys: 4500 gives
    // up and right. Angles that are not multiples of 4500 press nothing.
    if ((pov == 0 && pad.hasPov) || pov == 4500 || pov == 31500) down(kVkUpCode);
    if (pov == 4500 || pov == 9000 || pov == 13500) down(kVkRightCode);
    if (pov == 13500 || pov == 18000 || pov == 22500) down(kVkDownCode);
    if (pov == 22500 || pov == 27000 || pov == 31500) down(kVkLeftCode);
}

void GameInputState::consumeHeldKeys() {
    for (size_t i = 0; i < keys.size(); ++i) {
        // Reads the table of the last poll, so a key first pressed since then is not consumed.
        if (keys[i] & 0x80) consumed[i] = true;
    }
    if (lastKey > 0 && consumed[static_cast<size_t>(lastKey)]) lastKey = 0;
}

void GameInputState::update(uint32_t frameTime, const JoystickReading& pad) {
    const uint32_t step = polled ? frameTime - lastPoll : 0;
    // Polls at 1000 and 1300 move this clock from 1000 to 1050 only. The unsigned subtraction
    // above stays right when the millisecond counter wraps.
    heldClock = polled ? heldClock + std::min(step, kMaxHeldStep) : frameTime;
    polled = true;
    lastPoll = frameTime;
    const uint32_t now = heldClock;

    for (size_t i = 0; i < keys.size(); ++i) {
        // exchange reads and clears in one step, so a press arriving in between is kept for the
        // next poll rather than lost.
        const bool pressed = pressedSincePoll[i].exchange(false);
        const bool resumed = resumedSincePoll[i].exchange(false);
        keys[i] = held[i].load() || pressed ? 0x80 : 0;
        // A press read now is a new one even when the last poll saw the key held: it was
        // released in between.
        if (pressed) previous[i] = 0;
        if (resumed && keys[i] && !pressed && !(previous[i] & 0x80)) {
            // Held again by its repeat after a poll read the release: it goes on as before.
            previous[i] = 0x80;
            consumed[i] = consumedAtRelease[i];
            continue;
        }
        // Saved before the next line clears it, so that a later keepHeld can restore the spent
        // state.
        if (!keys[i] && (previous[i] & 0x80)) consumedAtRelease[i] = consumed[i];
        if (!keys[i] || pressed) consumed[i] = false;
    }
    // Taken with exchange, so an injected key is down for one poll only; 0 stands for none.
    if (const int key = injected.exchange(0); key > 0 && key < 256) keys[static_cast<size_t>(key)] |= 0x80;
    for (int slot : kNormalisedSlots) {
        uint8_t& byte = keys[static_cast<size_t>(getActionKey(slot))];
        byte = (byte & 0x80) ? 0x80 : 0;
    }
    applyJoystick(pad);

    // A consumed key counts as held, never as typed.
    const auto isDown = [&](int vk) {
        return (keys[static_cast<size_t>(vk)] & 0x80) != 0 && !consumed[static_cast<size_t>(vk)];
    };
    const int mask = (isDown(kVkLeftCode) ? 1 : 0) | (isDown(kVkRightCode) ? 2 : 0) |
                     (isDown(kVkDownCode) ? 4 : 0) | (isDown(kVkUpCode) ? 8 : 0);
    arrowTyped = false;
    bool arrowPulse = false;
    // A press sets nextArrowRepeat to now + repeatDelay, so with the defaults the first repeat
    // comes after more than 280 ms and later ones after more than 80. The difference must be
    // signed: right after a press it is -200, which as unsigned would pass at once. A changed set
    // of arrows skips the repeat for this poll.
    if (mask != 0 && mask == previousArrowMask &&
        static_cast<int32_t>(now - nextArrowRepeat) > static_cast<int32_t>(repeatInterval)) {
        arrowTyped = true;
        arrowPulse = true;
        nextArrowRepeat = now;
    }
    previousArrowMask = mask;

    bool keyRepeat = false;
    if (lastKey > 0 && keys[static_cast<size_t>(lastKey)] <= 1) lastKey = 0;
    // Twice the interval here: with the defaults the first repeat comes after more than 360 ms and
    // later ones after more than 160.
    if (lastKey > 0 && static_cast<int32_t>(now - nextKeyRepeat) > static_cast<int32_t>(2 * repeatInterval)) {
        keyRepeat = true;
        nextKeyRepeat = now;
    }

    for (int i = 0; i < 256; ++i) {
        uint8_t& byte = keys[static_cast<size_t>(i)];
        if (!(byte & 0x80)) continue;
        if (i == 240 || i == 243 || i == 244 || i == 246 || i == 251) {
            byte = 0;
            continue;
        }
        if (consumed[static_cast<size_t>(i)]) {
            byte = 0x80;
            continue;
        }
        const bool arrow = isArrow(i);
        if (!(previous[static_cast<size_t>(i)] & 0x80)) {
            // A new press reads 0xC0, a key merely held 0x80 and a repeat pulse 0xA0.
            byte |= 0x40;
            if (arrow) {
                arrowTyped = true;
                nextArrowRepeat = now + repeatDelay;
                if (arrowPulse) byte |= 0x20;
            } else {
                nextKeyRepeat = now + repeatDelay;
                // The newest key takes over the repeat; of two pressed in one poll the higher code
                // wins, as the loop ascends.
                lastKey = i;
                if (keyRepeat) byte |= 0x20;
            }
        } else if ((arrow && arrowPulse) || (!arrow && keyRepeat)) {
            // A pulse marks each held key of its group that is not consumed, not just the one that
            // set the timer.
            byte |= 0x20;
        }
    }
    // The copy includes pad and injected keys, so a pad button kept down is not a new press at the
    // next poll.
    previous = keys;
}

uint32_t gamepadMaskOfText(std::string_view text) {
    constexpr std::string_view prefix = "Button ";
    if (text.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view digits = text.substr(prefix.size());
    int number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (result.ec != std::errc() || result.ptr == digits.data()) return 0;
    // Checked before the shift, which 0 would turn into an undefined shift by -1. "Button 3" gives
    // 1 << 2, which is 4, and "Button 32" gives 0.
    if (number < 1 || number > 31) return 0;
    return 1u << (number - 1);
}

GameInputState& gameInputState() {
    // Built once even when threads race for the first call. The static keeps its own share of the
    // object, so the returned reference does not depend on the script library keeping its share.
    static std::shared_ptr<GameInputState> state = [] {
        auto made = std::make_shared<GameInputState>();
        setScriptInputState(made);
        return made;
    }();
    return *state;
}

}  // namespace game
