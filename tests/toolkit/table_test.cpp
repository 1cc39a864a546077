// Table and its list view: the table interface's messages and their answers, check masks, row
// moves, notifications of clicks, keys and state changes, sorting with header arrows, custom-draw
// colours read back from a grab, and a whole row drag driven by an owner window.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/list_view_control.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/table.h"
#include "toolkit_test_support.h"

namespace table_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// One LVN_ITEMCHANGED record, copied out of the NMLISTVIEW while the notification is being
// handled, so tests can compare the states after the call has returned.
struct Change {
    int row;
    uint32_t oldState;
    uint32_t newState;
};

// The table's parent: records the list notifications, answers custom draw with a colour for one
// row, and drives a row drag as the data tables do.
class TableOwner : public BaseWindow {
public:
    // SetUp creates the window right after construction, so the class is registered here first.
    TableOwner() { registerWindowClass("TableOwner", "", 0, IDC_ARROW); }

    // Takes over three cases and leaves the rest to BaseWindow: notifications go to onNotify, and
    // mouse moves and the left button's release drive the drag, but only while the table reports
    // one. Outside a drag both mouse messages get the default handling.
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // lParam is passed on as well because the header is only the start of a larger record,
        // which onNotify casts to the type that fits the code.
        if (message == WM_NOTIFY) return onNotify(*reinterpret_cast<NotifyHeader*>(lParam), lParam);
        if (message == WM_MOUSEMOVE && table && table->isDragging()) {
            lastDragRows = table->getDragRows();
            table->dragOver(window, lParam, true);
            return 0;
        }
        if (message == WM_LBUTTONUP && table && table->isDragging()) {
            // The rows are read before endDrag, since afterwards the drag is over and getDragRows
            // answers (0, 0).
            lastDragRows = table->getDragRows();
            dropResult = table->endDrag(true) ? 1 : 0;
            return 0;
        }
        return BaseWindow::windowProc(window, message, wParam, lParam);
    }

    // The return value matters only for custom draw, where it tells the list which further stages
    // to report and whether colours were changed. The other codes are recorded and answered with
    // 0.
    LRESULT onNotify(const NotifyHeader& header, LPARAM lParam) {
        codes.push_back(header.code);
        if (header.code == LVN_ITEMCHANGED) {
            const auto* record = reinterpret_cast<const NMLISTVIEW*>(lParam);
            changes.push_back({record->iItem, record->uOldState, record->uNewState});
        } else if (header.code == LVN_KEYDOWN) {
            keys.push_back(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
            // The selection is taken at the moment of the notification, so a test can tell whether
            // the view had already acted on the key. -2 marks a missing table, as -1 already means
            // that no row is selected.
            keyRowsSelected.push_back(table ? table->getSelectedIndex() : -2);
        } else if (header.code == LVN_BEGINDRAG && table) {
            // The drag starts inside the notification, with this window as the owner, so the mouse
            // messages that follow come to windowProc above.
            table->beginDrag(getHWND(), reinterpret_cast<const NMLISTVIEW*>(lParam));
        } else if (header.code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            // Rows are reported only if this first answer asks for them. With colourRow at -1 the
            // list draws by itself and rowsDrawn stays 0.
            if (draw->dwDrawStage == CDDS_PREPAINT) return colourRow >= 0 ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
            if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
                ++rowsDrawn;
                // dwItemSpec holds the row. Other rows fall through to the final return 0, which
                // is CDRF_DODEFAULT.
                if (static_cast<int>(draw->dwItemSpec) == colourRow) {
                    draw->clrTextBk = makeColor(200, 30, 40);
                    // CDRF_NEWFONT makes the list take up the changed colour, and
                    // CDRF_NOTIFYSUBITEMDRAW asks for the cell stage of this row alone.
                    return colourColumn >= 0 ? CDRF_NEWFONT | CDRF_NOTIFYSUBITEMDRAW : CDRF_NEWFONT;
                }
            }
            // The cell stage has the CDDS_SUBITEM bit added to the row stage's value, so the
            // equality test for rows above does not match it.
            if (draw->dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
                cellsDrawn.push_back(draw->iSubItem);
                if (draw->iSubItem != colourColumn) return 0;
                draw->clrTextBk = makeColor(10, 200, 30);
                return CDRF_NEWFONT;
            }
        }
        return 0;
    }

    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }

    // Not owned. Null until SetUp has created the table, so the handlers that use it check it
    // first.
    Table* table = nullptr;
    std::vector<int> codes;
    std::vector<Change> changes;
    std::vector<int> keys;
    std::vector<int> keyRowsSelected;
    // -1 switches row colouring off. Tests set this and colourColumn before they grab, because the
    // answers are given during painting.
    int colourRow = -1;
    int colourColumn = -1;
    std::vector<int> cellsDrawn;
    int rowsDrawn = 0;
    // -1 until a drop has been handled, then 1 if endDrag(true) reported success and 0 if not.
    int dropResult = -1;
    // Source row and target row. The start value -9 cannot be mistaken for a row or for the -1
    // that stands for none.
    std::pair<int, int> lastDragRows{-9, -9};
};

class Tables : public testing::Test {
protected:
    // Builds the owner before its child table, and the columns before any rows. The widths fix the
    // x ranges the tests aim at: Name covers 0 to 119, Text 120 to 279 and Note 280 to 359. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(owner.createWindow());
        showActive(owner.getHWND(), 480, 320);
        ASSERT_TRUE(table.create(owner.getHWND(), false));
        owner.table = &table;
        table.setBounds(10, 10, 400, 260);
        table.addColumn("Name", 120);
        table.addColumn("Text", 160);
        table.addColumn("Note", 80);
    }

    // Appends rows, but writes column 1 by the index i. Names and cells therefore line up only
    // when the table was empty; a second call starts again at "row 0" and writes its cell texts to
    // the table from row 0.
    void fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            table.insertItem("row " + std::to_string(i), -1);
            table.setItemText("cell " + std::to_string(i), i, 1);
        }
    }
    std::vector<std::string> column(int c) {
        std::vector<std::string> out;
        for (int i = 0; i < table.getRowCount(); ++i) out.push_back(table.getItemText(i, c));
        return out;
    }
    // Qt delivers a scroll area's mouse input to its viewport, so simulated clicks go there, while
    // keys go to the table itself.
    QWidget* viewport() { return static_cast<QAbstractScrollArea*>(table.getHWND())->viewport(); }
    // The centre of the row (x at offset into the row), in viewport coordinates.
    QPoint rowPoint(int row, int x = 60) {
        ListRect rect;
        // LVM_GETITEMRECT reads the wanted part of the row from rect.left and then overwrites the
        // record with the rectangle.
        rect.left = LVIR_BOUNDS;
        EXPECT_NE(sendMessage(table.getHWND(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)), 0);
        // The rectangle is in the table's coordinates, with the header included, so it is mapped
        // to the viewport below the header.
        return viewport()->mapFrom(table.getHWND(), QPoint(rect.left + x, (rect.top + rect.bottom) / 2));
    }
    // Runs pending events first so that outstanding layout and updates are in the picture. RGB32
    // gives opaque pixels that compare directly with qRgb. Callers use widget coordinates as pixel
    // positions, which holds at a device pixel ratio of 1.
    QImage grab() {
        QCoreApplication::processEvents();
        return table.getHWND()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Declared before the table, so it is destroyed after it and can still take the table's last
    // notifications.
    TableOwner owner;
    Table table;
};

TEST_F(Tables, RowsAndCellsThroughTheTableInterface) {
    fill(5);
    EXPECT_EQ(table.insertItem("appended", -1), 5);
    EXPECT_EQ(table.getRowCount(), 6);
    EXPECT_EQ(table.insertItem("past the end", 99), 6);  // past the end appends
    EXPECT_EQ(table.insertItem("nowhere", -5), -1);       // other negatives are missing
    // For putItemText row -1 adds a row: seven rows exist by now, so the text lands in the new row
    // 7 and the count becomes 8.
    table.putItemText("put", -1, 0);
    EXPECT_EQ(table.getItemText(7, 0), "put");
    table.putItemText("third column of row 3", 3, 2);
    EXPECT_EQ(table.getItemText(3, 2), "third column of row 3");
    EXPECT_EQ(table.getRowCount(), 8);
    // For setItemText row -1 means the last existing row, here row 7.
    table.setItemText("last", -1, 1);
    EXPECT_EQ(table.getItemText(7, 1), "last");
    EXPECT_EQ(table.getColumnCount(), 3);
    EXPECT_EQ(table.getClassName(), "SysListView32");
    EXPECT_EQ(getWindowText(table.getHWND()), "This is a Table.");
    EXPECT_EQ(getWindowStyle(table.getHWND()), Table::kListViewStyle);
    EXPECT_EQ(table.getExtendedStyle(), Table::kDefaultExtendedStyle);

    // Whole texts both ways, narrow and wide, with characters beyond the code pages.
    const std::u16string longText = std::u16string(1500, u'\u3042') + u"latin \U0001F600 end";
    table.setRowValues(2, {u"\u540d\u524d", longText, u"x"});
    const std::vector<std::u16string> values = table.getRowValues(2);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1], longText);
    // The narrow read gives UTF-8: the two characters written above come back as three bytes each.
    EXPECT_EQ(table.getItemText(2, 0), "\xe5\x90\x8d\xe5\x89\x8d");

    table.removeItem(0);
    EXPECT_EQ(table.getItemText(0, 0), "row 1");
    table.removeAllItems();
    EXPECT_EQ(table.getRowCount(), 0);
}

TEST_F(Tables, MissingRowsAndNullRecordsAreAnsweredAsMissing) {
    fill(2);
    HWND list = table.getHWND();
    // Each message is sent with a null lParam. Messages that return an index answer -1 and the
    // others 0, whether the record is null or the row or column does not exist: the table has rows
    // 0 and 1 and columns 0 to 2.
    const struct {
        UINT message;
        WPARAM wParam;
        LRESULT expected;
    } cases[] = {
        {LVM_INSERTITEMA, 0, -1},         {LVM_SETITEMA, 0, 0},           {LVM_GETITEMA, 0, 0},
        {LVM_SETITEMTEXTA, 0, 0},         {LVM_GETITEMTEXTA, 0, 0},       {LVM_SETITEMSTATE, 0, 0},
        {LVM_INSERTCOLUMNA, 0, -1},       {LVM_GETCOLUMNA, 0, 0},         {LVM_HITTEST, 0, -1},
        {LVM_GETITEMRECT, 0, 0},          {LVM_DELETEITEM, 7, 0},         {LVM_GETITEMSTATE, 9, 0},
        {LVM_ENSUREVISIBLE, 5, 0},        {LVM_GETCOLUMNWIDTH, 3, 0},     {LVM_SETITEMCOUNT, 100, 0},
        {LVM_DELETEITEM, static_cast<WPARAM>(-1), 0},                   {LVM_GETNEXTITEM, static_cast<WPARAM>(-3), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendMessage(list, c.message, c.wParam, 0), c.expected) << std::hex << c.message;
    }
    const auto header = reinterpret_cast<HWND>(sendMessage(list, LVM_GETHEADER));
    EXPECT_EQ(getClassName(header), "SysHeader32");
    EXPECT_EQ(sendMessage(header, HDM_GETITEMA, 0, 0), 0);
    HDITEM item;
    // Here the record is valid and the index is not: 3 is one past the last column.
    EXPECT_EQ(sendMessage(header, HDM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)), 0);
    // Neither the failed inserts and deletes nor LVM_SETITEMCOUNT with 100 changed the number of
    // rows.
    EXPECT_EQ(table.getRowCount(), 2);
    // LVM_GETNEXTITEM starts after the start row; -1 starts at row 0.
    table.selectRow(0);
    // selectRow adds to the selection, so rows 0 and 1 are both selected for the searches below.
    table.selectRow(1);
    EXPECT_EQ(sendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
    EXPECT_EQ(sendMessage(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
    EXPECT_EQ(sendMessage(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
    EXPECT_EQ(sendMessage(list, WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS);
}

TEST_F(Tables, CheckMasksCoverTheFirst32Rows) {
    fill(4);
    EXPECT_TRUE(table.isChecked(0));  // no check boxes: state image 0, not 1
    table.setExtendedStyle(table.getExtendedStyle() | LVS_EX_CHECKBOXES);
    EXPECT_FALSE(table.isChecked(0));
    // 0x5 has bits 0 and 2 set, so rows 0 and 2 are checked and the others cleared.
    table.setCheckedMask(0x5);
    EXPECT_EQ(std::vector<bool>({table.isChecked(0), table.isChecked(1), table.isChecked(2), table.isChecked(3)}),
              std::vector<bool>({true, false, true, false}));
    EXPECT_EQ(table.getCheckedMask(), 0x5u);

    fill(30);  // 34 rows: row 32 does not share bit 0
    EXPECT_FALSE(table.isChecked(33));  // new rows get an empty box
    // Checked first to show that setting a mask also clears rows it has no bit for. A bit number
    // that wrapped at 32 would instead give row 32 the set bit 0.
    table.setChecked(33, true);
    table.setCheckedMask(0x5);
    EXPECT_TRUE(table.isChecked(2));
    EXPECT_FALSE(table.isChecked(32));
    EXPECT_FALSE(table.isChecked(33));
    // A check beyond row 31 has no bit of its own and leaves the mask as it was.
    table.setChecked(32, true);
    EXPECT_EQ(table.getCheckedMask(), 0x5u);
}

TEST_F(Tables, MoveRowKeepsEveryRowsTextAndCheck) {
    struct Case {
        int from, to;
        std::vector<std::string> names;
        std::vector<bool> checks;
    };
    // "to" is the index the row has after the move. Moving 3 to 0 gives rows 3, 0, 1, 2, 4, and as
    // rows 0 and 3 start checked, the checks become true, true, false, false, false. A target past
    // the end (40) means the last place; a missing source or a target of -1 changes nothing.
    const Case cases[] = {
        {2, 2, {"row 0", "row 1", "row 2", "row 3", "row 4"}, {true, false, false, true, false}},
        {-1, 2, {"row 0", "row 1", "row 2", "row 3", "row 4"}, {true, false, false, true, false}},
        {1, -1, {"row 0", "row 1", "row 2", "row 3", "row 4"}, {true, false, false, true, false}},
        {7, 1, {"row 0", "row 1", "row 2", "row 3", "row 4"}, {true, false, false, true, false}},
        {0, 3, {"row 1", "row 2", "row 3", "row 0", "row 4"}, {false, false, true, true, false}},
        {3, 0, {"row 3", "row 0", "row 1", "row 2", "row 4"}, {true, true, false, false, false}},
        {1, 2, {"row 0", "row 2", "row 1", "row 3", "row 4"}, {true, false, false, true, false}},
        {0, 40, {"row 1", "row 2", "row 3", "row 4", "row 0"}, {false, false, true, false, true}},
    };
    for (const Case& c : cases) {
        table.removeAllItems();
        table.setExtendedStyle(Table::kDefaultExtendedStyle | LVS_EX_CHECKBOXES);
        fill(5);
        table.setCheckedMask(0x9);  // rows 0 and 3
        table.moveRow(c.from, c.to, true);
        EXPECT_EQ(column(0), c.names) << c.from << " -> " << c.to;
        std::vector<bool> checks;
        for (int i = 0; i < 5; ++i) checks.push_back(table.isChecked(i));
        EXPECT_EQ(checks, c.checks) << c.from << " -> " << c.to;
        // Looks up where "row 0" should now be and checks that its second column travelled with
        // it.
        EXPECT_EQ(table.getItemText(static_cast<int>(std::find(c.names.begin(), c.names.end(), "row 0") - c.names.begin()), 1),
                  "cell 0");
    }
}

TEST_F(Tables, BackgroundColoursAndCustomDrawReadBackFromAGrab) {
    fill(4);
    table.setBackgroundColor(makeColor(224, 232, 240));
    owner.colourRow = 2;
    const QImage picture = grab();
    // x 340 lies in the Note column, which fill leaves empty, so no text pixels disturb the
    // colour.
    const QPoint plain = viewport()->mapTo(table.getHWND(), rowPoint(1, 340));
    const QPoint coloured = viewport()->mapTo(table.getHWND(), rowPoint(2, 340));
    // From 224, 232, 240 the sums are 248, 256 and 264, and the last two are cut to 255.
    EXPECT_EQ(picture.pixel(plain), qRgb(248, 255, 255));  // each channel + 24, at most 255
    EXPECT_EQ(picture.pixel(coloured), qRgb(200, 30, 40));
    // At least, not exactly, four: running events and grabbing can paint the rows more than once.
    EXPECT_GE(owner.rowsDrawn, 4);
    // Below the rows: the background colour itself.
    const QPoint below = viewport()->mapTo(table.getHWND(), QPoint(200, viewport()->height() - 4));
    EXPECT_EQ(picture.pixel(below), qRgb(224, 232, 240));
}

// A row that asks for the cell stage gets one notification per column, each cell starting with
// the row's colours; a cell's own answer colours that cell only.
TEST_F(Tables, CellStageColoursOneColumn) {
    fill(4);
    owner.colourRow = 2;
    owner.colourColumn = 1;
    const QImage picture = grab();
    // Guards the begin() + 3 below. Only the first three entries are compared because repeated
    // painting appends the same columns again.
    ASSERT_GE(owner.cellsDrawn.size(), 3u);
    EXPECT_EQ(std::vector<int>(owner.cellsDrawn.begin(), owner.cellsDrawn.begin() + 3), (std::vector<int>{0, 1, 2}));
    // x 240 is in the Text column, which has its own colour; 100 and 340 are in Name and Note,
    // which keep the row's.
    EXPECT_EQ(picture.pixel(viewport()->mapTo(table.getHWND(), rowPoint(2, 240))), qRgb(10, 200, 30));
    for (int x : {100, 340}) EXPECT_EQ(picture.pixel(viewport()->mapTo(table.getHWND(), rowPoint(2, x))), qRgb(200, 30, 40)) << x;
}

TEST_F(Tables, ItemChangedOnClickOnSelectRowAndOnKeys) {
    fill(5);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(2));
    ASSERT_FALSE(owner.changes.empty());
    // A click may report several changes, so only the last is checked here.
    const Change last = owner.changes.back();
    EXPECT_EQ(last.row, 2);
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({2}));
    EXPECT_EQ(owner.count(NM_CLICK), 1);
    owner.changes.clear();
    // Adds row 4 without deselecting row 2 and reports exactly one change. Its new state has no
    // focus bit, so the focus stays on row 2, where the Down key below starts.
    table.selectRow(4);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].row, 4);
    EXPECT_EQ(owner.changes[0].oldState, 0u);
    EXPECT_EQ(owner.changes[0].newState, static_cast<uint32_t>(LVIS_SELECTED));
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({2, 4}));

    // Keys: LVN_KEYDOWN comes before the view acts; Shift+Down extends from the anchor.
    QTest::keyClick(table.getHWND(), Qt::Key_Down);
    EXPECT_EQ(owner.keys.back(), VK_DOWN);
    // Rows 2 and 4 were still selected when the key was reported, and getSelectedIndex gives the
    // first of them. Afterwards only row 3 is selected.
    EXPECT_EQ(owner.keyRowsSelected.back(), 2);
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({3}));
    QTest::keyClick(table.getHWND(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({3, 4}));
    QTest::keyClick(table.getHWND(), Qt::Key_Home);
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({0}));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(2));
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({0, 2}));
    table.clearSelection();
    EXPECT_EQ(table.getSelectedIndex(), -1);

    // Check boxes: a click on the box and Space on the focused row switch 1 and 2.
    table.setExtendedStyle(table.getExtendedStyle() | LVS_EX_CHECKBOXES);
    owner.changes.clear();
    // x 10 hits the check box, where the default 60 would miss it. The single change recorded
    // shows that a click on the box does not select the row as well.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(1, 10));
    EXPECT_TRUE(table.isChecked(1));
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].newState & LVIS_STATEIMAGEMASK, indexToStateImageMask(2));
    table.selectRow(3);
    // Space acts on the focused row, and this click moves the focus to row 3. It lands beside the
    // box, so it does not switch the check itself.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(3));
    QTest::keyClick(table.getHWND(), Qt::Key_Space);
    EXPECT_TRUE(table.isChecked(3));
    // 0xA is bits 1 and 3: the row checked by mouse and the row checked by key.
    EXPECT_EQ(table.getCheckedMask(), 0xAu);
}

TEST_F(Tables, ClicksKeysAndColumnsReachTheParent) {
    fill(3);
    const auto header = reinterpret_cast<QHeaderView*>(sendMessage(table.getHWND(), LVM_GETHEADER));
    // 160 is 40 pixels into the second column, well away from the column edges where a press would
    // resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(120 + 40, header->height() / 2));
    EXPECT_EQ(owner.count(LVN_COLUMNCLICK), 1);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, rowPoint(1));
    EXPECT_EQ(owner.count(NM_DBLCLK), 1);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, rowPoint(2));
    EXPECT_EQ(owner.count(NM_RCLICK), 1);
    EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({2}));  // a right click selects its row
    QTest::keyClick(table.getHWND(), Qt::Key_Return);
    EXPECT_EQ(owner.count(NM_RETURN), 1);
    // Tab leaves the list for the next window that takes the focus.
    Table second;
    ASSERT_TRUE(second.create(owner.getHWND(), false));
    second.setBounds(10, 280, 100, 30);
    table.setFocus();
    QTest::keyClick(table.getHWND(), Qt::Key_Tab);
    EXPECT_TRUE(second.getHWND()->hasFocus());
    // Tab is used up by the focus change and is not reported to the parent as LVN_KEYDOWN.
    EXPECT_EQ(std::count(owner.keys.begin(), owner.keys.end(), VK_TAB), 0);
}

// Puts larger row data first. It compares the data set with setRowData, not texts or row indices,
// and ignores the third argument, which receives the message's wParam.
int compareDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : a < b ? 1 : 0; }

TEST_F(Tables, SortingByRowDataWithOneHeaderArrow) {
    fill(4);
    for (int i = 0; i < 4; ++i) table.setRowData(i, i);
    table.setItemText("also 1", 2, 2);
    // The data are now 0, 1, 1, 3, so descending order gives row 3, row 1, row 2, row 0, with rows
    // 1 and 2 as they stood.
    table.setRowData(2, 1);  // equal data keep their order
    table.selectRow(3);
    EXPECT_EQ(sendMessage(table.getHWND(), LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&compareDescending)), 1);
    EXPECT_EQ(column(0), std::vector<std::string>({"row 3", "row 1", "row 2", "row 0"}));
    EXPECT_EQ(table.getSelectedIndex(), 0);  // the state moved with its row

    const auto header = reinterpret_cast<HWND>(sendMessage(table.getHWND(), LVM_GETHEADER));
    auto format = [&](int column) {
        HDITEM item;
        // The mask names the fields to fill in, so only fmt is asked for.
        item.mask = HDI_FORMAT;
        sendMessage(header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        return item.fmt;
    };
    setHeaderSortArrow(header, 0, HDF_SORTUP);
    // Passing 0 takes the arrow off again, leaving HDF_STRING alone in the first column's format.
    setHeaderSortArrow(header, 0, 0);
    setHeaderSortArrow(header, 1, HDF_SORTDOWN);
    EXPECT_EQ(format(0), HDF_STRING);
    EXPECT_EQ(format(1), HDF_STRING | HDF_SORTDOWN);
    EXPECT_EQ(format(2) & (HDF_SORTUP | HDF_SORTDOWN), 0);
    setHeaderSortArrow(header, 7, HDF_SORTUP);  // no such column: nothing
    EXPECT_EQ(sendMessage(header, HDM_GETITEMCOUNT), 3);
}

TEST_F(Tables, PostedEnsureVisibleAndColumnWidths) {
    fill(100);
    EXPECT_EQ(sendMessage(table.getHWND(), LVM_GETTOPINDEX), 0);
    EXPECT_TRUE(postMessage(table.getHWND(), LVM_ENSUREVISIBLE, 80, 0));
    // A posted message is handled only when events are processed, so the scroll position is read
    // after these rounds.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const int top = static_cast<int>(sendMessage(table.getHWND(), LVM_GETTOPINDEX));
    const int page = static_cast<int>(sendMessage(table.getHWND(), LVM_GETCOUNTPERPAGE));
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 80);
    // With the check above, this says that row 80 is on the page: top <= 80 < top + page.
    EXPECT_GT(top + page, 80);

    // Narrowed first, because the width given to the last column below depends on what the other
    // columns leave free.
    table.setColumnWidth(0, 50);
    EXPECT_EQ(sendMessage(table.getHWND(), LVM_GETCOLUMNWIDTH, 0), 50);
    table.setColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);  // the last column reaches the right edge
    const int right = static_cast<int>(sendMessage(table.getHWND(), LVM_GETCOLUMNWIDTH, 2)) + 50 + 160;
    EXPECT_EQ(right, viewport()->width());
}

TEST_F(Tables, DragHelpersOutsideADrag) {
    fill(5);
    // Without a drag both rows read as 0, so callers need isDragging to tell this from a real row
    // 0.
    EXPECT_EQ(table.getDragRows(), std::make_pair(0, 0));
    EXPECT_FALSE(table.dragOver(owner.getHWND(), 0, true));
    EXPECT_FALSE(table.endDrag(true));
    EXPECT_FALSE(table.isDragging());
    table.beginDrag(owner.getHWND(), nullptr);  // no notification: no drag
    EXPECT_FALSE(table.isDragging());
}

TEST_F(Tables, EndDragWithoutMoveClearsTheSelectionOnly) {
    fill(5);
    table.selectRow(1);
    NMLISTVIEW start;
    // Only the row is filled in, standing in for the record that LVN_BEGINDRAG would carry.
    start.iItem = 1;
    table.beginDrag(owner.getHWND(), &start);
    ASSERT_TRUE(table.isDragging());
    QTest::mouseMove(viewport(), rowPoint(3));
    EXPECT_EQ(table.getDragRows(), std::make_pair(1, 3));
    // The answer is true although no row moves, so with false as the argument it says that a drag
    // was ended, not that the order changed.
    EXPECT_TRUE(table.endDrag(false));
    EXPECT_FALSE(table.isDragging());
    EXPECT_EQ(table.getSelectedIndex(), -1);
    EXPECT_EQ(column(0), std::vector<std::string>({"row 0", "row 1", "row 2", "row 3", "row 4"}));
}

// The parameter chooses the drop point: true drops on row 3, false to the right of the viewport.
class RowDrag : public Tables, public testing::WithParamInterface<bool> {};

TEST_P(RowDrag, DropsTheWholeRowOverAnotherOrNothingOutside) {
    const bool overRow = GetParam();
    fill(5);
    std::u16string longText;
    for (int i = 0; i < 1000; ++i) longText += (i % 2 == 0) ? u'\u6f22' : u'a';  // 2,000 characters
    longText += longText;
    table.setItemText(longText, 1, 1);
    QWidget* view = viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, rowPoint(1));
    // The move must exceed Qt's drag distance before the list sends LVN_BEGINDRAG, upon which the
    // owner calls beginDrag.
    QTest::mouseMove(view, rowPoint(1) + QPoint(0, QApplication::startDragDistance() + 4));
    ASSERT_TRUE(table.isDragging());
    const QPoint target = overRow ? rowPoint(3) : QPoint(view->width() + 20, 5);
    QTest::mouseMove(view, target);
    if (overRow) {
        // The owner recorded this pair while handling the move, source row first.
        EXPECT_EQ(owner.lastDragRows, std::make_pair(1, 3));
        EXPECT_EQ(table.getHWND()->cursor().shape(), Qt::ArrowCursor);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, target);
    EXPECT_FALSE(table.isDragging());
    EXPECT_EQ(owner.count(LVN_BEGINDRAG), 1);
    if (overRow) {
        EXPECT_EQ(owner.dropResult, 1);
        // Row 1 takes index 3, and rows 2 and 3 each move up by one.
        EXPECT_EQ(column(0), std::vector<std::string>({"row 0", "row 2", "row 3", "row 1", "row 4"}));
        EXPECT_EQ(table.getRowValues(3)[1], longText);
        EXPECT_EQ(table.getSelectedIndices(), std::vector<int>({3}));
    } else {
        EXPECT_EQ(owner.dropResult, 0);
        EXPECT_EQ(column(0), std::vector<std::string>({"row 0", "row 1", "row 2", "row 3", "row 4"}));
        EXPECT_EQ(table.getRowValues(1)[1], longText);
    }
    // After either outcome no row may keep the drop highlight; -1 means that none was found.
    EXPECT_EQ(sendMessage(table.getHWND(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_DROPHILITED), -1);
}

INSTANTIATE_TEST_SUITE_P(Tables, RowDrag, testing::Values(true, false));

}  // namespace
}  // namespace table_test
