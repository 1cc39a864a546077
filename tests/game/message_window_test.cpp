/*
 * Plays messages through a window frame by frame, with simulated keys and time, and checks what is
 * shown, heard, measured and logged. A test opens a text, gives the window focus and calls tick,
 * which sets up the frame's input before nextPage acts on it; a false result means the message has
 * been read. The remaining tests cover paging, scrolling, sizes and the lookup of a text in
 * another language. That last one changes process-wide tables, language and logger, and puts them
 * back before it ends.
 */
#include "game/windows/message_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "database/editor_lists.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "game_fixtures.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game_test::CountingGraphics;
using game::MessageWindow;
using Input = ScriptInputState;

class MessageWindowTest : public game_test::WindowTest {
protected:
    // Joins the laid-out lines without adding separators, so a wrap is invisible in the result
    // while control characters kept in the text still show.
    std::string shown(MessageWindow& window) {
        std::string out;
        for (const game::WrappedLine& line : window.getLines()) out += toMultiByte(line.text);
        return out;
    }
    // One frame of the host: the keys, then the window's tick.
    bool tick(MessageWindow& window, std::initializer_list<int> pressed = {}, uint32_t ms = 16) {
        nextFrame(pressed, ms);
        return window.nextPage();
    }
    std::unique_ptr<MessageWindow> open(std::u16string text) {
        auto window = std::make_unique<MessageWindow>();
        window->setText(std::move(text));
        window->setFocused(true);
        return window;
    }
};

TEST_F(MessageWindowTest, MarksPauseWaitGoOnAndTurnThePage) {
    auto dot = open(u"A\\.B");
    EXPECT_EQ(shown(*dot), "A");
    // The "." mark pauses for 250 ms: 249 is not enough, and one more millisecond reveals the rest
    // without a key.
    EXPECT_TRUE(tick(*dot, {}, 249));
    EXPECT_EQ(shown(*dot), "A");
    EXPECT_TRUE(tick(*dot, {}, 1));
    EXPECT_EQ(shown(*dot), "AB");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(tick(*dot));
    EXPECT_EQ(shown(*dot), "AB");  // waits for OK at the end of the page
    // The OK that finishes the document still returns true. The next tick returns false and gives
    // up the focus, so a caller learns of the end one frame later.
    EXPECT_TRUE(tick(*dot, {'Z'}));
    EXPECT_TRUE(dot->document.isFinished());
    EXPECT_FALSE(tick(*dot));
    EXPECT_FALSE(dot->isFocused());

    auto bang = open(u"A\\!B");
    EXPECT_TRUE(tick(*bang));
    EXPECT_EQ(shown(*bang), "A");
    tick(*bang, {'Z'});
    EXPECT_EQ(shown(*bang), "AB");
    tick(*bang);
    EXPECT_EQ(shown(*bang), "AB");

    auto hat = open(u"A\\^B\\fC");
    EXPECT_EQ(shown(*hat), "A");
    // "^" turns the page without a key, and "B" behind it on the same page is not shown first.
    tick(*hat);
    EXPECT_EQ(hat->document.pageIndex, 1);
    EXPECT_EQ(shown(*hat), "C");

    auto unpaged = std::make_unique<MessageWindow>();
    // Without paging, the form feed stays in the text as a character and the "." mark is removed
    // without making a stop, so the whole text shows at once and there is no current run.
    unpaged->paged = false;
    unpaged->setText(u"A\\fB\\.C");
    EXPECT_EQ(unpaged->document.getPageCount(), 1);
    EXPECT_EQ(shown(*unpaged), "A\fBC");
    EXPECT_EQ(unpaged->getCurrentRun(), nullptr);
}

TEST_F(MessageWindowTest, SoundMarksPlayAndSyncWaitsForTheEffect) {
    for (bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        auto window = open(sync ? u"A<playse src='bell' sync />B" : u"A<playse src='bell'/>B");
        audio->playing = true;
        tick(*window);
        EXPECT_EQ(audio->take(), std::vector<std::u16string>{u"se:bell"});
        // The effect starts on the first tick. Without sync the second tick moves on to "B"; with
        // sync "A" stays until playing turns false.
        tick(*window);
        EXPECT_EQ(shown(*window), sync ? "A" : "AB");
        audio->playing = false;
        tick(*window);
        tick(*window);
        EXPECT_EQ(shown(*window), "AB");
        EXPECT_TRUE(audio->take().empty());  // played once
    }
    auto music = open(u"<playbgm src='theme'/><playbgs/>x");
    for (int i = 0; i < 3; ++i) tick(*music);
    EXPECT_EQ(audio->take(), (std::vector<std::u16string>{u"bgm:theme:1", u"bgs::1"}));
}

TEST_F(MessageWindowTest, PagesFromSeveralTextsAndPageBreaks) {
    MessageWindow window;
    window.setText(u"one\\f\r\ntwo");
    // A second setText appends to the pages already there. The line break after a page break is
    // trimmed and the empty page between the two breaks is dropped, which leaves one, two, three
    // and x.
    window.setText(u"three\\f\\fx");
    ASSERT_EQ(window.document.getPageCount(), 4);
    EXPECT_EQ(window.document.pages[1].text, u"two");
    EXPECT_EQ(window.document.pages[3].text, u"x");
    window.clear();
    EXPECT_EQ(window.document.getPageCount(), 0);
    window.setText(u"\\f\\f");
    EXPECT_TRUE(window.document.isFinished());
    Graphics screen(640, 480);
    window.setFocused(true);
    EXPECT_FALSE(window.nextPage());
}

TEST_F(MessageWindowTest, ScrollingPageChangeAndClosingPaints) {
    auto window = open(u"1\n2\n3\n4\n5\n6\n7\n8\n\n\\fnext");
    EXPECT_EQ(window->getRowsPerPage(), 6);
    // Eight lines with text less six rows leave two scroll steps. OK scrolls one line at a time,
    // and at the last step it turns the page.
    EXPECT_EQ(window->lastScrollLine, 2);  // trailing empty lines add no scroll steps
    tick(*window, {'Z'});
    EXPECT_EQ(window->linePosition, 1);
    tick(*window, {'Z'});
    EXPECT_EQ(window->linePosition, 2);
    tick(*window, {'Z'});
    EXPECT_EQ(window->document.pageIndex, 1);
    CountingGraphics first;
    window->paint(first);
    EXPECT_EQ(first.strings, 1);  // the first frame after a page change: one line
    tick(*window, {'Z'});
    EXPECT_FALSE(tick(*window));  // read
    for (int expected : {0, 0}) {
        CountingGraphics closing;
        window->paint(closing);
        EXPECT_EQ(closing.strings, expected);
    }
    EXPECT_EQ(window->closingCount, 0);

    MessageWindow sized;
    sized.setBounds(0, 0, 200, 5);
    // A window too low for one row still reports 1. With height 0 the 480-pixel screen height is
    // used; the 10 is added because the last row needs no gap below it: 458 / 30 gives 15.
    EXPECT_EQ(sized.getRowsPerPage(), 1);
    sized.setBounds(0, 0, 200, 0);
    EXPECT_EQ(sized.getRowsPerPage(), (480 + 10 - 32) / 30);
}

TEST_F(MessageWindowTest, PreferredWidthAndContentHeight) {
    MessageWindow window;
    window.setText(std::u16string(100, u'x'));
    // 100 characters need 1000 pixels plus the 32 of the frame, which is cut to the screen width
    // of 640. minimumWidth is applied after that limit and may exceed it.
    EXPECT_EQ(window.getPreferredWidth(), 640);
    window.minimumWidth = 700;
    EXPECT_EQ(window.getPreferredWidth(), 700);
    MessageWindow small;
    small.setText(u"abc");
    EXPECT_EQ(small.getPreferredWidth(), 30 + 32);
    EXPECT_EQ(small.getContentHeight(0), 20 + 32);
    small.minimumLines = 3;
    EXPECT_EQ(small.getContentHeight(0), 3 * 20 + 2 * 10 + 32);
    // With fitHeight, setText itself sets the height. Each page has one line, so minimumLines
    // decides: 60 + 20 + 32 = 112.
    small.fitHeight = true;
    small.setText(u"\\fdef");
    EXPECT_EQ(small.getHeight(), 3 * 20 + 2 * 10 + 32);
}

TEST_F(MessageWindowTest, LanguageSwitchFindsTheTextAgain) {
    // The fixture project's message table: one entry with the same page count in both
    // languages, one with different counts.
    const std::filesystem::path project = std::filesystem::temp_directory_path() / "message_window_language";
    ASSERT_FALSE(game_fixtures::writeProject(project).has_value());
    XMLParser document;
    ASSERT_TRUE(document.load(project / "Data" / "MessageTable.xml"));
    MessageTable& table = MessageTable::getInstance();
    ASSERT_TRUE(table.readXml(document.getRootElement(), 0));
    ASSERT_EQ(table.size(), 2);
    // The log lies inside the project folder, so removing the folder at the end also removes the
    // log. Output is switched on before the refreshes that write to it.
    const std::filesystem::path log = project / "test.log";
    FileLogger& logger = FileLogger::getInstance();
    logger.setFileName(log.string());
    logger.setOutputEnabled(true);

    LanguageSetting::getInstance().setCurrentLanguage(0);
    auto same = open(u"Welcome to the inn.\\fRest well.");
    // refreshTexts finds the table entry through sourceText, which therefore holds the complete
    // source with its page breaks and not one page's text.
    same->sourceText = u"Welcome to the inn.\\fRest well.";
    tick(*same, {'Z'});
    EXPECT_EQ(same->document.pageIndex, 1);
    LanguageSetting::getInstance().setCurrentLanguage(1);
    same->refreshTexts();
    EXPECT_EQ(same->document.pageIndex, 1);
    EXPECT_EQ(shown(*same), "Schlaf gut.");

    LanguageSetting::getInstance().setCurrentLanguage(0);
    auto other = open(u"The door is locked.");
    other->sourceText = u"The door is locked.";
    LanguageSetting::getInstance().setCurrentLanguage(1);
    other->refreshTexts();
    // The page counts differ, 1 against 2, so the position cannot be carried over: the new text
    // starts at page 0 and a warning is logged.
    EXPECT_EQ(other->document.pageIndex, 0);
    EXPECT_EQ(shown(*other), "Die Tür ist verschlossen.");

    auto missing = open(u"nowhere");
    missing->sourceText = u"nowhere\r\nsecond line";
    missing->refreshTexts();
    // Logging stops before the file is read back, and the language and table are restored because
    // other tests share them.
    logger.setOutputEnabled(false);
    LanguageSetting::getInstance().setCurrentLanguage(0);
    table.clear();

    std::u16string text;
    ASSERT_NE(readTextFile(log, text), TextEncoding::Undefined);
    EXPECT_NE(text.find(u"WARN: The number of pages is different. 1P != 2P"), std::u16string::npos);
    EXPECT_NE(text.find(u"INFO: No matching message was found. nowhere\r\n"), std::u16string::npos);
    std::filesystem::remove_all(project);
}

}  // namespace
