#pragma once
// The field in which the player enters a whole number (the gold given to an NPC): digits typed
// on the keyboard or picked on an on-screen keypad with the arrows and button A. The number never
// exceeds the owner's maximum and never has a leading zero; the owner watches the ended flag and
// then reads the digits (an empty entry reads -1).
#include <cstdint>
#include <string>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"

namespace game {

class GameInputNumberField : public GameWindow {
public:
    // The keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 BS OK, picked with the arrows (wrapping).
    class CalculatorWindow : public GameWindow {
    public:
        CalculatorWindow();
        void update() override;
        void paint(Graphics& g) override;
        // The key text under the cursor.
        std::u16string_view currentKey() const;
        void moveTo(int newColumn, int newRow);

        int column = 1;
        int row = 1;
        GameCursor cursor;
    };

    static constexpr int32_t kDefaultMaximum = 99999999;
    static constexpr uint32_t kBlinkPeriodMs = 700;

    GameInputNumberField();

    // Empty title, text and digits; not ended; the keypad on "5".
    void reset();
    // A key text: a digit, "BS", "OK" or "End". Nothing once the input has ended.
    void input(std::u16string_view key);
    // Removes the last digit; false when there was none.
    bool backspace();
    // The entered number, -1 for an empty entry.
    int64_t getNumber() const;

    void update() override;
    bool keyPressed(int virtualKey) override;
    void paint(Graphics& g) override;

    const std::u16string& getDigits() const { return digits; }
    bool isEnded() const { return ended; }
    int32_t getMaximum() const { return maximum; }
    void setMaximum(int32_t value) { maximum = value < 0 ? 0 : value; }
    CalculatorWindow& getKeypad() { return *keypad; }

private:
    std::u16string digits;
    int32_t maximum = kDefaultMaximum;
    bool ended = false;
    uint32_t blinkStart = 0;
    CalculatorWindow* keypad = nullptr;
};

}  // namespace game
