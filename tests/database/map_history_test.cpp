// The automap record: its element form, the capped counts, short data, entering a map and the
// removal of records whose maps are gone (the current index follows its record).
#include <gtest/gtest.h>

#include <set>

#include "database/map_history.h"
#include "foundation/xml_element.h"

namespace {

// Checks the automap record, a grid of byte cells stored row by row, and the list that tracks the
// current one. readHistory builds a record from its attributes, and the tests then read cells,
// mark them and compare the written text. The list tests depend on records staying at the same
// address while others are entered or erased.
MapHistory readHistory(const std::u16string& columns, const std::u16string& rows, const std::u16string& data) {
    Element element(u"MapHistory");
    element.setAttribute(u"name", u"B2F.map");
    element.setAttribute(u"columnCount", columns);
    element.setAttribute(u"rowCount", rows);
    element.setAttribute(u"data", data);
    MapHistory record;
    record.readXml(element);
    return record;
}

}  // namespace

TEST(MapHistory, ReadsAndWritesTheUsedCells) {
    const MapHistory record = readHistory(u"3", u"2", u"1,0,17,0,0,3");
    EXPECT_EQ(record.getCell(0, 0), 1);
    EXPECT_EQ(record.getCell(2, 0), 0x11);
    // Column comes before row: cell (2, 1) is value 1 * 3 + 2 = 5, counted from 0.
    EXPECT_EQ(record.getCell(2, 1), 0x03);
    EXPECT_EQ(record.getCell(3, 0), 0);  // outside the counts
    EXPECT_EQ(record.toXmlText(), u"<MapHistory name=\"B2F.map\" columnCount=\"3\" rowCount=\"2\" data=\"1,0,17,0,0,3\" />");
}

TEST(MapHistory, CountsAreCappedAndShortOrOddDataIsSafe) {
    const MapHistory wide = readHistory(u"250", u"1", u"1,2,300");
    EXPECT_EQ(wide.getColumnCount(), 100);
    EXPECT_EQ(wide.getCell(1, 0), 2);
    // Cells are bytes, so 300 keeps its low eight bits, 44; cells without data are 0.
    EXPECT_EQ(wide.getCell(2, 0), 300 & 0xFF);
    EXPECT_EQ(wide.getCell(3, 0), 0);
    // A negative count is kept and written back, but it leaves no cells.
    const MapHistory negative = readHistory(u"-4", u"2", u"1,1");
    EXPECT_EQ(negative.getColumnCount(), -4);
    EXPECT_EQ(negative.getCell(0, 0), 0);
    EXPECT_EQ(negative.toXmlText(), u"<MapHistory name=\"B2F.map\" columnCount=\"-4\" rowCount=\"2\" data=\"\" />");
    // Empty data still gives 2 x 2 zero cells. The first two marks fall outside and are dropped;
    // (1, 1) is index 3.
    MapHistory marked = readHistory(u"2", u"2", u"");
    marked.mark(5, 5, 1);
    marked.mark(-1, 0, 1);
    marked.mark(1, 1, 8);
    EXPECT_EQ(marked.toXmlText(), u"<MapHistory name=\"B2F.map\" columnCount=\"2\" rowCount=\"2\" data=\"0,0,0,8\" />");
}

TEST(MapHistoryList, EnteringCapsTheGridAndErasingKeepsTheCurrentRecord) {
    MapHistoryList list;
    list.enter(u"A.map", 20, 20);
    MapHistory& big = list.enter(u"Big.map", 120, 80);
    EXPECT_EQ(big.getColumnCount(), 100);
    EXPECT_EQ(big.getRowCount(), 80);
    list.enter(u"C.map", 5, 5);
    // Entering a known name returns the same record and makes it current.
    EXPECT_EQ(&list.enter(u"Big.map", 1, 1), &big);
    EXPECT_EQ(list.getCurrentIndex(), 1);

    // A.map stands before the current record, so the current index has to move down by one.
    const std::set<std::u16string> present = {u"Big.map", u"C.map"};
    const auto erased = list.eraseMissing([&](const std::u16string& name) { return present.count(name) > 0; });
    EXPECT_EQ(erased, std::vector<std::u16string>{u"A.map"});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.getCurrent(), &big);
    list.eraseMissing([](const std::u16string&) { return false; });
    EXPECT_EQ(list.getCurrent(), nullptr);
    list.markCurrent(0, 0, 1);  // no record: nothing happens
}
