/*
 * Checks how events on a floor are named, created and switched, and how a preview's cells are
 * copied into an edited floor. The naming tests add events to an EventManager and ask for a
 * lookup, a free name or a verdict on a name; the free names depend on which events exist and on
 * how many there are. Whether a new event becomes a treasure box depends on the shared list of
 * floor kinds, which is filled before each test of the fixture and cleared after it.
 */
#include <gtest/gtest.h>

#include "database/event_floor_list.h"
#include "floor_fixtures.h"
#include "map/event_manager.h"
#include "map/event_names.h"
#include "map/myr_map.h"
#include "map/treasure_box_event.h"

namespace {

class EventNamesTest : public ::testing::Test {
protected:
    void SetUp() override { floor_fixtures::fillFloorKinds(MyrFloorList::getInstance()); }
    void TearDown() override { MyrFloorList::getInstance().clear(); }

    void add(const char16_t* name) { events.addEvent(EventManager::makeEvent(name, u"", 1, 1, u"", 0)); }

    EventManager events;
};

TEST_F(EventNamesTest, FindsTheFirstExactName) {
    add(u"Gate");
    add(u"gate");
    add(u"Gate");
    // Gate stands at 0 and at 2, and the lower index wins. Letter case counts, and a mere
    // beginning such as Gat does not match.
    EXPECT_EQ(events.findEventByName(u"Gate"), 0);
    EXPECT_EQ(events.findEventByName(u"gate"), 1);
    EXPECT_EQ(events.findEventByName(u"Gat"), -1);
}

TEST_F(EventNamesTest, UniqueNamesCountFromTheEventCount) {
    EXPECT_EQ(makeUniqueEventName(events, u"warp"), u"warp000");
    for (const char16_t* name : {u"No000", u"a", u"b", u"No006", u"c"}) add(name);
    // Five events, 000 taken: 006 is tried next, then 007.
    EXPECT_EQ(makeUniqueEventName(events, u"No"), u"No007");
    // The event count matters only once 000 is taken. No event is called warp000, so five events
    // change nothing here.
    EXPECT_EQ(makeUniqueEventName(events, u"warp"), u"warp000");
}

TEST_F(EventNamesTest, NameRules) {
    add(u"Sign");
    const struct { const char16_t* name; const char16_t* atOpening; EventNameProblem problem; } cases[] = {
        {u"", u"", EventNameProblem::Empty},
        {u"Sign", u"", EventNameProblem::Taken},
        {u"a'b", u"", EventNameProblem::InvalidCharacters},
        {u"line\nbreak", u"", EventNameProblem::InvalidCharacters},
        {u"<x>", u"", EventNameProblem::InvalidCharacters},
        {u"Fine name", u"", EventNameProblem::None},
        // An event keeps its own name, whatever it holds.
        {u"Sign", u"Sign", EventNameProblem::None},
        {u"o\"ld", u"o\"ld", EventNameProblem::None},
    };
    for (const auto& c : cases) EXPECT_EQ(checkEventName(events, c.name, c.atOpening), c.problem);
    EXPECT_STREQ(getEventNameMessage(EventNameProblem::Taken), "There is an event with the same name");
}

// A pasted copy keeps a name the rule passes for a new event, else takes one that it passes.
TEST_F(EventNamesTest, PastedCopiesTakeANameTheRulePasses) {
    for (const char16_t* name : {u"Sign", u"No000", u"Chest"}) add(name);
    // Forbidden characters and digits at the end come off before a number is added. No000 leaves
    // No, whose 000 is taken, so with three events 3 + 1 gives No004. When nothing remains, as
    // with '<7>' or an empty name, No is the stem.
    const struct { const char16_t* copied; const char16_t* pasted; } cases[] = {
        {u"Free", u"Free"},          {u"Sign", u"Sign000"}, {u"No000", u"No004"},
        {u"Chest", u"Chest000"},     {u"o\"ld", u"old000"}, {u"'<7>'", u"No004"},
        {u"", u"No004"},
    };
    for (const auto& c : cases) {
        const std::u16string pasted = makePastedEventName(events, c.copied);
        EXPECT_EQ(pasted, c.pasted);
        EXPECT_EQ(checkEventName(events, pasted, {}), EventNameProblem::None);
    }
}

// A new event of a treasure-box kind is a treasure box, as the saved floor reads it back.
TEST_F(EventNamesTest, NewEventsFollowTheKind) {
    auto plain = EventManager::makeEvent(u"P", u"", 2, 3, u"say();", 0);
    EXPECT_EQ(dynamic_cast<TreasureBoxEvent*>(plain.get()), nullptr);
    EXPECT_EQ(plain->getColumn(), 2);
    EXPECT_EQ(plain->getTrigger(), 0);
    EXPECT_EQ(plain->getScript(), u"say();");
    // Kind 7 is a treasure box in the fixture's list. Such an event starts with trigger 2 and box
    // number 0, though neither was passed in.
    auto box = EventManager::makeEvent(u"B", u"", 2, 3, u"", 7);
    ASSERT_NE(dynamic_cast<TreasureBoxEvent*>(box.get()), nullptr);
    EXPECT_EQ(box->getTrigger(), 2);
    EXPECT_EQ(box->getTreasureBoxID(), 0);
    // Writing the event out and making it again must give the same class, or a box would turn into
    // a plain event on reload.
    const auto again = EventManager::makeEvent(*box->toXML());
    EXPECT_NE(dynamic_cast<TreasureBoxEvent*>(again.get()), nullptr);
}

TEST_F(EventNamesTest, ConditionSwitch) {
    GameEvent event;
    EXPECT_FALSE(event.isConditionEnabled());
    // The switch is stored in the number itself: -1 means off and 0 is a valid condition.
    // Switching off therefore loses the 5, while switching on leaves a number already set alone.
    event.setConditions(5);
    event.setConditionEnabled(true);
    EXPECT_EQ(event.getConditions(), 5);
    event.setConditionEnabled(false);
    EXPECT_EQ(event.getConditions(), -1);
    event.setConditions(0);
    EXPECT_TRUE(event.isConditionEnabled());
}

TEST(FloorCellsCopyTest, TakesTheGridOnly) {
    MyrMap edited;
    edited.setWidth(20);
    edited.setHeight(10);
    edited.setName(0, u"Edited");
    MyrMap preview;
    preview.setWidth(5);
    preview.setHeight(5);
    // Column 99 of row 99 lies far outside the 5 x 5 preview. The copy takes the whole cell array
    // and not just the part inside the size, while the edited floor keeps its own 20 x 10.
    preview.getCells()[99 * MyrMap::kMaxSize + 99].north = 7;
    preview.getCells()[3].west = 2;
    edited.copyCellsFrom(preview);
    EXPECT_EQ(edited.getCells(), preview.getCells());
    EXPECT_EQ(edited.getWidth(), 20);
    EXPECT_EQ(edited.getHeight(), 10);
    EXPECT_EQ(edited.getName(0), u"Edited");
}

}  // namespace
