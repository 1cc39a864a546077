/*
 * Exercises game events through the event manager, from reading XML and writing it back to cell
 * lookups, random steps and script runs. The fixture fills the shared list of floor kinds before
 * each test, since priority and script framing depend on an event's kind, and clears it
 * afterwards. The walking tests first put the shared random generator into a state with a known
 * next draw, so the outcome is fixed. The script test gathers output from native functions and
 * from the trace sink in one static list, which makes their relative order checkable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/event_floor_list.h"
#include "floor_fixtures.h"
#include "floor_project.h"
#include "foundation/file_logger.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "map/abstract_map.h"
#include "map/event_manager.h"
#include "map/treasure_box_event.h"
#include "media/script_threads.h"
#include "script/class_registry.h"
#include "script/script_library.h"

namespace {

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { floor_fixtures::fillFloorKinds(MyrFloorList::getInstance()); }
    // Both the kind list and the translation switch are shared by the whole process. Without the
    // reset, the test that turns translation on would change the trigger names seen by tests after
    // it.
    void TearDown() override {
        MyrFloorList::getInstance().clear();
        setTriggerNamesTranslated(false);
    }

    // Reads the events of a document text.
    static void readInto(EventManager& manager, std::u16string_view text) {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        XMLParser parser;
        ASSERT_TRUE(parser.parse(text));
        manager.readEvents(*parser.getRootElement());
    }
};

TEST_F(EventTest, ElementWritesAttributesInOrderAndReadsBack) {
    // After the script come type 0, trigger 2 and move 1, in that order, while the written element
    // puts move before trigger. Different values for the two make a swap visible.
    GameEvent event(u"Tom & \"Jerry\" <1>", u"line\r\nbreak", 8, 8, u"if (a < b && c > 'd')\r\n  x = \"y\";", 0, 2, 1,
                    Direction::South);
    event.setHitbox(3);
    event.setPriority(-1);
    event.setConditions(0, 4);
    // The two texts treat line breaks differently: in a name, CR LF becomes a backslash and the
    // letter n, while the script keeps its CR LF. Markup characters are escaped in both.
    const std::u16string text = EventManager::eventElementText(event);
    EXPECT_EQ(text,
              u"<Event name=\"Tom &amp; &quot;Jerry&quot; &lt;1&gt;\" name2=\"line\\nbreak\" x=\"8\" y=\"8\" "
              u"direction=\"4\" type=\"0\" move=\"1\" trigger=\"2\" hitbox=\"3\" priority=\"-1\" conditions=\"4\">"
              u"if (a &lt; b &amp;&amp; c &gt; &apos;d&apos;)\r\n  x = &quot;y&quot;;</Event>");

    EventManager manager;
    ASSERT_NO_FATAL_FAILURE(readInto(manager, u"<Map>" + text + u"</Map>"));
    ASSERT_EQ(manager.getEventCount(), 1);
    const GameEvent& back = *manager.getEvent(0);
    EXPECT_EQ(back.getName(0), event.getName(0));
    EXPECT_EQ(back.getName(1), u"line\\nbreak");  // a line break in a name stays escaped
    EXPECT_EQ(back.getScript(), event.getScript());
    // Writing the event that was read gives the same text again, so the escaped line break in the
    // name is not escaped a second time.
    EXPECT_EQ(EventManager::eventElementText(back), text);
    EXPECT_EQ(back.getAction(), u"walk");
    EXPECT_EQ(back.getPixelX(), 8 * 16);
}

TEST_F(EventTest, ReaderDefaultsConditionsAndBoxKinds) {
    EventManager manager;
    ASSERT_NO_FATAL_FAILURE(readInto(manager, uR"(<Map>
<Event aliveFlag="3"/>
<Event aliveFlag="0" conditions="-1"/>
<Event aliveFlag="2" conditions="5"/>
<Event sprite="Door" direction="3" type="99"/>
<Event type="7" trigger="0" move="1" hitbox="0" direction="8" treasureboxID="4"><![CDATA[open();]]></Event>
<Group><Event x="99999999999" type="-1"/></Group>
</Map>)"));
    // The sixth event sits inside a Group element, so the reader has to find events below the
    // root's direct children too.
    ASSERT_EQ(manager.getEventCount(), 6);
    // aliveFlag counts only when conditions is absent: 3 alone gives 3, but an explicit -1 wins
    // over 0 and 5 wins over 2. With neither attribute the value is -1.
    const int conditions[] = {3, -1, 5, -1, -1, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(manager.getEvent(i)->getConditions(), conditions[i]) << i;

    const GameEvent& odd = *manager.getEvent(3);
    EXPECT_EQ(odd.getDirection().getValue(), 3);  // kept, written as 0
    EXPECT_EQ(odd.getFacing(), Direction::None);
    EXPECT_EQ(EventManager::eventElementText(odd),
              u"<Event name=\"\" name2=\"\" x=\"0\" y=\"0\" direction=\"0\" type=\"99\" move=\"0\" trigger=\"0\" "
              u"hitbox=\"0\" priority=\"0\" conditions=\"-1\"></Event>");

    // Type 7 makes the reader build a TreasureBoxEvent instead of a plain GameEvent. The box keeps
    // its own trigger 2, move 0, hitbox 1 and no direction, whatever the element says: the file's
    // 0, 1, 0 and 8 do not come back in the text.
    auto* box = dynamic_cast<TreasureBoxEvent*>(manager.getEvent(4));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getScript(), u"open();");
    EXPECT_EQ(EventManager::eventElementText(*box),
              u"<Event name=\"\" name2=\"\" x=\"0\" y=\"0\" direction=\"0\" type=\"7\" move=\"0\" trigger=\"2\" "
              u"hitbox=\"1\" priority=\"0\" conditions=\"-1\" treasureboxID=\"4\">open();</Event>");
    EXPECT_TRUE(box->run());

    const GameEvent& far = *manager.getEvent(5);  // saturated column, saturated pixel position
    EXPECT_EQ(far.getColumn(), 2147483647);
    EXPECT_EQ(far.getPixelX(), 2147483647);
    // An index on either side of the valid range 0 to 5 gives null, so callers can test the
    // pointer instead of checking the range first.
    EXPECT_EQ(manager.getEvent(-1), nullptr);
    EXPECT_EQ(manager.getEvent(6), nullptr);
}

TEST_F(EventTest, DumpAndTriggerNames) {
    GameEvent event(u"Tom", u"Thomas", 3, 4, u"", 6, 1, 0, Direction::West);
    event.setConditions(7);
    EXPECT_EQ(event.dump(),
              u"Name1:Tom Name2:Thomas\r\nx:3, y:4, direction:West, tileNo:6,\ntrigger:Search Button,\n"
              u"priority:0, conditions:7, ");
    event.setHitbox(2);
    // Neither trigger 9 nor direction 5 has a name. Both print as undefined, so a dump works for
    // events with odd values too.
    event.setTrigger(9);
    event.setDirection(Direction(5));
    EXPECT_EQ(event.toString(),
              u"Name1:Tom Name2:Thomas\r\nx:3, y:4, direction:Direction::Undefined, tileNo:6,\ntrigger:Undefined,\n"
              u"priority:0, conditions:7, hitbox:2, ");

    StringTable::getInstance().set(u"Action Button", u"Aktion");
    StringTable::getInstance().set(u"Undefined", u"Nichts");
    EXPECT_EQ(getTriggerName(2), u"Action Button");
    setTriggerNamesTranslated(true);
    EXPECT_EQ(getTriggerName(2), u"Aktion");
    // The table does hold a translation for this word, yet the fallback name comes back as it is
    // even with translation on. Only the names of known triggers are looked up.
    EXPECT_EQ(getTriggerName(3), u"Undefined");
    EXPECT_EQ(getTriggerName(-1), u"Undefined");
}

TEST_F(EventTest, EffectivePriority) {
    const struct { int type; int priority; int expected; } cases[] = {
        {0, 5, 5},     // a kind with the edit dialog: own priority
        {0, -1, 0},    // -1: the kind's display position
        {3, -1, 1},
        {3, 2, 2},
        {8, 5, 2},     // a kind without the edit dialog decides
        {8, -1, 2},
        {99, -1, -1},  // no kind: own priority
        {-1, 4, 4},
    };
    for (const auto& c : cases) {
        GameEvent event(u"", u"", 0, 0, u"", c.type, 0, 0, 0);
        event.setPriority(c.priority);
        EXPECT_EQ(event.getEffectivePriority(), c.expected) << c.type << " " << c.priority;
    }
}

TEST_F(EventTest, CellQueriesSearchOrderAndFilters) {
    EventManager manager;
    auto add = [&manager](int x, int y, int type, int direction, bool active = true) {
        auto event = std::make_unique<GameEvent>(u"", u"", x, y, u"", type, 0, 0, direction);
        event->setActive(active);
        event->setPriority(-1);  // the kind's display position decides
        // Fetched before the move, because the unique_ptr is empty afterwards. The manager owns
        // the event from then on, so these pointers are good only until deleteAll.
        GameEvent* raw = event.get();
        manager.addEvent(std::move(event));
        return raw;
    };
    GameEvent* warp = add(1, 1, 2, 0);
    GameEvent* dark = add(1, 1, 1, 0);
    GameEvent* wallNorth = add(1, 1, 3, Direction::North);
    GameEvent* wallAny = add(1, 1, 3, 3);  // an odd direction counts as none
    GameEvent* plain = add(1, 1, 0, 0);
    add(1, 1, 2, 0, false);               // inactive: never found
    add(2, 1, 5, 0);

    // Five active events share this cell. The general lookup picks the one of kind 0 although it
    // was added last, while the warp and dark lookups go by kind and skip the others.
    EXPECT_EQ(manager.getEventAt(1, 1), plain);
    EXPECT_EQ(manager.getWarpEventAt(1, 1), warp);
    EXPECT_EQ(manager.getDarkEventAt(1, 1), dark);
    EXPECT_NE(manager.getDarkEventAt(2, 1), nullptr);  // kind 5 is dark too
    EXPECT_EQ(manager.getEventAt(0, 1), nullptr);
    EXPECT_EQ(manager.getWarpEventAt(2, 1), nullptr);

    std::vector<GameEvent*> out;
    // Asking with no direction returns the walls of every direction. Asking for East leaves out
    // the north wall but keeps the one whose odd direction 3 counts as none, so an undirected wall
    // applies to all sides.
    EXPECT_TRUE(manager.getWallEventsAt(1, 1, Direction::None, out));
    EXPECT_EQ(out, (std::vector<GameEvent*>{wallNorth, wallAny}));
    out.clear();
    EXPECT_TRUE(manager.getWallEventsAt(1, 1, Direction::East, out));
    EXPECT_EQ(out, (std::vector<GameEvent*>{wallAny}));
    out.clear();
    EXPECT_FALSE(manager.getWallEventsAt(2, 1, Direction::None, out));
    EXPECT_TRUE(manager.getEventsAt(1, 1, out));
    // The full list comes in the order the events were added, not by priority, and the inactive
    // warp is missing from it.
    EXPECT_EQ(out, (std::vector<GameEvent*>{warp, dark, wallNorth, wallAny, plain}));

    manager.shiftEvents(-3, 7, 5, 4);  // true modulo: 1 - 3 → 3, 1 + 7 → 0
    EXPECT_EQ(warp->getColumn(), 3);
    EXPECT_EQ(warp->getRow(), 0);
    // A shift moves the pixel position together with the cell, 3 * 16 = 48. A walking step
    // differs: there the pixel position lags behind the cell.
    EXPECT_EQ(warp->getPixelX(), 48);
    manager.shiftEvents(1, 1, 0, 4);  // no columns: nothing moves
    EXPECT_EQ(warp->getColumn(), 3);
    manager.deleteAll();
    EXPECT_EQ(manager.getEventCount(), 0);
}

// A map that blocks every step and says how often it was asked.
class WallMap : public AbstractMap {
public:
    int asked = 0;
    bool save() override { return true; }
    // Blocks in both ways a caller might look at, by zeroing the velocity and by returning true.
    bool checkCollision(GameObject& object) override {
        ++asked;
        object.setVelocity(0, 0);
        return true;
    }
};

// A state whose next draw has the wanted remainder mod 300, found by drawing.
RandomState stateBeforeRoll(uint32_t remainder) {
    setRandomState({1, 2, 3, 4});
    for (int i = 0; i < 100000; ++i) {
        // The state is saved before the draw, so restoring it later repeats exactly the draw that
        // had the wanted remainder.
        const RandomState state = getRandomState();
        if (getRandomNumber() % 300 == remainder) return state;
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and an empty state is returned.
    ADD_FAILURE() << "no roll " << remainder;
    return {};
}

TEST_F(EventTest, RandomWalkWithSeededRolls) {
    // Of the 300 remainders only 0 to 3 make a step, one for each direction. 4 and 299 check both
    // ends of the range that leaves the event standing.
    const struct { uint32_t roll; int dx; int dy; int direction; } cases[] = {
        {0, -1, 0, Direction::West}, {1, 1, 0, Direction::East}, {2, 0, -1, Direction::North},
        {3, 0, 1, Direction::South}, {4, 0, 0, Direction::None}, {299, 0, 0, Direction::None},
    };
    for (const auto& c : cases) {
        GameEvent event(u"", u"", 5, 5, u"", 0, 0, 1, 0);
        setRandomState(stateBeforeRoll(c.roll));
        event.decideMove();
        EXPECT_EQ(event.getDx(), c.dx) << c.roll;
        EXPECT_EQ(event.getDy(), c.dy) << c.roll;
        EXPECT_EQ(event.getColumn(), 5 + c.dx) << c.roll;  // the cell changes at once
        EXPECT_EQ(event.getRow(), 5 + c.dy) << c.roll;
        EXPECT_EQ(event.getPixelX(), 80) << c.roll;        // the pixel follows in moveStep
        EXPECT_EQ(event.getDirection().getValue(), c.direction) << c.roll;
        EXPECT_EQ(event.getStepDuration(), 400);
    }

    // A solid walker asks its map; a blocked step leaves it standing. Hitbox 2 is not asked.
    WallMap map;
    for (int hitbox : {1, 3, 2}) {
        GameEvent event(u"", u"", 5, 5, u"", 0, 0, 1, 0);
        event.setHitbox(hitbox);
        event.setMap(&map);
        // The map is shared by the three passes, so each one compares against the count at its own
        // start. Roll 1 is a step east: unblocked it ends in column 6, blocked it stays in 5.
        const int before = map.asked;
        setRandomState(stateBeforeRoll(1));
        event.decideMove();
        EXPECT_EQ(map.asked - before, hitbox == 2 ? 0 : 1) << hitbox;
        EXPECT_EQ(event.getColumn(), hitbox == 2 ? 6 : 5) << hitbox;
    }

    // Move 0 never rolls.
    GameEvent still(u"", u"", 5, 5, u"", 0, 0, 0, 0);
    setRandomState({1, 2, 3, 4});
    still.decideMove();
    // An unchanged generator state shows that no number was drawn, which a mere lack of movement
    // would not.
    EXPECT_EQ(getRandomState(), (RandomState{1, 2, 3, 4}));
}

// The native functions are plain functions and the trace lambda captures nothing, so they need a
// shared place to record into.
std::vector<std::string>& ranTexts() {
    static std::vector<std::string> texts;
    return texts;
}
int traceBefore(Interpreter&) {
    ranTexts().push_back("before");
    return 0;
}
int traceAfter(Interpreter&) {
    ranTexts().push_back("after");
    return 0;
}

TEST_F(EventTest, RunStartsTheScriptFramedByItsKind) {
    initScriptLibrary();
    // The frame of kind 6 calls these two names around the event's own script, so they must be
    // registered before the first run. Kind 0 has no such frame, which is why "x" stands alone in
    // the result.
    registerGlobalFunction(traceBefore, "before");
    registerGlobalFunction(traceAfter, "after");
    setTraceSink([](std::u16string_view text) { ranTexts().push_back(toMultiByte(text)); });
    ranTexts().clear();
    GameEvent framed(u"A", u"", 10, 5, u"trace(\"go\");", 6, 0, 0, 0);
    EXPECT_TRUE(framed.run());
    GameEvent plain(u"B", u"", 2, 2, u"trace(\"x\");", 0, 0, 0, 0);
    EXPECT_TRUE(plain.run());
    GameEvent unknown(u"C", u"", 2, 2, u"", -5, 0, 0, 0);
    EXPECT_TRUE(unknown.run());
    setTraceSink(nullptr);
    EXPECT_EQ(ranTexts(), (std::vector<std::string>{"before", "go", "after", "x"}));
    // Each run leaves the event's description under this key, so after three runs it describes the
    // last one. That event has an unknown kind and an empty script and still counts as run.
    EXPECT_EQ(StringTable::getCopy(u"[event]"), unknown.dump());
    // Scripts that end at once are not listed.
    EXPECT_TRUE(ScriptThreadList::getInstance().isEmpty());
}

TEST_F(EventTest, TreasureBoxConstruction) {
    TreasureBoxEvent box(u"Chest", u"Kiste", 9, 9, 7, 12345);  // no record: no action change
    // The constructor gets only names, cell, kind and box ID. Trigger, move, hitbox and direction
    // are set by the class itself, to the same values a box read from XML ends up with.
    EXPECT_EQ(box.getTrigger(), 2);
    EXPECT_EQ(box.getMove(), 0);
    EXPECT_EQ(box.getHitbox(), 1);
    EXPECT_EQ(box.getDirection(), Direction::None);
    EXPECT_EQ(box.getTreasureBoxID(), 12345);
    EXPECT_EQ(box.getAction(), u"");
    EXPECT_EQ(box.getPixelY(), 144);
    box.update();  // a box does not move
    EXPECT_EQ(box.getPixelY(), 144);
}

}  // namespace
