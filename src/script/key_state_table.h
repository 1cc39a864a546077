#pragma once
// The frame input as a plain table: the 256 key bytes, the arrow flag, the last key and the action
// keys, all set directly. Tests and dkit fill it frame by frame; the game's per-frame poll fills
// the same state from the keyboard.
#include <array>
#include <cstdint>

#include "script/script_library.h"

class KeyStateTable : public ScriptInputState {
public:
    KeyStateTable();

    uint8_t getKeyState(int vk) override;
    bool isArrowTyped() override { return arrowTyped; }
    int getLastKey() override { return lastKey; }
    int getActionKey(int slot) override;

    // Codes outside 0-255 are ignored.
    void setKeyState(int vk, uint8_t state);
    void setArrowTyped(bool typed) { arrowTyped = typed; }
    void setLastKey(int key) { lastKey = key; }
    // 0 unassigns the slot (its pseudo code 193 + slot answers then); slots outside 0-10 are ignored.
    void setActionKey(int slot, int key);

    // Presses a key this frame: held and went down; a non-arrow key becomes the last key, an arrow
    // sets the arrow flag.
    void press(int vk);
    // Releases a key: its byte becomes 0, and it is no longer the last key.
    void release(int vk);
    // Starts the next frame: held bits stay, the went-down and repeat bits and the arrow flag clear.
    void beginFrame();
    int getMouseX() const override { return mouseX; }
    int getMouseY() const override { return mouseY; }
    void setMouse(int x, int y) { mouseX = x; mouseY = y; }
    void setRepeatDelay(uint32_t ms) override { repeatDelay = ms; }
    void setRepeatInterval(uint32_t ms) override { repeatInterval = ms; }
    uint32_t getRepeatDelay() const { return repeatDelay; }
    uint32_t getRepeatInterval() const { return repeatInterval; }

    // Everything back to zero (the action keys stay).
    void clear();

    static constexpr int kActionSlots = 11;

private:
    std::array<uint8_t, 256> keys{};
    std::array<int, kActionSlots> actionKeys{};
    bool arrowTyped = false;
    int lastKey = 0;
    int mouseX = 0;
    int mouseY = 0;
    uint32_t repeatDelay = 200;
    uint32_t repeatInterval = 80;
};
