// The walking figure: keys, dashing, blocking cells and the W aid, map edges, talking (also
// across a counter), the own-cell event, the covered state; and the treasure boxes it opens.
#include <array>
#include <gtest/gtest.h>

#include "database/character.h"
#include "database/party.h"
#include "foundation/string_table.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "map/player_character.h"
#include "map/treasure_box_event.h"
#include "map2d_test_support.h"

namespace {

constexpr int kW = PlayerCharacter::kKeyW;
constexpr int kCtrl = PlayerCharacter::kKeyLeftControl;
constexpr int kLeft = PlayerCharacter::kKeyLeft;
constexpr int kRight = PlayerCharacter::kKeyRight;
constexpr int kUp = PlayerCharacter::kKeyUp;
constexpr int kDown = PlayerCharacter::kKeyDown;
constexpr int kEnter = PlayerCharacter::kKeyEnter;

class HeldKeys : public ScriptInputState {
public:
    uint8_t getKeyState(int key) override { return key >= 0 && key < 256 ? bytes[static_cast<size_t>(key)] : 0; }
    // Replaces the complete keyboard state, so keys from an earlier call are released and hold({})
    // lets go of everything. Codes must lie in 0 to 255, since they index the table directly.
    void hold(const std::vector<int>& keys, uint8_t state = 0x80) {
        bytes.fill(0);
        for (int key : keys) bytes[static_cast<size_t>(key)] = state;
    }

private:
    std::array<uint8_t, 256> bytes{};
};

class WalkingFigureTest : public Map2DTest {
protected:
    void SetUp() override {
        Map2DTest::SetUp();
        setScriptInputState(keys);
        // Made after the fixture's lists are in place.
        owner = std::make_unique<Map2D>();
        ASSERT_TRUE(map().load("Project2D/Town.map"));
        map().setPlayer(&figure);
    }
    void place(int x, int y, Direction facing = Direction::South) {
        figure.setColumn(x);
        figure.setRow(y);
        figure.setDirection(facing);
    }
    // One decision of the standing figure, the step not yet walked.
    void decide(const std::vector<int>& held, uint8_t state = 0x80) {
        keys->hold(held, state);
        // With 0 ms elapsed, update() picks the step but walks none of it. Column and row already
        // name the target cell at that point, which is what the tests read next.
        FrameClock::getInstance().setElapsed(0);
        figure.update();
        // The keys are released so that the updates in finishStep() do not begin a further step.
        keys->hold({});
    }
    // Walks the step begun to its end, the map updating.
    void finishStep() {
        // A 200 ms step needs eight updates of 25 ms; the cap of 20 keeps a step that does not end
        // from hanging the test.
        for (int i = 0; i < 20 && (figure.getDx() != 0 || figure.getDy() != 0); ++i) updateFor(map(), 25);
        for (int i = 0; i < 20 && map().getTransitionCounter() > 0; ++i) updateFor(map(), 25);
    }

    Map2D& map() { return *owner; }

    std::shared_ptr<HeldKeys> keys = std::make_shared<HeldKeys>();
    std::unique_ptr<Map2D> owner;
    PlayerCharacter figure;
};

}  // namespace

TEST_F(WalkingFigureTest, KeysDashBlockingCellsAndEdges) {
    // Expected cells are those right after the decision. stepMs is checked for blocked and idle
    // cases as well: it follows Ctrl, not whether the figure moves, and a case without Ctrl after
    // a dash shows that 100 goes back to 200.
    const struct {
        const char* what;
        std::vector<int> held;
        bool archive;
        int loop;
        int x, y;
        int toX, toY;
        int stepMs;
    } cases[] = {
        {"left and up: left wins", {kLeft, kUp}, false, 0, 10, 10, 9, 10, 200},
        {"down", {kDown}, false, 0, 10, 10, 10, 11, 200},
        {"ctrl dashes", {kCtrl, kRight}, false, 0, 10, 10, 11, 10, 100},
        {"a rock stops", {kDown}, false, 0, 3, 5, 3, 5, 200},
        {"W passes with loose files", {kW, kDown}, false, 0, 3, 5, 3, 6, 200},
        {"W does not pass in archive mode", {kW, kDown}, true, 0, 3, 5, 3, 5, 200},
        {"a dash into a rock stops", {kCtrl, kDown}, false, 0, 3, 5, 3, 5, 100},
        {"a dash with W passes", {kCtrl, kW, kDown}, false, 0, 3, 5, 3, 6, 100},
        {"the edge of loop 0", {kLeft}, false, 0, 0, 10, 0, 10, 200},
        {"W never leaves the map", {kW, kLeft}, false, 0, 0, 10, 0, 10, 200},
        {"the edge of loop 1 stops columns", {kW, kLeft}, false, 1, 0, 10, 0, 10, 200},
        {"loop 2 crosses the edge", {kLeft}, false, 2, 0, 10, -1, 10, 200},
        {"no key", {}, false, 0, 10, 10, 10, 10, 200},
    };
    for (const auto& c : cases) {
        RuntimeSettings::getInstance().setArchiveMode(c.archive);
        map().setLoop(c.loop);
        place(c.x, c.y);
        decide(c.held);
        EXPECT_EQ(figure.getColumn(), c.toX) << c.what;
        EXPECT_EQ(figure.getRow(), c.toY) << c.what;
        EXPECT_EQ(figure.getStepDuration(), c.stepMs) << c.what;
        finishStep();
    }
    // The step across the looping edge ends on the last column.
    RuntimeSettings::getInstance().setArchiveMode(false);
    // Loop 2 lets the figure leave column 0: the decision gives column -1, and when the step is
    // over that has become -1 + 20 = 19.
    map().setLoop(2);
    place(0, 10);
    decide({kLeft});
    finishStep();
    EXPECT_EQ(figure.getColumn(), 19);
    EXPECT_TRUE(figure.isStepFinished());
}

TEST_F(WalkingFigureTest, TheActionKeyTalksTurnsAndOpens) {
    // A person facing north turns south to the figure below it.
    place(5, 6, Direction::North);
    // Enter reaches the person at (5, 5), one cell north of the figure. Reading traces() also
    // empties it, so each later check sees just the text produced since the previous one.
    decide({kEnter});
    EXPECT_EQ(map().getEventAt(5, 5)->getDirection(), Direction::South);
    EXPECT_EQ(traces(), (std::vector<std::string>{"person: hello"}));
    EXPECT_EQ(figure.getColumn(), 5);
    EXPECT_EQ(figure.getRow(), 6);
    // The shopkeeper answers across the counter, the key typed this frame only.
    place(8, 8, Direction::South);
    // State 0x40 comes without the 0x80 used elsewhere, so the action key must react to a fresh
    // press even when the key does not read as held down.
    decide({kEnter}, 0x40);
    EXPECT_EQ(traces(), (std::vector<std::string>{"shop: welcome"}));
    // A box in front is not a person: nothing; standing on it opens it, once.
    place(13, 4, Direction::North);
    // The box is at (13, 3), the cell in front. Facing it is enough for a person but not for a
    // box.
    decide({kEnter});
    EXPECT_TRUE(traces().empty());
    place(13, 3, Direction::North);
    decide({kEnter});
    EXPECT_EQ(traces(), (std::vector<std::string>{"found Herb Herb"}));
    decide({kEnter});
    EXPECT_TRUE(traces().empty());
    EXPECT_EQ(map().getEventAt(13, 3)->getAction(), u"open");
    // Another action key.
    figure.setActionKey('Z');
    place(5, 6, Direction::North);
    decide({kEnter});
    EXPECT_TRUE(traces().empty());
    decide({'Z'});
    EXPECT_EQ(traces(), (std::vector<std::string>{"person: hello"}));
}

TEST_F(WalkingFigureTest, StepsTellTheMapWhenTheFigureIsUnderTheRoof) {
    place(15, 8, Direction::North);
    decide({kUp});
    finishStep();
    EXPECT_TRUE(map().isPlayerCovered());
    EXPECT_EQ(map().getTransitionCounter(), 0);
    decide({kUp});
    // A plain 300 ms update covers the 200 ms step without running a transition down, as
    // finishStep() would, so a counter of 0 here proves that going from row 7 to row 6 started
    // none.
    updateFor(map(), 300);
    EXPECT_EQ(figure.getRow(), 6);
    EXPECT_EQ(map().getTransitionCounter(), 0);  // still covered: no new transition
    decide({kDown});
    finishStep();
    // From row 7 to row 8 the figure leaves the roof. The counter is read straight after the step,
    // while it shows the 60 of a new transition.
    decide({kDown});
    updateFor(map(), 300);
    EXPECT_FALSE(map().isPlayerCovered());
    EXPECT_EQ(map().getTransitionCounter(), 60);
}

TEST_F(WalkingFigureTest, OnAnotherKindOfMapTheFigureNeitherMovesNorActs) {
    class OtherMap : public AbstractMap {
    public:
        bool save() override { return true; }
    } other;
    figure.setMap(&other);
    // On the town map Enter at (5, 6) facing north gets the person's answer, so the silence here
    // is due to the kind of map the figure was given.
    place(5, 6, Direction::North);
    decide({kUp});
    EXPECT_EQ(figure.getRow(), 6);
    decide({kEnter});
    EXPECT_TRUE(traces().empty());
}

TEST_F(Map2DTest, TreasureBoxesOpenOnceForEveryEventOfTheirNumber) {
    Map2D map;  // loads the event-floor kinds
    TreasureBoxEvent first(u"A", u"", 1, 1, 2, 0);
    // The open state lives in the record of box 0, not in the event: run() opens the record, and
    // the action follows from it.
    EXPECT_EQ(first.getAction(), u"cloased");
    EXPECT_TRUE(first.run());
    EXPECT_EQ(first.getAction(), u"open");
    EXPECT_TRUE(getTreasureBox(0)->isOpen());
    EXPECT_EQ(traces(), (std::vector<std::string>{"found Herb Herb"}));
    TreasureBoxEvent second(u"B", u"", 2, 2, 2, 0);
    // This event was made after another one had opened box 0 and shows open from the start. run()
    // still returns true but gives nothing.
    EXPECT_EQ(second.getAction(), u"open");
    EXPECT_TRUE(second.run());
    EXPECT_TRUE(traces().empty());
    // No record: no action, nothing runs.
    TreasureBoxEvent none(u"C", u"", 3, 3, 2, 42);
    EXPECT_EQ(none.getAction(), u"");
    EXPECT_TRUE(none.run());
    EXPECT_TRUE(traces().empty());
    // A kind without a first text still opens the box.
    getTreasureBox(0)->setOpen(false);
    TreasureBoxEvent plain(u"D", u"", 4, 4, 0, 0);
    EXPECT_TRUE(plain.run());
    EXPECT_TRUE(getTreasureBox(0)->isOpen());
    EXPECT_TRUE(traces().empty());
    EXPECT_EQ(getItemName(3), u"Herb");
    EXPECT_EQ(getItemName(99), u"");
}

TEST_F(Map2DTest, AnOpenedBoxSharesItsGoldAmongTheLiving) {
    Map2D map;
    XMLParser parser;
    ASSERT_TRUE(parser.parse(u"<CharacterList><Character name=\"A\" HP=\"5\" maxHP=\"5\" gold=\"1\"/>"
                                       u"<Character name=\"B\" HP=\"0\" maxHP=\"5\" gold=\"1\"/>"
                                       u"<Character name=\"C\" HP=\"5\" maxHP=\"5\" gold=\"1\"/></CharacterList>"));
    MyrCharacterList::getInstance().readXml(parser.getRootElement(), 0);
    auto party = std::make_unique<MyrParty>(0);
    for (int id : {0, 1, 2}) party->setCharacterId(id, id);
    party->setActive(true);
    MyrPartyList::getInstance().insert(std::move(party), -1);
    getTreasureBox(0)->setGold(51);
    TreasureBoxEvent box(u"A", u"", 1, 1, 2, 0);
    // Two members have HP left, so the share is 51 / 2 = 25 with the odd coin dropped. A and C go
    // from 1 to 26, B stays at 1, and the string table receives the share, not the total.
    EXPECT_TRUE(box.run());
    // The fallen member neither counts nor takes a share.
    const int gold[] = {26, 1, 26};
    for (int id : {0, 1, 2}) EXPECT_EQ(MyrCharacterList::getInstance().getById(id)->getGold(), gold[id]) << id;
    EXPECT_EQ(StringTable::getInstance().get(u"[gold]"), u"25");
    EXPECT_TRUE(box.run());  // opened once: no second share
    EXPECT_EQ(MyrCharacterList::getInstance().getById(0)->getGold(), 26);
    // These lists are singletons and outlive the test; without clearing them a later test would
    // find this party.
    MyrPartyList::getInstance().clear();
    MyrCharacterList::getInstance().clear();
}

TEST_F(Map2DTest, TreasureBoxElementsKeepTheirNumberAndTrigger) {
    Map2D map;
    ASSERT_TRUE(map.load("Project2D/Town.map"));
    XMLParser parser;
    // The element asks for trigger 0 and move 1, but an event of type 2 comes out with trigger 2
    // and move 0.
    ASSERT_TRUE(parser.parse(u"<Map><Event name=\"Box\" x=\"2\" y=\"3\" type=\"2\" trigger=\"0\" move=\"1\" "
                             u"treasureboxID=\"7\">x();</Event></Map>"));
    EventManager events;
    events.readEvents(*parser.getRootElement());
    ASSERT_EQ(events.getEventCount(), 1);
    EXPECT_EQ(events.getEvent(0)->getTrigger(), 2);
    EXPECT_EQ(events.getEvent(0)->getMove(), 0);
    EXPECT_EQ(events.getEvent(0)->getTreasureBoxID(), 7);
    const std::u16string text = EventManager::eventElementText(*events.getEvent(0));
    EXPECT_NE(text.find(u"conditions=\"-1\" treasureboxID=\"7\">x();</Event>"), std::u16string::npos);
}
