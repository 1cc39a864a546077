// Strokes, lines, the eyedropper, areas, undo and the whole-floor commands, run as step scripts
// on the fixture floors and checked in the files save-all writes.
#include <gtest/gtest.h>

#include "editor_map/floor_editor_project.h"

namespace {

using Lines = std::vector<std::string>;

// Each edit replaces the first match and works on the text the earlier edits left. A missing text
// is reported and skipped, because replace would throw at npos; an edit that no longer fits the
// fixture thus fails the test.
std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

class FloorStrokes : public FloorEditorTest {};

TEST_F(FloorStrokes, PencilAndLineOnBothLayers) {
    // In the steps @x,y is a cell, :w its west side and +x,y a grid corner. The line from corner
    // 1,4 to 5,4 therefore runs along columns 1 to 4.
    ASSERT_TRUE(run("E1", {"layer 1", "tile 5", "stroke left @1,1 @2,1 @3,1", "tool line", "tile 7",
                           "stroke left @0,3 @4,5", "layer 2", "tool pencil", "tile 1", "stroke left @2,2:w",
                           "stroke left @0,0:w", "tool line", "tile 2", "stroke left +1,4 +5,4",
                           "stroke left +7,5 +4,5", "stroke left +6,1 +6,3", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"copied E1", "save-all true"}));
    // A wall is stored in both cells that share it: the west side of 2,2 is also the east side of
    // 1,2. The floor's edges join, so the west side of 0,0 appears as the east side of 7,0. The
    // line of kind 7 from 0,3 to 4,5 goes straight down column 0 and then along row 5. Cell 4,5
    // holds a wall and a kind, so the layers do not overwrite each other.
    expectCells("E1", 8, 6,
                {{0, 0, {0, 0, 0, 1, 0}}, {7, 0, {0, 1, 0, 0, 0}}, {1, 1, {0, 0, 0, 0, 5}}, {2, 1, {0, 0, 0, 0, 5}},
                 {3, 1, {0, 0, 0, 0, 5}}, {5, 1, {0, 2, 0, 0, 0}}, {6, 1, {0, 0, 0, 2, 0}}, {1, 2, {0, 1, 0, 0, 0}},
                 {2, 2, {0, 0, 0, 1, 0}}, {5, 2, {0, 2, 0, 0, 0}}, {6, 2, {0, 0, 0, 2, 0}}, {0, 3, {0, 0, 0, 0, 7}},
                 {1, 3, {0, 0, 2, 0, 0}}, {2, 3, {0, 0, 2, 0, 0}}, {3, 3, {0, 0, 2, 0, 0}}, {4, 3, {0, 0, 2, 0, 0}},
                 {0, 4, {0, 0, 0, 0, 7}}, {1, 4, {2, 0, 0, 0, 0}}, {2, 4, {2, 0, 0, 0, 0}}, {3, 4, {2, 0, 0, 0, 0}},
                 {4, 4, {2, 0, 2, 0, 0}}, {5, 4, {0, 0, 2, 0, 0}}, {6, 4, {0, 0, 2, 0, 0}}, {0, 5, {0, 0, 0, 0, 7}},
                 {1, 5, {0, 0, 0, 0, 7}}, {2, 5, {0, 0, 0, 0, 7}}, {3, 5, {0, 0, 0, 0, 7}}, {4, 5, {2, 0, 0, 0, 7}},
                 {5, 5, {2, 0, 0, 0, 0}}, {6, 5, {2, 0, 0, 0, 0}}});
    // Walls and kinds live in the .map file, so saving must write the companion back unchanged.
    EXPECT_EQ(projectBytes("E1.xml"), fixtureBytes("E1.xml"));
}

TEST_F(FloorStrokes, UndoRedoAndTheLimit) {
    // Kind 6 is undone, redone and undone again. The stroke with kind 4 then discards what could
    // be redone, so the last redo fails and kinds 5 and 4 remain.
    ASSERT_TRUE(run("E1", {"layer 1", "tile 5", "stroke left @1,1", "tile 6", "stroke left @2,1", "undo", "redo",
                           "undo", "tile 4", "stroke left @3,1", "redo", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"undo true", "redo true", "undo true", "redo false", "copied E1", "save-all true"}));
    expectCells("E1", 8, 6, {{1, 1, {0, 0, 0, 0, 5}}, {3, 1, {0, 0, 0, 0, 4}}});

    transcript.clear();
    Lines steps{"layer 1"};
    // The eleven strokes hit different cells: stroke 8 lands on 7,0, and stroke 9 wraps to 0,1
    // because the floor is 8 cells wide.
    for (int k = 1; k <= 11; ++k) {
        steps.push_back("tile " + std::to_string(k));
        steps.push_back("stroke left @" + std::to_string((k - 1) % 8) + "," + std::to_string((k - 1) / 8));
    }
    for (int k = 0; k < 11; ++k) steps.push_back("undo");
    steps.push_back("save-all");
    ASSERT_TRUE(run("E1", steps));
    // The history keeps ten steps, so the eleventh undo finds nothing. The first stroke has
    // dropped out of it, and its kind 1 stays at 0,0.
    Lines expected(10, "undo true");
    expected.insert(expected.end(), {"undo false", "copied E1", "save-all true"});
    EXPECT_EQ(transcript, expected);
    expectCells("E1", 8, 6, {{0, 0, {0, 0, 0, 0, 1}}});

    // A stroke that changes nothing records nothing.
    transcript.clear();
    // The cell already holds 0. Were this stroke recorded, undo would answer true and appear to do
    // nothing.
    ASSERT_TRUE(run("E1", {"tile 0", "stroke left @1,1", "undo"}));
    EXPECT_EQ(transcript, (Lines{"undo false"}));
}

TEST_F(FloorStrokes, AWallStrokeDrawsTheSidesAlongItsDirection) {
    // Cell size 16, origin 20. A horizontal drag 2 px inside the top edge of cells (11..13, 7)
    // passes 1 px right of two cell borders, nearer the left sides than the top: it draws only
    // top walls. A vertical drag 2 px inside the left edge of cells (8, 13..15) draws only left
    // walls. A click 1 px right of a border still takes the nearest edge, the left side.
    ASSERT_TRUE(run("B1", {"layer 2", "tile 1", "stroke left 200,134 213,134 220,134 229,134 236,134",
                           "stroke left 150,232 150,245 150,252 150,261 150,268", "stroke left 85,86"}));
    // The walls are read from the open floor, without saving. A cell border lies at 20 + 16 *
    // column: the drag at x = 213 is 1 px past the border at 212, and y = 134 is 2 px below the
    // top of row 7 at 132.
    const MyrMap& floor = controller->getMapData();
    for (int x = 11; x <= 13; ++x) {
        EXPECT_EQ(floor.getWall(x, 7, Direction::North), 1) << x;
        EXPECT_EQ(floor.getWall(x, 7, Direction::West), 0) << x;
        EXPECT_EQ(floor.getWall(x, 7, Direction::East), 0) << x;
    }
    for (int y = 13; y <= 15; ++y) {
        EXPECT_EQ(floor.getWall(8, y, Direction::West), 1) << y;
        EXPECT_EQ(floor.getWall(8, y, Direction::North), 0) << y;
        EXPECT_EQ(floor.getWall(8, y, Direction::South), 0) << y;
    }
    // The click at 85,86 is 1 px right of the border at x = 84 and 2 px below the one at y = 84. A
    // click has no direction to decide by, so the nearer left side wins.
    EXPECT_EQ(floor.getWall(4, 4, Direction::West), 1);
    EXPECT_EQ(floor.getWall(4, 4, Direction::North), 0);
}

TEST_F(FloorStrokes, EyedropperAndErase) {
    // The first right stroke starts on kind 5 while 7 is chosen, so it picks up 5. The second
    // starts on the chosen kind and erases instead: the three cells of kind 5 are cleared, and the
    // 7 at 4,1 stays.
    const Lines strokes{"layer 1", "tile 5", "stroke left @1,1 @2,1 @3,1", "tile 7", "stroke left @4,1",
                        "stroke right @2,1", "stroke right @1,1 @2,1 @3,1 @4,1"};
    Lines steps = strokes;
    steps.push_back("save-all");
    ASSERT_TRUE(run("E1", steps));
    EXPECT_EQ(transcript, (Lines{"tileChosen 5", "copied E1", "save-all true"}));
    expectCells("E1", 8, 6, {{4, 1, {0, 0, 0, 0, 7}}});

    transcript.clear();
    steps = strokes;
    // With tile 0 chosen, a right stroke that starts on an empty cell picks nothing up and clears
    // the 7 as well.
    steps.insert(steps.end(), {"tile 0", "stroke right @5,1 @4,1", "save-all"});
    ASSERT_TRUE(run("E1", steps));
    EXPECT_EQ(transcript, (Lines{"tileChosen 5", "copied E1", "save-all true"}));
    expectCells("E1", 8, 6, {});
}

TEST_F(FloorStrokes, AreasAreDrawnErasedAndNotRecorded) {
    ASSERT_TRUE(run("E1", {"layer area", "tile 3", "stroke left @2,2 @3,2", "undo", "save-all"}));
    // The stroke reports a change for each of its two cells. Area edits stay out of the history,
    // so undo has nothing to take back and the area is still saved.
    EXPECT_EQ(transcript, (Lines{"areasChanged", "areasChanged", "undo false", "copied E1", "save-all true"}));
    const std::string area =
        "<Area name=\"\" number=\"3\" room=\"1\" enemyTableID=\"-1\" teleportIntrusionBlock=\"0\" "
        "coordinates=\"2,2 3,2\"";
    EXPECT_NE(projectXml("E1.xml").find(area), std::string::npos) << projectXml("E1.xml");
    EXPECT_EQ(controller->getMapData().getAreaManager().getCurrentIndex(), 0);

    // more continues on the area layer of the run above. Erasing the last cell removes the area
    // itself, which is why the file equals the fixture again and no area is current.
    more({"tile 0", "stroke left @3,2 @2,2", "save-all"});
    EXPECT_EQ(projectBytes("E1.xml"), fixtureBytes("E1.xml"));
    EXPECT_EQ(controller->getMapData().getAreaManager().getCurrentIndex(), -1);
}

TEST_F(FloorStrokes, WholeFloorCommandsMoveEventsAndAreasAndUndoAsOneStep) {
    const std::string fixture = fixtureXml("E2.xml");
    // The 6 x 4 floor turns a quarter counter-clockwise, taking x,y to y,5-x: the event at 4,2
    // moves to 2,1 and the one at 1,1 to 1,4. The area's cells become 0,5 and 0,4 but are written
    // in sorted order. Directions turn too, from 2 to 1.
    const std::string rotatedXml = replaced(fixture, {{"x=\"1\" y=\"1\" direction=\"2\"", "x=\"1\" y=\"4\" direction=\"1\""},
                                                      {"x=\"4\" y=\"2\"", "x=\"2\" y=\"1\""},
                                                      {"coordinates=\"0,0 1,0\"", "coordinates=\"0,4 0,5\""}});
    const std::vector<CellBytes> rotatedCells{{3, 0, {0, 0, 0, 0, 2}}, {2, 1, {0, 0, 2, 0, 0}}, {2, 2, {2, 0, 0, 0, 0}},
                                              {0, 3, {0, 1, 0, 0, 0}}, {1, 3, {0, 0, 0, 1, 0}}, {0, 5, {0, 0, 0, 0, 1}}};
    struct Case {
        const char* name;
        Lines steps;
        Lines expected;
    };
    const Case cases[] = {
        {"rotate", {"rotate", "save-all"}, {"copied E2", "save-all true"}},
        // A stroke cancelled after the rotation restores only its own cells.
        {"cancel after rotate",
         {"layer 1", "tile 5", "rotate", "press left @0,0", "move @1,0", "press right @1,0", "release right @1,0",
          "release left @1,0", "save-all"},
         {"copied E2", "save-all true"}},
        {"undo and redo", {"rotate", "undo", "redo", "save-all"}, {"undo true", "redo true", "copied E2", "save-all true"}},
    };
    // The three step lists must end in the same rotated floor, so one set of expected cells and
    // one expected XML serve them all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transcript.clear();
        ASSERT_TRUE(run("E2", c.steps));
        EXPECT_EQ(transcript, c.expected);
        expectCells("E2", 4, 6, rotatedCells);
        EXPECT_EQ(projectXml("E2.xml"), rotatedXml);
    }

    transcript.clear();
    // A single undo has to bring back the size, cells, events and areas together. Comparing both
    // files byte for byte would expose a part that was left rotated.
    ASSERT_TRUE(run("E2", {"rotate", "undo", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"undo true", "copied E2", "save-all true"}));
    EXPECT_EQ(projectBytes("E2.map"), fixtureBytes("E2.map"));
    EXPECT_EQ(projectBytes("E2.xml"), fixtureBytes("E2.xml"));

    // Mirroring takes x to 5-x and keeps y, so the event at 1,1 moves to 4,1. East and west change
    // places, in the walls as well as in the direction, which goes from 2 to 8.
    ASSERT_TRUE(run("E2", {"reflect", "save-all"}));
    expectCells("E2", 6, 4, {{5, 0, {0, 0, 0, 0, 1}}, {3, 0, {0, 0, 1, 0, 0}}, {3, 1, {1, 0, 0, 0, 0}},
                             {2, 2, {0, 0, 0, 2, 0}}, {1, 2, {0, 2, 0, 0, 0}}, {0, 3, {0, 0, 0, 0, 2}}});
    EXPECT_EQ(projectXml("E2.xml"), replaced(fixture, {{"x=\"1\" y=\"1\" direction=\"2\"", "x=\"4\" y=\"1\" direction=\"8\""},
                                                       {"x=\"4\" y=\"2\"", "x=\"1\" y=\"2\""},
                                                       {"coordinates=\"0,0 1,0\"", "coordinates=\"4,0 5,0\""}}));

    // Shift 1 moves everything down one row, and the bottom row comes back at the top: kind 2 goes
    // from 5,3 to 5,0. Positions change, but the event's direction does not.
    ASSERT_TRUE(run("E2", {"shift 1", "save-all"}));
    expectCells("E2", 6, 4, {{0, 1, {0, 0, 0, 0, 1}}, {2, 1, {0, 0, 1, 0, 0}}, {2, 2, {1, 0, 0, 0, 0}},
                             {3, 3, {0, 2, 0, 0, 0}}, {4, 3, {0, 0, 0, 2, 0}}, {5, 0, {0, 0, 0, 0, 2}}});
    EXPECT_EQ(projectXml("E2.xml"), replaced(fixture, {{"x=\"1\" y=\"1\"", "x=\"1\" y=\"2\""},
                                                       {"x=\"4\" y=\"2\"", "x=\"4\" y=\"3\""},
                                                       {"coordinates=\"0,0 1,0\"", "coordinates=\"0,1 1,1\""}}));
}

TEST_F(FloorStrokes, ShiftArrowsMoveTheFloorAndShiftAloneRecordsNothing) {
    const Lines drawn{"layer 1", "tile 5", "stroke left @1,1", "layer 2", "tile 1", "stroke left @0,0:w"};
    struct Case {
        Lines tail;
        std::vector<CellBytes> cells;
    };
    // Shift+Left moves the floor one column left and wraps: the west wall of 0,0 goes to 7,0, and
    // its other half from 7,0 to 6,0. The undo takes back the move but not the strokes before it.
    // Shift 2 moves one column right.
    const Case cases[] = {
        {{"key Shift+Left"}, {{0, 1, {0, 0, 0, 0, 5}}, {6, 0, {0, 1, 0, 0, 0}}, {7, 0, {0, 0, 0, 1, 0}}}},
        {{"key Shift+Left", "undo"}, {{1, 1, {0, 0, 0, 0, 5}}, {0, 0, {0, 0, 0, 1, 0}}, {7, 0, {0, 1, 0, 0, 0}}}},
        {{"shift 2"}, {{2, 1, {0, 0, 0, 0, 5}}, {1, 0, {0, 0, 0, 1, 0}}, {0, 0, {0, 1, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        Lines steps = drawn;
        steps.insert(steps.end(), c.tail.begin(), c.tail.end());
        steps.push_back("save-all");
        ASSERT_TRUE(run("E1", steps));
        expectCells("E1", 8, 6, c.cells);
    }
    transcript.clear();
    // If the bare Shift key were recorded as a step, the undo would consume that step and kind 5
    // would still be in the saved file.
    ASSERT_TRUE(run("E1", {"layer 1", "tile 5", "stroke left @1,1", "key Shift", "undo", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"undo true", "copied E1", "save-all true"}));
    expectCells("E1", 8, 6, {});
}

TEST_F(FloorStrokes, StatusTextAndZoom) {
    struct Row {
        const char* layer;
        const char* tile;
        const char* status;
    };
    // The same number is named by the layer: 2 is a door on layer 2 and KindC on the event layer.
    // A number without a name gets a fallback text on layers 1 and 2, and no brackets on the event
    // and area layers.
    const Row rows[] = {
        {"1", "5", "status [x:003 y:004 size(8, 6) tile:5(KindF)]"},
        {"1", "7", "status [x:003 y:004 size(8, 6) tile:7(Unsynchronized tile)]"},
        {"2", "2", "status [x:003 y:004 size(8, 6) tile:2(Door)]"},
        {"2", "13", "status [x:003 y:004 size(8, 6) tile:13(NE Shutter)]"},
        {"2", "14", "status [x:003 y:004 size(8, 6) tile:14(Undefined Door)]"},
        {"event", "2", "status [x:003 y:004 size(8, 6) tile:2(KindC)]"},
        {"event", "16", "status [x:003 y:004 size(8, 6) tile:16]"},
        {"area", "3", "status [x:003 y:004 size(8, 6) tile:3]"},
    };
    // The pointer stays on cell 3,4 for the rows below, since more neither reopens the floor nor
    // moves it.
    ASSERT_TRUE(run("E1", {"move @3,4"}));
    for (const Row& row : rows) {
        transcript.clear();
        more({std::string("layer ") + row.layer, std::string("tile ") + row.tile, "status"});
        EXPECT_EQ(transcript, (Lines{row.status}));
    }

    transcript.clear();
    Lines steps(7, "zoom in");
    steps.insert(steps.end(), 7, "zoom out");
    more(steps);
    // Six steps succeed in each direction and the seventh is refused. The floor therefore opens at
    // the smallest of seven sizes and is back there afterwards.
    Lines expected(6, "zoom true");
    expected.push_back("zoom false");
    expected.insert(expected.end(), 6, "zoom true");
    expected.push_back("zoom false");
    EXPECT_EQ(transcript, expected);

    transcript.clear();
    // Two steps above the smallest size, the border between the first two columns and rows lies
    // between pixels 67 and 69. The cell under the pointer must follow the zoom, or both positions
    // would report the same cell.
    more({"zoom in", "zoom in", "move 69,69", "status", "move 67,67", "status"});
    ASSERT_EQ(transcript.size(), 4u);
    EXPECT_TRUE(transcript[2].starts_with("status [x:001 y:001")) << transcript[2];
    EXPECT_TRUE(transcript[3].starts_with("status [x:000 y:000")) << transcript[3];
}

}  // namespace
