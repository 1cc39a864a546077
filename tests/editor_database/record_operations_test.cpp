// Copy, paste, clear, markers and the row menu of the record dialog, on a message table.
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include "record_dialog_fixture.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"

namespace record_test::record_operations_test {
namespace {

using toolkit::Dialog;

// The texts of a menu's entries ("-" for separators), "!" in front of greyed ones.
std::vector<std::string> entries(QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* action : menu->actions()) {
        // The text keeps its ampersand and the shortcut after the tab, so a greyed paste entry
        // reads "!&Paste\tCtrl+V".
        if (action->isSeparator()) out.push_back("-");
        else out.push_back((action->isEnabled() ? "" : "!") + action->text().toStdString());
    }
    return out;
}

TEST_F(RecordDialogTest, CopyPasteKeepsTheTargetsIdAndMarker) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    message(1).setMessage(0, u"Welcome");
    select(dialog, {1});
    dialog.copySelected();
    EXPECT_TRUE(dialog.hasCopy());
    select(dialog, {3});
    dialog.pasteSelected();
    EXPECT_EQ(row(dialog, 3), "003: shop");
    select(dialog, {0});  // stores the pasted fields
    EXPECT_EQ(message(3).getLocalizedName(), u"shop");
    EXPECT_EQ(message(3).getId(), 3);
    EXPECT_EQ(message(3).getMarker(), 4);
    // Each refusal beeps once and the counter is not reset, so the numbers below add up: copy and
    // paste with two rows selected make 2, paste on row 0 makes 3, and the allowed copy leaves it
    // at 3.
    EXPECT_EQ(beeps, 0);

    // Refusals: two rows selected, paste on the fixed row 0; copying row 0 is allowed.
    select(dialog, {1, 2});
    dialog.copySelected();
    dialog.pasteSelected();
    EXPECT_EQ(beeps, 2);
    select(dialog, {0});
    dialog.pasteSelected();
    EXPECT_EQ(beeps, 3);
    dialog.copySelected();
    EXPECT_EQ(beeps, 3);
    dialog.close(0);
}

TEST_F(RecordDialogTest, ClearingSkipsRefusedRowsAndShowsTheCurrentRecordAgain) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    select(dialog, {0, 3});
    dialog.clearSelected();
    // The refused row costs one beep and does not stop the loop: row 3 is still cleared.
    EXPECT_EQ(beeps, 1);  // row 0 is fixed
    EXPECT_EQ(row(dialog, 0), "000: greeting");
    EXPECT_EQ(row(dialog, 3), "003: ");
    EXPECT_EQ(message(3).getMarker(), -1);
    // Clearing drops the name and the marker but not the id.
    EXPECT_EQ(message(3).getId(), 3);
    EXPECT_EQ(dialog.getCurrentIndex(), 0);
    // The field must still hold the record's name, because whatever it shows is written to record
    // 0 when the selection moves on.
    EXPECT_EQ(name(dialog), "greeting");
    select(dialog, {1});  // the next selection change stores greeting, not the defaults
    EXPECT_EQ(message(0).getLocalizedName(), u"greeting");
    dialog.close(0);
}

TEST_F(RecordDialogTest, RecordRemovedBehindTheDialogIsNeverTouched) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    select(dialog, {3});
    // With a copy in place, the paste below can fail only for want of its target record, not for
    // want of something to paste.
    dialog.copyData(3);
    MessageTable::getInstance().remove(3);  // another editor shrank the list
    // The table still has four rows while the list has three records, so row 3 is selected but has
    // nothing behind it.
    dialog.clearData(3);
    dialog.pasteData(3);
    // Leaving row 3 would normally store its fields. With the record gone this is skipped
    // silently, which is why just two messages are expected, from the clear and the paste.
    select(dialog, {2});
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "Couldn't clear data.");
    EXPECT_EQ(calls[1].text, "Couldn't paste data.");
    EXPECT_EQ(MessageTable::getInstance().size(), 3);
    dialog.close(0);
}

TEST_F(RecordDialogTest, MarkerCommandsAndTheRowMenu) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    select(dialog, {1, 2});
    // A marker command acts on every selected row: 10001 gives both rows marker 1, and 201 takes
    // it away again, leaving -1.
    dialog.runMenuCommand(10001);
    EXPECT_EQ(dialog.getMarkerId(1), 1);
    EXPECT_EQ(dialog.getMarkerId(2), 1);
    dialog.runMenuCommand(201);
    EXPECT_EQ(dialog.getMarkerId(1), -1);
    EXPECT_EQ(dialog.getMarkerId(2), -1);

    select(dialog, {2});
    {
        toolkit::PopupMenu menu;
        dialog.buildContextMenu(menu);
        QMenu* top = menu.getHandle();
        // Paste is greyed because this dialog has copied nothing yet.
        ASSERT_EQ(entries(top), (std::vector<std::string>{"Marker\tM", "-", "&Copy\tCtrl+C", "!&Paste\tCtrl+V", "-",
                                                          "Clear\tDelete"}));
        // The shortcut digits count entries from 0, so the first marker has digit 0. Grey is
        // greyed even though a row is selected.
        EXPECT_EQ(entries(top->actions().front()->menu()),
                  (std::vector<std::string>{"Red\t0", "Blue\t1", "!Grey\t2", "Green\t3", "-", "Clear Marker", "-",
                                            "Edit Marker"}));
    }
    select(dialog, {});
    {
        toolkit::PopupMenu menu;
        dialog.buildContextMenu(menu);
        EXPECT_EQ(entries(menu.getHandle()).back(), "!Clear\tDelete");
        const auto markers = entries(menu.getHandle()->actions().front()->menu());
        EXPECT_EQ(markers.front(), "!Red\t0");
        // Editing the markers needs no row, so this entry stays enabled without a selection.
        EXPECT_EQ(markers.back(), "Edit Marker");
    }
    dialog.close(0);

    // Twelve markers: digits on the first ten only.
    MarkerDatabase& markers = MarkerDatabase::getInstance();
    // Ids 5 to 12 join the four markers already there. Entry 9 is then marker 10 with the last
    // digit, 9, and entry 10 is marker 11 with none.
    for (int id = 5; id <= 12; ++id) {
        auto marker = std::make_unique<MarkerModel>();
        marker->setId(id);
        marker->setName(u"M" + toWide(std::to_string(id)));
        markers.insert(std::move(marker), -1);
    }
    toolkit::PopupMenu menu;
    dialog.buildContextMenu(menu);
    const auto names = entries(menu.getHandle()->actions().front()->menu());
    EXPECT_EQ(names[9], "!M10\t9");
    EXPECT_EQ(names[10], "!M11");
}

// "Edit Marker" asks the main window (the root owner) for its command 237.
class OwnerWindow : public Dialog {
public:
    void onCommand(toolkit::HWND control, int id, int code) override {
        // Other commands go on to the base class, so the window still behaves as a normal dialog.
        if (id == 237) received = control;
        else Dialog::onCommand(control, id, code);
    }
    // Stays null until command 237 arrives, so a command that was never sent fails the comparison.
    toolkit::HWND received = nullptr;
};

TEST_F(RecordDialogTest, EditMarkerSendsCommand237ToTheMainWindow) {
    OwnerWindow owner;
    ASSERT_TRUE(Dialog::showModeless(nullptr, owner));
    MessageDialog dialog;
    // Passing the owner's handle makes it the root owner that the command is sent to.
    ASSERT_TRUE(Dialog::showModeless(owner.getHWND(), dialog));
    dialog.runMenuCommand(200);
    // The dialog passes its own handle as the control, which tells the main window who asked.
    EXPECT_EQ(owner.received, dialog.getHWND());
    dialog.close(0);
    owner.close(0);
}

TEST_F(RecordDialogTest, KeysAndRightClicksOfTheTable) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    select(dialog, {2});
    toolkit::NMLVKEYDOWN key;
    // The header must name the table as the sender; the handler receives the structure's address
    // through the LPARAM, as with native list view notifications.
    key.hdr = {dialog.getItemTable().getHWND(), 0, toolkit::LVN_KEYDOWN};
    key.wVKey = 0x2E;  // Delete
    // An answer of 1 means the key was handled, 0 that it was not, as for X below.
    EXPECT_EQ(dialog.onNotify(0, reinterpret_cast<toolkit::LPARAM>(&key)), 1);
    EXPECT_EQ(row(dialog, 2), "002: ");
    key.wVKey = 'C';  // handled without Ctrl, but copies nothing
    EXPECT_EQ(dialog.onNotify(0, reinterpret_cast<toolkit::LPARAM>(&key)), 1);
    EXPECT_FALSE(dialog.hasCopy());
    key.wVKey = 'X';
    EXPECT_EQ(dialog.onNotify(0, reinterpret_cast<toolkit::LPARAM>(&key)), 0);
    // A right click of another control counts as handled and opens no menu.
    toolkit::NotifyHeader click{dialog.getNameField().getHWND(), 0, toolkit::NM_RCLICK};
    EXPECT_EQ(dialog.onNotify(0, reinterpret_cast<toolkit::LPARAM>(&click)), 1);
    dialog.close(0);
}

}  // namespace
}  // namespace record_test::record_operations_test
