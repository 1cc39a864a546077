/*
 * Drives the memo window with key presses from the NPC list to the message list to the shown memo
 * and back, and checks the transcript lines and the child windows at each stage. The tests edit
 * the Hermit's messages in the global list before they build a window, so that its lists and texts
 * come from the edited data. Most of them discard the opening lines from the sink first, so that
 * the comparison covers only what choosing a memo announces.
 */
#include "game/menus/npc_memo_window.h"

#include <gtest/gtest.h>

#include "database/editor_lists.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/menus/menu_windows.h"
#include "game/windows/npc_message_window.h"
#include "game/windows/novel_window.h"
#include "game/windows/window_types.h"
#include "logs_fixture.h"

namespace {

using Input = ScriptInputState;
using game::NPCMemoWindow;

class NpcMemoTest : public logs_test::LogTest {
protected:
    // Returns the record in the global list, not a copy, so edits reach the windows. Its message 0
    // is Trade and message 1 is Farewell, which are also their rows in the message list.
    static NPC& hermit() { return *NPCList::getInstance().getById(0); }
    // The memo shown after choosing the first NPC and a message row.
    void openMemo(NPCMemoWindow& memo, int row) {
        memo.setFocused(true);
        step(memo, {'Z'});
        // Each Down gets a frame of its own and moves one row, so row 1 ends on Farewell. The
        // window has to be new, with its NPC list still waiting for a choice.
        for (int i = 0; i < row; ++i) step(memo, {Input::kVkDown});
        step(memo, {'Z'});
    }
    std::u16string shownLine(NPCMemoWindow& memo) { return memo.getMessageWindow().getLine(0); }
};

TEST_F(NpcMemoTest, ListsNpcsWithMemosAndTheirMemos) {
    // The Sage's only read message is not memorizable; the Hermit's "Hm" neither.
    NPCMemoWindow memo;
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"open memo 20 20 600 92", "entries memo-npcs|Hermit",
                                                     "entries memo-messages|Trade|Farewell", "list Hermit"}));
    // 112 is the 20 and the 92 of the open line added together: the message list starts where the
    // NPC list's area ends.
    EXPECT_EQ(memo.getMessageList().getY(), 112);
    EXPECT_EQ(memo.getMessageList().getWidth(), 208);
    // The variable is already set on opening, before a key chooses the NPC.
    EXPECT_EQ(StringTable::getInstance().get(u"[npc]"), u"Hermit");

    // An unread memorizable message is no memo; without any the list is empty.
    for (NPC::Message& message : hermit().getMessages()) message.setRead(false);
    NPCMemoWindow none;
    EXPECT_EQ(none.getNpcList().getItemCount(), 0);
}

TEST_F(NpcMemoTest, TradeVariablesAreFilledIn) {
    {
        NPCMemoWindow memo;
        sink.take();
        openMemo(memo, 0);
        EXPECT_EQ(memo.getState(), NPCMemoWindow::kShowingMessage);
        EXPECT_FALSE(memo.getMessageList().isVisible());
        EXPECT_EQ(sink.take(), (std::vector<std::string>{"list Trade|Farewell", "memo 6 Thanks for the Elixir! Take this Potion."}));
    }
    struct Case {
        int type;
        int gold;         // -1: no gold condition
        int giveItemId;
        const char16_t* text;
        const char* shown;
    };
    // For type 2 the gold amount fills both variables, so 120 gives "120 for 120.", and a missing
    // gold condition reads as 0.
    const Case cases[] = {
        {2, 120, -1, u"[gold] for [give].", "memo 6 120 for 120."},
        {2, -1, -1, u"[gold] gold.", "memo 6 0 gold."},
        {3, -1, -1, u"Your [give]?", "memo 6 Your [give]?"},  // no item: the variable stays
    };
    for (const Case& c : cases) {
        // Drops variables left by the case before; the last case expects [give] to stay unfilled.
        StringTable::getInstance().clear();
        NPC::Message& trade = hermit().getMessages()[0];
        // Starts from a blank message because a gold condition is only ever set below, never
        // removed: the 120 of the first case would otherwise carry into the second. Assigning in
        // place keeps Trade in row 0.
        trade = NPC::Message();
        trade.setId(6);
        trade.setName(0, u"Trade");
        trade.setType(c.type);
        trade.setMemorizable(true);
        trade.setRead(true);
        trade.setText(0, c.text);
        if (c.gold >= 0) trade.setGoldCondition(c.gold);
        trade.setGiveItemId(c.giveItemId);
        NPCMemoWindow memo;
        sink.take();
        openMemo(memo, 0);
        EXPECT_EQ(sink.take(), (std::vector<std::string>{"list Trade|Farewell", c.shown})) << c.shown;
    }
}

TEST_F(NpcMemoTest, ReadToTheEndBackToMessagesThenNpcsThenClosed) {
    NPCMemoWindow memo;
    openMemo(memo, 1);
    EXPECT_EQ(shownLine(memo), u"Remember me.");
    // The number of presses needed is not fixed here. The limit of 10 makes a memo that never ends
    // fail the next check instead of hanging the test.
    for (int i = 0; i < 10 && memo.getState() == NPCMemoWindow::kShowingMessage; ++i) step(memo, {'Z'});
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kChoosingMessage);
    EXPECT_TRUE(memo.getMessageList().isVisible());
    EXPECT_TRUE(memo.getMessageList().isFocused());
    EXPECT_FALSE(memo.getMessageWindow().isVisible());

    // Cancel while a memo is shown closes it at once.
    step(memo, {'Z'});
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kShowingMessage);
    step(memo, {'X'});
    // The state is checked after one more frame without keys, which leaves the window an update to
    // finish closing the memo.
    step(memo);
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kChoosingMessage);

    // Each cancel goes back one level: from messages to NPCs, then out of the window.
    step(memo, {'X'});
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kChoosingNpc);
    EXPECT_TRUE(memo.getNpcList().isFocused());
    EXPECT_FALSE(memo.isClosed());
    step(memo, {'X'});
    EXPECT_TRUE(memo.isClosed());
    EXPECT_EQ(sink.lines.back(), "close memo");
}

// A memo longer than the window scrolls a line at a time with the arrows; OK reads on to its
// end and closes it.
TEST_F(NpcMemoTest, ALongMemoScrollsByLines) {
    std::u16string text;
    for (int i = 1; i <= 30; ++i) text += u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    hermit().getMessages()[1].setText(0, text);
    NPCMemoWindow memo;
    openMemo(memo, 1);
    game::NPCMessageWindow& shown = memo.getMessageWindow();
    // Frames without keys let the text come up before its shown lines are counted.
    for (int i = 0; i < 40; ++i) step(memo);
    const int visible = shown.getShownLines();
    // Without lines beyond the window there is nothing to scroll, and the checks below would mean
    // nothing.
    ASSERT_GT(shown.getLineCount(), visible);
    step(memo, {Input::kVkDown});
    // The count runs to the last line reached, so scrolling down raises it by one and scrolling up
    // lowers it again.
    EXPECT_EQ(shown.getShownLines(), visible + 1);
    step(memo, {Input::kVkUp});
    EXPECT_EQ(shown.getShownLines(), visible);
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kShowingMessage);
    for (int i = 0; i < 100 && memo.getState() == NPCMemoWindow::kShowingMessage; ++i) {
        step(memo, {'Z'});
        step(memo);
    }
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kChoosingMessage);
}

TEST_F(NpcMemoTest, TheLanguageSwitchShowsTheSameMemoInTheOtherLanguage) {
    NPCMemoWindow memo;
    openMemo(memo, 1);
    LanguageSetting::getInstance().setCurrentLanguage(1);
    // Changing the setting is followed by an explicit refresh of the open window, which must renew
    // the memo and the list rows without leaving the current state.
    memo.refreshTexts();
    EXPECT_EQ(memo.getState(), NPCMemoWindow::kShowingMessage);
    EXPECT_EQ(shownLine(memo), u"Souviens-toi.");
    EXPECT_EQ(memo.getMessageList().getItemText(1), u"Adieu");
}

// A memo given as a novel script shows the scene along the choice its logs recorded; a novel id
// that names no scene shows the message's text.
TEST_F(NpcMemoTest, ANovelMemoReplaysTheChoicesOfItsLogs) {
    auto scene = std::make_unique<NovelScriptData>();
    scene->setId(3);
    // The goto after "went left" jumps over label b; without it the left branch would run on into
    // the right one.
    scene->setScript(u"<msg text=\"Which?\"/><menu><i text=\"Left\" target=\"a\"/><i text=\"Right\" target=\"b\"/></menu>"
                     u"<label id=\"a\"/><msg text=\"went left\"/><goto target=\"z\"/>"
                     u"<label id=\"b\"/><msg text=\"went right\"/><label id=\"z\"/>");
    NovelScriptDatabase::getInstance().insert(std::move(scene), -1);
    NPC::Message& farewell = hermit().getMessages()[1];
    farewell.setNovel(3);
    // With these logs the replay takes the menu's second entry, printed as "2. Right", so "went
    // right" appears and "went left" does not.
    farewell.getLogs() = {{0, 0, 0}, {1, 1, 1}, {0, 0, 6}};
    {
        NPCMemoWindow memo;
        sink.take();
        openMemo(memo, 1);
        EXPECT_EQ(sink.take(), (std::vector<std::string>{
                                   "list Trade|Farewell",
                                   "memo 8 Which?\\r\\n\\t-------------\\r\\n\\t2. Right\\r\\n\\t-------------\\r\\n"
                                   "went right\\r\\n"}));
        EXPECT_FALSE(memo.getNovelWindow().isVisible());
    }
    // Only scene 3 was inserted, so id 4 finds nothing and the message's own text is shown,
    // although the logs are still there.
    farewell.setNovel(4);
    NPCMemoWindow memo;
    sink.take();
    openMemo(memo, 1);
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"list Trade|Farewell", "memo 8 Remember me."}));
    // The scene database is global, so scene 3 is removed before other tests run.
    NovelScriptDatabase::getInstance().clear();
}

TEST_F(NpcMemoTest, RegisteredForTheCampMenu) {
    game::installMenuWindows();
    game::GameWindow root;
    std::unique_ptr<game::GameWindow> memo(
        game::createStandardWindow(root, game::kNpcMemoWindowId, game::WindowTypeScope::Container));
    // A dynamic_cast of a null pointer is null too, so this fails both when no window is created
    // for the id and when it is of another type.
    EXPECT_NE(dynamic_cast<NPCMemoWindow*>(memo.get()), nullptr);
}

}  // namespace
