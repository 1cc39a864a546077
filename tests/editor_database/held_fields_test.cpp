// Held fields: stored values a control cannot show survive until the author acts, masks keep
// the bits without a box, and an id outside the field's range is refused with a message.
#include <gtest/gtest.h>

#include "editor/database/held_fields.h"
#include "platform/recording_notifier.h"

namespace held_fields_test {
namespace {

using editor::HeldFields;

TEST(HeldFields, HeldValueSurvivesUntilTheAuthorActs) {
    HeldFields held;
    held.holdIfDiffers(1, 300, 255);  // the control clamped the stored 300
    held.holdIfDiffers(2, 7, 7);
    EXPECT_EQ(held.pick(1, 300, 255), 300);
    EXPECT_EQ(held.pick(2, 7, 9), 9);
    held.release(1);
    EXPECT_EQ(held.pick(1, 300, 255), 255);
    held.hold(3);
    held.clear();
    EXPECT_TRUE(held.empty());
}

TEST(HeldFields, MasksKeepTheBitsWithoutABox) {
    HeldFields held;
    // Boxes cover bits 0-3; bit 8 has no box and survives whatever the boxes say.
    EXPECT_EQ(held.pickMask(5, 0x105u, 0x2u, 0xFu), 0x102u);
    held.hold(5);
    EXPECT_EQ(held.pickMask(5, 0x105u, 0x2u, 0xFu), 0x105u);
}

TEST(HeldFields, IdOutsideTheFieldIsRefusedWithItsNameAndRange) {
    platform::ScopedRecordingNotifier notifier;
    EXPECT_TRUE(editor::acceptIdOrRefuse(u"Fire", 12, 0, 255));
    EXPECT_TRUE(notifier->takeCalls().empty());
    EXPECT_FALSE(editor::acceptIdOrRefuse(u"Fire", 300, 0, 255));
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Quarnix");
    EXPECT_EQ(calls[0].text, "\"Fire\" cannot be stored here: its id 300 is outside 0 to 255.");
}

}  // namespace
}  // namespace held_fields_test
