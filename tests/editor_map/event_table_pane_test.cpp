// The event table on an in-memory floor: its rows, the buttons and views by selection, renaming
// through the views, and moving events, after which both moved rows show their events again.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/map/event_table_pane.h"
#include "editor_map/event_fixture.h"
#include "platform/utf.h"

namespace {

using editor::EventTablePane;

class Chosen : public editor::EventTableListener {
public:
    void onEventChosen(int event) override { rows.push_back(event); }
    std::vector<int> rows;
};

class EventTableTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        parent.resize(700, 400);
        ASSERT_TRUE(pane.create(&parent));
        pane.setBounds(0, 0, 700, 400);
        pane.setListener(&chosen);
        pane.setEventManager(&events);
        parent.show();
        pane.refresh();
    }
    std::string cell(int row, int column) { return platform::utf16ToUtf8(pane.getTable().getValueAt(row, column)); }
    std::vector<std::string> row(int index) {
        std::vector<std::string> texts;
        for (int column = EventTablePane::NameColumn; column < EventTablePane::kColumnCount; ++column)
            texts.push_back(cell(index, column));
        return texts;
    }
    // Buttons up, down and the two views enabled, as "1010".
    std::string enabled() {
        std::string flags;
        for (QWidget* w : {pane.getUpButton().getHWND(), pane.getDownButton().getHWND(), pane.getNameView(0).getHWND(),
                           pane.getNameView(1).getHWND()})
            flags += w->isEnabled() ? '1' : '0';
        return flags;
    }
    void select(int index) {
        pane.getTable().selectRow(index);
        QCoreApplication::processEvents();
    }

    QWidget parent;
    EventTablePane pane;
    Chosen chosen;
};

TEST_F(EventTableTest, RowsShowTheEvents) {
    ASSERT_EQ(pane.getTable().getRowCount(), 4);
    EXPECT_EQ(row(0), (std::vector<std::string>{"(03, 12) Gate", "", "1: Warp", "0: Floor", "0: On Collision", "", "",
                                                "0"}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"(05, 05) Sign", "Schild", "2: Talk", "1: Wall", "1: Search Button",
                                                "true", "Door open", "1"}));
    // A priority no list has and a deleted flag; the plain kind's default position.
    EXPECT_EQ(row(2)[3], "5: Undefined");
    EXPECT_EQ(row(2)[6], "");
    EXPECT_EQ(row(3)[2], "0: Plain");
    // Fewer events: the surplus rows go.
    events.removeEvent(events.getEvent(3));
    pane.refresh();
    EXPECT_EQ(pane.getTable().getRowCount(), 3);
    EXPECT_EQ(enabled(), "0000");
}

TEST_F(EventTableTest, TheSelectionSetsButtonsViewsAndTheListener) {
    select(0);
    EXPECT_EQ(enabled(), "0111");
    select(3);
    EXPECT_EQ(enabled(), "1011");
    select(1);
    EXPECT_EQ(platform::utf16ToUtf8(pane.getNameView(1).getDocumentText()), "Schild");
    EXPECT_EQ(chosen.rows, (std::vector<int>{0, 3, 1}));
    // Showing the event did not write it back.
    EXPECT_EQ(events.getEvent(1)->getName(0), u"Sign");

    // Typing in either view writes both names and the row.
    pane.getNameView(1).setText(std::u16string_view(u"Tafel"));
    EXPECT_EQ(events.getEvent(1)->getName(1), u"Tafel");
    EXPECT_EQ(events.getEvent(1)->getName(0), u"Sign");
    EXPECT_EQ(cell(1, EventTablePane::Name2Column), "Tafel");

    events.removeEvent(events.getEvent(3));
    events.removeEvent(events.getEvent(2));
    events.removeEvent(events.getEvent(1));
    pane.refresh();
    select(0);
    EXPECT_EQ(enabled(), "0011");
}

TEST_F(EventTableTest, MovingAnEventMovesItsRowAndRewritesBoth) {
    select(3);
    QTest::mouseClick(pane.getUpButton().getHWND(), Qt::LeftButton, {}, QPoint(8, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(events.getEvent(2)->getName(0), u"Box");
    EXPECT_EQ(events.getEvent(3)->getName(0), u"Old");
    EXPECT_EQ(pane.getTable().getSelectedIndex(), 2);
    EXPECT_EQ(platform::utf16ToUtf8(pane.getNameView(0).getDocumentText()), "Box");
    EXPECT_EQ(chosen.rows.back(), 2);
    EXPECT_EQ(row(2)[0], "(08, 08) Box");
    EXPECT_EQ(cell(2, EventTablePane::IndexColumn), "2");
    EXPECT_EQ(cell(3, EventTablePane::IndexColumn), "3");
    EXPECT_EQ(row(3)[0], "(06, 06) Old");

    select(0);
    QTest::mouseClick(pane.getDownButton().getHWND(), Qt::LeftButton, {}, QPoint(8, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(events.getEvent(1)->getName(0), u"Gate");
    EXPECT_EQ(row(1)[0], "(03, 12) Gate");
    // The moved events keep what the floor stores of them.
    EXPECT_EQ(events.getEvent(1)->getScript(), u"warp(7, 9);");
    EXPECT_EQ(events.getEvent(0)->getConditions(), 2);
}

}  // namespace
