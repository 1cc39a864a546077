// The record dialog's rows, selection, name field and count change, on a message table.
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "editor/database/number_select_dialog.h"
#include "record_dialog_fixture.h"
#include "toolkit/list_view_messages.h"

namespace record_test::record_dialog_test {
namespace {

using editor::NumberSelectDialog;
using toolkit::Dialog;

TEST_F(RecordDialogTest, RowsNameFieldAndSelectionStoreTheShownRecord) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    ASSERT_EQ(dialog.getItemTable().getRowCount(), 4);
    EXPECT_EQ(row(dialog, 0), "000: greeting");
    EXPECT_EQ(row(dialog, 3), "003: inn");
    EXPECT_EQ(dialog.getCurrentIndex(), 0);
    EXPECT_EQ(name(dialog), "greeting");
    EXPECT_EQ(dialog.getIdLabel().getText(), "ID: 0");

    // Typing rewrites the current row at once; the record gets the name on the next selection.
    dialog.getNameField().setText("hello");
    EXPECT_EQ(row(dialog, 0), "000: hello");
    EXPECT_EQ(message(0).getLocalizedName(), u"greeting");
    select(dialog, {2});
    EXPECT_EQ(message(0).getLocalizedName(), u"hello");
    EXPECT_EQ(dialog.getCurrentIndex(), 2);
    EXPECT_EQ(name(dialog), "bye");

    // No selection: nothing current, and typing changes no row.
    select(dialog, {});
    EXPECT_EQ(dialog.getCurrentIndex(), -1);
    dialog.getNameField().setText("stray");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row(dialog, i).find("stray"), std::string::npos);

    // A long name: the row holds 200 bytes of it, the record all of it.
    select(dialog, {1});
    dialog.getNameField().setText(std::string(250, 'a'));
    EXPECT_EQ(row(dialog, 1), "001: " + std::string(200, 'a'));
    select(dialog, {0});
    EXPECT_EQ(message(1).getLocalizedName(), std::u16string(250, u'a'));
    dialog.close(0);
}

TEST_F(RecordDialogTest, StandardControlGeometry) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    toolkit::Table& table = dialog.getItemTable();
    EXPECT_EQ(table.getX(), 8);
    EXPECT_EQ(table.getY(), 8);
    EXPECT_EQ(table.getWidth(), 200);
    EXPECT_EQ(table.getHeight(), dialog.getHeight() - 40 - 8);
    EXPECT_EQ(dialog.getMaximumButton().getY(), table.getY() + table.getHeight());
    EXPECT_EQ(dialog.getMaximumButton().getText(), "Change Maximum...");
    EXPECT_EQ(dialog.getNameField().getX(), 216);
    EXPECT_EQ(dialog.getNameField().getY(), 28);
    EXPECT_EQ(dialog.getIdLabel().getX(), 216 + 200 - 50);
    // No filter pane: no hamburger button, and toggling does nothing.
    EXPECT_EQ(dialog.getFilterButton().getHWND(), nullptr);
    dialog.toggleSidePane();
    EXPECT_EQ(dialog.getSidePane(), nullptr);
    dialog.close(0);
}

TEST_F(RecordDialogTest, RowCountLimitAndInitialRow) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    for (int refused : {65536, -1}) {
        dialog.setRowCount(refused);
        EXPECT_EQ(dialog.getItemTable().getRowCount(), 4);
    }
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "Exception: Too much data");
    dialog.close(0);

    // The initial row: 0 and below select row 0, beyond the rows nothing is current.
    for (auto [initial, current] : {std::pair{-5, 0}, {2, 2}, {150, -1}}) {
        MessageDialog opened;
        opened.setInitialIndex(initial);
        ASSERT_TRUE(Dialog::showModeless(nullptr, opened));
        EXPECT_EQ(opened.getCurrentIndex(), current) << initial;
        opened.close(0);
    }
}

TEST_F(RecordDialogTest, CountChangeKeepsTypedNameAndPicksTheRowShown) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    // Typed and not yet stored: the count change stores it first.
    select(dialog, {2});
    dialog.getNameField().setText("typed");
    dialog.setDataCount(6);
    EXPECT_EQ(row(dialog, 2), "002: typed");
    EXPECT_EQ(dialog.getCurrentIndex(), 2);
    EXPECT_EQ(name(dialog), "typed");
    ASSERT_EQ(MessageTable::getInstance().size(), 6);
    EXPECT_EQ(message(4).getId(), 4);
    EXPECT_EQ(message(5).getId(), 5);

    // The current row goes: the new last row is shown.
    select(dialog, {5});
    dialog.setDataCount(2);
    EXPECT_EQ(dialog.getCurrentIndex(), 1);
    EXPECT_EQ(name(dialog), "shop");
    dialog.setDataCount(0);
    EXPECT_EQ(dialog.getItemTable().getRowCount(), 0);
    EXPECT_EQ(dialog.getCurrentIndex(), -1);
    dialog.close(0);
}

TEST_F(RecordDialogTest, NumberSelectDialogClampsIntoItsRange) {
    NumberSelectDialog dialog(4, 0, 255);
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    EXPECT_EQ(dialog.getValue(), 4);
    // The title bar has room for "Change Maximum" whole beside the frame's icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(dialog.getHWND()->width(),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("Change Maximum")) + NumberSelectDialog::kTitleBarRoom);
    dialog.getNumberField().setValue(300);
    EXPECT_EQ(dialog.getValue(), 255);
    EXPECT_TRUE(dialog.onOk());
    dialog.close(Dialog::OkId);
    EXPECT_EQ(dialog.getValue(), 255);
}

}  // namespace
}  // namespace record_test::record_dialog_test
