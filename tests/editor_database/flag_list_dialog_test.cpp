// The flag manager on a small flag list: raw names, the new-id rule, the button states, the
// file it writes, and a failed or refused write keeping the dialog and the file as they were.
#include <QAction>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/flag_database.h"
#include "editor/database/flag_list_dialog.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"
#include "shown_picture.h"
#include "toolkit/menu.h"

namespace flag_list_dialog_test {
namespace {

namespace fs = std::filesystem;
using editor::FlagListDialog;

// The file as the writer lays it out: UTF-16LE with FF FE, CR LF line ends.
std::string utf16File(const std::string& text) {
    // The byte order mark goes in as raw bytes, ahead of the conversion loop, because the loop
    // only encodes the text itself.
    std::string out = "\xFF\xFE";
    for (const char16_t c : toWide(text)) {
        // Low byte first, as little endian asks: "<" (0x003C) becomes 3C 00.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// Each test gets its own data folder with three flags on disk and in the shared FlagDatabase, and
// a recorder that catches messages instead of showing them.
class FlagListDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folders; a
        // leftover folder with the same name is emptied first.
        folder = fs::temp_directory_path() / ("flag-dialog-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        // This has to come before the table is written and loaded, as both work on the current
        // data folder.
        GameDataIO::getInstance().setDataFolder(folder / "Data");
        // Ids 0, 1 and 3 leave a gap at 2, which the new-id test depends on.
        ASSERT_TRUE(writeFlagTable({{u"0", u"met", u"false"}, {u"1", u"door & key", u"true"}, {u"3", u"boss", u"false"}}));
        FlagDatabase::getInstance().load("FlagList.xml", 0);
        // Drops whatever was recorded during the setup, so that a test counts only its own
        // messages.
        notifier->takeCalls();
    }
    void TearDown() override {
        // A test that never opened this dialog has no window to close.
        if (dialog.getHWND()) dialog.close(0);
        fs::remove_all(folder);
    }
    void open() { ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, dialog)); }
    // One string per table row with the four columns joined by tabs: row number, id, name, value.
    // The row number and the id differ once there is a gap, as in "002\t3\tboss\tfalse".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        toolkit::TableComponent& table = dialog.getTable();
        for (int row = 0; row < table.getRowCount(); ++row) {
            std::string line;
            for (int column = 0; column < 4; ++column)
                line += (column ? "\t" : "") + toMultiByte(table.getValueAt(row, column));
            out.push_back(line);
        }
        return out;
    }
    // delete, up, down enabled.
    std::vector<bool> buttons() {
        return {dialog.getDeleteButton().getHWND()->isEnabled(), dialog.getUpButton().getHWND()->isEnabled(),
                dialog.getDownButton().getHWND()->isEnabled()};
    }
    fs::path file() const { return folder / "Data/FlagList.xml"; }

    fs::path folder;
    // Declared before the dialog and therefore destroyed after it, so the recorder is still in
    // place while the dialog goes away.
    platform::ScopedRecordingNotifier notifier;
    FlagListDialog dialog;
};

TEST_F(FlagListDialogTest, ShowsRawNamesAndAddsTheSmallestFreeId) {
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{"000\t0\tmet\tfalse", "001\t1\tdoor & key\ttrue", "002\t3\tboss\tfalse"}));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));

    // Typing renames the selected row at once; New copies the field's text with a new id.
    dialog.getTable().selectRow(1);
    EXPECT_EQ(dialog.getNameField().getText(), "door & key");
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true}));
    dialog.getNameField().setText("gate");
    // Ids 0, 1 and 3 are taken, so the new flag gets 2. It lands at the end and becomes the
    // selected row; its value is false although the row it was copied from is true.
    dialog.appendFlag();
    EXPECT_EQ(rows()[1], "001\t1\tgate\ttrue");
    EXPECT_EQ(rows()[3], "003\t2\tgate\tfalse");
    EXPECT_EQ(dialog.getTable().getSelectedIndex(), 3);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false}));
}

// A new row and a clicked row reach the screen without anything else happening to the window.
TEST_F(FlagListDialogTest, NewRowsAndSelectionsAreRepainted) {
    open();
    toolkit::HWND table = dialog.getTable().getHWND();
    // The picture must be current before the click, or the later checks would say nothing about
    // the repaint.
    ASSERT_TRUE(shown_picture::showsCurrentPicture(table));
    // Real mouse clicks are used so that the repaint has to come from the window's own handling.
    QTest::mouseClick(dialog.getNewButton().getHWND(), Qt::LeftButton);
    ASSERT_EQ(dialog.getTable().getRowCount(), 4);
    EXPECT_TRUE(shown_picture::showsCurrentPicture(table)) << "new row";
    const int rowHeight = dialog.getTable().getRowHeight();
    // The point is one and a half rows below the header, the middle of row 1. With a header of 20
    // and rows of 16 that is y = 44, inside 36 to 51.
    QTest::mouseClick(shown_picture::viewportOf(table), Qt::LeftButton, {},
                      QPoint(40, dialog.getTable().getHeaderHeight() + rowHeight + rowHeight / 2));
    ASSERT_EQ(dialog.getTable().getSelectedIndex(), 1);
    EXPECT_TRUE(shown_picture::showsCurrentPicture(table)) << "selection";
}

TEST_F(FlagListDialogTest, OkWritesTheTableInItsOrderAndReloadsTheList) {
    open();
    toolkit::TableComponent& table = dialog.getTable();
    // "Set true" on the three rows, then the last row moved up twice.
    table.selectAll();
    toolkit::PopupMenu menu;
    dialog.fillRowMenu(menu);
    EXPECT_TRUE(toolkit::findMenuItem(menu.getHandle(), FlagListDialog::kSetTrue)->isEnabled());
    dialog.runRowCommand(FlagListDialog::kSetTrue);
    // Drops the selection of all rows so that the moves below carry only "boss".
    table.clearSelection();
    table.selectRow(2);
    // The selection travels with the row, so the second call moves the same flag again: from 2 to
    // 1, then to 0.
    dialog.moveSelectedRow(-1);
    dialog.moveSelectedRow(-1);
    EXPECT_EQ(table.getSelectedIndex(), 0);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(dialog.onOk());
    // The whole file is compared byte for byte, which also pins the order of the rows, the escaped
    // ampersand, true written as 1 and the missing line break after the closing tag.
    EXPECT_EQ(readWholeFile(file()), utf16File("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<FlagList>\r\n"
                                           "\t<Flag id=\"3\" name=\"boss\" value=\"1\"></Flag>\r\n"
                                           "\t<Flag id=\"0\" name=\"met\" value=\"1\"></Flag>\r\n"
                                           "\t<Flag id=\"1\" name=\"door &amp; key\" value=\"1\"></Flag>\r\n"
                                           "</FlagList>"));
    const FlagDatabase& flags = FlagDatabase::getInstance();
    ASSERT_EQ(flags.size(), 3);
    // get() takes a position, not an id: the flag with id 1 now stands last, at position 2.
    EXPECT_EQ(flags.get(2)->getName(), u"door & key");
    EXPECT_TRUE(notifier->takeCalls().empty());
}

TEST_F(FlagListDialogTest, DeletingEveryRowLeavesNoSelectionAndAnEmptyList) {
    open();
    dialog.getTable().selectRow(0);
    // Only the first row is selected by hand. The next two calls find something to delete because
    // the dialog selects a remaining row after each deletion.
    for (int i = 0; i < 3; ++i) dialog.deleteSelectedRows();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(dialog.onOk());
    EXPECT_EQ(readWholeFile(file()), utf16File("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<FlagList></FlagList>"));
    EXPECT_EQ(FlagDatabase::getInstance().size(), 0);
}

// A write that fails keeps the dialog open with its edits; a list that could not be read is
// never overwritten. Either way one message names the file.
TEST_F(FlagListDialogTest, AFailedOrRefusedWriteKeepsTheDialogAndTheFile) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& file);
    };
    const Case cases[] = {
        {"unwritable", [](const fs::path& file) {
             // A folder with something in it takes the file's place: it can neither be opened for
             // writing nor be replaced by a plain file.
             fs::remove(file);
             fs::create_directories(file / "blocked");
         }},
        {"unreadable", [](const fs::path& file) {
             // The stream is a temporary, so it is flushed and closed at the end of this
             // statement, before load() reads the cut-off XML.
             std::ofstream(file, std::ios::binary | std::ios::trunc) << "<FlagList><Flag id=";
             FlagDatabase::getInstance().load("FlagList.xml", 0);
         }},
    };
    for (const Case& c : cases) {
        // The framework ran SetUp once for the whole test; each case needs a fresh folder, file
        // and list, since the one before spoiled them.
        SetUp();
        c.spoil(file());
        // In the first case the path is a folder, so there are no bytes to keep; the empty string
        // skips the comparison at the end.
        const std::string before = fs::is_regular_file(file()) ? readWholeFile(file()) : std::string();
        // Loading the broken file may have reported something; only the message of the save should
        // be counted.
        notifier->takeCalls();
        FlagListDialog run;
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, run));
        // Gives the dialog an edit that the shared list lacks, so that both row counts can be
        // checked for staying apart.
        run.appendFlag();
        const int rowCount = run.getTable().getRowCount();
        const int listCount = FlagDatabase::getInstance().size();
        EXPECT_FALSE(run.onOk()) << c.name;
        const auto calls = notifier->takeCalls();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        // rfind with position 0 is a "starts with" test; the text after the first line is left
        // open.
        EXPECT_EQ(calls[0].text.rfind("Couldn't save Data/FlagList.xml\n", 0), 0u) << calls[0].text;
        EXPECT_EQ(run.getTable().getRowCount(), rowCount) << c.name;
        EXPECT_EQ(FlagDatabase::getInstance().size(), listCount) << c.name;
        if (!before.empty()) {
            EXPECT_EQ(readWholeFile(file()), before) << c.name;
        }
        run.close(0);
        // remove_all because the first case left a folder with contents, which a plain remove
        // would not delete.
        fs::remove_all(file());
    }
}

}  // namespace
}  // namespace flag_list_dialog_test
