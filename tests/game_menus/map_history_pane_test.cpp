// The automap viewer: which walls it draws for the explored cells, the list of explored maps of
// the folder, the view's placement and scrolling, zoom, the teleport decision of each mode, the
// read-outs, and a floor whose load fails.
#include "game/menus/map_history_pane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "database/event_floor_list.h"
#include "database/map_history.h"
#include "db_test_support.h"
#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "game/menus/field_magic_window.h"
#include "game/menus/field_services.h"
#include "game/menus/party_status_window.h"
#include "game/menus/skill_list_adapter.h"
#include "map/myr_map.h"
#include "media/picture_io.h"
#include "menus_fixture.h"
#include "script/script_library.h"

namespace {

using game::MapHistoryPane;
using Input = ScriptInputState;

// A floor built in memory per map name, recording what the automap draws of it.
class TableFloor : public MyrMap {
public:
    struct Wall {
        int column, row, kind, side;
        bool operator==(const Wall&) const = default;
    };
    std::function<void(TableFloor&, const std::string&)> build;
    std::vector<Wall> walls;
    int floorsDrawn = 0;

    void load(const std::string& path) override {
        clear();
        build(*this, path);
    }
    void drawFloor2D(uint8_t, Graphics&, int, int, int) override { ++floorsDrawn; }
    void drawWall2D(uint8_t kind, Graphics&, int x, int y, int size, int side) override {
        walls.push_back({x, y, kind, side});
        lastSize = size;
    }
    void drawEvents2D(Graphics&, int, int, int, int, int, bool, bool) override {}
    // The kind drawn on a side of a cell of the view (cell size and grid corner as drawn), -1 when
    // nothing was drawn there.
    int kindAt(const MapHistoryPane& pane, int column, int row, int side) const {
        const int x = pane.getGridLeft() + (column - pane.getOriginColumn()) * lastSize;
        const int y = pane.getGridTop() + (row - pane.getOriginRow()) * lastSize;
        for (const Wall& wall : walls)
            if (wall.column == x && wall.row == y && wall.side == side) return wall.kind;
        return -1;
    }
    int lastSize = 16;
};

// Records the script a load error starts instead of running it.
class ErrorPane : public MapHistoryPane {
public:
    using MapHistoryPane::MapHistoryPane;
    void showLoadError(const std::u16string& source) override { errors.push_back(source); }
    std::vector<std::u16string> errors;
};

class MapHistoryPaneTest : public menus_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        keys->setActionKey(3, 'A');
        std::filesystem::create_directories(folder / "Project");
        std::ofstream(folder / "Project" / "MapHierarchy.ini")
            << "1 12288 Project\r\n3 8192 Cave\r\n0 0 B1F\r\n0 0 B2F\r\n0 0 B3F\r\n";
        setScriptProjectFolder(folder);
        game::setFieldServices(field);
        // B1F: 15 x 12, row 7 explored from column 1 to 4, and the cell north of the party.
        MapHistory& b1 = MapHistoryList::getInstance().enter(u"B1F.map", 15, 12);
        for (int column = 1; column <= 4; ++column) b1.mark(column, 7, 1);
        b1.mark(3, 6, 1);
        MapHistoryList::getInstance().enter(u"B2F.map", 60, 60).mark(3, 7, 1);
        fillList<MyrFloorList>(u"<EventFloor><data name=\"Stairs\" showingDetails=\"1\" warp=\"1\"/></EventFloor>");
    }
    void TearDown() override {
        game::setFieldServices(nullptr);
        MapHistoryList::getInstance().clear();
        MyrFloorList::getInstance().clear();
        setScriptProjectFolder(std::filesystem::current_path());
        std::filesystem::remove_all(folder);
        MenuTest::TearDown();
    }
    static void buildFloors(TableFloor& floor, const std::string& path) {
        if (path == "Bad.map") throw Exception(std::string("a\"b\\c"));
        const bool large = path == "B2F.map";
        floor.setWidth(large ? 60 : 15);
        floor.setHeight(large ? 60 : 12);
        if (large) return;
        floor.setWall(WallDoor, Direction::East, 4, 7);         // to an unexplored cell
        floor.setWall(WallDoor, Direction::East, 1, 7);         // between two explored cells
        floor.setWall(WallSecretDoor, Direction::North, 3, 6);  // not found
        floor.getEventManager().addEvent(std::make_unique<GameEvent>(u"Down", u"", 2, 7, u"warp(9, 3);", 0, 0, 0, 0));
        if (blockedArea) {
            AreaModel area(1, 2, 7);
            area.setTeleportIntrusionBlock(true);
            floor.getAreaManager().insertArea(std::move(area));
        }
        floor.setTeleportable(teleportable);
        floor.setDisplayable(displayable);
    }
    template <class Pane = MapHistoryPane>
    std::unique_ptr<Pane> open(int mode) {
        auto made = std::make_unique<TableFloor>();
        made->build = buildFloors;
        floor = made.get();
        return std::make_unique<Pane>(mode, std::move(made));
    }

    inline static bool blockedArea = false;
    inline static bool teleportable = true;
    inline static bool displayable = true;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "menus_automap";
    std::shared_ptr<game::DefaultFieldServices> field = std::make_shared<game::DefaultFieldServices>();
    TableFloor* floor = nullptr;
};

TEST(AutomapWallKind, ShowsWhatThePartyCouldHaveLearnt) {
    constexpr int N = 1, E = 2, S = 4, W = 8;
    struct Case {
        int mode, kind, side;
        bool found, neighbourVisited;
        int shown;
    };
    const Case cases[] = {
        {0, WallSecretDoor, N, false, true, WallWall},        // not found: a wall
        {0, WallNESecretDoor, E, false, false, WallWall},
        {0, WallSWSecretDoor, N, false, false, WallWall},     // not seen from here: a wall anyway
        {0, WallSecretDoor, N, true, true, WallDoor},         // found: the door it became
        {1, WallNESecretDoor, N, true, false, WallNEDoor},
        {0, WallDoor, N, false, true, WallDoor},              // both sides explored: as it is
        {0, WallDoor, E, false, false, WallNEDoor},           // towards the unexplored: one way
        {0, WallDoor, S, false, false, WallSWDoor},
        {0, WallHalfDoor, W, false, false, WallSWDoor},       // no roll: a half door is a door
        {0, WallSWDoor, N, false, false, WallWall},           // does not open from here
        {0, WallSWDoor, S, false, false, WallSWDoor},
        {0, WallInvisible, E, false, false, WallInvisible},
        {0, WallSWShutter, S, false, false, WallNone},        // passes freely from here
        {0, WallSWShutter, N, false, false, WallWall},
        {2, WallSecretDoor, N, false, false, WallSecretDoor}, // the teleporter shows everything
        {2, WallDoor, E, false, false, WallDoor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::automapWallKind(c.mode, c.kind, c.side, c.found, c.neighbourVisited), c.shown)
            << "mode " << c.mode << " kind " << c.kind << " side " << c.side;
}

TEST_F(MapHistoryPaneTest, ListsTheExploredMapsOfTheFolderAndCentresASmallFloor) {
    auto pane = open(0);
    EXPECT_TRUE(sawEvent("open MapHistoryPane"));
    EXPECT_TRUE(sawEvent("rows B1F|B2F"));  // B3F has no record; no display names: the map names
    EXPECT_EQ(pane->getPaneTitle(), u"Cave");
    EXPECT_EQ(pane->getMapName(), u"B1F");
    // Scale 2: cells of 16 with lines of 2; 15 x 12 in the 20 x 20 view moves the grid right by
    // 16 x 5 / 2 and down by 16 x 8 / 2 from (160, 88).
    EXPECT_EQ(pane->getCellSize(), 16);
    EXPECT_EQ(pane->getLineWidth(), 2);
    EXPECT_EQ(pane->getGridLeft(), 160 + 40);
    EXPECT_EQ(pane->getGridTop(), 88 + 64);
    EXPECT_EQ(pane->positionText(), u"N(03,07)");
    pane->moveCursor(50, 50);
    EXPECT_EQ(pane->getLocationCursor().column, 14);
    EXPECT_EQ(pane->getLocationCursor().row, 11);
    EXPECT_EQ(pane->getOriginColumn(), 0);
    EXPECT_EQ(pane->getOriginRow(), 0);

    step(*pane, {'A'});  // no zoom on a floor of 20 or less
    EXPECT_FALSE(pane->isZoomedOut());
    step(*pane, {Input::kVkDown});  // the list's cursor shows the next map at once
    EXPECT_EQ(pane->getMapName(), u"B2F");
    pane->moveCursor(55 - 14, 0);  // the cursor kept column 14; at 55 the view stops at the floor's end
    EXPECT_EQ(pane->getOriginColumn(), 40);
    step(*pane, {'A'});
    EXPECT_TRUE(pane->isZoomedOut());
    EXPECT_EQ(pane->getViewColumns(), 40);
    EXPECT_EQ(pane->getCellSize(), 8);
    step(*pane, {'A'});
    EXPECT_EQ(pane->getViewColumns(), 20);
    EXPECT_EQ(pane->getCellSize(), 16);
}

// The editor's test play starts the game on a copy of the edited floor outside the project: the
// party's location and the copy's record name the copy's path. The list shows the copy as its
// map of the tree among the explored maps of that folder (it was empty, the path being no map of
// the tree), with the copy's display names, record and picture; a copy of a map the tree does not
// hold yet stands alone.
TEST_F(MapHistoryPaneTest, ACopyFromOutsideTheProjectShowsAsItsMapOfTheTree) {
    const std::filesystem::path copies = folder / "editing";
    std::filesystem::create_directories(copies);
    const std::u16string copy = toWide((copies / "B1F").string());
    const std::u16string fresh = toWide((copies / "New").string());
    struct Case {
        std::u16string location;  // the party's, without ".map"
        bool companion;           // the copy's own names beside it
        std::string rows;
        std::vector<std::u16string> keys;
        std::u16string title, shown;
        int row;
    };
    const Case cases[] = {
        {copy, true, "rows Old Cellar|B2F", {copy, u"B2F"}, u"Cave", copy, 0},   // on the copy
        {u"B2F", false, "rows B1F|B2F", {copy, u"B2F"}, u"Cave", u"B2F", 1},     // gone down from it
        {fresh, false, "rows New", {fresh}, u"", fresh, 0},                       // not in the tree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.location));
        MapHistoryList& records = MapHistoryList::getInstance();
        records.clear();
        MapHistory& played = records.enter(c.location == fresh ? fresh + u".map" : copy + u".map", 15, 12);
        played.mark(3, 7, 1);
        played.mark(4, 7, 1);
        records.enter(u"B2F.map", 60, 60).mark(3, 7, 1);
        std::filesystem::remove(copies / "B1F.xml");
        if (c.companion) std::ofstream(copies / "B1F.xml") << "<Map name=\"Old Cellar\" name2=\"Old Cellar\">\n";
        party().setLocation(c.location + u".map");
        party().setPosition(3, 7);
        sink.take();
        auto pane = open(0);
        EXPECT_TRUE(sawEvent(c.rows)) << events();
        EXPECT_EQ(pane->getMapNames(), c.keys);
        EXPECT_EQ(pane->getPaneTitle(), c.title);
        EXPECT_EQ(pane->getMapName(), c.shown);
        EXPECT_EQ(pane->getMapList().cursorIndex, c.row);
        if (c.shown != u"B2F") EXPECT_EQ(floor->floorsDrawn, 2);  // the copy's explored cells
    }
}

TEST_F(MapHistoryPaneTest, DrawsOnlyExploredCellsWithWhatIsKnownOfTheirWalls) {
    auto pane = open(0);
    EXPECT_EQ(floor->floorsDrawn, 5);
    EXPECT_EQ(floor->kindAt(*pane, 4, 7, Direction::East), WallNEDoor);
    EXPECT_EQ(floor->kindAt(*pane, 1, 7, Direction::East), WallDoor);
    EXPECT_EQ(floor->kindAt(*pane, 2, 7, Direction::West), WallDoor);  // the same door seen from the other side
    EXPECT_EQ(floor->kindAt(*pane, 3, 6, Direction::North), WallWall);
    EXPECT_EQ(floor->kindAt(*pane, 5, 7, Direction::West), -1);  // unexplored: nothing drawn

    MapHistoryList::getInstance().get(0)->mark(3, 6, uint8_t(Direction::North * 2));
    floor->walls.clear();
    pane->drawMap();
    EXPECT_EQ(floor->kindAt(*pane, 3, 6, Direction::North), WallNEDoor);  // found, the far side unexplored

    // Frames only copy the picture: nothing is drawn again without a change.
    const int draws = pane->getDrawCount();
    menus_test::TextRecordingGraphics g;
    for (int i = 0; i < 3; ++i) {
        step(*pane);
        pane->paint(g);
    }
    EXPECT_EQ(pane->getDrawCount(), draws);
}

TEST_F(MapHistoryPaneTest, TeleportsOnlyWhereTheModeAllows) {
    struct Case {
        int mode;
        bool blocked, teleportable;
        int dx;
        bool moves;
    };
    const Case cases[] = {
        {0, false, true, 0, false},   // viewing only
        {1, false, true, 2, false},   // unexplored cell
        {1, true, true, -1, false},   // in a teleport-blocking area
        {1, false, false, 0, false},  // the floor forbids teleports
        {1, false, true, 1, true},
        {2, false, false, 2, true},   // the teleporter goes anywhere
    };
    for (const Case& c : cases) {
        blockedArea = c.blocked;
        teleportable = c.teleportable;
        party().setLocation(u"B1F.map");
        party().setPosition(3, 7);
        auto pane = open(c.mode);
        sink.take();
        if (c.mode == 2) pane->selectMap(u"B1F");
        step(*pane, {'Z'});
        ASSERT_TRUE(pane->isCursorMode());
        pane->moveCursor(c.dx, 0);
        step(*pane, {'Z'});
        EXPECT_EQ(party().getX(), c.moves ? 3 + c.dx : 3) << "mode " << c.mode << " dx " << c.dx;
        EXPECT_EQ(pane->isFocused(), !c.moves);
        EXPECT_EQ(field->getRequestCount(), c.moves ? 1 : 0);
        if (c.moves) {
            EXPECT_EQ(field->getPendingEvent(), 2);
            EXPECT_EQ(field->getRequestedScene(), 2);
            EXPECT_EQ(sink.take(), (std::vector<std::string>{"teleport B1F.map " + std::to_string(3 + c.dx) + ",7",
                                                             "close MapHistoryPane"}));
        }
        field = std::make_shared<game::DefaultFieldServices>();
        game::setFieldServices(field);
    }
    blockedArea = false;
    teleportable = true;
}

TEST_F(MapHistoryPaneTest, CancelLeavesTheCursorThenTheViewer) {
    auto pane = open(1);
    step(*pane, {'Z'});
    step(*pane, {Input::kVkLeft});
    EXPECT_EQ(pane->positionText(), u"N(02,07)");  // the cursor's cell in cursor mode
    EXPECT_EQ(pane->eventText(), u"(2, 7) \u25B6 (9, 3)");
    step(*pane, {'X'});
    EXPECT_FALSE(pane->isCursorMode());
    EXPECT_TRUE(pane->getMapList().isFocused());
    EXPECT_EQ(pane->positionText(), u"N(03,07)");
    step(*pane, {'X'});
    EXPECT_FALSE(pane->isFocused());
    EXPECT_TRUE(sawEvent("close MapHistoryPane"));
}

TEST_F(MapHistoryPaneTest, AFloorThatMayNotBeShownKeepsTheOverlays) {
    displayable = false;
    auto pane = open(0);
    displayable = true;
    menus_test::TextRecordingGraphics g;
    pane->paint(g);
    ASSERT_NE(g.find(u"Display is prohibited"), nullptr);
    EXPECT_NE(g.find(u"N(03,07)"), nullptr);
    EXPECT_NE(g.find(u"Cave"), nullptr);
    EXPECT_NE(g.find(u"B2F"), nullptr);  // the map list
}

TEST_F(MapHistoryPaneTest, ALoadErrorIsShownAsTextAndNothingElseRuns) {
    auto pane = open<ErrorPane>(0);
    pane->selectMap(u"Bad");
    ASSERT_EQ(pane->errors.size(), 1u);
    // The quote and the backslash are escaped: the statement ends where the text ends.
    EXPECT_EQ(pane->errors[0], u"msg(\"a\\\"b\\\\c\");");
    EXPECT_EQ(pane->getWidth(), 640);
}

TEST_F(MapHistoryPaneTest, AMapSpellOpensTheViewerAndReturnsToTheSpellList) {
    // A real floor on disk, found by the game's floor loader.
    MyrMap b1;
    b1.setWidth(15);
    b1.setHeight(12);
    b1.setPath((folder / "Project" / "B1F").string());
    ASSERT_TRUE(b1.save());
    picture_io::setProjectFolder(folder);
    game::PartyStatusWindow::getInstance();
    game::FieldMagicWindow window;
    window.setFocused(true);
    step(window);
    for (int key : {Input::kVkDown, Input::kVkDown, Input::kVkDown, int('Z')}) step(window, {key});
    step(window, {'Z'});  // Ilsa casts Map
    step(window);
    ASSERT_NE(window.automapPane, nullptr);
    EXPECT_EQ(window.automapPane->getMode(), 0);
    EXPECT_EQ(window.automapPane->getFloor().getWidth(), 15);
    EXPECT_EQ(character(0).getMp(1, 2), 0);
    step(window, {'X'});
    step(window);
    EXPECT_EQ(window.automapPane, nullptr);
    EXPECT_EQ(window.phase, 1);
    EXPECT_TRUE(window.spellList->isFocused());
    EXPECT_TRUE(sawEvent("close MapHistoryPane"));
    picture_io::setProjectFolder(std::filesystem::current_path());
}

}  // namespace
