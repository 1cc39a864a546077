#include "foundation/key_assignment.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyAssignment, UnassignedFallbackAssignedAndOutOfRange) {
    setKeyAssignment(1, 0);
    EXPECT_EQ(getKeyAssignment(1, false), 0u);
    EXPECT_EQ(getKeyAssignment(1, true), 194u);
    setKeyAssignment(1, 90);
    EXPECT_EQ(getKeyAssignment(1, false), 90u);
    EXPECT_EQ(getKeyAssignment(1, true), 90u);
    setKeyAssignment(1, 0);

    setKeyAssignment(32, 77);
    setKeyAssignment(-1, 77);
    for (int button : {-1, 32, 1000}) {
        EXPECT_EQ(getKeyAssignment(button, false), 0u) << button;
        EXPECT_EQ(getKeyAssignment(button, true), 0u) << button;
    }
    EXPECT_EQ(getKeyAssignment(31, true), 224u);
}

// Each named accessor reads its own button, with the fallback code when it is unassigned.
TEST(KeyAssignment, NamedButtons) {
    const struct {
        uint32_t (*key)();
        int button;
    } cases[] = {{getKeyOfA, 1}, {getKeyOfY, 2}, {getKeyOfX, 3}, {getKeyOfL1, 4}, {getKeyOfR1, 5}, {getKeyOfSystemMenu, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.key(), 193u + static_cast<uint32_t>(c.button)) << c.button;
        setKeyAssignment(c.button, 60u + static_cast<uint32_t>(c.button));
        EXPECT_EQ(c.key(), 60u + static_cast<uint32_t>(c.button)) << c.button;
        setKeyAssignment(c.button, 0);
    }
}

}  // namespace
