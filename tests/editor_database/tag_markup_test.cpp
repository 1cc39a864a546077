// Tag texts of the message and novel-script panes, built without windows: attribute order,
// always-carried attributes, the writer's escapes, wrapped selections kept as markup, and the
// refused script blocks.
#include <gtest/gtest.h>

#include "editor/database/tag_markup.h"

namespace tag_markup_test {
namespace {

using namespace editor::markup;

// Each row is one call: tag picks the shape of the output, color and src are handed in as
// attribute rows whatever the tag, and selection is the text to wrap. Some rows fill in values
// their tag has no use for, such as a colour for playbgm, so the expected text also shows that
// these are dropped.
struct MessageCase {
    const char* tag;
    std::u16string color;
    std::u16string src;
    std::u16string selection;
    std::u16string expected;
};

// Wait and page tags become backslash codes, font becomes a pair of tags around the selection, and
// sound tags become one closed element without it. A stop tag gives the play element with no src
// at all, while playse with an empty source keeps src="", so a missing src and an empty one must
// stay distinct.
TEST(TagMarkup, MessageTags) {
    const MessageCase cases[] = {
        {"waitkey", u"", u"", u"", u"\\!"},
        {"wait025", u"", u"", u"", u"\\."},
        {"nextPage", u"", u"", u"", u"\\^"},
        {"font", u"#000000", u"", u"", u"<font color=\"#000000\"></font>"},
        {"font", u"#ff0000", u"", u"word", u"<font color=\"#ff0000\">word</font>"},
        // The selection is markup of its own: it goes in as it is.
        {"font", u"#00ff00", u"", u"a<b & \\!", u"<font color=\"#00ff00\">a<b & \\!</font>"},
        {"font", u"", u"", u"x", u"<font color=\"\">x</font>"},
        {"playbgm", u"#ff0000", u"battle/boss.mid", u"sel", u"<playbgm src=\"battle/boss.mid\" />"},
        {"playse", u"", u"", u"", u"<playse src=\"\" />"},
        {"playse", u"", u"a&b \"c\".wav", u"", u"<playse src=\"a&amp;b &quot;c&quot;.wav\" />"},
        {"stopbgm", u"", u"town.ogg", u"", u"<playbgm />"},
        {"stopbgs", u"", u"", u"", u"<playbgs />"},
    };
    for (const MessageCase& c : cases) {
        const std::vector<AttributeRow> rows = {{u"color", c.color}, {u"src", c.src}};
        EXPECT_EQ(messageWrapText(c.tag, rows, c.selection), c.expected) << c.tag;
    }
    EXPECT_EQ(messageTagText("font", {{u"color", u"#010203"}}), u"<font color=\"#010203\"></font>");
    EXPECT_TRUE(messageTagHasContent("font"));
    EXPECT_FALSE(messageTagHasContent("playse"));
}

TEST(TagMarkup, ColorTextIsLowerCaseRgbOfAColorRef) {
    // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red and its text starts with
    // ff.
    EXPECT_EQ(colorText(0x0000FF), u"#ff0000");
    // Blue is A0, green B0 and red C0, so the bytes appear in reverse; their letters also pin the
    // lower case.
    EXPECT_EQ(colorText(0xA0B0C0), u"#c0b0a0");
}

struct NovelCase {
    const char* tag;
    std::vector<AttributeRow> rows;
    // With true the text becomes the src of a closed script tag; with false it becomes the body
    // between an opening and a closing tag.
    ScriptChoice script;
    std::u16string expected;
};

// Attributes that a tag always carries come first and appear even without a row: goto given cond
// then target writes target then cond, and label given x alone writes id="" and drops x. Attribute
// values are escaped, but the body of a script block is not, so a < b stays as typed.
TEST(TagMarkup, NovelTagsInRowOrder) {
    const NovelCase cases[] = {
        {"label", {{u"id", u"start"}}, {}, u"<label id=\"start\" />"},
        {"label", {{u"x", u"10px"}}, {}, u"<label id=\"\" />"},
        {"goto", {}, {}, u"<goto target=\"\" />"},
        {"goto", {{u"cond", u"@formula/IsNight"}, {u"target", u"start"}}, {}, u"<goto target=\"start\" cond=\"@formula/IsNight\" />"},
        {"msg",
         {{u"cond", u"@formula/IsNight"}, {u"text", u"@message/Greeting"}, {u"x", u"10px"}, {u"width", u"50%"}, {u"height", u"1.5em"}},
         {},
         u"<msg text=\"@message/Greeting\" cond=\"@formula/IsNight\" x=\"10px\" width=\"50%\" height=\"1.5em\" />"},
        {"msg", {{u"text2", u"A\nB\r"}}, {}, u"<msg text=\"\" text2=\"A\\nB\" />"},
        {"msg", {{u"text", u"say \"hi\" & <b>"}}, {}, u"<msg text=\"say &quot;hi&quot; &amp; &lt;b&gt;\" />"},
        {"menu", {{u"title", u"Choose"}, {u"x", u"8px"}}, {},
         u"<menu title=\"Choose\" x=\"8px\">\r\n\t<menuitem target=\"\" text=\"\" />\r\n</menu>"},
        {"menuitem", {{u"target", u"a"}, {u"text", u"Yes"}}, {}, u"<menuitem target=\"a\" text=\"Yes\" />"},
        {"stopse", {}, {}, u"<stopse />"},
        {"playse", {{u"src", u"x.wav"}}, {}, u"<playse src=\"x.wav\" />"},
        {"script", {{u"src", u"hidden.ogg"}}, {true, u"Intro"}, u"<script src=\"Intro\" />"},
        {"script", {{u"cond", u"c"}}, {true, u"Intro"}, u"<script cond=\"c\" src=\"Intro\" />"},
        {"script", {}, {false, u"go(1);\r\nif (a < b) wait(2);"}, u"<script>\r\ngo(1);\r\nif (a < b) wait(2);\r\n</script>"},
    };
    for (const NovelCase& c : cases) {
        const TagText text = novelTagText(c.tag, c.rows, c.script);
        EXPECT_FALSE(text.refused()) << c.tag;
        // The function ends its text with a line break that the table leaves out, so it is added
        // here.
        EXPECT_EQ(text.text, c.expected + u"\r\n") << c.tag;
    }
}

TEST(TagMarkup, RefusedScriptBlocksInsertNothing) {
    // The body goes in unescaped, so this literal would end the block in the middle of the string.
    const TagText end = novelTagText("script", {}, {false, u"s = \"</script>\";"});
    EXPECT_EQ(end.refusal, kScriptEndRefusal);
    EXPECT_TRUE(end.text.empty());
    // A condition is refused together with a script body; the table above accepts one together
    // with src.
    const TagText cond = novelTagText("script", {{u"cond", u"c"}}, {false, u"go(1);"});
    EXPECT_EQ(cond.refusal, kScriptCondRefusal);
    EXPECT_TRUE(cond.text.empty());
}

}  // namespace
}  // namespace tag_markup_test
