#pragma once
// Dice of the rule records: three unsigned bytes (how many dice, faces of each, bonus), stored
// as they are in the records' binary form.
#include <cstdint>

// value limited to minimum..maximum.
template <typename T>
constexpr T clampValue(T value, T minimum, T maximum) {
    return value < minimum ? minimum : (maximum < value ? maximum : value);
}

struct Dice {
    uint8_t number = 1;
    uint8_t sides = 1;
    uint8_t bonus = 1;

    constexpr Dice() = default;
    // Each value is clamped to 0..255.
    constexpr Dice(int32_t number, int32_t sides, int32_t bonus)
        : number(toByte(number)), sides(toByte(sides)), bonus(toByte(bonus)) {}

    // bonus + the sum of number rolls of 1..sides; just the bonus when number or sides is 0.
    int32_t roll() const;

    bool operator==(const Dice&) const = default;

private:
    static constexpr uint8_t toByte(int32_t value) {
        return static_cast<uint8_t>(clampValue<int32_t>(value, 0, 255));
    }
};

static_assert(sizeof(Dice) == 3, "Dice is stored as three bytes");
