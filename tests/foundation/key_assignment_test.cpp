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

}  // namespace
