// TableComponent: the list-view protocol it answers (records, missing rows and columns, states
// following their rows), the table model's events, selection by mouse (click, Ctrl+click,
// rubber band with auto-scroll, check boxes, also scrolled sideways), column resizing, keys and
// the wheel.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>

#include "foundation/exception.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"
#include "toolkit/table_component.h"
#include "toolkit_test_support.h"

namespace table_component_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// A copy of one event's fields, since the event itself is passed by reference and may not outlive
// the call. The initialisers below list id, column, first row, last row and type in that order;
// the defaulted == lets whole vectors be compared.
struct ModelEvent {
    int id;
    int column;
    int firstRow;
    int lastRow;
    int type;
    bool operator==(const ModelEvent&) const = default;
};

class ModelLog : public TableModelListener {
public:
    void tableChanged(TableModelEvent& e) override {
        events.push_back({e.getId(), e.column, e.firstRow, e.lastRow, e.type});
    }
    std::vector<ModelEvent> events;
};

class KeyLog : public EventListener {
public:
    // The cast is unchecked, so this listener must be registered for key events, as under
    // "KeyListener" below.
    void onEvent(EventObject& event) override { keys.push_back(static_cast<KeyEvent&>(event).keyCode); }
    std::vector<int> keys;
};

// Holds a shown parent that records notifications and a 300 by 200 table whose model reports to
// log. The header takes 20 pixels and a row 16, so row r of an unscrolled table starts at y 20 +
// 16 * r, and the tests' coordinates rest on that.
class SelfDrawnTables : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.createWindow());
        showActive(parent.getHWND(), 500, 400);
        ASSERT_TRUE(table.create(parent.getHWND()));
        table.setBounds(0, 0, 300, 200);
        table.getModel()->addTableModelListener(&log);
    }
    // Adds columns 80 pixels wide and rows r0, r1 and so on, then empties both logs so that a test
    // sees just its own events. With 0 columns it adds rows to the columns already there; a table
    // with no columns takes no rows.
    void fill(int rows, int columns = 2) {
        for (int c = 0; c < columns; ++c) table.addColumn("C" + std::to_string(c), 80);
        for (int r = 0; r < rows; ++r) {
            table.insertRow(u"r" + QString::number(r).toStdU16String(), -1);
            for (int c = 1; c < columns; ++c) table.setValueAt(u"x", r, c);
        }
        parent.notified.clear();
        log.events.clear();
    }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return sendMessage(table.getHWND(), message, wParam, lParam);
    }
    // Passes the record's address in lParam. A null record has to be cast to a pointer type,
    // because Record cannot be deduced from a bare nullptr.
    template <class Record>
    LRESULT send(UINT message, WPARAM wParam, Record* record) {
        return send(message, wParam, reinterpret_cast<LPARAM>(record));
    }
    // Row -1 turns into the largest WPARAM and addresses all rows, which the test of states relies
    // on.
    void setState(int row, uint32_t state) {
        LVITEM item;
        item.state = state;
        send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &item);
    }
    std::vector<int> selected() { return table.getSelectedIndices(); }
    std::vector<int> codes() const {
        std::vector<int> result;
        for (const Notified& n : parent.notified) result.push_back(n.code);
        return result;
    }
    // A scroll area gets its mouse events on the viewport, so the synthetic ones go there and not
    // to the table's outer widget.
    QWidget* viewport() { return static_cast<QAbstractScrollArea*>(table.getHWND())->viewport(); }
    // held is the set of buttons down after the event, so release() passes none. A move names no
    // causing button and shows a drag through held alone.
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButtons held = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        const QPointF local(x, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, viewport()->mapToGlobal(local), button, held, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, modifiers);
    }
    void drag(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, x, y, Qt::LeftButton, modifiers);
    }
    void release(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton, modifiers);
    }
    void click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        press(x, y, modifiers);
        release(x, y, modifiers);
    }
    // The client y of the middle of a visible row.
    int rowY(int row) const { return 20 + (row - table.getTopIndex()) * 16 + 8; }
    // selectRow takes no modifiers, so Ctrl has to be down as a key before the call. Pair a true
    // with a false, or later selections toggle as well.
    void holdControl(bool held) {
        if (held) QTest::keyPress(table.getHWND(), Qt::Key_Control, Qt::ControlModifier);
        else QTest::keyRelease(table.getHWND(), Qt::Key_Control, Qt::NoModifier);
    }

    // The parent is declared first and so destroyed last, after the table that lives in it.
    RecordingWindow parent{"TableComponentParent"};
    TableComponent table;
    ModelLog log;
};

// ---- the protocol ----

TEST_F(SelfDrawnTables, ColumnsAreAppendedWithTheirWidthsAndAZeroWidthColumnStaysHidden) {
    EXPECT_EQ(table.getClassName(), "Table");
    EXPECT_EQ(table.getText(), "This component is Table.");
    EXPECT_EQ(table.getExtendedStyle(), static_cast<int>(LVS_EX_FULLROWSELECT));
    table.addColumn("A", 60);
    table.addColumn("B", 70);
    LVCOLUMN third;
    third.mask = LVCF_TEXT | LVCF_SUBITEM;  // no width
    third.pszText = u"第三";
    third.iSubItem = 2;
    EXPECT_EQ(send(LVM_INSERTCOLUMNA, 0, &third), 0);  // appended whatever wParam says
    EXPECT_EQ(table.getColumnCount(), 3);
    EXPECT_EQ(send(HDM_GETITEMCOUNT), 3);
    EXPECT_EQ(reinterpret_cast<HWND>(send(LVM_GETHEADER)), table.getHWND());
    LVCOLUMN read;
    read.mask = LVCF_TEXT;
    send(LVM_GETCOLUMNA, 2, &read);
    EXPECT_EQ(read.pszText, u"第三");
    EXPECT_EQ(table.getColumns().getColumn(2)->getX(), 130);
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 2), 0);
    // A column inserted without LVCF_WIDTH is 0 wide and stays so: the 90 asked for here has no
    // effect.
    table.setColumnWidth(2, 90);
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 2), 0);

    LVCOLUMN negative;
    negative.mask = LVCF_WIDTH;
    // A width that is given but too small is raised to the minimum, unlike the missing width
    // above, which means hidden.
    negative.cx = -40;
    send(LVM_INSERTCOLUMNA, 3, &negative);
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 3), TableComponent::MIN_COLUMN_WIDTH);
    EXPECT_EQ(send(LVM_INSERTCOLUMNA, 0, static_cast<LVCOLUMN*>(nullptr)), -1);
    EXPECT_EQ(table.getColumnCount(), 4);

    // Valid columns are 0 to 3 here. setRowNumbersVisible throws outside them, while
    // enableCheckBoxes ignores a bad column and leaves the style bit clear.
    EXPECT_THROW(table.setRowNumbersVisible(true, 4), Exception);
    EXPECT_THROW(table.setRowNumbersVisible(true, -1), Exception);
    table.setRowNumbersVisible(true, 1);
    EXPECT_TRUE(table.getColumns().getColumn(1)->rowNumbers);
    table.enableCheckBoxes(9);  // ignored
    EXPECT_EQ(table.getExtendedStyle() & static_cast<int>(LVS_EX_CHECKBOXES), 0);
    table.enableCheckBoxes(1);
    EXPECT_NE(table.getExtendedStyle() & static_cast<int>(LVS_EX_CHECKBOXES), 0);
    EXPECT_TRUE(table.getColumns().getColumn(1)->checkBoxes);
}

TEST_F(SelfDrawnTables, RowsAreInsertedOnlyAtExistingPositionsAndTextsStayWhole) {
    EXPECT_EQ(table.insertRow(u"none", -1), -1);  // no columns
    fill(3);
    struct Case {
        int index;
        int result;
        int rows;
    };
    // The cases run in order on one table. With 3 rows, 7, -2 and 4 are refused; 3 is the position
    // just past the end and appends; 0 then puts a fifth row in front.
    for (const Case& c : {Case{7, -1, 3}, Case{-2, -1, 3}, Case{4, -1, 3}, Case{3, 3, 4}, Case{0, 0, 5}}) {
        EXPECT_EQ(table.insertRowAt(u"n", c.index), c.result) << c.index;
        EXPECT_EQ(table.getRowCount(), c.rows) << c.index;
    }
    LVITEM bad;
    bad.mask = LVIF_TEXT;
    bad.iItem = -5;
    EXPECT_EQ(send(LVM_INSERTITEMA, 0, &bad), -1);
    EXPECT_EQ(send(LVM_INSERTITEMA, 0, static_cast<LVITEM*>(nullptr)), -1);
    EXPECT_EQ(table.insertItem("appended", -1), 5);
    table.putItemText("cell", 5, 1);
    EXPECT_EQ(table.getItemText(5, 1), "cell");
    // Row -1 makes putItemText append a row, so 6 rows become 7.
    table.putItemText("end", -1, 0);
    EXPECT_EQ(table.getRowCount(), 7);

    // Whole texts, UTF-8 outside and UTF-16 inside, with line breaks kept in the cell.
    const std::u16string longText = std::u16string(1000, u'長') + u"\r\n\t" + std::u16string(1000, u'x');
    table.setRowValues(2, {longText, u"二"});
    EXPECT_EQ(table.getRowValues(2), (std::vector<std::u16string>{longText, u"二"}));
    LVITEM text;
    text.iSubItem = 0;
    EXPECT_EQ(send(LVM_GETITEMTEXTA, 2, &text), 1);  // 1, not a length
    EXPECT_EQ(text.pszText, longText);
    EXPECT_EQ(table.getItemText(2, 1), "二");
    text.iSubItem = 9;
    EXPECT_EQ(send(LVM_GETITEMTEXTA, 2, &text), 0);
    EXPECT_EQ(send(LVM_GETITEMA, 0, static_cast<LVITEM*>(nullptr)), 0);
    EXPECT_FALSE(table.setValueAt(u"x", 0, 5));
    EXPECT_TRUE(table.setValueAt(u"far", 99, 1));  // the column exists; the row does not
    EXPECT_EQ(table.getValueAt(99, 1), u"");
    // Here -1 means the last row, 6, and adds none, unlike putItemText above.
    EXPECT_TRUE(table.setValueAt(std::string("last"), -1, 1));
    EXPECT_EQ(table.getValueAt(6, 1), u"last");
}

TEST_F(SelfDrawnTables, StatesAreStoredAsGivenAndFollowTheirRows) {
    fill(6);
    setState(3, LVIS_SELECTED);
    EXPECT_EQ(send(LVM_GETNEXTITEM, 3, LVNI_SELECTED), 3);  // the start row counts
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
    EXPECT_EQ(send(LVM_GETNEXTITEM, 4, LVNI_SELECTED), -1);
    EXPECT_EQ(send(LVM_GETNEXTITEM, 0, LVNI_FOCUSED), -1);

    // Inserting before a selected row moves its state along.
    table.insertRowAt(u"new", 3);
    EXPECT_EQ(selected(), std::vector<int>{4});
    setState(1, LVIS_SELECTED);
    // Rows 1 and 4 are selected; dropping row 0 shifts them to 0 and 3. Removing rows 1 and 2 next
    // shifts 3 to 1.
    table.removeItem(0);
    EXPECT_EQ(selected(), (std::vector<int>{0, 3}));
    table.removeRows(1, 2);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
    // Three rows went in two calls, and the parent hears two notices; the insertion and the state
    // changes send none.
    EXPECT_EQ(codes(), (std::vector<int>{LVN_DELETEITEM, LVN_DELETEITEM}));

    // The whole state word is stored: state 8 replaces the selection of every row.
    setState(-1, LVIS_DROPHILITED);
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
    // The mask in lParam does not filter the answer: asked for LVIS_SELECTED, the table gives back
    // the stored LVIS_DROPHILITED.
    EXPECT_EQ(send(LVM_GETITEMSTATE, 2, LVIS_SELECTED), static_cast<LRESULT>(LVIS_DROPHILITED));
    setState(-1, 0);
    EXPECT_EQ(send(LVM_GETITEMSTATE, 2), 0);
    EXPECT_EQ(send(LVM_SETITEMSTATE, 1, static_cast<LVITEM*>(nullptr)), 0);
    setState(40, LVIS_SELECTED);  // a missing row is not stored
    EXPECT_TRUE(selected().empty());
}

TEST_F(SelfDrawnTables, MissingRowsAreIgnoredByChecksAndRemovals) {
    table.setChecked(-1, true);  // no columns, no rows
    table.removeRows(-1, 3);
    table.addColumn("A", 80);
    table.setChecked(-1, true);
    table.setChecked(0, true);
    EXPECT_FALSE(table.isChecked(0));
    table.removeRows(0, 2);
    table.removeItem(0);
    EXPECT_TRUE(codes().empty());

    // No new columns: the rows go under column A, added above.
    fill(4, 0);
    table.setChecked(-1, true);
    EXPECT_TRUE(table.isChecked(3));
    EXPECT_TRUE(table.isChecked(-1));
    table.setChecked(9, true);
    table.removeRows(2, 10);  // keeps to the rows that exist
    EXPECT_EQ(table.getRowCount(), 2);
    table.removeRows(-3, 4);  // rows 0 (of -3 .. 0)
    EXPECT_EQ(table.getRowCount(), 1);
    // Rows r0 and r1 were left, and row 0 is the one place where -3 to 0 meets them, so r1
    // remains.
    EXPECT_EQ(table.getValueAt(0, 0), u"r1");
}

TEST_F(SelfDrawnTables, SelectingAndClearingRaiseTheSelectionEvents) {
    fill(6);
    table.selectRow(4);
    // In these tests type 3 comes with selection changes and type 4 with check box changes; a
    // cleared selection gives -1 for both rows.
    EXPECT_EQ(log.events, (std::vector<ModelEvent>{{LVN_ITEMCHANGED, 0, 4, 4, 3}}));
    EXPECT_EQ(codes(), std::vector<int>{LVN_ITEMCHANGED});
    table.selectRow(4);  // no change, no event
    EXPECT_EQ(log.events.size(), 1u);

    holdControl(true);
    table.selectRow(4);  // Ctrl toggles the only selection off
    holdControl(false);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(log.events.back(), (ModelEvent{LVN_ITEMCHANGED, 0, -1, -1, 3}));
    EXPECT_EQ(log.events.size(), 2u);

    table.selectAll();
    EXPECT_EQ(selected().size(), 6u);
    EXPECT_EQ(log.events.size(), 2u);  // no event

    parent.notified.clear();
    table.removeAllItems();
    // The selection change is told before the deletion, and its event has column -1, where
    // deselecting with Ctrl gave column 0.
    EXPECT_EQ(codes(), (std::vector<int>{LVN_ITEMCHANGED, LVN_DELETEALLITEMS}));
    EXPECT_EQ(log.events.back(), (ModelEvent{LVN_ITEMCHANGED, -1, -1, -1, 3}));
    parent.notified.clear();
    table.removeAllItems();  // empty: only the deletion notice
    EXPECT_EQ(codes(), std::vector<int>{LVN_DELETEALLITEMS});
}

TEST_F(SelfDrawnTables, FindingRectanglesHitTestsAndUnsupportedCounts) {
    fill(5);
    table.setValueAt(u"apple", 1, 0);
    table.setValueAt(u"apricot", 3, 0);
    struct Case {
        int start;
        uint32_t flags;
        std::u16string text;
        int row;
    };
    // The rows read r0, apple, r2, apricot, r4. From 2, "ap" finds row 3; from 4 the search wraps
    // round to row 1; "Apple" finds nothing because case counts; start 9 is past the end and still
    // reaches row 1.
    for (const Case& c : {Case{0, LVFI_STRING, u"apricot", 3}, Case{2, LVFI_PARTIAL, u"ap", 3},
                          Case{4, LVFI_PARTIAL, u"ap", 1}, Case{-1, LVFI_STRING, u"Apple", -1},
                          Case{9, LVFI_STRING, u"apple", 1}}) {
        LVFINDINFO find;
        find.flags = c.flags;
        find.psz = c.text;
        EXPECT_EQ(send(LVM_FINDITEMA, static_cast<WPARAM>(c.start), &find), c.row) << c.start;
    }

    ListRect rect;
    // For LVM_GETSUBITEMRECT, top carries the column in and the top edge out. Column 1 of row 2
    // spans x 80 to 160 and y 52 to 68.
    rect.top = 1;
    EXPECT_EQ(send(LVM_GETSUBITEMRECT, 2, &rect), 1);
    EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int>{80, 20 + 32, 160, 20 + 48}));
    rect.top = 0;
    EXPECT_EQ(send(LVM_GETITEMRECT, 7, &rect), 0);
    EXPECT_EQ(send(LVM_GETITEMRECT, 0, static_cast<ListRect*>(nullptr)), 0);

    LVHITTESTINFO hit;
    // y 39 is 19 pixels below the end of the header, and 19 / 16 gives row 1; x 100 lies in column
    // 1, from 80 to 160.
    hit.pt = {100, 20 + 16 + 3};
    EXPECT_EQ(send(LVM_HITTEST, 0, &hit), 1);
    EXPECT_EQ(hit.iSubItem, 1);
    EXPECT_EQ(hit.flags, 0u);
    hit.pt = {10, 199};
    EXPECT_EQ(send(LVM_SUBITEMHITTEST, 0, &hit), -1);
    EXPECT_EQ(hit.flags, static_cast<uint32_t>(LVHT_NOWHERE));
    EXPECT_EQ(send(LVM_HITTEST, 0, static_cast<LVHITTESTINFO*>(nullptr)), -1);

    EXPECT_EQ(send(LVM_SETITEMCOUNT, 100), 0);
    // Posting goes through the event queue, so the count is checked after processEvents; neither
    // way adds rows.
    EXPECT_TRUE(postMessage(table.getHWND(), LVM_SETITEMCOUNT, 100, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(table.getRowCount(), 5);

    auto* image = reinterpret_cast<ImageList*>(send(LVM_CREATEDRAGIMAGE, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 80);
    EXPECT_EQ(image->getHeight(), 16);
    // The drag image belongs to the caller, who must delete it.
    delete image;
    EXPECT_EQ(send(LVM_CREATEDRAGIMAGE, 5), 0);
}

// ---- selection by mouse ----

TEST_F(SelfDrawnTables, AClickBelowTheRowsClearsTheSelectionAndStartsABand) {
    fill(4);
    // The first pass leaves nothing selected, so the second clicks with no selection to clear and
    // expects no notice. Four rows end at y 84, well above the click at 150.
    for (bool selectedBefore : {true, false}) {
        if (selectedBefore) table.selectRow(1);
        parent.notified.clear();
        press(40, 150);
        EXPECT_EQ(table.getMouseMode(), TableComponent::MOUSE_BAND);
        release(40, 150);
        EXPECT_EQ(table.getMouseMode(), TableComponent::MOUSE_IDLE);
        EXPECT_TRUE(selected().empty());
        const std::vector<int> all = codes();
        EXPECT_EQ(std::count(all.begin(), all.end(), LVN_ITEMCHANGED), selectedBefore ? 1 : 0);
    }
    // A click that selects a row tells of the change twice (selectRow, then the button down).
    parent.notified.clear();
    click(40, rowY(2));
    EXPECT_EQ(selected(), std::vector<int>{2});
    const std::vector<int> all = codes();
    EXPECT_EQ(std::count(all.begin(), all.end(), LVN_ITEMCHANGED), 2);
    EXPECT_EQ(table.getAnchorRow(), 2);
}

TEST_F(SelfDrawnTables, ControlClickTogglesAndControlDragInvertsAgainstTheSelectionAtTheButtonDown) {
    fill(8);
    click(40, rowY(3));
    click(40, rowY(3), Qt::ControlModifier);
    EXPECT_TRUE(selected().empty());

    table.selectRow(1);
    holdControl(true);
    table.selectRow(2);
    table.selectRow(5);
    holdControl(false);
    ASSERT_EQ(selected(), (std::vector<int>{1, 2, 5}));
    // The button down fixes the set {1, 2, 5}, and a move inverts the band's rows against that
    // set, not against the last result. Rows 2 to 6 lose 2 and 5 and gain 3, 4 and 6; shrunk to 2
    // and 3, the band gives 5 back.
    press(40, rowY(2), Qt::ControlModifier);
    drag(40, rowY(6), Qt::ControlModifier);  // covers rows 2 .. 6
    EXPECT_EQ(selected(), (std::vector<int>{1, 3, 4, 6}));
    drag(40, rowY(3), Qt::ControlModifier);  // back to rows 2 .. 3: the rest as at the press
    EXPECT_EQ(selected(), (std::vector<int>{1, 3, 5}));
    release(40, rowY(3), Qt::ControlModifier);

    // Without Ctrl the band selects exactly the rows it covers.
    press(40, rowY(4));
    drag(200, rowY(6));
    EXPECT_EQ(selected(), (std::vector<int>{4, 5, 6}));
    release(200, rowY(6));
}

TEST_F(SelfDrawnTables, ABandHeldBelowTheRowsScrollsOneRowOnEveryFourthTick) {
    fill(40);
    ASSERT_GT(table.getVerticalMax(), 0);
    press(40, rowY(2));
    const Rect area = getClientRect(table.getHWND());
    const int below = area.height - 8 + 30;  // 30 pixels below the auto-scroll rectangle
    drag(40, below);
    EXPECT_EQ(table.getTopIndex(), 0);
    const int lastBefore = selected().back();
    for (int tick = 1; tick <= 8; ++tick) {
        // The timer message is sent by hand, so the test does not wait for the clock. The integer
        // division below gives 0 for ticks 1 to 3, 1 for 4 to 7 and 2 for 8.
        sendMessage(table.getHWND(), WM_TIMER, TableComponent::AUTO_SCROLL_TIMER, 0);
        EXPECT_EQ(table.getTopIndex(), tick / 4) << tick;
    }
    // The band follows the pointer over the rows scrolled in.
    EXPECT_EQ(selected().front(), 2);
    EXPECT_EQ(selected().back(), lastBefore + 2);
    release(40, below);
    // A tick that arrives after the release must not scroll further.
    sendMessage(table.getHWND(), WM_TIMER, TableComponent::AUTO_SCROLL_TIMER, 0);
    EXPECT_EQ(table.getTopIndex(), 2);
}

TEST_F(SelfDrawnTables, ACheckBoxClickTogglesItsCellAlsoInATableScrolledSideways) {
    // 500 pixels of columns in a table 300 wide leave room to scroll sideways by 60.
    table.addColumn("A", 200);
    table.addColumn("B", 300);
    for (int r = 0; r < 3; ++r) table.insertRow(u"row", -1);
    table.setExtendedStyle(static_cast<int>(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    table.setColumnWidth(0, 200);
    log.events.clear();
    for (int scrolled : {0, 60}) {
        table.setHorizontalPosition(scrolled);
        // Gives 8 unscrolled and -52 when scrolled by 60; a box off the left edge cannot be
        // clicked, so that pass skips the block.
        const int boxX = 8 - scrolled;  // where the box of column 0 is drawn
        if (boxX >= 0) {
            click(boxX, rowY(1));
            EXPECT_TRUE(table.isChecked(1));
            EXPECT_EQ(log.events.back(), (ModelEvent{0, 0, 1, 1, 4}));
            EXPECT_TRUE(selected().empty());
            table.setChecked(1, false);
        }
        // A click where the unscrolled box would be selects the row there instead.
        const size_t before = log.events.size();
        // With 60 pixels scrolled off, x 8 stands for x 68 of the column, which is past the box.
        click(8, rowY(2));
        EXPECT_EQ(table.isChecked(2), scrolled == 0) << scrolled;
        if (scrolled != 0) {
            EXPECT_EQ(selected(), std::vector<int>{2});
            EXPECT_EQ(log.events[before].type, 3);
            LVHITTESTINFO hit;
            hit.pt = {8, rowY(2)};
            send(LVM_HITTEST, 0, &hit);
            EXPECT_EQ(hit.flags & LVHT_ONITEMSTATEICON, 0u);
        }
        table.setChecked(2, false);
    }
}

// ---- column resizing ----

TEST_F(SelfDrawnTables, DividersResizeAndFitColumns) {
    fill(3, 3);
    // Sixty wide letters make the fitted width of column 2 exceed 300, more than the table can
    // show.
    table.setValueAt(std::u16string(60, u'W'), 0, 2);
    // Dragging the divider of column 0 to 10 pixels leaves it 24 wide.
    press(80, 10);
    EXPECT_EQ(table.getMouseMode(), TableComponent::MOUSE_RESIZE);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::SizeHorCursor);
    drag(10, 10);
    release(10, 10);
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 0), TableComponent::MIN_COLUMN_WIDTH);
    EXPECT_EQ(table.getColumns().getColumn(1)->getX(), TableComponent::MIN_COLUMN_WIDTH);

    // A double click on the divider before the last fits both columns to their texts.
    const int divider = TableComponent::MIN_COLUMN_WIDTH + 80;
    // Column 1 now starts at 24 and is 80 wide, so its right divider is at 104.
    mouse(QEvent::MouseButtonDblClick, divider, 10);
    release(divider, 10);
    const LogFont font = table.getFont();
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 1), table.measureColumn(1, font, -1));
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 2), table.measureColumn(2, font, -1));
    EXPECT_GT(table.measureColumn(2, font, -1), 300);

    // A click in the header away from a divider is a column click.
    parent.notified.clear();
    // The fitted width depends on the font, so the click position is worked out from the column as
    // it now stands.
    const TableColumn& middle = *table.getColumns().getColumn(1);
    click(middle.getX() + middle.getWidth() / 2, 10);
    EXPECT_EQ(codes().front(), LVN_COLUMNCLICK);
    EXPECT_EQ(table.getHotColumn(), 1);
}

TEST_F(SelfDrawnTables, TheLastColumnReachesTheRightEdge) {
    for (bool scrollable : {false, true}) {
        TableComponent one;
        ASSERT_TRUE(one.create(parent.getHWND()));
        one.setBounds(0, 0, 300, 200);
        one.addColumn("Only", 50);
        // 30 rows need 480 pixels and bring the vertical bar; 2 rows do not. The single column is
        // also the last one, so the 100 set below gives way to the table's width less the bar.
        for (int r = 0; r < (scrollable ? 30 : 2); ++r) one.insertRow(u"r", -1);
        one.setColumnWidth(0, 100);
        const int bar = scrollable ? getVerticalScrollBarWidth() : 0;
        EXPECT_EQ(one.getVerticalMax() >= 1, scrollable);
        EXPECT_EQ(sendMessage(one.getHWND(), LVM_GETCOLUMNWIDTH, 0), 300 - bar) << scrollable;
    }
}

// ---- keys and wheel ----

TEST_F(SelfDrawnTables, ArrowsAndPagesMoveTheSelectionWithinTheRows) {
    fill(12);
    table.setFocus();
    struct Case {
        int key;
        int row;
    };
    // No anchor: Down selects row 0. PageDown stops at the last row.
    for (const Case& c : {Case{VK_DOWN, 0}, Case{VK_NEXT, 5}, Case{VK_NEXT, 10}, Case{VK_NEXT, 11},
                          Case{VK_UP, 10}, Case{VK_PRIOR, 5}, Case{VK_PRIOR, 0}, Case{VK_UP, 0}}) {
        // Each key starts from the row the one before it reached: PageDown goes 0, 5, 10 and then
        // stops at 11, and PageUp goes 10, 5, 0.
        sendMessage(table.getHWND(), WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
        EXPECT_EQ(selected(), std::vector<int>{c.row}) << c.key;
        EXPECT_EQ(table.getAnchorRow(), c.row);
        // These two lines together say that the selected row has been scrolled into view.
        EXPECT_LE(table.getTopIndex(), c.row);
        EXPECT_GT(table.getTopIndex() + table.getCountPerPage(), c.row);
    }
    QTest::keyClick(table.getHWND(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected().size(), 12u);
}

TEST_F(SelfDrawnTables, KeysGoToTheKeyListenerOrToTheParent) {
    fill(3);
    parent.messages.clear();
    parent.notified.clear();
    // With no key listener the parent is told: NM_RETURN for Return, and LVN_KEYDOWN with the key
    // code in wParam for F1.
    sendMessage(table.getHWND(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(codes(), std::vector<int>{NM_RETURN});

    parent.notified.clear();
    parent.messages.clear();
    sendMessage(table.getHWND(), WM_KEYDOWN, VK_F1, 0);
    ASSERT_EQ(codes(), std::vector<int>{LVN_KEYDOWN});
    const Received& notify = parent.messages.back();
    EXPECT_EQ(notify.wParam, static_cast<WPARAM>(VK_F1));

    KeyLog keys;
    // Once a listener is there, both keys go to it and the parent gets no notice.
    table.addListener("KeyListener", &keys);
    parent.notified.clear();
    sendMessage(table.getHWND(), WM_KEYDOWN, VK_RETURN, 0);
    sendMessage(table.getHWND(), WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(keys.keys, (std::vector<int>{VK_RETURN, VK_F1}));
    EXPECT_TRUE(codes().empty());
}

TEST_F(SelfDrawnTables, AWheelNotchMovesTheTopRowByTheSystemLines) {
    fill(60);
    // This setting holds for the whole application, so the last line puts 3 back for the tests
    // that follow.
    QApplication::setWheelScrollLines(3);
    QTest::mouseMove(viewport(), QPoint(50, 60));
    const int notchDown = -120;
    sendMessage(table.getHWND(), WM_MOUSEWHEEL, makeWParam(0, notchDown), makeLParam(50, 60));
    EXPECT_EQ(table.getTopIndex(), 3);
    // 240 is two notches, six lines up from row 3, held at row 0.
    sendMessage(table.getHWND(), WM_MOUSEWHEEL, makeWParam(0, 240), makeLParam(50, 60));
    EXPECT_EQ(table.getTopIndex(), 0);
    QApplication::setWheelScrollLines(1);
    sendMessage(table.getHWND(), WM_MOUSEWHEEL, makeWParam(0, notchDown), makeLParam(50, 60));
    EXPECT_EQ(table.getTopIndex(), 1);
    QApplication::setWheelScrollLines(3);
}

// ---- drawing ----

TEST_F(SelfDrawnTables, ListPicturesAreDrawnInTheFirstColumnAndKeptWithinTheirCells) {
    ImageList images(16, 16);
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_EQ(images.add(green), 0);
    LVCOLUMN narrow;
    narrow.mask = LVCF_WIDTH;
    narrow.cx = 10;  // narrower than the picture
    send(LVM_INSERTCOLUMNA, 0, &narrow);
    table.addColumn("Wide", 120);
    table.insertRow(u"", -1);
    table.insertRow(u"", -1);
    send(LVM_SETIMAGELIST, 0, &images);
    QCoreApplication::processEvents();
    const QImage picture = table.getHWND()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb pictureColour = qRgb(0, 200, 0);
    for (int row = 0; row < 2; ++row) {
        // x 4 is inside the 10-pixel column; x 13 is 3 pixels into the next one and would be green
        // if the 16-pixel picture were not clipped.
        EXPECT_EQ(picture.pixel(4, rowY(row)), pictureColour) << row;
        EXPECT_NE(picture.pixel(13, rowY(row)), pictureColour) << row;  // not over into column 1
    }
    // images is a local that ends before the fixture's table does, so the table must give up the
    // pointer first.
    send(LVM_SETIMAGELIST, 0, static_cast<ImageList*>(nullptr));
}

// With hot tracking the row under the pointer is painted in the hot colours until the pointer
// leaves; a selected row keeps the selection's colours; without it no row is hot.
TEST_F(SelfDrawnTables, HotTrackingPaintsTheRowUnderThePointer) {
    fill(3);
    auto colourAt = [&](int row) {
        QCoreApplication::processEvents();
        // x 60 lies to the right of the short text in the 80-pixel column, so the pixel shows the
        // row's background.
        return QColor(table.getHWND()->grab().toImage().pixel(60, rowY(row)));
    };
    const COLORREF hotColour = table.getColours().hotBackground;
    // A COLORREF keeps red in its lowest byte, then green, then blue, so the bytes are taken apart
    // for QColor.
    const QColor hot(hotColour & 0xFF, (hotColour >> 8) & 0xFF, (hotColour >> 16) & 0xFF);
    mouse(QEvent::MouseMove, 60, rowY(1), Qt::NoButton);
    EXPECT_EQ(table.getHotRow(), -1);
    EXPECT_NE(colourAt(1), hot);

    table.setHotTracking(true);
    mouse(QEvent::MouseMove, 60, rowY(1), Qt::NoButton);
    EXPECT_EQ(table.getHotRow(), 1);
    EXPECT_EQ(colourAt(1), hot);
    EXPECT_NE(colourAt(2), hot);
    table.selectRow(1);
    EXPECT_NE(colourAt(1), hot);
    mouse(QEvent::MouseMove, 60, 2, Qt::NoButton);  // over the header
    EXPECT_EQ(table.getHotRow(), -1);
    mouse(QEvent::MouseMove, 60, rowY(2), Qt::NoButton);
    EXPECT_EQ(table.getHotRow(), 2);
    QEvent leave(QEvent::Leave);
    // The leave event goes to the viewport, where the moves went; without it row 2 would stay hot.
    QApplication::sendEvent(viewport(), &leave);
    EXPECT_EQ(table.getHotRow(), -1);
    EXPECT_NE(colourAt(2), hot);
}

}  // namespace
}  // namespace table_component_test
