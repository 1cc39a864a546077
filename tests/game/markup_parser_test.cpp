/*
 * Runs the message parser and the novel script parser over small texts and compares the resulting
 * trees, written back as compact markup, or the error reports. Tables of cases pass through one
 * shared checker, which first parses a good text so that a failure can be seen to leave the old
 * tree in place. Reports go to a recording notifier that the tests read back. Entity lookup, the
 * nesting limit and tags with very many attributes have tests of their own.
 */
#include "game/windows/message_parser.h"

#include <gtest/gtest.h>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "game/windows/base_parser.h"
#include "game/windows/novel_script_parser.h"
#include "platform/recording_notifier.h"

namespace {

// A compact form of a tree: elements as tags (empty-element tags written "<a/>"), text as
// itself, CDATA as [[...]].
std::string dump(const Element* node) {
    // Also covers a parser without a root, so a failed parse shows up as a text mismatch and not
    // as a crash.
    if (!node) return "(none)";
    // Asked before the text test, so that a CDATA node gets its brackets even if it also counts as
    // text.
    if (node->isCData()) return "[[" + toMultiByte(node->getNodeText()) + "]]";
    if (node->isTextNode()) return toMultiByte(node->getNodeText());
    std::string out = "<" + toMultiByte(node->name16());
    for (const XmlAttribute& a : node->getAttributes()) out += " " + toMultiByte(a.name) + "=\"" + toMultiByte(a.value) + "\"";
    // Keeps "<a/>" apart from "<a></a>": both have no children, and the cases expect the parser to
    // remember which form was written.
    if (node->isShortEmptyTag()) return out + "/>";
    out += ">";
    for (Element* child = node->getFirstChild(); child; child = child->getNextSibling()) out += dump(child);
    return out + "</" + toMultiByte(node->name16()) + ">";
}

// The first line of a report and its message (after the second rule).
std::string reportHead(const std::string& report) { return report.substr(0, report.find("\r\n")); }
// Searches from the end because a report holds the rule twice, around the quoted line; the message
// is what follows the last one. The report must contain the rule.
std::string reportMessage(const std::string& report) {
    const std::string rule = "-----------------------------------------\r\n";
    return report.substr(report.rfind(rule) + rule.size());
}

TEST(BaseParser, EntitiesComeFromTheReadersTable) {
    struct Case {
        const char16_t* name;
        std::u16string expected;
    };
    // An empty result means that the name was refused. Names are case-sensitive ("amp" but not
    // "AMP"), while the hexadecimal mark may be "x" or "X": #x41 and #65 both give "A". Refused
    // numbers include zero, negatives, the lone surrogate D800 and 110000, one past the last
    // Unicode code point.
    const Case cases[] = {
        {u"amp", u"&"}, {u"lt", u"<"}, {u"gt", u">"}, {u"quot", u"\""}, {u"apos", u"'"},
        {u"nbsp", u" "}, {u"euro", u""}, {u"fnof", u""}, {u"rsaquo", u""}, {u"AMP", u""},
        {u"#65", u"A"}, {u"#x41", u"A"}, {u"#X41", u"A"}, {u"#9", u""},
        {u"#x1F600", u"\U0001F600"},          // a surrogate pair, not its low 16 bits
        {u"#xZZ", u""}, {u"#0", u""}, {u"#-5", u""}, {u"#xD800", u""}, {u"#x110000", u""},
        {u"mdash", u"\u2014"}, {u"lsaquo", u"\u2039"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.name));
        EXPECT_EQ(game::BaseParser::resolveEntity(c.name), c.expected);
    }
}

// A null tree marks a case that must fail, and then row, column and message apply. Rows count from
// 1 but columns from 0: in "</a>" the fault is found at the ">", column 3.
struct ParseCase {
    const char16_t* text;
    const char* tree;      // expected dump on success
    int row = 0;           // expected report on failure
    int column = 0;
    const char* message = "";
};

// Each case parsed after a first text that is kept: a tree, or one report and the kept tree.
template <class Parser, size_t N>
void checkCases(const ParseCase (&cases)[N], const char16_t* keptText, const std::string& keptDump) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(toMultiByte(c.text));
        platform::ScopedRecordingNotifier notifier;
        Parser parser;
        // A failed assertion here leaves only this function, so the remaining cases are skipped
        // but the calling test still runs on to its cleanup.
        ASSERT_TRUE(parser.parse(keptText));
        const bool ok = parser.parse(c.text);
        // Taken after both parses, so a report caused by the kept text would also be noticed.
        const auto calls = notifier->takeCalls();
        if (c.tree) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(dump(parser.getRoot()), c.tree);
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_FALSE(ok);
            // A failed parse must not replace or damage the tree of the last good one.
            EXPECT_EQ(dump(parser.getRoot()), keptDump);
            // Stops here unless there is exactly one report, since the next lines read the first
            // entry.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(reportHead(calls[0].text),
                      "Exception at : Row:" + std::to_string(c.row) + ". Col:" + std::to_string(c.column) + ".");
            EXPECT_EQ(reportMessage(calls[0].text), c.message);
        }
    }
}

TEST(MessageParser, BuildsTreesAndReportsErrors) {
    // The table is one shared instance, so the entry is removed at the end of the test; otherwise
    // "[name]" would be replaced in later tests too.
    StringTable::getInstance().set(u"[name]", u"Ann");
    // All text hangs below a "message" root, which is why even an empty text gives a tree and a
    // stray "</a>" is reported against "message". Entities are resolved in attribute values but
    // stay as written in text. An attribute without a value becomes "1" only if a space follows
    // it: "sync />" is accepted, "sync/>" fails at column 12. Attributes are listed by name, not
    // in written order.
    const ParseCase cases[] = {
        {u"plain text", "<message>plain text</message>"},
        {u"a\\.b", "<message>a<dot/>b</message>"},
        {u"\\!\\^", "<message><exclamation/><hat/></message>"},
        {u"\\\\ \\< \\[", "<message>\\ < [</message>"},
        {u"a\\nb\\tc", "<message>a\nb\tc</message>"},
        {u"tail\\", "<message>tail\\</message>"},           // a trailing backslash stays
        {u"C:\\path \\q", "<message>C:\\path \\q</message>"},  // so does an unknown escape's
        {u"a < b", "<message>a < b</message>"},
        {u"x <ab! y", "<message>x <ab! y</message>"},         // not a tag: kept as written
        {u"x </ab! y", "<message>x </ab! y</message>"},
        {u"hi [name]!", "<message>hi Ann!</message>"},
        {u"[nobody]", "<message>[nobody]</message>"},
        {u"a [b <font>", "<message>a [b <font></message>"},    // an unclosed "[" keeps it
        {u"<font color='red'>red</font>", "<message><font color=\"red\">red</font></message>"},
        {u"<font color='a&amp;b'>x</font>", "<message><font color=\"a&b\">x</font></message>"},
        {u"<font color='&foo;'>x</font>", "<message><font color=\"&foo;\">x</font></message>"},
        {u"<font color='&amp x'>x</font>", "<message><font color=\"&x\">x</font></message>"},
        {u"<font color='&amp'>x</font>", "<message><font color=\"&amp\">x</font></message>"},
        {u"<font color='say \\'hi\\''>x</font>", "<message><font color=\"say 'hi'\">x</font></message>"},
        {u"a&amp;b", "<message>a&amp;b</message>"},
        {u"<playse src='s' sync />", "<message><playse src=\"s\" sync=\"1\"/></message>"},
        {u"<script>if (a < b) x();</script>", "<message><script>if (a < b) x();</script></message>"},
        {u"<b z='2' a='1'></b>", "<message><b a=\"1\" z=\"2\"></b></message>"},
        {u"", "<message></message>"},
        {u"<a></b>", nullptr, 1, 6, "タグの対応が間違っています。終了タグが必要です:\r\nb -> a"},
        {u"ab\n<font color= 'x'>", nullptr, 2, 12, ""},
        {u"<font color ='x'>", nullptr, 1, 12, "= is an invalid character."},
        {u"<playse sync/>", nullptr, 1, 12, ""},
        {u"<a ?>", nullptr, 1, 3, "? is an invalid character."},
        {u"<a #>", nullptr, 1, 3, "# is an invalid character."},
        {u"</a>", nullptr, 1, 3, "タグの対応が間違っています。終了タグが必要です:\r\na -> message"},
    };
    checkCases<game::MessageParser>(cases, u"kept", "<message>kept</message>");
    StringTable::getInstance().clear();
}

TEST(MessageParser, ReportShowsTheFailingLine) {
    platform::ScopedRecordingNotifier notifier;
    game::MessageParser parser;
    // The "\r\n" counts as one line break, so the fault is in row 2. The quoted line ends ten
    // characters past the column, 6 + 10 = 16, which drops " text".
    EXPECT_FALSE(parser.parse(u"first\r\n<a></b> and more text"));
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Quarnix");
    EXPECT_EQ(calls[0].text,
              "Exception at : Row:2. Col:6.\r\n-----------------------------------------\r\n<a></b> and more"
              "  <--- Please fix here.\r\n-----------------------------------------\r\n"
              "タグの対応が間違っています。終了タグが必要です:\r\nb -> a");
}

TEST(NovelScriptParser, BuildsTreesAndReportsErrors) {
    // Here the first element is the root: text outside it is dropped, and a later top-level
    // element becomes its child, so "<a></a><b/>" gives "<a><b/></a>". Blank text between tags
    // vanishes, but a blank CDATA section is kept unless it is empty. Unlike in messages, entities
    // in text are resolved, with or without the ";". No space may stand on either side of an
    // attribute's "=".
    const ParseCase cases[] = {
        {u"<a>&amp;</a>", "<a>&</a>"},
        {u"<a>&foo; x</a>", "<a>&foo; x</a>"},          // unknown: kept with its ";"
        {u"<a>&amp text</a>", "<a>&text</a>"},
        {u"<a>a&b<c/></a>", "<a>a&b<c/></a>"},          // the "<" still opens the tag
        {u"<a v=\"x\\\"y\\z\"/>", "<a v=\"x\"y\\z\"/>"},
        {u"<a v=\"&amp\"/>", "<a v=\"&amp\"/>"},          // the quote ends the value
        {u"<a></a>", "<a></a>"},
        {u"<a/>", "<a/>"},
        {u"lead <a> x </a> tail", "<a> x </a>"},
        {u"<a> <b/> </a>", "<a><b/></a>"},
        {u"<a><!-- - x - --><b/></a>", "<a><b/></a>"},
        {u"<a><![CDATA[]]><![CDATA[ ]]></a>", "<a>[[ ]]</a>"},
        {u"<a><!DOCTYPE x><b/></a>", "<a><b/></a>"},
        {u"<?xml version=\"1.0\"?><a/>", "<a/>"},
        {u"<script>if (a < b) x();</script>", "<script>if (a < b) x();</script>"},
        {u"<a><script src=\"s\"></script>x</a>", "<a><script src=\"s\"></script>x</a>"},
        {u"<a tag=\"1\" b=\"2\"/>", "<a b=\"2\" tag=\"1\"/>"},  // attribute names after a tag name
        {u"<a x=\"1\" y=\"2\" x=\"3\" x=\"4\"/>", "<a x=\"4\" y=\"2\"/>"},  // the last value of a name
        {u"<a></a><b/>", "<a><b/></a>"},
        {u"<a x =\"1\"/>", nullptr, 1, 4, ""},
        {u"<a x= \"1\"/>", nullptr, 1, 5, ""},
        {u"<a></b>", nullptr, 1, 6, "タグの対応が間違っています。終了タグが必要です:\r\nb -> a"},
        {u"<a>\n<!ENTITY x></a>", nullptr, 2, 2, "<! must begin a comment, a CDATA section or a DOCTYPE."},
        {u"<1/>", nullptr, 1, 1, ""},
        // A text that ends inside a tag, a comment or a script section is an error at its end.
        {u"<a>\n<b x=\"1", nullptr, 2, 7, "The text ends inside a tag: a quotation mark or a \">\" is missing."},
        {u"<a>\n<!-- never closed", nullptr, 2, 17, "The text ends inside a tag: a quotation mark or a \">\" is missing."},
        {u"<a>\n<script>x();", nullptr, 2, 12, "The text ends inside a tag: a quotation mark or a \">\" is missing."},
    };
    checkCases<game::NovelScriptParser>(cases, u"<kept/>", "<kept/>");
    // No element: false, no report, the old tree stays.
    platform::ScopedRecordingNotifier notifier;
    game::NovelScriptParser parser;
    ASSERT_TRUE(parser.parse(u"<kept/>"));
    // Unlike the message parser, which supplies its own root, this one has no tree to offer for a
    // text without elements.
    EXPECT_FALSE(parser.parse(u""));
    EXPECT_FALSE(parser.parse(u"just text"));
    EXPECT_EQ(dump(parser.getRoot()), "<kept/>");
    EXPECT_TRUE(notifier->takeCalls().empty());
    // The index of elements by name must go on matching the tree that stayed.
    EXPECT_EQ(parser.getElementIndex().at(u"kept").size(), 1u);
}

// Both languages stop nesting where the XML reader does, so every walk over their trees may
// recurse; many attributes of one tag are read whole.
TEST(BaseParser, NestingStopsAtTheXmlReadersDepth) {
    // Builds properly closed markup, so that depth is the only possible fault: nested(2) is
    // "<a><a></a></a>".
    const auto nested = [](size_t depth) {
        std::u16string text;
        for (size_t i = 0; i < depth; ++i) text += u"<a>";
        for (size_t i = 0; i < depth; ++i) text += u"</a>";
        return text;
    };
    platform::ScopedRecordingNotifier notifier;
    game::NovelScriptParser novel;
    EXPECT_TRUE(novel.parse(nested(kXmlMaxOpenElements)));
    EXPECT_FALSE(novel.parse(nested(kXmlMaxOpenElements + 1)));
    game::MessageParser message;
    // The parser's own root does not use up a level, so the same number of written tags is allowed
    // in both languages.
    EXPECT_TRUE(message.parse(nested(kXmlMaxOpenElements)));  // below the "message" root
    EXPECT_FALSE(message.parse(nested(kXmlMaxOpenElements + 1)));
    const auto calls = notifier->takeCalls();
    // One report for each of the two texts that are a level too deep, and none for those exactly
    // at the limit.
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) EXPECT_EQ(reportMessage(call.text), "Elements are nested too deeply.");

    std::u16string many = u"<a";
    for (int i = 0; i < 20000; ++i) many += u" n" + toWide(std::to_string(i)) + u"='" + toWide(std::to_string(i)) + u"'";
    // "n7" is given a second time at the end: the count stays at 20000 and the later value
    // replaces "7".
    ASSERT_TRUE(novel.parse(many + u" n7='x'/>"));
    EXPECT_EQ(novel.getRoot()->getAttributes().size(), 20000u);
    EXPECT_EQ(novel.getRoot()->getAttribute(u"n7"), u"x");
    EXPECT_EQ(novel.getRoot()->getAttribute(u"n19999"), u"19999");
}

}  // namespace
