/*
 * Checks the NPC message window, which reveals a page line by line as time passes and needs OK for
 * more lines, for the next page and for the end. A test sets a message and runs frames; the first
 * one prepares the page without revealing a line, and revealAll then runs until nothing is
 * pending. Shown, pending and total line counts are the main evidence. Text speed, language and
 * the NPC list are process-wide, so the fixture puts them back after a test.
 */
#include <gtest/gtest.h>

#include "database/npc_list.h"
#include "foundation/language_setting.h"
#include "game/windows/game_settings.h"
#include "game/windows/npc_message_window.h"
#include "game_test_support.h"

namespace {

using game::NPCMessageWindow;

constexpr int kNpcOk = 'Z';

std::u16string numberedLines(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += u"\n";
        text += u"L" + toWide(std::to_string(i));
    }
    return text;
}

class NpcMessageWindowTest : public game_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        previousSpeed = game::GameSettings::getInstance().getTextSpeed();
        window.setFocused(true);
    }
    void TearDown() override {
        game::GameSettings::getInstance().setTextSpeed(previousSpeed);
        NPCList::getInstance().clear();
        LanguageSetting::getInstance().setCurrentLanguage(0);
        WindowTest::TearDown();
    }
    void frame(std::initializer_list<int> keys = {}, uint32_t ms = 16) {
        nextFrame(keys, ms);
        window.update();
    }
    // Frames until nothing is pending (bounded).
    void revealAll() {
        // 400 ms is longer than the slowest reveal interval of 300, so a frame is enough for a
        // line at any speed setting.
        for (int i = 0; i < 1000 && window.getPendingLines() > 0; ++i) frame({}, 400);
    }

    NPCMessageWindow window;
    int previousSpeed = 0;
};

TEST_F(NpcMessageWindowTest, RevealIntervalFollowsTheTextSpeed) {
    EXPECT_EQ(game::revealInterval(0), 300u);
    // The values fit 300 less 30 per speed step: 300 - 9 * 30 = 30. At 10 that would reach 0, and
    // the interval is held at 1 from there on.
    EXPECT_EQ(game::revealInterval(9), 30u);
    EXPECT_EQ(game::revealInterval(10), 1u);
    EXPECT_EQ(game::revealInterval(50), 1u);
    for (int speed : {0, 10}) {
        game::GameSettings::getInstance().setTextSpeed(speed);
        window.setMessage(u"one\ntwo");
        frame();  // first fill: two lines pending
        ASSERT_EQ(window.getPendingLines(), 2);
        const uint32_t interval = game::revealInterval(speed);
        // A line appears when more than the interval has passed, so exactly 300 ms at speed 0
        // shows nothing and one more millisecond shows the first line.
        frame({}, interval);  // not more than the interval yet
        EXPECT_EQ(window.getShownLines(), 0) << speed;
        frame({}, 1);
        EXPECT_EQ(window.getShownLines(), 1) << speed;
    }
}

TEST_F(NpcMessageWindowTest, TwentyLinesComeSixThenFiveFiveFour) {
    ASSERT_EQ(window.getRowsPerPage(), 6);
    window.setMessage(numberedLines(20));
    frame();
    revealAll();
    EXPECT_EQ(window.getShownLines(), 6);
    std::vector<int> added;
    for (int i = 0; i < 3; ++i) {
        const int before = window.getShownLines();
        frame({kNpcOk});
        revealAll();
        added.push_back(window.getShownLines() - before);
    }
    // An OK adds one line less than the six rows, so the last line read stays visible: 6, 11, 16,
    // and then the four that are left.
    EXPECT_EQ(added, (std::vector<int>{5, 5, 4}));
    // Scrolling stays within what was shown and at least a screenful.
    frame({ScriptInputState::kVkLeft});
    // Left and Right move by the same five lines, Down by one. Going back stops at 6, a full
    // screen, and going forward stops at 20.
    EXPECT_EQ(window.getShownLines(), 15);
    for (int i = 0; i < 5; ++i) frame({ScriptInputState::kVkLeft});
    EXPECT_EQ(window.getShownLines(), 6);
    frame({ScriptInputState::kVkDown});
    EXPECT_EQ(window.getShownLines(), 7);
    for (int i = 0; i < 5; ++i) frame({ScriptInputState::kVkRight});
    EXPECT_EQ(window.getShownLines(), 20);
    // The last OK ends the message.
    frame({kNpcOk});
    EXPECT_FALSE(window.isFocused());
    EXPECT_FALSE(window.nextPage());
}

TEST_F(NpcMessageWindowTest, PagesSplitAtBackslashFAndEmptyPagesAreSkipped) {
    window.setMessage(u"\r\nfirst\r\n\\f\n\n\fsecond");
    // Both the written "\f" and a real form feed split the text, and line breaks at the edges of a
    // page are trimmed. The middle page becomes empty but keeps its index, and is passed over
    // during play.
    ASSERT_EQ(window.document.getPageCount(), 3);
    EXPECT_EQ(window.document.pages[0].text, u"first");
    EXPECT_EQ(window.document.pages[1].text, u"");
    frame();
    revealAll();
    frame({kNpcOk});  // page 1, which is empty
    EXPECT_EQ(window.getPageIndex(), 1);
    for (int i = 0; i < 3; ++i) frame({}, 400);  // skipped without a key
    EXPECT_EQ(window.getPageIndex(), 2);
    EXPECT_EQ(window.getLine(0), u"second");
    // An index beyond the page's lines gives an empty text.
    EXPECT_EQ(window.getLine(5), u"");
}

TEST_F(NpcMessageWindowTest, ContentHeightCountsAtMostTwelveLines) {
    window.fitHeight = true;
    const int row = 20;
    const int gap = window.lineGap;
    window.setMessage(numberedLines(30));
    // Twelve rows have eleven gaps between them, and 32 goes to the frame. minimumLines may raise
    // the height above the limit of twelve.
    EXPECT_EQ(window.getHeight(), 12 * row + 11 * gap + 32);
    window.minimumLines = 14;
    EXPECT_EQ(window.getContentHeight(0), 14 * row + 13 * gap + 32);
}

TEST_F(NpcMessageWindowTest, ALanguageChangeFindsTheRecordAgainByItsIds) {
    auto npc = std::make_unique<NPC>();
    npc->setId(7);
    NPC::Message message;
    message.setId(3);
    message.setText(0, numberedLines(8) + u"\\f" + numberedLines(3));
    message.setText(1, numberedLines(10) + u"\\f" + numberedLines(4));
    npc->getMessages().push_back(message);
    NPCList::getInstance().insert(std::move(npc), 0);

    window.showMessage(7, NPCList::getInstance().get(0)->getMessages()[0]);
    frame();
    revealAll();
    frame({kNpcOk});
    revealAll();
    frame({kNpcOk});  // second page
    revealAll();
    ASSERT_EQ(window.getPageIndex(), 1);
    ASSERT_EQ(window.getShownLines(), 3);

    // Same page count: the later page is kept, its shown lines limited to the page and at
    // least the first screenful.
    LanguageSetting::getInstance().setCurrentLanguage(1);
    window.refreshTexts();
    EXPECT_EQ(window.getPageIndex(), 1);
    EXPECT_EQ(window.getLineCount(), 4);
    // Three lines were shown; that is raised to the six of a screenful and then limited to the
    // four the page has.
    EXPECT_EQ(window.getShownLines(), 4);

    // The list read again without the NPC: nothing stale is read, nothing changes.
    NPCList::getInstance().clear();
    LanguageSetting::getInstance().setCurrentLanguage(0);
    window.refreshTexts();
    // Line index 3 exists in the second language's page but not in the three-line first one, so
    // the old text was kept.
    EXPECT_EQ(window.getLine(3), u"L4");
    EXPECT_EQ(window.getPageIndex(), 1);
}

TEST_F(NpcMessageWindowTest, ScrollModeRevealsEveryFrameAndDrawsItsCounter) {
    window.scrollMode = true;
    window.setMessage(numberedLines(8) + u"\f" + u"x");
    frame();
    // No time passes in these frames, and a line is still revealed in each.
    for (int i = 0; i < 6; ++i) frame({}, 0);
    EXPECT_EQ(window.getShownLines(), 6);
    game_test::CountingGraphics g;
    window.paint(g);
    EXPECT_EQ(g.strings, 6 + 1);  // six lines and "1/2"
}

TEST_F(NpcMessageWindowTest, MarksOfTheRevealedLinesAct) {
    game::GameSettings::getInstance().setTextSpeed(10);
    // A pause goes on by itself after 250 ms.
    window.setMessage(u"A\\.\nB");
    revealAll();
    frame();
    revealAll();
    // The mark splits the page's text, so the line count covers the part up to the stop and grows
    // when the pause is over.
    EXPECT_EQ(window.getLineCount(), 1) << "the part before the mark first";
    frame({}, 100);
    EXPECT_EQ(window.getLineCount(), 1);
    // 100 + 200 ms exceed the pause of 250.
    frame({}, 200);
    frame();
    revealAll();
    EXPECT_EQ(window.getLineCount(), 2);
    EXPECT_EQ(window.getShownLines(), 2);
    // A sound mark plays once its line is shown; "^" turns the page without a key.
    window.setMessage(u"A<playse src='bell'/>B\\^C\\fD");
    // Twenty frames without a key are enough to show the line, play the sound and turn the page.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(audio->take(), std::vector<std::u16string>{u"se:bell"});
    EXPECT_EQ(window.getPageIndex(), 1);
    EXPECT_EQ(window.getLine(0), u"D");
    EXPECT_TRUE(window.isFocused()) << "the last page waits for OK";
    frame({kNpcOk});
    EXPECT_FALSE(window.isFocused());
}

}  // namespace
