// Placing events by kind: plain kinds place once, warp kinds go through the warp dialog and
// write its script, kinds of the event dialog hand it the cell.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>

#include "database/event_floor_list.h"
#include "editor/map/core/event_placement.h"
#include "map/event_manager.h"
#include "map/myr_map.h"
#include "map/treasure_box_event.h"

namespace {

// Answers for both dialogs without a window and records what each was asked. The -1 start values
// mean that the dialog has not been called.
class RecordingDialogs : public editor::EventPlacementDialogs {
public:
    bool runWarpDialog(int column, int row, std::u16string& script) override {
        // Stored before the acceptWarp check, so even a cancelled dialog leaves its start cell
        // behind. On cancel the script stays as the caller passed it.
        warpStart = {column, row};
        if (!acceptWarp) return false;
        script = u"warp(3, 12);";
        return true;
    }
    void runEventDialog(EventManager&, GameEvent* event, int column, int row, int kind) override {
        // Null here means the dialog was opened for a cell without an event. The pointer is
        // borrowed from the floor's event manager and is good only while that event exists.
        dialogEvent = event;
        dialogCell = {column, row, kind};
    }
    bool acceptWarp = true;
    std::pair<int, int> warpStart{-1, -1};
    GameEvent* dialogEvent = nullptr;
    std::tuple<int, int, int> dialogCell{-1, -1, -1};
};

class EventPlacementTest : public testing::Test {
protected:
    void SetUp() override {
        MyrFloorList& kinds = MyrFloorList::getInstance();
        kinds.clear();
        // The order of these calls sets the kind numbers the tests pass in: Plain 0, Warp 1, Talk
        // 2, the nameless kind 3 and Chest 4.
        const auto add = [&kinds](const char16_t* name, bool warp, bool dialog, bool box) {
            auto kind = std::make_unique<MyrFloorData>();
            kind->setName(name);
            kind->setWarp(warp);
            kind->setUseEditDialog(dialog);
            kind->setTreasureBox(box);
            kinds.insert(std::move(kind), kinds.size());
        };
        add(u"Plain", false, false, false);
        // Carries both the warp and the edit-dialog flag, so the warp test also shows that the
        // warp flag is the one that decides.
        add(u"Warp", true, true, false);
        add(u"Talk", false, true, false);
        add(u"", false, false, false);
        add(u"Chest", false, false, true);
        // Valid columns and rows run from 0 to 19, which the test for cells outside the floor
        // relies on.
        floor.setWidth(20);
        floor.setHeight(20);
    }
    void TearDown() override { MyrFloorList::getInstance().clear(); }

    EventManager& events() { return floor.getEventManager(); }

    MyrMap floor;
    RecordingDialogs dialogs;
};

TEST_F(EventPlacementTest, PlainKindsPlaceOnceNamedAfterTheKind) {
    // Four placements give three events: the second call finds cell 10, 10 taken, adds nothing and
    // still returns true.
    EXPECT_TRUE(editor::placeEventOnFloor(floor, 10, 10, 0, dialogs));
    EXPECT_TRUE(editor::placeEventOnFloor(floor, 10, 10, 0, dialogs));
    EXPECT_TRUE(editor::placeEventOnFloor(floor, 11, 11, 3, dialogs));
    EXPECT_TRUE(editor::placeEventOnFloor(floor, 12, 11, 3, dialogs));
    ASSERT_EQ(events().getEventCount(), 3);
    EXPECT_EQ(events().getEvent(0)->getName(0), u"Plain");
    EXPECT_EQ(events().getEvent(0)->getColumn(), 10);
    EXPECT_EQ(events().getEvent(0)->getPriority(), 0);
    // A fresh event has no condition flag, stored as -1, because 0 is a usable flag id.
    EXPECT_EQ(events().getEvent(0)->getConditions(), -1);
    // Names made here are not made unique.
    EXPECT_EQ(events().getEvent(1)->getName(0), u"default");
    EXPECT_EQ(events().getEvent(2)->getName(0), u"default");
    // A treasure-box kind gives a treasure box, as the saved floor reads it back.
    EXPECT_TRUE(editor::placeEventOnFloor(floor, 1, 1, 4, dialogs));
    // The type check matters because a plain GameEvent in the list would pass a check of the count
    // or the name.
    EXPECT_NE(dynamic_cast<TreasureBoxEvent*>(events().getEvent(3)), nullptr);
    // Still at its start value, so none of the placements above opened the warp dialog.
    EXPECT_EQ(dialogs.warpStart.first, -1);
}

TEST_F(EventPlacementTest, OutsideTheFloorNothingHappens) {
    // Each pair leaves the floor by one cell over one edge, with the other coordinate inside. Kind
    // 1 would open the warp dialog, so an untouched warpStart shows that the bounds are checked
    // first.
    for (auto [column, row] : {std::pair{-1, 0}, {0, -1}, {20, 3}, {3, 20}})
        EXPECT_FALSE(editor::placeEventOnFloor(floor, column, row, 1, dialogs));
    EXPECT_EQ(events().getEventCount(), 0);
    EXPECT_EQ(dialogs.warpStart.first, -1);
}

TEST_F(EventPlacementTest, WarpKindsWriteTheDialogsScript) {
    ASSERT_TRUE(editor::placeEventOnFloor(floor, 4, 4, 1, dialogs));
    // With no event on the cell, the dialog starts from the clicked cell itself.
    EXPECT_EQ(dialogs.warpStart, (std::pair{4, 4}));
    ASSERT_EQ(events().getEventCount(), 1);
    EXPECT_EQ(events().getEvent(0)->getName(0), u"warp000");
    EXPECT_EQ(events().getEvent(0)->getScript(), u"warp(3, 12);");
    EXPECT_EQ(events().getEvent(0)->getType(), 1);

    // An existing event's own kind wins over the palette, and its destination is the start.
    events().getEvent(0)->setScript(u"warp(7, 9);");
    // The palette says kind 0, but the event on the cell has type 1, so the warp dialog opens
    // again. It starts at 7, 9, read from the script just set, and its answer replaces that script
    // without adding a second event.
    ASSERT_TRUE(editor::placeEventOnFloor(floor, 4, 4, 0, dialogs));
    EXPECT_EQ(dialogs.warpStart, (std::pair{7, 9}));
    EXPECT_EQ(events().getEventCount(), 1);
    EXPECT_EQ(events().getEvent(0)->getScript(), u"warp(3, 12);");

    // Cancel changes nothing but still counts as handled.
    dialogs.acceptWarp = false;
    // Cell 5, 5 is empty, so an event created before the dialog's answer would show up as a count
    // of 2.
    EXPECT_TRUE(editor::placeEventOnFloor(floor, 5, 5, 1, dialogs));
    EXPECT_EQ(events().getEventCount(), 1);
}

TEST_F(EventPlacementTest, DialogKindsAndUnknownKindsOpenTheEventDialog) {
    ASSERT_TRUE(editor::placeEventOnFloor(floor, 12, 12, 2, dialogs));
    // No event stands on 12, 12, so the dialog receives null together with the cell and the
    // palette's kind 2.
    EXPECT_EQ(dialogs.dialogEvent, nullptr);
    EXPECT_EQ(dialogs.dialogCell, (std::tuple{12, 12, 2}));
    // Type 99 lies beyond the five kinds in the list. The event dialog still opens, and receives
    // the event's own 99 and not the palette's 0.
    events().addEvent(EventManager::makeEvent(u"Odd", u"", 6, 6, u"", 99));
    ASSERT_TRUE(editor::placeEventOnFloor(floor, 6, 6, 0, dialogs));
    EXPECT_EQ(dialogs.dialogEvent, events().getEvent(0));
    EXPECT_EQ(dialogs.dialogCell, (std::tuple{6, 6, 99}));
}

}  // namespace
