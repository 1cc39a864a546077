// The item and skill filter panes on a record dialog: their lists, their layout and what the
// rules read from them; a second pane replaces the first.
#include <gtest/gtest.h>

#include "editor/database/filter_pane.h"
#include "foundation/string_table.h"
#include "record_dialog_fixture.h"

namespace record_test::filter_windows_test {
namespace {

using namespace editor;
using toolkit::Dialog;

TEST_F(RecordDialogTest, FilterWindowsListsAndLayout) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    dialog.setFilterPane(std::make_unique<ItemFilterWindow>());
    auto* items = dynamic_cast<ItemFilterWindow*>(dialog.getSidePane());
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getHeight(), 22 + 38 * 6 + 8);
    EXPECT_EQ(items->getChoice(0).getItemCount(), 10);  // "Unspecified" and nine kinds
    EXPECT_EQ(items->getChoice(1).getItemText(1), StringTable::getTextById(31));
    EXPECT_EQ(items->getChoice(2).getY(), 22 + 2 * 38 + 18);
    items->getChoice(1).setSelectedIndex(2);
    EXPECT_EQ(items->getChosenEntries(), (FilterCriteria{0, 2, 0, 0, 0, 0}));

    // Installing another pane deletes the first (the sanitizer sees a use of a freed one).
    dialog.setFilterPane(std::make_unique<SkillFilterWindow>());
    auto* skills = dynamic_cast<SkillFilterWindow*>(dialog.getSidePane());
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(skills->getChoice(4).getItemText(8), "7");
    EXPECT_EQ(skills->getChoice(2).getItemCount(), 4);
    EXPECT_EQ(skills->getChosenEntries(), FilterCriteria{});
    dialog.close(0);
}

}  // namespace
}  // namespace record_test::filter_windows_test
