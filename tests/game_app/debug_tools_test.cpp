// The debug tools' lists: their rows, the stock steps and the T toggle, flags and the events
// they condition, message and novel previews, test battles, the NPC preview and the event list.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "debug_tools_fixture.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/debug_adapters.h"
#include "game/app/debug_list_windows.h"
#include "game/app/npcs_window.h"
#include "game/app/player.h"
#include "game/windows/novel_window.h"
#include "game/windows/npc_message_window.h"
#include "map/event_conditions.h"
#include "map/event_manager.h"
#include "map/myr_map.h"

namespace {

using namespace game::app;

// TEST_F builds names from its first argument, so it needs a plain class name without a namespace
// in front.
class DebugToolsTest : public debug_test::DebugToolsTest {};

std::u16string row(AbstractDebugListWindow& window, int index) { return window.getList()->getItemText(index); }

TEST_F(DebugToolsTest, RowsShowTheLiveRecords) {
    FlagManagerWindow flags;
    ShopManagerWindow stock;
    MessageListWindow messages;
    NovelsWindow novels;
    BattleManagerWindow battles(nullptr);
    NPCsWindow npcs;
    // Values 0 and 1 read as false and true, padded to one width, while Count's 5 is shown as a
    // number. An index past the last flag gives an empty row.
    EXPECT_EQ(row(flags, 0), u"000 false Door");
    EXPECT_EQ(row(flags, 1), u"001 true  Lamp");
    EXPECT_EQ(row(flags, 2), u"002 5 Count");
    EXPECT_EQ(row(flags, 3), u"");
    EXPECT_EQ(row(stock, 3), u"003 003 037        7G Chalk");
    EXPECT_EQ(row(messages, 0), u"000 007 2P: Greeting");
    EXPECT_EQ(row(novels, 0), u"000 004: Dawn");
    EXPECT_EQ(row(battles, 0), u"000 L 2: Slime");
    EXPECT_EQ(row(npcs.getListView(), 0), u"000 003: Hermit");
    // A changed record shows at once.
    FlagDatabase::getInstance().get(0)->setValue(1);
    EXPECT_EQ(row(flags, 0), u"000 true  Door");
}

TEST_F(DebugToolsTest, PagesAreCountedBetweenPageMarks) {
    struct Case {
        const char16_t* text;
        int pages;
    };
    // Only pieces with more than line breaks in them count. The fourth text splits into a, a line
    // break, b and an empty end, so it has 2 pages. The last one holds a real form feed character
    // instead of a backslash and an f, which is no page mark, so it stays 1.
    const Case cases[] = {{u"", 0}, {u"one", 1}, {u"a\\fb", 2}, {u"a\\f\r\n\\fb\\f", 2}, {u"\\f\\f", 0}, {u"a\fb", 1}};
    for (const Case& c : cases) EXPECT_EQ(countMessagePages(c.text), c.pages) << toMultiByte(c.text);
}

TEST_F(DebugToolsTest, StockGrowsInStepsAndWraps) {
    // The pairs sit at the edges of the steps: 4 still adds 1, 5 and 19 add 5, 20 and 99 add 20,
    // and 100 adds 50. 254 stops at 255 instead of passing it, and 255 goes back to 0.
    const int steps[][2] = {{0, 1}, {3, 4}, {4, 5}, {5, 10}, {19, 24}, {20, 40}, {99, 119}, {100, 150}, {254, 255}, {255, 0}};
    for (const auto& s : steps) EXPECT_EQ(nextStockCount(s[0]), s[1]) << s[0];

    ShopManagerWindow stock;
    stock.setFocused(true);
    // With position 0, rfind can match only at the start, so this checks how the event begins.
    // takeEvents also empties the record, which leaves just the stock event for the comparison
    // below.
    EXPECT_EQ(takeEvents().at(0).rfind("list 000 000 000        0G Reserved|001 001 000", 0), 0u);
    choose(stock, 3);
    // Chalk had 37, where the step is 20, so one choice makes it 57.
    EXPECT_EQ(MyrItemList::getInstance().get(3)->getStock(), 57);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"stock 3 57"}));
    EXPECT_EQ(row(stock, 3), u"003 003 057        7G Chalk");
}

// T turns every named, priced item's stock 0 into 100 and 100 into 0; others stay.
TEST_F(DebugToolsTest, TheTKeyTogglesPricedStocks) {
    ShopManagerWindow stock;
    stock.setFocused(true);
    step(stock, {'T'});
    // Torch goes to 100 and Rope to 0. Reserved and Junk have no price, item 5 has no name, and
    // Chalk's 37 is neither of the two values, so those four stay.
    const int expected[] = {0, 100, 0, 37, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MyrItemList::getInstance().get(i)->getStock(), expected[i]) << i;
    step(stock, {'T'});
    EXPECT_EQ(MyrItemList::getInstance().get(1)->getStock(), 0);
    EXPECT_EQ(MyrItemList::getInstance().get(2)->getStock(), 100);
}

TEST_F(DebugToolsTest, FlagsToggleAndConditionTheEvents) {
    FlagManagerWindow flags;
    flags.setFocused(true);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"list 000 false Door|001 true  Lamp|002 5 Count"}));
    choose(flags, 0);
    // The cursor is still on row 0, so two steps down reach Count. Its 5 drops straight to 0, not
    // to 4 or 6.
    choose(flags, 2);
    EXPECT_EQ(FlagDatabase::getInstance().get(0)->getValue(), 1);
    EXPECT_EQ(FlagDatabase::getInstance().get(2)->getValue(), 0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"flag 0 1", "flag 2 0"}));

    EventManager events;
    const int conditions[] = {-1, 0, 1, 2, 9};  // 9 names no flag
    for (int condition : conditions) {
        auto event = std::make_unique<GameEvent>();
        event->setConditions(condition);
        event->setActive(false);
        events.addEvent(std::move(event));
    }
    FlagDatabase::getInstance().get(1)->setValue(0);
    refreshEventConditions(events);
    // By now Door is 1 and Lamp and Count are 0. Conditions -1 and 9 have no flag to fail, so
    // their events are active like Door's.
    const bool active[] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(events.getEvent(i)->isActive(), active[i]) << i;
}

TEST_F(DebugToolsTest, MessagesNovelsAndBattlesActOnTheChosenRow) {
    MessageListWindow messages;
    messages.setFocused(true);
    choose(messages, 0);
    // The script names the message by its id 7, not by row 0, and the fixture records it without
    // running it.
    EXPECT_EQ(takeScripts(), (std::vector<std::u16string>{u"msg(MessageTable.get(7));"}));

    struct Listener : DebugEventListener {
        void startEncounter(int enemyId) override { ids.push_back(enemyId); }
        std::vector<int> ids;
    } listener;
    BattleManagerWindow battles(&listener);
    battles.setFocused(true);
    choose(battles, 1);
    EXPECT_EQ(listener.ids, std::vector<int>{1});
    EXPECT_FALSE(battles.isVisible());
    // Nothing ends a battle here: the window is hidden once it has reported the enemy and shows
    // again after its next update.
    step(battles);
    EXPECT_TRUE(battles.isVisible());

    NovelsWindow novels;
    novels.setFocused(true);
    choose(novels, 0);
    EXPECT_TRUE(novels.getNovelWindow().isFocused());
    EXPECT_TRUE(novels.getNovelWindow().isVisible());
    typeOkWhile(novels, [&] { return novels.getNovelWindow().isFocused(); });
    // typeOkWhile stops as soon as the novel gives up the focus; this further update lets the list
    // window hide it and take the focus back.
    step(novels);
    EXPECT_FALSE(novels.getNovelWindow().isVisible());
    EXPECT_TRUE(novels.getList()->isFocused());
    EXPECT_TRUE(novels.isFocused());
}

// NPCs, then the chosen NPC's messages in stored order; a message plays its novel or shows its
// text; cancelling goes back a level.
TEST_F(DebugToolsTest, TheNpcPreviewPlaysMessages) {
    NPCsWindow npcs;
    npcs.setFocused(true);
    step(npcs, {'Z'});
    EXPECT_EQ(npcs.getState(), NPCsWindow::kChoosingMessage);
    EXPECT_EQ(StringTable::getInstance().get(u"[npc]"), u"Hermit");
    ASSERT_NE(npcs.getMessageList(), nullptr);
    EXPECT_EQ(npcs.getMessageList()->getTypeId(), NPCsWindow::kMessageListId);
    EXPECT_FALSE(npcs.getListView().isVisible());
    EXPECT_EQ(npcs.getMessageList()->getItemText(0), u"000 006: Story");
    EXPECT_EQ(npcs.getMessageList()->getItemText(2), u"002 009: Silence");

    // A text message: the NPC message window at the top until it is read.
    step(npcs, {ScriptInputState::kVkDown});
    step(npcs, {'Z'});
    step(npcs);
    EXPECT_TRUE(npcs.getMessageWindow().isVisible());
    EXPECT_EQ(npcs.getMessageWindow().getY(), 0);
    // The stored text has no line break; the shown text has one at its end.
    EXPECT_EQ(npcs.getMessageWindow().getText(), u"Remember me.\r\n");
    typeOkWhile(npcs, [&] { return npcs.getMessageWindow().isVisible(); });
    EXPECT_FALSE(npcs.getMessageWindow().isVisible());
    EXPECT_TRUE(npcs.getMessageList()->isFocused());

    // A novel message: the novel window, then back to the list.
    step(npcs, {ScriptInputState::kVkUp});
    step(npcs, {'Z'});
    step(npcs);
    EXPECT_TRUE(npcs.getNovelWindow().isFocused());
    typeOkWhile(npcs, [&] { return npcs.getNovelWindow().isFocused(); });
    step(npcs);
    EXPECT_TRUE(npcs.getMessageList()->isVisible());
    EXPECT_TRUE(npcs.getMessageList()->isFocused());

    // A message naming a missing novel with no text shows nothing; the list comes back.
    step(npcs, {ScriptInputState::kVkDown});
    step(npcs, {ScriptInputState::kVkDown});
    step(npcs, {'Z'});
    step(npcs);
    EXPECT_FALSE(npcs.getMessageWindow().isVisible());
    EXPECT_FALSE(npcs.getNovelWindow().isFocused());
    EXPECT_TRUE(npcs.getMessageList()->isVisible());

    step(npcs, {'X'});
    EXPECT_EQ(npcs.getState(), NPCsWindow::kChoosingNpc);
    // The getter gives null again on the NPC level, so ask for the list anew rather than keeping
    // its pointer across a cancel.
    EXPECT_EQ(npcs.getMessageList(), nullptr);
    EXPECT_TRUE(npcs.getListView().isVisible());
    step(npcs);
    EXPECT_TRUE(npcs.isFocused());
    step(npcs, {'X'});
    EXPECT_FALSE(npcs.isFocused());
}

// Writes two real floor files to disk, because the event list shows the map the player stands on,
// and setLocation loads that from a file.
class EventListTest : public DebugToolsTest {
protected:
    void SetUp() override {
        DebugToolsTest::SetUp();
        // The process id keeps test runs side by side from sharing, and deleting, one folder.
        folder = std::filesystem::temp_directory_path() / ("debug_tools_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        writeFloor("F", {{u"Lever", 2, 3, 4}, {u"Door", 5, 1, 8}});
        writeFloor("G", {{u"Well", 1, 1, 1}});
    }
    void TearDown() override {
        DebugToolsTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    struct Spot {
        const char16_t* name;
        int column;
        int row;
        int direction;
    };
    void writeFloor(const char* base, std::initializer_list<Spot> spots) {
        MyrMap floor;
        floor.setWidth(8);
        floor.setHeight(8);
        // The map gets its path without an ending and save adds .map, which is why path() appends
        // it.
        floor.setPath((folder / base).string());
        for (const Spot& s : spots)
            floor.getEventManager().addEvent(std::make_unique<GameEvent>(s.name, u"", s.column, s.row, u"", 0, 0, 0, s.direction));
        // A failed ASSERT leaves only this helper, so SetUp still goes on to the next floor; gtest
        // then skips the test body.
        ASSERT_TRUE(floor.save()) << floor.getLastError();
    }
    std::u16string path(const char* base) { return std::filesystem::path(folder / base).u16string() + u".map"; }
    std::filesystem::path folder;
};

TEST_F(EventListTest, ListsTheCurrentMapsEventsAndMovesThePartyOntoOne) {
    Player& player = Player::getInstance();
    ASSERT_TRUE(player.setLocation(path("F"), 0, 0, 1));
    EventWindow list;
    list.setFocused(true);
    EXPECT_EQ(list.getList()->getItemCount(), 2);
    EXPECT_EQ(row(list, 1), u"001 (05, 01) :Door");
    choose(list, 1);
    EXPECT_EQ(player.getX(), 5);
    EXPECT_EQ(player.getY(), 1);
    EXPECT_EQ(player.getFacing(), 8);
    EXPECT_FALSE(list.isVisible());

    ASSERT_TRUE(player.setLocation(path("G"), 0, 0, 1));
    // The same window follows the player to another map: its next update replaces the two rows of
    // F with the one of G.
    step(list);
    EXPECT_EQ(list.getList()->getItemCount(), 1);
    EXPECT_EQ(row(list, 0), u"000 (01, 01) :Well");
}

}  // namespace
