/*
 * Exercises map areas, which are numbered sets of cells, from XML text to lookup and back. An
 * AreaModel reads its cells from a coordinate list or an older rectangle form, can be edited cell
 * by cell and is written out again as an element. The AreaManager reads a whole map's areas, keeps
 * them ordered by number, drops those without cells and finds the area covering a cell. The tests
 * concentrate on malformed, duplicate and out-of-range input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "floor_project.h"
#include "foundation/file_logger.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "map/area_manager.h"

namespace {

using Cells = std::vector<AreaModel::Coodinate>;

// A failed ASSERT here returns from this helper alone, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void readAreas(AreaManager& manager, std::u16string_view text) {
    XMLParser parser;
    ASSERT_TRUE(parser.parse(text));
    manager.readAreas(*parser.getRootElement());
}

TEST(AreaModelTest, CellEditing) {
    AreaModel area(3, 5, 0);
    EXPECT_TRUE(area.isRoom());
    EXPECT_EQ(area.getEnemyTableID(), -1);
    EXPECT_TRUE(area.addCell(1, 1));
    EXPECT_TRUE(area.addCell(7, 1));
    EXPECT_TRUE(area.addCell(2, 1));
    EXPECT_FALSE(area.addCell(1, 1));
    // addCell keeps the cells ordered by row, then by column: 5,0 from the constructor comes
    // first, and 2,1 lands between 1,1 and 7,1 although it was added last.
    EXPECT_EQ(area.getCells(), (Cells{{5, 0}, {1, 1}, {2, 1}, {7, 1}}));
    EXPECT_EQ(area.indexOf(2, 1), 2);
    EXPECT_EQ(area.indexOf(2, 2), -1);
    int x = 0, y = 0;
    EXPECT_TRUE(area.getCell(3, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_FALSE(area.getCell(4, x, y));
    EXPECT_FALSE(area.getCell(-1, x, y));
    EXPECT_TRUE(area.removeCell(1, 1));
    EXPECT_FALSE(area.removeCell(1, 1));

    // Duplicates read from a file all go with one removal.
    XMLParser parser;
    ASSERT_TRUE(parser.parse(u"<Area coordinates=\"4,4 1,1 4,4\"/>"));
    AreaModel read(*parser.getRootElement());
    // Reading keeps the order and the duplicates of the text; it neither sorts nor merges as
    // addCell does.
    EXPECT_EQ(read.getCells(), (Cells{{4, 4}, {1, 1}, {4, 4}}));
    EXPECT_TRUE(read.removeCell(4, 4));
    EXPECT_EQ(read.getCells(), (Cells{{1, 1}}));
}

TEST(AreaModelTest, ElementRoundTrip) {
    AreaModel area(2, 3, 4);
    area.addCell(5, 4);
    area.addCell(12, 12);
    area.setName(u"Cellar & <Vault>\n\"x\"");
    area.setDescription(u"two\r\nlines & <more>");
    area.setRoom(0);
    area.setTeleportIntrusionBlock(true);
    // The line break in the name is written as a backslash and an n inside the attribute, while
    // the description is element text and keeps its real CR LF.
    const std::u16string text = AreaManager::areaElementText(area);
    EXPECT_EQ(text,
              u"<Area name=\"Cellar &amp; &lt;Vault&gt;\\n&quot;x&quot;\" number=\"2\" room=\"0\" enemyTableID=\"-1\" "
              u"teleportIntrusionBlock=\"1\" coordinates=\"3,4 5,4 12,12\">two\r\nlines &amp; &lt;more&gt;</Area>");
    XMLParser parser;
    ASSERT_TRUE(parser.parse(text));
    AreaModel back(*parser.getRootElement());
    EXPECT_EQ(AreaManager::areaElementText(back), text);
    EXPECT_EQ(back.getDescription(), area.getDescription());
}

TEST(AreaModelTest, CoordinatesAndOlderForm) {
    // A pair counts when it is exactly two integers within the int range. So "7", "a,b", "1,2,3"
    // and ",1" are skipped without spoiling their neighbours, and 2147483648 is one too many while
    // -2147483648 still fits. Signs are accepted, and tabs and line breaks separate pairs like
    // blanks. A rectangle with a negative width gives no cells.
    const struct { const char16_t* element; Cells cells; } cases[] = {
        {u"<Area x=\"2\" y=\"3\" width=\"2\" height=\"1\"/>", {{2, 3}, {3, 3}}},
        {u"<Area x=\"2\" y=\"3\" width=\"-2\" height=\"5\"/>", {}},
        {u"<Area coordinates=\"\"/>", {}},
        {u"<Area coordinates=\"7 a,b 1,2,3 4,4\"/>", {{4, 4}}},
        {u"<Area coordinates=\" -1,+2\t3,4&#13;&#10;5,6  \"/>", {{-1, 2}, {3, 4}, {5, 6}}},
        {u"<Area coordinates=\"2147483648,1 1,-2147483648 ,1 1, -,1\"/>", {{1, -2147483648}}},
        // Cells beyond the int range are skipped.
        {u"<Area x=\"2147483647\" y=\"0\" width=\"2\" height=\"1\"/>", {{2147483647, 0}}},
    };
    for (const auto& c : cases) {
        XMLParser parser;
        ASSERT_TRUE(parser.parse(c.element));
        AreaModel area(*parser.getRootElement());
        // The label copies 20 characters, so each element in the table must be at least that long;
        // the shortest has 22.
        EXPECT_EQ(area.getCells(), c.cells) << std::string(c.element, c.element + 20);
    }
}

// Any value but 0 reads as a room, and writing normalises it, so 2 and -1 both come back as 1.
TEST(AreaModelTest, RoomValuesAreOneOrZero) {
    const struct { const char16_t* room; bool isRoom; const char16_t* written; } cases[] = {
        {u"1", true, u"1"}, {u"0", false, u"0"}, {u"2", true, u"1"}, {u"-1", true, u"1"},
    };
    for (const auto& c : cases) {
        XMLParser parser;
        ASSERT_TRUE(parser.parse(u"<Area room=\"" + std::u16string(c.room) + u"\" coordinates=\"1,1\"/>"));
        AreaModel area(*parser.getRootElement());
        EXPECT_EQ(area.isRoom(), c.isRoom);
        EXPECT_EQ(area.toXML()->getAttribute(u"room"), c.written);
    }
}

TEST(AreaManagerTest, NumberingOrderAndDrops) {
    AreaManager manager;
    EXPECT_EQ(manager.getCurrentArea(), nullptr);
    ASSERT_NO_FATAL_FAILURE(readAreas(manager, uR"(<Map>
<Area number="5" coordinates="1,1"/>
<Area number="0" coordinates="2,2"/>
<Area number="2" coordinates="3,3"/>
<Area number="7" x="2" y="3" width="2" height="1"/>
<Area number="8" coordinates=""/>
<Area number="9" coordinates="7 a,b 1,2,3 4,4"/>
<Area number="10" x="0" y="0" width="2000" height="2000"/>
</Map>)"));
    std::vector<std::pair<int, std::u16string>> got;
    for (int i = 0; i < manager.getAreaCount(); ++i)
        got.emplace_back(manager.getArea(i)->getNumber(), manager.getArea(i)->getCoordinatesText());
    // The area numbered 0 comes out as 2 and stays ahead of the one written as 2, because equal
    // numbers keep their reading order. Area 8 has no cells and is dropped, and so is area 10,
    // whose 4,000,000 cells exceed what a rectangle may hold.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::u16string>>{
                       {2, u"2,2"}, {2, u"3,3"}, {5, u"1,1"}, {7, u"2,3 3,3"}, {9, u"4,4"}}));

    EXPECT_EQ(manager.getArea(-1), nullptr);
    EXPECT_EQ(manager.getArea(5), nullptr);
    // The index is stored as given, even out of range; getCurrentArea is what answers null for it.
    manager.setCurrentIndex(-2);
    EXPECT_EQ(manager.getCurrentIndex(), -2);
    EXPECT_EQ(manager.getCurrentArea(), nullptr);
    manager.setCurrentIndex(2);
    EXPECT_EQ(manager.getCurrentArea()->getNumber(), 5);

    EXPECT_EQ(manager.insertArea(AreaModel(2, 2, 2)), 2);  // after the existing 2s: two areas on 2,2
    EXPECT_EQ(manager.findAreaIndexAt(2, 2), 2);
    EXPECT_EQ(manager.findAreaAt(2, 2), manager.getArea(2));
    EXPECT_EQ(manager.findAreaIndexAt(3, 3), 4);  // 2 ("3,3") and 7 ("2,3 3,3"): the later one
    EXPECT_EQ(manager.findAreaAt(0, 0), nullptr);
    EXPECT_TRUE(manager.removeArea(2));
    EXPECT_FALSE(manager.removeArea(-1));
    // With the inserted area gone, the lookup falls back to the first area, which also covers 2,2.
    EXPECT_EQ(manager.findAreaIndexAt(2, 2), 0);
    manager.clear();
    EXPECT_EQ(manager.getAreaCount(), 0);
}

// 100000 x 100000 is 10,000,000,000 cells, more than a 32-bit int can hold, so the size check must
// not multiply in int.
TEST(AreaManagerTest, HugeRectangleIsDroppedWithALogLine) {
    const auto folder = std::filesystem::temp_directory_path() / "area_log";
    std::filesystem::create_directories(folder);
    FileLogger& log = FileLogger::getInstance();
    log.setFileName((folder / "log.log").string());
    log.setOutputEnabled(true);
    AreaManager manager;
    ASSERT_NO_FATAL_FAILURE(readAreas(manager, u"<Map><Area number=\"10\" width=\"100000\" height=\"100000\"/>"
                                                u"<Area number=\"11\" width=\"1024\" height=\"1024\"/></Map>"));
    // The logger is a shared instance, so its output is switched off again before the file is read
    // back.
    log.setOutputEnabled(false);
    ASSERT_EQ(manager.getAreaCount(), 1);  // 2^20 cells still read
    EXPECT_EQ(manager.getArea(0)->getCellCount(), 1 << 20);
    EXPECT_EQ(readLogText(folder / "log.log"), "ERROR: Area 10: a rectangle of 100000 x 100000 cells is too large; the area has no cells\r\n");
}

}  // namespace
