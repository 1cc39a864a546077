/*
 * Checks the names of the directions and that left, right and reverse turns lead to the expected
 * neighbour on the compass.
 */
#include <gtest/gtest.h>

#include "map/direction.h"

TEST(DirectionTest, NamesAndTurns) {
    // None stays 0 and the undefined 3 stays 3 under each turn, so turning never makes a real
    // direction out of a value that is none.
    const struct { int value; const char16_t* name; int left; int right; int reverse; } cases[] = {
        {Direction::None, u"None", 0, 0, 0},
        {Direction::North, u"North", Direction::West, Direction::East, Direction::South},
        {Direction::East, u"East", Direction::North, Direction::South, Direction::West},
        {Direction::South, u"South", Direction::East, Direction::West, Direction::North},
        {Direction::West, u"West", Direction::South, Direction::North, Direction::East},
        {3, u"Direction::Undefined", 3, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getDirectionName(c.value), c.name);
        EXPECT_EQ(Direction(c.value).turnLeft().getValue(), c.left) << c.value;
        EXPECT_EQ(Direction(c.value).turnRight().getValue(), c.right) << c.value;
        EXPECT_EQ(Direction(c.value).reverse().getValue(), c.reverse) << c.value;
    }
}
