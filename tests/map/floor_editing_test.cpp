// What the floor editor adds to the model: the event grab, clipboard and removal, the current
// area kept on its area, the whole-floor transforms that carry events and areas, new-floor
// settings and the map name check.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "database/event_floor_list.h"
#include "floor_fixtures.h"
#include "map/area_manager.h"
#include "map/event_manager.h"
#include "map/floor_transform.h"
#include "map/map_hierarchy.h"
#include "map/myr_map.h"
#include "map/treasure_box_event.h"

namespace {

// The kind list belongs to the whole process, so it is filled and cleared around each test. The
// plain TEST cases for areas and map names use no events and do without it.
class FloorEditingTest : public ::testing::Test {
protected:
    void SetUp() override { floor_fixtures::fillFloorKinds(MyrFloorList::getInstance()); }
    void TearDown() override { MyrFloorList::getInstance().clear(); }
};

TEST_F(FloorEditingTest, GrabDropAndRemoveNeverLeaveADanglingGrab) {
    EventManager events;
    events.addEvent(std::make_unique<GameEvent>(u"a", u"", 2, 3, u"", 0, 0, 0, 0));
    GameEvent* a = events.getEvent(0);
    EXPECT_EQ(events.grabEventAt(2, 3), a);
    // Column 50 is cut to the last column, 8 - 1 = 7, and row -4 to 0. The drop still counts as
    // successful.
    EXPECT_TRUE(events.dropGrabbedEvent(50, -4, 8, 6));
    EXPECT_EQ(a->getColumn(), 7) << "clamped into the floor";
    EXPECT_EQ(a->getRow(), 0);
    EXPECT_FALSE(events.dropGrabbedEvent(1, 1, 8, 6)) << "a drop releases the grab";

    events.grabEventAt(7, 0);
    EXPECT_EQ(events.grabEventAt(1, 1), nullptr) << "a press on an empty cell clears the old grab";
    events.grabEventAt(7, 0);
    events.releaseGrab();
    EXPECT_FALSE(events.dropGrabbedEvent(1, 1, 8, 6));

    events.grabEventAt(7, 0);
    // Removing the grabbed event has to clear the grab as well. Otherwise the next drop would move
    // an event the manager no longer holds.
    EXPECT_TRUE(events.removeEvent(a));
    EXPECT_EQ(events.getGrabbedEvent(), nullptr);
    EXPECT_FALSE(events.dropGrabbedEvent(1, 1, 8, 6));
    EXPECT_FALSE(events.removeEvent(a));
    // This event was never added, so the manager refuses to move it even though the target cell is
    // fine.
    GameEvent stranger;
    EXPECT_FALSE(events.moveEvent(&stranger, 1, 1));
}

TEST_F(FloorEditingTest, IndexMoveReordersTheSameEvents) {
    // The event is taken out at the first index and ends up at the second: moving 0 to 3 turns
    // abcd into bcda, and 3 to 0 gives dabc. With the box the list has indexes 0 to 4, so 5 is the
    // first one past the end. Moving an event to its own place counts as success.
    const struct {
        int from, to;
        bool moved;
        const char16_t* order;
    } cases[] = {
        {0, 3, true, u"bcda"}, {3, 0, true, u"dabc"}, {1, 2, true, u"acbd"}, {2, 1, true, u"acbd"},
        {2, 2, true, u"abcd"}, {0, 5, false, u"abcd"}, {-1, 0, false, u"abcd"}, {0, -1, false, u"abcd"},
    };
    for (const auto& c : cases) {
        EventManager events;
        for (char16_t name : std::u16string_view(u"abcd"))
            events.addEvent(std::make_unique<GameEvent>(std::u16string(1, name), u"", 1, 1, u"", 0, 0, 0, 0));
        // A treasure box stays the same object (no copy through its element).
        events.addEvent(std::make_unique<TreasureBoxEvent>(u"box", u"", 2, 2, 4, 9));
        // Pointers are kept from before the move, so the checks below prove that the objects
        // themselves were reordered and not rebuilt with equal contents.
        GameEvent* box = events.getEvent(4);
        GameEvent* first = events.getEvent(0);
        // All four named events stand on this cell. Which of them gets grabbed does not matter,
        // since only the pointer is compared afterwards.
        events.grabEventAt(1, 1);
        GameEvent* grabbed = events.getGrabbedEvent();
        EXPECT_EQ(events.moveEvent(c.from, c.to), c.moved) << c.from << " -> " << c.to;
        std::u16string order;
        for (int i = 0; i < 4; ++i) order += events.getEvent(i)->getName(0);
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
        EXPECT_EQ(events.getEvent(4), box);
        EXPECT_EQ(events.getEvent(events.findEventByName(u"a")), first);
        EXPECT_EQ(events.getGrabbedEvent(), grabbed) << "the grab follows its event";
    }
}

TEST_F(FloorEditingTest, ClipboardCopiesTheWholeEvent) {
    EventManager events;
    EXPECT_EQ(events.getClipboardEvent(), nullptr);
    {
        // The box is destroyed at the end of this block, before the clipboard is read, so the
        // clipboard must hold its own copy and not a pointer to the original.
        TreasureBoxEvent box(u"Chest", u"", 4, 2, 7, 3);
        events.copyToClipboard(box);
    }
    ASSERT_TRUE(events.hasClipboardEvent());
    // Every call hands out a new object that the caller owns, so two pastes never share one event.
    // The copy keeps its class too: a treasure box comes back as a treasure box with its ID.
    const std::unique_ptr<GameEvent> first = events.getClipboardEvent();
    const std::unique_ptr<GameEvent> second = events.getClipboardEvent();
    ASSERT_NE(dynamic_cast<TreasureBoxEvent*>(first.get()), nullptr);
    EXPECT_EQ(first->getTreasureBoxID(), 3);
    EXPECT_EQ(first->getName(0), u"Chest");
    EXPECT_NE(first.get(), second.get());
}

// The current area is remembered by its index in a list sorted by number, so the index has to
// follow when areas come and go. With area 4 current at index 1, inserting number 1 or 3 pushes it
// to 2, while 7 lands behind it and changes nothing. Removing the current area itself leaves -1,
// none.
TEST(AreaCurrentIndexTest, StaysOnTheSameArea) {
    struct Case {
        const char* what;
        int current;
        bool insert;  // insert number `number`, else remove index `index`
        int number;
        int index;
        int expected;
    };
    // Areas numbered 2, 4, 6.
    const Case cases[] = {
        {"insert before", 1, true, 1, 0, 2},  {"insert at", 1, true, 3, 0, 2},   {"insert after", 1, true, 7, 0, 1},
        {"remove below", 2, false, 0, 0, 1},  {"remove current", 1, false, 0, 1, -1}, {"remove above", 0, false, 0, 2, 0},
        {"none stays none", -1, true, 1, 0, -1},
    };
    for (const Case& c : cases) {
        AreaManager areas;
        for (int number : {2, 4, 6}) areas.insertArea(AreaModel(number, 0, 0));
        // Set after the three insertions, because each of them could shift the index by itself.
        areas.setCurrentIndex(c.current);
        if (c.insert) areas.insertArea(AreaModel(c.number, 1, 1));
        else areas.removeArea(c.index);
        EXPECT_EQ(areas.getCurrentIndex(), c.expected) << c.what;
    }
}

TEST_F(FloorEditingTest, TransformsCarryEventsAndAreasAndUndoExactly) {
    MyrMap floor;
    floor.setWidth(6);
    floor.setHeight(4);
    floor.getCell(5, 3).attribute = 2;
    EventManager& events = floor.getEventManager();
    events.addEvent(std::make_unique<GameEvent>(u"e", u"", 1, 1, u"", 0, 0, 0, Direction::East));
    events.addEvent(std::make_unique<GameEvent>(u"outside", u"", 7, -1, u"", 0, 0, 0, 0));
    AreaModel area(2, 0, 0);
    area.addCell(1, 0);
    floor.getAreaManager().insertArea(area);

    // The quarter turn runs counter-clockwise: (x, y) goes to (y, width - 1 - x) with the old
    // width 6. The marked cell (5, 3) lands on (3, 0), the event at (1, 1) on (1, 4), and the area
    // cells (0, 0) and (1, 0) on (0, 5) and (0, 4). Directions turn along, so East becomes North.
    rotateFloor(floor);
    EXPECT_EQ(floor.getWidth(), 4);
    EXPECT_EQ(floor.getCell(3, 0).attribute, 2);
    EXPECT_EQ(events.getEvent(0)->getColumn(), 1);
    EXPECT_EQ(events.getEvent(0)->getRow(), 4);
    EXPECT_EQ(events.getEvent(0)->getDirection(), Direction::North);
    EXPECT_EQ(events.getEvent(1)->getColumn(), 3) << "wrapped to (1, 3) first";
    EXPECT_EQ(events.getEvent(1)->getRow(), 4);
    EXPECT_EQ(floor.getAreaManager().getArea(0)->getCoordinatesText(), u"0,4 0,5");

    // 6 and 4 are the floor's size before the rotation, and the last argument asks for the way
    // back. The event at (1, 4) returns to column 6 - 1 - 4 = 1 and row 1, facing East again.
    moveFloorObjects(floor, {FloorTransformKind::Rotate}, 6, 4, true);
    EXPECT_EQ(events.getEvent(0)->getColumn(), 1);
    EXPECT_EQ(events.getEvent(0)->getRow(), 1);
    EXPECT_EQ(events.getEvent(0)->getDirection(), Direction::East);
    EXPECT_EQ(floor.getAreaManager().getArea(0)->getCoordinatesText(), u"0,0 1,0");

    MyrMap flat;
    flat.setWidth(6);
    flat.setHeight(4);
    flat.getEventManager().addEvent(std::make_unique<GameEvent>(u"w", u"", 1, 1, u"", 0, 0, 0, Direction::West));
    // Mirroring takes column 1 to 6 - 1 - 1 = 4 and swaps West and East.
    flipFloor(flat);
    EXPECT_EQ(flat.getEventManager().getEvent(0)->getColumn(), 4);
    EXPECT_EQ(flat.getEventManager().getEvent(0)->getDirection(), Direction::East);
    // The shift wraps around: column 4 - 1 = 3, and row (1 + 5) mod 4 = 2.
    shiftFloor(flat, -1, 5);
    EXPECT_EQ(flat.getEventManager().getEvent(0)->getColumn(), 3);
    EXPECT_EQ(flat.getEventManager().getEvent(0)->getRow(), 2);
}

// A resize keeps every side where it stood relative to its cells: the room along the old
// bottom and right edges stays closed towards the new cells, the outer edge is closed where it
// was, no side is left open on one face only, and events keep their places.
TEST_F(FloorEditingTest, AResizeKeepsEverySideWithItsCells) {
    // 6 x 5: a room in the bottom-right corner, its bottom and right sides on the floor's edge
    // (stored with the top of row 0 and the left of column 0 across the wrap), a door inside.
    const auto roomFloor = [](MyrMap& floor) {
        floor.setWidth(6);
        floor.setHeight(5);
        for (int x = 3; x < 6; ++x) {
            floor.setWall(WallWall, Direction::North, x, 3);
            floor.setWall(WallWall, Direction::South, x, 4);
        }
        for (int y = 3; y < 5; ++y) {
            floor.setWall(WallWall, Direction::West, 3, y);
            floor.setWall(WallWall, Direction::East, 5, y);
        }
        // Replaces the wall the loop above put on the same side, so it has to come after that
        // loop.
        floor.setWall(WallDoor, Direction::West, 3, 4);
        floor.getEventManager().addEvent(std::make_unique<GameEvent>(u"chest", u"", 5, 4, u"", 0, 0, 0, 0));
    };
    // The sizes of a case are applied one after the other. The two-step cases check that a second
    // resize copes with the edges the first one left behind.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
    } cases[] = {
        {"grow", {{8, 7}}},
        {"grow rows only", {{6, 9}}},
        {"shrink", {{4, 4}}},
        {"shrink, then grow", {{4, 4}, {9, 8}}},
        {"grow, then shrink back", {{9, 8}, {6, 5}}},
    };
    for (const auto& c : cases) {
        // An untouched floor built the same way serves as the reference for the sides each cell
        // had at the start.
        MyrMap before;
        roomFloor(before);
        MyrMap floor;
        roomFloor(floor);
        for (const auto& [columns, rows] : c.sizes) floor.resize(columns, rows);
        const int width = floor.getWidth();
        const int height = floor.getHeight();
        ASSERT_EQ(std::pair(width, height), c.sizes.back()) << c.name;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Every edge is the same wall seen from both cells (across the wrap too).
                EXPECT_EQ(floor.getWall(x, y, Direction::South), floor.getWall(x, y + 1, Direction::North))
                    << c.name << " " << x << "," << y;
                EXPECT_EQ(floor.getWall(x, y, Direction::East), floor.getWall(x + 1, y, Direction::West))
                    << c.name << " " << x << "," << y;
                // Cells beyond the old floor have no earlier state to compare with. Cells that a
                // shrink cut off are compared once they are back: after 4 x 4 and then 9 x 8 the
                // room's columns 4 and 5 must show their old walls, so a resize may not wipe what
                // lies outside the new size.
                if (x >= before.getWidth() || y >= before.getHeight()) continue;
                // A side the cell had stays.
                for (int side : {Direction::North, Direction::East, Direction::South, Direction::West}) {
                    // Only closed sides are compared, since a resize may close a side that used to
                    // be open, for instance along a new outer edge.
                    if (before.getWall(x, y, side) != WallNone)
                        EXPECT_EQ(floor.getWall(x, y, side), before.getWall(x, y, side))
                            << c.name << " " << x << "," << y << " side " << side;
                }
            }
        }
        // The outer edge is closed where it was.
        for (int x = 3; x < std::min(width, 6); ++x)
            EXPECT_EQ(floor.getWall(x, height - 1, Direction::South), WallWall) << c.name << " column " << x;
        // Only rows 3 and 4 were closed on the old right edge, so only these are expected to be
        // closed on the new one. A floor cut to 4 rows leaves just row 3 to check.
        for (int y = 3; y < std::min(height, 5); ++y)
            EXPECT_EQ(floor.getWall(width - 1, y, Direction::East), WallWall) << c.name << " row " << y;
        // The chest stays at (5, 4) even on a 4 x 4 floor, where that cell is outside. A resize
        // neither clamps nor deletes events.
        EXPECT_EQ(floor.getEventManager().getEvent(0)->getColumn(), 5) << c.name;
        EXPECT_EQ(floor.getEventManager().getEvent(0)->getRow(), 4) << c.name;
    }
}

TEST_F(FloorEditingTest, ResetSettingsGivesANewFloorsCompanion) {
    MyrMap fresh;
    fresh.resetSettings();
    MyrMap used;
    used.setName(0, u"Old");
    used.setBgm(u"old.ogg");
    used.setLevel(4);
    used.setTeleportable(false);
    used.setFogColor(0x123456);
    used.resetSettings();
    // Comparing the written XML covers every setting that reaches the companion, including ones
    // this test does not change by name.
    EXPECT_EQ(used.writeXML(), fresh.writeXML());
}

TEST(MapNameTest, SafeNames) {
    // Two dots in a row are refused anywhere, even in "a..b", and so are path separators, control
    // characters and bytes that are not valid UTF-8. Non-ASCII names in valid UTF-8 pass. The
    // length limit is counted in bytes: 247 is accepted and 248 is not.
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"B1", true},           {"Floor 2 (north)", true}, {"\xE5\x9C\xB0\xE4\xB8\x8B", true}, {"", false},
        {"../x", false},        {"a/b", false},            {"a\\b", false},                     {"..", false},
        {"a..b", false},        {"tab\there", false},      {"del\x7F", false},                  {"\xFF\xFE", false},
        {std::string(247, 'a'), true}, {std::string(248, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeMapName(c.name), c.safe) << c.name;
}

}  // namespace
