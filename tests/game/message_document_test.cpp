/*
 * Checks how marked-up message source becomes a page's text, runs and colour spans, how text is
 * wrapped to a width, and how the wrapped lines are drawn. The page and document tests read the
 * parsed fields directly and step a document by hand with nextStop and nextPage. The drawing test
 * joins these parts, since a span's offsets into the page text have to survive wrapping to colour
 * the right letters. Expected widths rely on the test graphics measuring 10 pixels a character.
 */
#include "game/windows/message_document.h"

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"
#include "game/windows/message_window.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game::MessagePage;

class MessageDocumentTest : public game_test::WindowTest {};

// Writes a run as its position in the page text followed by its marker, so "5." is a "." stop
// after five characters. The closing run at the end of the text has no marker and shows as a bare
// number.
std::vector<std::string> runsOf(const MessagePage& page) {
    std::vector<std::string> out;
    for (const game::MessageRun& run : page.runs) out.push_back(std::to_string(run.position) + toMultiByte(run.marker));
    return out;
}

TEST_F(MessageDocumentTest, PagesHoldTextRunsAndSpans) {
    const MessagePage hello(u"Hello\\.world", true);
    EXPECT_EQ(hello.text, u"Helloworld");
    EXPECT_EQ(runsOf(hello), (std::vector<std::string>{"5.", "10"}));

    game::MessageDocument document;
    document.pages.push_back(hello);
    // Before any step the shown text already ends at the first run, position 5. nextStop moves
    // stopPosition and runIndex on to the closing run at 10; there it returns false and runIndex
    // stays 1.
    EXPECT_EQ(document.getShownText(), u"Hello");
    document.pages[0].nextStop(document.stopPosition, document.runIndex);
    EXPECT_EQ(document.getShownText(), u"Helloworld");
    EXPECT_FALSE(document.pages[0].nextStop(document.stopPosition, document.runIndex));
    EXPECT_EQ(document.runIndex, 1);

    const MessagePage plain(u"no marks", true);
    EXPECT_EQ(runsOf(plain), (std::vector<std::string>{"8"}));
    game::MessageDocument whole;
    whole.pages.push_back(plain);
    EXPECT_EQ(whole.getShownText(), u"no marks");

    // A tag the window does not know shows as written, with its content and end tag.
    const MessagePage sounds(u"a<playse src='x' sync />b<other k='v'>kept</other>c", true);
    EXPECT_EQ(sounds.text, u"ab<other k=\"v\">kept</other>c");
    ASSERT_EQ(sounds.runs.size(), 2u);
    EXPECT_EQ(sounds.runs[0].marker, u"playse");
    EXPECT_EQ(sounds.runs[0].element.getAttribute(u"src"), u"x");

    // Carriage returns never reach the page: spans count what is drawn.
    const MessagePage crlf(u"ab\r\n<font color='#F00' size='x'>cd</font>", true);
    EXPECT_EQ(crlf.text, u"ab\ncd");
    ASSERT_EQ(crlf.spans.size(), 1u);
    EXPECT_EQ(crlf.spans[0].start, 3);
    EXPECT_EQ(crlf.spans[0].end, 5);
    // Colours are COLORREF values with red in the lowest byte, so #F00 becomes 0x0000FF.
    EXPECT_EQ(crlf.spans[0].color, 0x0000FFu);
    EXPECT_EQ(crlf.spans[0].size, 0);

    // Stops and tags inside a font keep their meaning; an inner font's colour is listed last.
    const MessagePage nested(u"x <b>bold</b> <font color='#F00'>r\\!<u/><font color='#00F'>b</font></font>", true);
    // Kept tags count as written. "r" is at 14, the stop after it at 15, "<u />" fills 15 to 19
    // and "b" is at 20, which gives the outer span 14 to 21 and the inner one 20 to 21.
    EXPECT_EQ(nested.text, u"x <b>bold</b> r<u />b");
    EXPECT_EQ(runsOf(nested), (std::vector<std::string>{"15!", "21"}));
    ASSERT_EQ(nested.spans.size(), 2u);
    EXPECT_EQ(std::make_pair(nested.spans[0].start, nested.spans[0].end), std::make_pair(14, 21));
    EXPECT_EQ(std::make_pair(nested.spans[1].start, nested.spans[1].end), std::make_pair(20, 21));
    EXPECT_EQ(nested.spans[1].color, 0xFF0000u);

    platform::ScopedRecordingNotifier reports;
    const MessagePage broken(u"<a></b>", true);
    EXPECT_EQ(broken.text, u"");
    EXPECT_EQ(reports->takeCalls().size(), 1u);
}

TEST_F(MessageDocumentTest, Colours) {
    struct Case {
        const char16_t* text;
        COLORREF color;
    };
    // Three digits are doubled, digits after the sixth are ignored, and five digits are read as
    // one number, so 12345 is 0x012345. The first character is skipped even when it is not "#".
    const Case cases[] = {
        {u"#F00", makeColor(255, 0, 0)},        {u"#ff000080", makeColor(255, 0, 0)},
        {u"#00ff00", makeColor(0, 255, 0)},     {u"#123456789", makeColor(0x12, 0x34, 0x56)},
        {u"#12345", makeColor(0x01, 0x23, 0x45)}, {u"", 0},
        {u"#zz", 0},                             {u"red", makeColor(0, 0, 0xED)},  // "ed" read as hex
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.text));
        EXPECT_EQ(game::parseMessageColor(c.text), c.color);
    }
}

// Writes a line as start:text. The start is an index into the unwrapped text and also counts
// characters the lines leave out: in "a\r\nb" the "b" starts at 3.
std::vector<std::string> wrap(std::u16string_view text, int width) {
    std::vector<std::string> out;
    for (const game::WrappedLine& line : game::wrapMessageLines(text, width, LogFont{}))
        out.push_back(std::to_string(line.start) + ":" + toMultiByte(line.text));
    return out;
}

TEST_F(MessageDocumentTest, WrappingAtBreakCharacters) {
    struct Case {
        const char16_t* text;
        int width;
        std::vector<std::string> lines;
    };
    // Width 50 holds five characters. "aaaa bbbb cccc" at 60 overflows at index 6 and goes back to
    // the break after the blank at 4, so the next line starts at 5. A width below one character
    // still puts one on a line, or the wrap could not advance.
    const Case cases[] = {
        {u"あいうえおかきくけこさし", 50, {"0:あいうえお", "5:かきくけこ", "10:さし"}},
        {u"aaaa bbbb cccc", 60, {"0:aaaa ", "5:bbbb ", "10:cccc"}},
        {u"ab cdefghij", 50, {"0:ab ", "3:cdefg", "8:hij"}},  // no stale break after a cut
        {u"abcdef\nxy", 50, {"0:abcde", "5:f\n", "7:xy"}},    // a line feed after a wrap ends the line
        {u"a\nb", 5, {"0:a", "2:b", "3:"}},                   // dropped only when the wrap left nothing
        {u"line\n", 100, {"0:line\n", "5:"}},
        {u"a\r\nb", 100, {"0:a\n", "3:b"}},
        {u"", 100, {"0:"}},
        // A break character that overflows goes to the next line; a blank there is dropped.
        {u"ddddd.", 50, {"0:ddddd", "5:."}},
        {u"ddddd.e", 50, {"0:ddddd", "5:.e"}},
        {u"あいうえお。！", 50, {"0:あいうえお", "5:。！"}},
        {u"ddddd e", 50, {"0:ddddd", "6:e"}},
        {u"ddddd ", 50, {"0:ddddd"}},
        {u"ab cd efg", 50, {"0:ab cd", "6:efg"}},  // the overflowing blank ends the line, not an earlier one
        {u"dd dd.", 50, {"0:dd ", "3:dd."}},  // the earlier break is used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.text));
        EXPECT_EQ(wrap(c.text, c.width), c.lines);
    }
    EXPECT_EQ(game::splitText(u"a\fb\f\fc", u"\f"), (std::vector<std::u16string>{u"a", u"b", u"", u"c"}));
    EXPECT_EQ(game::splitText(u"abc", u""), (std::vector<std::u16string>{u"abc"}));
}

// Records every drawString with its text, x and colour.
class RecordingGraphics : public Graphics {
public:
    RecordingGraphics() : Graphics(640, 480) {}
    void drawString(std::u16string_view text, int x, int y) override {
        calls.push_back(toMultiByte(text) + "@" + std::to_string(x) + "," + std::to_string(y) + "#" +
                        std::to_string(getTextColor()));
    }
    std::vector<std::string> calls;
};

TEST_F(MessageDocumentTest, LinesAreDrawnInTheirSpansColours) {
    for (int width : {400, 35}) {
        SCOPED_TRACE(width);
        game::MessageWindow window;
        window.alignment = game::kAlignLeft;
        window.setBounds(0, 0, width, 400);
        window.setText(u"ab\r\n<font color='#F00'>cd</font>");
        RecordingGraphics g;
        window.drawLines(g, 0, 0, 0, static_cast<int>(window.getLines().size()));
        std::string colours;
        for (const std::string& call : g.calls) {
            const std::string text = call.substr(0, call.find('@'));
            // 255 is red as a COLORREF. Red letters become capitals and other characters are
            // skipped, so the result does not depend on how the text was cut into calls at either
            // width.
            const bool red = call.ends_with("#255");
            for (char c : text)
                if (c >= 'a' && c <= 'd') colours += red ? static_cast<char>(c - 32) : c;
        }
        EXPECT_EQ(colours, "abCD");
    }
    game::MessageWindow dashes;
    dashes.alignment = game::kAlignLeft;
    dashes.setText(u"a——b—c");
    RecordingGraphics g;
    dashes.drawLines(g, 100, 0, 0, 1);
    ASSERT_EQ(g.calls.size(), 2u);
    // "a" takes 100 to 109 and the first dash starts at 110; the extra dash at 111 reaches over
    // the joint with the second. The lone dash before "c" gets none, which leaves two calls.
    EXPECT_EQ(g.calls[0].substr(0, g.calls[0].find('#')), "—@111,0");  // closes the gap
    EXPECT_EQ(g.calls[1].substr(0, g.calls[1].find('#')), "a——b—c@100,0");
}

TEST_F(MessageDocumentTest, NpcDocumentStaysOnItsLastPage) {
    game::NPCMessageDocument npc;
    npc.pages.emplace_back(u"one", true);
    npc.pages.emplace_back(u"two", true);
    // The NPC document refuses to leave its last page and so does not become finished. The plain
    // document's nextPage returns true even when it steps past its last page, and false after
    // that.
    EXPECT_TRUE(npc.nextPage());
    EXPECT_FALSE(npc.nextPage());
    EXPECT_EQ(npc.pageIndex, 1);
    EXPECT_FALSE(npc.isFinished());
    game::MessageDocument plain;
    plain.pages.emplace_back(u"one", true);
    EXPECT_TRUE(plain.nextPage());
    EXPECT_FALSE(plain.nextPage());
    EXPECT_TRUE(plain.isFinished());
    EXPECT_EQ(plain.getAllText(), u"one\r\n");
}

}  // namespace
