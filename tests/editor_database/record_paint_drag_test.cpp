// Row colours, the filter pane and the row drag of the record dialog.
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <gtest/gtest.h>

#include "editor/database/filter_pane.h"
#include "record_dialog_fixture.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/dialog_host.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/property_sheet.h"
#include "toolkit/system_colors.h"

namespace record_test::record_paint_drag_test {
namespace {

using namespace toolkit;
using editor::blendColor;
using editor::FilterPane;

// Matches the records whose name starts with "s", once the pane exists.
class FilteredDialog : public MessageDialog {
public:
    bool onInitDialog() override {
        // The base class runs first because a pane can be attached only once the dialog has been
        // set up; on a dialog not yet shown, setFilterPane throws.
        MessageDialog::onInitDialog();
        auto pane = std::make_unique<FilterPane>();
        pane->addFilter("Kind", combo);
        // Ownership of the pane passes to the dialog here; the combo box remains a member of this
        // class, so a test can look at its handle.
        setFilterPane(std::move(pane));
        return false;
    }
    bool matchesFilter(FilterPane&, MessageTableData& record) override {
        // Empty names count as matches, so when the row with the empty name stays untinted in the
        // colour test, that is the dialog's own rule and not this filter's answer.
        return record.getLocalizedName().empty() || record.getLocalizedName()[0] == u's';
    }
    ComboBox combo;
};

// Plays the table's request to paint one row. The colours in draw go in and come back changed, and
// the result says whether they were.
int paint(MessageDialog& dialog, int row, NMLVCUSTOMDRAW& draw) {
    draw.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.dwItemSpec = static_cast<uintptr_t>(row);
    return dialog.onCustomDraw(draw);
}

TEST_F(RecordDialogTest, RowColoursBlendSelectionFilterAndMarker) {
    // Per channel: (FF + B3) / 2 is D9, (D7 + F0) / 2 is 227.5 and gives E3, (90 + D1) / 2 is
    // 176.5 and gives B0. Rounding up would give E4 and B1.
    EXPECT_EQ(blendColor(0xFFD790, 0xB3F0D1, 0.5), 0xD9E3B0u);  // channels cut, not rounded

    FilteredDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    message(2).setName(u"");  // an empty name is never tinted by the filter
    NMLVCUSTOMDRAW draw;
    draw.dwDrawStage = CDDS_PREPAINT;
    // This answer asks the table for a call per row; without it the row stage would not be sent
    // and no row would be coloured.
    EXPECT_EQ(dialog.onCustomDraw(draw), CDRF_NOTIFYITEMDRAW);

    select(dialog, {0});
    // Moves the focus off the table, so row 0 is painted as selected but inactive.
    dialog.getNameField().setFocus();
    struct Case {
        int row;
        int answer;
        // A COLORREF holds blue in the high byte and red in the low one, so 0xFF0000 is blue. Row
        // 1 matches the filter and has a marker, so it gets the even mix of both colours; row 3
        // does not match and gets its marker's colour pure.
        COLORREF background;
    } cases[] = {
        {0, CDRF_NEWFONT, MessageDialog::kInactiveSelectionColor},         // selected, no focus
        {1, CDRF_NEWFONT, blendColor(MessageDialog::kFilterMatchColor, 0xFF0000, 0.5)},  // shop, Blue
        {2, 0, 0x123456},                                                   // empty name
        {3, CDRF_NEWFONT, 0x00FF00},                                        // inn, Green
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so that a row the dialog leaves alone shows this value and not
        // the previous row's colour.
        draw.clrTextBk = 0x123456;
        EXPECT_EQ(paint(dialog, c.row, draw), c.answer) << c.row;
        EXPECT_EQ(draw.clrTextBk, c.background) << c.row;
    }
    // With the focus on the table, the selection takes the system colours; a marker without
    // colour adds nothing.
    message(0).setMarker(3);
    // The table gets real keyboard focus only in an active window, so activation has to be waited
    // for before the focus is set.
    dialog.getHWND()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.getHWND()));
    dialog.getItemTable().setFocus();
    ASSERT_TRUE(dialog.getItemTable().hasFocus());
    EXPECT_EQ(paint(dialog, 0, draw), CDRF_NEWFONT);
    EXPECT_EQ(draw.clrTextBk, getSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(draw.clrText, getSysColor(COLOR_HIGHLIGHTTEXT));
    dialog.close(0);
}

TEST_F(RecordDialogTest, FilterPaneTogglesBesideTheTableAndReportsItsCommands) {
    MessageDialog bare;
    // The pane needs a dialog that has been initialised, and this one was never shown.
    EXPECT_THROW(bare.setFilterPane(std::make_unique<FilterPane>()), std::logic_error);

    FilteredDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    FilterPane* pane = dialog.getSidePane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(getClassName(pane->getHWND()), "FilterPane");
    EXPECT_FALSE(pane->isVisible());
    const Table& table = dialog.getItemTable();
    // The button lies over the table's top right corner, moved left by the scroll bar's width so
    // that the bar stays uncovered.
    EXPECT_EQ(dialog.getFilterButton().getX(), table.getX() + table.getWidth() - 20 - getVerticalScrollBarWidth());
    EXPECT_EQ(dialog.getFilterButton().getY(), table.getY());
    EXPECT_NE(dialog.combo.getHWND(), nullptr);  // packed: the criterion's control exists

    dialog.getFilterButton().click(false);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->getX(), table.getX() + table.getWidth());
    // The dialog registers itself as listener, which is how the pane's commands reach it.
    EXPECT_EQ(pane->getFilterListener(), &dialog);
    dialog.getFilterButton().click(false);
    EXPECT_FALSE(pane->isVisible());
    dialog.close(0);
}

TEST_F(RecordDialogTest, RowMovesKeepIdsAndFollowTheRecord) {
    // Replaces the fixture's records before the dialog is shown, because the rows are built from
    // the list at that point.
    fill<MessageTable>({{0, u"r0"}, {1, u"r1"}, {2, u"r2"}, {3, u"r3"}, {4, u"r4"}, {5, u"r5"}, {6, u"r6"}});
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    // Row 0 is fixed, both as the row moved and as the target. A target of -1 and a move onto the
    // same row are refused as well.
    EXPECT_FALSE(dialog.canMoveRow(0, 3));
    EXPECT_FALSE(dialog.canMoveRow(3, 0));
    EXPECT_FALSE(dialog.canMoveRow(3, -1));
    EXPECT_FALSE(dialog.canMoveRow(3, 3));
    ASSERT_TRUE(dialog.canMoveRow(2, 5));
    // The second number is the row's final position: r2 ends at index 5 and r3 to r5 each move up
    // by one. The printed numbers are ids, so they travel with their records.
    dialog.onRowsMoved(2, 5);
    const char* expected[] = {"000: r0", "001: r1", "002: r3", "003: r4", "004: r5", "005: r2", "006: r6"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(row(dialog, i), expected[i]);
    EXPECT_EQ(message(5).getId(), 2);
    EXPECT_EQ(dialog.getCurrentIndex(), 5);
    dialog.close(0);
}

TEST_F(RecordDialogTest, DragWithoutReleaseEndsAndSelectionChangesCountAgain) {
    MessageDialog dialog;
    ASSERT_TRUE(Dialog::showModeless(nullptr, dialog));
    select(dialog, {1});
    NMLISTVIEW begin;
    begin.hdr = {dialog.getItemTable().getHWND(), 0, LVN_BEGINDRAG};
    begin.iItem = 1;
    dialog.onNotify(0, reinterpret_cast<LPARAM>(&begin));
    ASSERT_TRUE(dialog.getItemTable().isDragging());
    // While the drag runs, selection changes are not taken as a change of record. If this state
    // outlasted the drag, selecting row 3 below would leave the current index at 1.
    EXPECT_TRUE(dialog.isUpdating());
    releaseCapture();  // another window took the mouse
    // Losing the capture sends no button release, so the next mouse move is where the dialog finds
    // the drag over and ends it without moving a row.
    sendMessage(dialog.getHWND(), WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(dialog.getItemTable().isDragging());
    EXPECT_FALSE(dialog.isUpdating());
    EXPECT_EQ(dialog.getItemTable().getSelectedIndex(), 1);
    select(dialog, {3});
    EXPECT_EQ(dialog.getCurrentIndex(), 3);
    EXPECT_EQ(MessageTable::getInstance().get(1)->getLocalizedName(), u"shop");  // nothing moved
    dialog.close(0);
}


// As a sheet page: leaving the page stores the fields, applying saves the list, and the rows
// keep their colours (the custom draw answer reaches the table through the page procedure).
TEST_F(RecordDialogTest, AsASheetPageStoresSavesAndPaints) {
    // Declared before the sheet, so it is destroyed after it and the sheet never holds a dead
    // page.
    MessageDialog page;
    PropertySheetDialog sheet;
    sheet.initialize(nullptr, "Sheet", "IDD_DIALOG");
    sheet.addPage(page, "Messages");
    bool ran = false;
    // Showing the sheet blocks until it closes, so the checks run from a timer inside its event
    // loop. The captured locals stay alive for the same reason.
    QTimer::singleShot(0, [&] {
        ran = true;
        (void)QTest::qWaitForWindowExposed(page.getHWND()->window());
        NMLVCUSTOMDRAW draw;
        draw.hdr = {page.getItemTable().getHWND(), 0, NM_CUSTOMDRAW};
        draw.dwDrawStage = CDDS_PREPAINT;
        EXPECT_EQ(sendMessage(page.getHWND(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)), CDRF_NOTIFYITEMDRAW);
        select(page, {1});
        page.getNameField().setText("market");
        // Leaving the page must store the typed name by itself, as no other row is selected first.
        NotifyHeader leave{nullptr, 0, PSN_KILLACTIVE};
        sendMessage(page.getHWND(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave));
        EXPECT_EQ(message(1).getLocalizedName(), u"market");
        // Applying answers 1 and writes the list to its file under the fixture's folder.
        NotifyHeader apply{nullptr, 0, PSN_APPLY};
        EXPECT_EQ(sendMessage(page.getHWND(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)), 1);
        EXPECT_TRUE(fs::exists(folder / "Data/MessageTable.xml"));
        // Without this the call that shows the sheet would not return.
        findDialogHost(page.getHWND()->parentWidget())->close();
    });
    sheet.show(0);
    // Fails if the timer never fired, when none of the checks above would have run.
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace record_test::record_paint_drag_test
