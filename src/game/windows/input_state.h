#pragma once
// The game's per-frame input: a held-key table kept by the main window from key and mouse
// events, polled once per frame into the current 256-byte key table (0x80 held, 0x40 went down
// this frame, 0x20 repeat pulse) with the game's own key repeat, the action keys (the
// foundation's key assignment table, slots 0 B .. 10 Menu), the gamepad button masks, the
// injected key and the logical mouse position. Script threads read it while the main thread
// waits for them, never during a poll.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "script/script_library.h"

namespace game {

// One reading of the gamepad. `ok` false is a failed reading: nothing changes.
struct JoystickReading {
    bool ok = false;
    uint32_t buttons = 0;    // bit n: button n + 1 pressed
    uint32_t x = 32767;      // 0..65535
    uint32_t y = 32767;
    uint32_t pov = 0xFFFF;   // hundredths of a degree; 0xFFFF centred
    bool hasPov = false;
};

class GameInputState : public ScriptInputState {
public:
    static constexpr int kActionSlots = 11;
    static constexpr int kGamepadSlots = 32;
    static constexpr uint32_t kDefaultRepeatDelay = 200;
    static constexpr uint32_t kDefaultRepeatInterval = 80;

    GameInputState();

    uint8_t getKeyState(int vk) override;
    bool isArrowTyped() override { return arrowTyped; }
    int getLastKey() override { return lastKey; }
    // The resolved key: the assigned code, or 193 + slot when none.
    int getActionKey(int slot) override;

    // The held-key table of the main window (codes outside 0-255 ignored). A press is kept until
    // the next poll reads it, so a key pressed and released between two polls (a quick tap on a
    // busy machine) still goes down for one frame, and one released and pressed again between
    // them goes down anew.
    void setHeld(int vk, bool down);
    // The key is held again without a new press (its auto-repeat after a release that was
    // one of the repeat's own): a poll that has not yet read the release sees it held still,
    // and one that has sees it go on as it was before the release (no new press; a key whose
    // press had done its work stays spent, a cursor key repeats on).
    void keepHeld(int vk);
    bool isHeld(int vk) const;
    void clearHeld();
    // Reported as down by the next poll; any thread (the pad's repeat timer).
    void injectKey(int vk) { injected.store(vk); }
    int getInjectedKey() const { return injected.load(); }

    // The frame's poll at time `now` (ms) with an optional gamepad reading. The repeat counts a
    // key's held time on its own clock, which a late frame moves by at most kMaxHeldStep: a key
    // whose release came while the game was busy (and has not been read yet) is not taken for
    // a held one and repeated.
    void update(uint32_t now, const JoystickReading& pad = {});
    static constexpr uint32_t kMaxHeldStep = 50;
    // Every key held now has done its work (its press opened or closed a window): until it is
    // released it stays held (0x80) but never goes down or repeats again.
    void consumeHeldKeys();
    // Clears the current and previous tables (focus changes, unfocused frames).
    void clearTables();

    // Button masks of the action slots; setGamepadButton's rule ("Button 1".."Button 31").
    void setGamepadMask(int slot, uint32_t mask);
    uint32_t getGamepadMask(int slot) const;
    void resetGamepadMasks();
    void setRepeatDelay(uint32_t ms) override { repeatDelay = ms; }
    void setRepeatInterval(uint32_t ms) override { repeatInterval = ms; }
    uint32_t getRepeatDelay() const { return repeatDelay; }
    uint32_t getRepeatInterval() const { return repeatInterval; }

    // The mouse on the logical screen (320 x 240 units).
    void setMousePosition(int x, int y) { mouseX.store(x); mouseY.store(y); }
    int getMouseX() const override { return mouseX.load(); }
    int getMouseY() const override { return mouseY.load(); }

private:
    void applyJoystick(const JoystickReading& pad);

    std::array<uint8_t, 256> keys{};
    std::array<uint8_t, 256> previous{};
    std::array<std::atomic<bool>, 256> held{};
    std::array<std::atomic<bool>, 256> pressedSincePoll{};
    std::array<bool, 256> consumed{};
    std::array<std::atomic<bool>, 256> resumedSincePoll{};
    std::array<bool, 256> consumedAtRelease{};
    std::array<uint32_t, kGamepadSlots> gamepadMasks{};
    std::atomic<int> injected{0};
    std::atomic<int> mouseX{0};
    std::atomic<int> mouseY{0};
    bool arrowTyped = false;
    int lastKey = 0;
    int previousArrowMask = 0;
    bool polled = false;
    uint32_t lastPoll = 0;
    uint32_t heldClock = 0;
    uint32_t nextArrowRepeat = 0;
    uint32_t nextKeyRepeat = 0;
    uint32_t repeatDelay = kDefaultRepeatDelay;
    uint32_t repeatInterval = kDefaultRepeatInterval;
};

// "Button N" (1..31) gives 1 << (N - 1); any other text 0.
uint32_t gamepadMaskOfText(std::string_view text);

// The game's input state, installed as the script library's input state on first use.
GameInputState& gameInputState();

}  // namespace game
