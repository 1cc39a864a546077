// The event layer (drag, copy, paste, delete, the context menu) and the preview's viewpoint.
#include <gtest/gtest.h>

#include "editor_map/floor_editor_project.h"

namespace {

using Lines = std::vector<std::string>;

// The XML lines that hold an Event element.
Lines eventLines(const std::string& xml) {
    Lines lines;
    size_t at = 0;
    // The space after the name keeps out longer element names such as Events. Each hit is cut at
    // the next line break, where the search resumes, so an element must fit on one line.
    while ((at = xml.find("<Event ", at)) != std::string::npos) {
        const size_t end = xml.find("\r\n", at);
        lines.push_back(xml.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string withCell(std::string line, const std::string& from, const std::string& to) {
    // Changes the first match in a copy of the line. The text must be there: otherwise find
    // returns npos and replace throws out_of_range.
    line.replace(line.find(from), from.size(), to);
    return line;
}

class FloorEvents : public FloorEditorTest {};

// A pasted copy takes a name the event dialog accepts (names stay unique on a floor).
std::string pastedAt(const std::string& line, const std::string& from, const std::string& to) {
    // Two replacements, first the name and then the position. The rest of the line, treasure box
    // id included, must match the original chest.
    return withCell(withCell(line, "name=\"Chest\"", "name=\"Chest000\""), from, to);
}

TEST_F(FloorEvents, CopyPasteAndDeleteKeepTheTreasureBox) {
    // The second Ctrl+V hits the cell that the first one filled and does nothing. That leaves two
    // list changes, one for the paste and one for deleting the sign at 1,1.
    ASSERT_TRUE(run("E2", {"layer event", "move @4,2", "key Ctrl+C", "move @5,3", "key Ctrl+V", "key Ctrl+V",
                           "move @1,1", "key Delete", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"eventListChanged", "eventListChanged", "copied E2", "save-all true"}));
    const Lines fixture = eventLines(fixtureXml("E2.xml"));
    ASSERT_EQ(fixture.size(), 2u);
    const std::string chest = fixture[1];
    EXPECT_NE(chest.find(" treasureboxID=\"3\""), std::string::npos) << chest;
    // The original chest comes first and the copy follows it, so a paste adds to the end of the
    // list.
    EXPECT_EQ(eventLines(projectXml("E2.xml")), (Lines{chest, pastedAt(chest, "x=\"4\" y=\"2\"", "x=\"5\" y=\"3\"")}));
}

TEST_F(FloorEvents, DragMovesAndACancelledDragMovesNothing) {
    ASSERT_TRUE(run("E2", {"layer event", "stroke left @4,2 @0,3", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"eventListChanged", "copied E2", "save-all true"}));
    EXPECT_NE(projectXml("E2.xml").find("name=\"Chest\" name2=\"\" x=\"0\" y=\"3\""), std::string::npos)
        << projectXml("E2.xml");

    // The right press cancels the drag while the left button is down, so the later release at 2,2
    // drops nothing. The stroke from 3,3 starts on an empty cell and has nothing to move.
    ASSERT_TRUE(run("E2", {"layer event", "press left @4,2", "press right @4,2", "release right @4,2",
                           "release left @2,2", "stroke left @3,3 @5,0", "save-all"}));
    EXPECT_EQ(projectBytes("E2.xml"), fixtureBytes("E2.xml"));
    EXPECT_EQ(controller->getMapData().getEventManager().getGrabbedEvent(), nullptr);
}

TEST_F(FloorEvents, DeleteDuringADragFreesTheGrab) {
    // The chest is deleted while held. The release at 0,0 must then find no grab, and the event in
    // column 1, the sign, stays where it was.
    ASSERT_TRUE(run("E2", {"layer event", "press left @4,2", "key Delete", "release left @0,0"}));
    const EventManager& events = controller->getMapData().getEventManager();
    EXPECT_EQ(events.getEventCount(), 1);
    EXPECT_EQ(events.getGrabbedEvent(), nullptr);
    EXPECT_EQ(events.getEvent(0)->getColumn(), 1);
}

TEST_F(FloorEvents, CtrlZBringsADeletedEventBackWholeAndCtrlYDeletesItAgain) {
    // The sign (first in the list, with its script) comes back in its place.
    ASSERT_TRUE(run("E2", {"layer event", "move @1,1", "key Delete", "key Ctrl+Z", "save-all"}));
    EXPECT_EQ(transcript, (Lines{"eventListChanged", "eventListChanged", "copied E2", "save-all true"}));
    // Comparing the whole file covers the event's place in the list as well as its script and
    // position.
    EXPECT_EQ(projectBytes("E2.xml"), fixtureBytes("E2.xml"));
    const Lines fixture = eventLines(fixtureXml("E2.xml"));
    ASSERT_EQ(fixture.size(), 2u);
    more({"key Ctrl+Y", "save-all"});
    EXPECT_EQ(eventLines(projectXml("E2.xml")), (Lines{fixture[1]}));
}

TEST_F(FloorEvents, PasteAndDragAreUndoneAndRedoneWithTheCellStrokes) {
    // The paste, the event drag and the cell stroke are three entries in one history across the
    // layers. The fourth undo finds it empty and reports false.
    ASSERT_TRUE(run("E2", {"layer event", "move @4,2", "key Ctrl+C", "move @5,3", "key Ctrl+V",
                           "stroke left @1,1 @0,3", "layer 1", "tile 5", "stroke left @2,2", "layer event", "undo",
                           "undo", "undo", "undo", "save-all"}));
    EXPECT_EQ(linesWithout("eventListChanged"), (Lines{"undo true", "undo true", "undo true", "undo false",
                                                       "copied E2", "save-all true"}));
    EXPECT_EQ(projectBytes("E2.xml"), fixtureBytes("E2.xml"));
    EXPECT_EQ(projectBytes("E2.map"), fixtureBytes("E2.map"));
    const Lines fixture = eventLines(fixtureXml("E2.xml"));
    // Two redos bring back the paste and the drag but not the cell stroke, which is why the .map
    // file below must still equal the fixture.
    more({"redo", "redo", "save-all"});
    // The sign has moved from 1,1 to 0,3 and kept its first place, and the pasted chest comes
    // last.
    EXPECT_EQ(eventLines(projectXml("E2.xml")),
              (Lines{withCell(fixture[0], "x=\"1\" y=\"1\"", "x=\"0\" y=\"3\""), fixture[1],
                     pastedAt(fixture[1], "x=\"4\" y=\"2\"", "x=\"5\" y=\"3\"")}));
    EXPECT_EQ(projectBytes("E2.map"), fixtureBytes("E2.map"));
}

TEST_F(FloorEvents, ContextMenuEnablesWhatWouldAct) {
    // The last number picks a menu item, with 0 for none. Picking 3 on the chest copies it, so
    // item 4 is on at the empty cell afterwards, and picking 4 pastes there. The last step lies at
    // x 700, just past a client area 700 wide, and prints no menu.
    ASSERT_TRUE(run("E2", {"layer event", "context @4,2 0", "context @0,3 0", "context @4,2 3", "context @0,3 4",
                           "context 700,10 0"}));
    EXPECT_EQ(transcript, (Lines{"menu 1:off 2:on 3:on 4:off 5:on", "menu 1:on 2:off 3:off 4:off 5:off",
                                 "menu 1:off 2:on 3:on 4:off 5:on", "menu 1:on 2:off 3:off 4:on 5:off",
                                 "eventListChanged"}));
    transcript.clear();
    // Items 3 and 5 are on here while 2 is off, so item 2 depends on more than an event being on
    // the cell.
    ASSERT_TRUE(run("B1", {"layer event", "context @13,12 0"}));
    EXPECT_EQ(transcript, (Lines{"menu 1:off 2:off 3:on 4:off 5:on"}));
}

TEST_F(FloorEvents, KeysReachTheListenerUndoAndRedo) {
    ASSERT_TRUE(run("E1", {"layer 1", "tile 5", "stroke left @1,1", "key Ctrl+Z", "key 3", "key Ctrl+Y", "save-all"}));
    // Undo and redo are handled before the listener sees them, so the plain 3 is the one key that
    // prints a line.
    EXPECT_EQ(transcript, (Lines{"keyTyped 3", "copied E1", "save-all true"}));
    EXPECT_EQ(controller->getMapData().getCellAttribute(1, 1), 5);
    // Ctrl+C outside the event layer copies nothing.
    transcript.clear();
    // The copy is tried before the switch to the event layer. If it had worked, the paste would
    // have printed a list change.
    ASSERT_TRUE(run("E2", {"move @4,2", "key Ctrl+C", "layer event", "move @5,3", "key Ctrl+V"}));
    EXPECT_TRUE(transcript.empty());
    EXPECT_FALSE(controller->getMapData().getEventManager().hasClipboardEvent());
}

TEST_F(FloorEvents, PreviewFollowsTheViewpointAndTheEditsItSees) {
    ASSERT_TRUE(run("B1", {}));
    // Set after run, because each run builds a new view; the flag does not carry over to the
    // second run below.
    view->printRenders = true;
    // From 9,9 facing north, the strokes at 9,6 and 11,8 are in sight and each render again. The
    // one at 9,4 is five cells ahead and the one at 12,9 three aside, so they render nothing. The
    // last number is the parity, which flips with each step or turn.
    more({"viewpoint", "layer 2", "tile 1", "stroke left @9,6:n", "stroke left @9,4:n", "stroke left @11,8:e",
          "stroke left @12,9:n", "key Up", "key Left", "key Down", "controller Up", "select-event 2", "viewpoint",
          "select-event 6", "viewpoint"});
    EXPECT_EQ(transcript,
              (Lines{"viewpoint 9 9 north 0", "render 9 9 north 0", "render 9 9 north 0", "render 9 8 north 1",
                     "render 9 8 west 0", "render 9 8 east 1", "render 10 8 east 0", "viewpoint 5 4 west 1",
                     "viewpoint 8 8 west 0"}));

    transcript.clear();
    // The steps up to the second viewpoint move it two cells, from row 3 to row 1, and print
    // nothing for the A key. Two more steps go over row 0 and wrap around to row 5. Each pair of
    // steps brings the parity back to 0.
    ASSERT_TRUE(run("E1", {"viewpoint", "keydown Up", "key A", "keyup Up", "key A", "viewpoint", "key Up", "key Up",
                           "viewpoint", "key 3"}));
    EXPECT_EQ(transcript, (Lines{"viewpoint 1 3 north 0", "viewpoint 1 1 north 0", "viewpoint 1 5 north 0",
                                 "keyTyped 3"}));
}

TEST(DungeonViewpoint, SeesFourAheadAndTwoAside) {
    struct Case {
        Direction facing;
        int x, y;
        bool seen;
    };
    // Facing north from 10,10 the view covers rows 6 to 10 and columns 8 to 12. The viewer's own
    // row counts, so 12,10 is seen, while 10,11 behind is not. The other directions test the same
    // area turned.
    const Case cases[] = {
        {Direction::North, 10, 6, true},  {Direction::North, 10, 5, false}, {Direction::North, 12, 10, true},
        {Direction::North, 13, 10, false}, {Direction::North, 10, 11, false}, {Direction::East, 14, 10, true},
        {Direction::East, 15, 10, false},  {Direction::East, 9, 10, false},  {Direction::South, 8, 14, true},
        {Direction::South, 10, 9, false},  {Direction::West, 6, 12, true},   {Direction::West, 6, 13, false},
    };
    for (const Case& c : cases) {
        editor::DungeonViewpoint viewpoint;
        viewpoint.setViewpoint(10, 10, c.facing, 100, 100);
        EXPECT_EQ(viewpoint.sees(c.x, c.y), c.seen) << c.facing.getValue() << " " << c.x << "," << c.y;
    }
    editor::DungeonViewpoint narrow;
    // On a map one cell wide, a step east wraps around to the cell it started from.
    narrow.setViewpoint(0, 0, Direction::East, 1, 5);
    const bool parity = narrow.getParity();
    narrow.stepForward(1, 5);
    EXPECT_EQ(narrow.getParity(), parity) << "a move back onto the same cell keeps the parity";
    // A turn flips the parity although the cell stays the same, unlike the step above that ended
    // where it began.
    narrow.turnLeft();
    EXPECT_NE(narrow.getParity(), parity);
}

}  // namespace
