#pragma once
// A facing as one bit value: 0 none, 1 north, 2 east, 4 south, 8 west.
#include <string>

class Direction {
public:
    enum Value : int { None = 0, North = 1, East = 2, South = 4, West = 8 };

    constexpr Direction(int value = None) : value(value) {}
    constexpr int getValue() const { return value; }
    constexpr operator int() const { return value; }

    // North → west → south → east → north; right the other way; reverse is two left turns.
    constexpr Direction turnLeft() const {
        switch (value) {
        case North: return West;
        case East: return North;
        case South: return East;
        case West: return South;
        default: return value;
        }
    }
    constexpr Direction turnRight() const {
        switch (value) {
        case North: return East;
        case East: return South;
        case South: return West;
        case West: return North;
        default: return value;
        }
    }
    constexpr Direction reverse() const { return turnLeft().turnLeft(); }

private:
    int value;
};

// "None", "North", "East", "South", "West"; any other value "Direction::Undefined".
std::u16string getDirectionName(int direction);
