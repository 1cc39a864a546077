// TableToolbar: plus and minus on a bound table, clicked through their windows; a listener that
// adds rows itself; and a tool bar used before a table is bound.
#include <gtest/gtest.h>


#include "foundation/file_logger.h"
#include "platform/scratch_folder.h"
#include "toolkit/table.h"
#include "toolkit/table_toolbar.h"
#include "toolkit_test_support.h"

namespace table_toolbar_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// Stands on both sides of the plus button's question. While addsItself is false it answers false,
// and the tool bar appends a row of its own; when true it inserts and selects row 0 itself and
// answers true, and the tool bar adds nothing more.
class AddingListener : public TableToolbar::Listener {
public:
    bool onAddRow(TableToolbar& toolbar) override {
        // Counted before the switch is looked at, so a declined call counts too.
        ++adds;
        if (!addsItself) return false;
        toolbar.getItemTable()->insertItem("by the listener", 0);
        toolbar.getItemTable()->selectRow(0);
        return true;
    }
    void onRowsRemoved(TableToolbar&) override { ++removals; }
    bool addsItself = false;
    int adds = 0;
    int removals = 0;
};

class TableToolbars : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.createWindow());
        showActive(parent.getHWND(), 400, 300);
        ASSERT_TRUE(table.create(parent.getHWND(), false));
        table.setBounds(0, 30, 300, 200);
        table.addColumn("Name", 100);
        ASSERT_TRUE(toolbar.createPane(parent.getHWND(), 0, 0, 200, 24));
    }
    void fill(int rows) {
        // Index -1 appends, so the names come out in counting order.
        for (int i = 0; i < rows; ++i) table.insertItem("row " + std::to_string(i), -1);
    }
    void click(Button& button) {
        // The point must lie inside the button, which the first test finds 26 wide (plus) and 20
        // high (minus). Pending events are then run so that the click's effects are there when the
        // caller checks.
        QTest::mouseClick(button.getHWND(), Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < table.getRowCount(); ++i) out.push_back(table.getItemText(i, 0));
        return out;
    }

    RecordingWindow parent{"TableToolbarParent"};
    Table table;
    TableToolbar toolbar;
};

TEST_F(TableToolbars, ButtonsAreMadeAndLinedUp) {
    EXPECT_EQ(toolbar.getBarCount(), 2);
    ASSERT_NE(toolbar.getPlusButton().getHWND(), nullptr);
    ASSERT_NE(toolbar.getMinusButton().getHWND(), nullptr);
    EXPECT_EQ(toolbar.getPlusButton().getWidth(), 26);
    EXPECT_EQ(toolbar.getMinusButton().getHeight(), 20);
    EXPECT_LT(toolbar.getPlusButton().getX(), toolbar.getMinusButton().getX());
}

TEST_F(TableToolbars, MinusRemovesTheSelectedRowsAndSelectsTheNext) {
    fill(5);
    toolbar.setItemTable(&table);
    EXPECT_FALSE(toolbar.getMinusButton().isEnabled());  // nothing selected
    EXPECT_TRUE(toolbar.getPlusButton().isEnabled());
    table.selectRow(1);
    table.selectRow(3);
    // The rows were selected on the table directly, so the tool bar is asked to look at the
    // selection again before minus is expected to be enabled.
    toolbar.updateButtons();
    ASSERT_TRUE(toolbar.getMinusButton().isEnabled());
    AddingListener listener;
    toolbar.setListener(&listener);
    click(toolbar.getMinusButton());
    EXPECT_EQ(names(), std::vector<std::string>({"row 0", "row 2", "row 4"}));
    // With rows 1 and 3 gone, the row that followed the first removed one has moved up to index 1.
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({1}));  // the former row 2
    EXPECT_EQ(listener.removals, 1);

    // Down to the last row: the one before it is selected; the only row: an empty table.
    table.clearSelection();
    // Index 2 is the last of three rows, so no row follows it and the selection falls back to
    // index 1.
    table.selectRow(2);
    toolbar.removeSelectedRows();
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({1}));
    // Removing on the table goes past the tool bar and is not told to the listener, which is why
    // the final count is 3 and not 4.
    table.removeItem(0);
    table.selectRow(0);
    toolbar.removeSelectedRows();
    EXPECT_EQ(table.getRowCount(), 0);
    EXPECT_FALSE(toolbar.getMinusButton().isEnabled());
    toolbar.removeSelectedRows();  // nothing selected: nothing removed, nothing told
    EXPECT_EQ(listener.removals, 3);
}

TEST_F(TableToolbars, PlusAppendsAndSelectsUnlessTheListenerAdds) {
    fill(2);
    toolbar.setItemTable(&table);
    AddingListener listener;
    toolbar.setListener(&listener);
    click(toolbar.getPlusButton());
    EXPECT_EQ(names(), std::vector<std::string>({"row 0", "row 1", ""}));
    EXPECT_EQ(table.getSelectedIndex(), 2);
    EXPECT_TRUE(toolbar.getMinusButton().isEnabled());

    // Minus is on after the first add. Clearing the selection and updating makes the later check
    // depend on the second click.
    table.clearSelection();
    toolbar.updateButtons();
    listener.addsItself = true;
    click(toolbar.getPlusButton());
    EXPECT_EQ(names(), std::vector<std::string>({"by the listener", "row 0", "row 1", ""}));
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({0}));
    EXPECT_TRUE(toolbar.getMinusButton().isEnabled());  // the buttons were still updated
    EXPECT_EQ(listener.adds, 2);
}

// setItemTable is deliberately not called, although the table has a selected row that a bound tool
// bar could remove.
TEST_F(TableToolbars, UnboundCommandsDoNothingAndLogOnce) {
    ScratchFolder folder;
    FileLogger::getInstance().setFileName((folder / "log.txt").string());
    FileLogger::getInstance().setOutputEnabled(true);
    fill(2);
    table.selectRow(0);
    toolbar.addRow();
    click(toolbar.getMinusButton());
    toolbar.updateButtons();
    // The logger is a shared instance: it is flushed before the file is read, and switched off so
    // that it does not go on writing for later tests.
    FileLogger::getInstance().flush();
    FileLogger::getInstance().setOutputEnabled(false);
    EXPECT_EQ(names(), std::vector<std::string>({"row 0", "row 1"}));
    const std::string bytes = readWholeFile(folder / "log.txt");
    std::string text;
    // Skips two leading bytes, then keeps the first byte of each pair, which turns little-endian
    // two-byte text into searchable ASCII. The bound drops an odd byte at the end.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    size_t lines = 0;
    // Three calls on the unbound tool bar may leave its name in the log once.
    for (size_t at = text.find("TableToolbar"); at != std::string::npos; at = text.find("TableToolbar", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << text;
}

}  // namespace
}  // namespace table_toolbar_test
