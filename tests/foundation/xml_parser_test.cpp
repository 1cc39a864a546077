/*
 * Checks XMLParser from the outside: by the text a tree writes back, the notifications a failure
 * sends and the bytes a save leaves on disk. Tables of cases run through one loop with a fresh
 * parser where state must not carry over, while the load and save tests keep one parser to see
 * what survives from step to step. Notifications land in a ScopedRecordingNotifier, and takeCalls
 * empties the record, so a test that counts calls has to take those of earlier steps first. Files
 * pass through a temporary folder in binary mode, which lets encodings and byte-order marks be
 * compared byte for byte.
 */
#include "foundation/xml_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "foundation/text_conversion.h"
#include "foundation/xml_entities.h"
#include "platform/recording_notifier.h"

namespace {

using platform::RecordingNotifier;
using platform::ScopedRecordingNotifier;

// Reports are recorded as UTF-8 but expected texts here are UTF-16 literals, some in Japanese;
// converting the report lets ends_with and equality compare like with like.
std::u16string w(const std::string& utf8) { return toWide(utf8); }

// Owns a folder for one test and deletes it with its contents on destruction. The name depends on
// the process id alone, so two instances alive in one process would share the folder and the first
// to go would remove the other's files; keep one per test.
class TempFolder {
public:
    TempFolder() : path(std::filesystem::temp_directory_path() / ("xml_parser_test_" + std::to_string(::getpid()))) {
        // An earlier process with the same id may have ended before its destructor ran; its
        // leftovers would otherwise make a "missing" file exist.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // Replaces a file of the same name, which the tests use to reset a document. Binary mode keeps
    // "\r\n" and invalid byte sequences as given, and the stream is closed before the caller gets
    // the path, so the file can be read at once.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path / name;
    }
    std::filesystem::path path;
};

// Returns the raw bytes, marks and line ends included. A file that cannot be opened yields an
// empty string, so a failed save shows up as a mismatch rather than an exception.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first and no byte-order mark; callers prepend FF FE where they want one. U+3042 becomes
// 42 30, and a character beyond U+FFFF comes out as its two surrogates, four bytes.
std::string utf16le(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

}  // namespace

// Compares trees through writeElement, so the expected texts also fix the output layout: child
// elements and CDATA go on lines of their own with tab and "\r\n", and "<a></a>" stays distinct
// from "<a/>". Comments, DOCTYPE, whitespace-only text and text outside the root vanish, while a
// second top-level element becomes a child of the first. CDATA ends at "]]>" and not at a lone
// bracket: "x]y]]z]" survives whole.
TEST(XmlParser, ReadsDocuments) {
    struct Case {
        std::u16string input;
        std::u16string written;  // the root's text form
    } cases[] = {
        {u"<a x='1' y=\"2\"/>", u"<a x=\"1\" y=\"2\" />"},
        {u"<a x='1' y=\"2\"></a>", u"<a x=\"1\" y=\"2\"></a>"},
        {u"<a x='1' x='2'/>", u"<a x=\"2\" />"},
        {u"<a> </a>", u"<a></a>"},
        {u"<a><![CDATA[ ]]></a>", u"<a>\r\n\t<![CDATA[ ]]>\r\n</a>"},
        {u"<a><![CDATA[]]><![CDATA[x]]></a>", u"<a>\r\n\t<![CDATA[]]>\r\n\t<![CDATA[x]]>\r\n</a>"},
        {u"<a><![CDATA[x]y]]z]]]></a>", u"<a>\r\n\t<![CDATA[x]y]]z]]]>\r\n</a>"},
        {u"<r><!-- c - -- --><x/></r>", u"<r>\r\n\t<x />\r\n</r>"},
        {u"<r><!ELEMENT x ANY><a/></r>", u"<r>\r\n\t<a />\r\n</r>"},
        {u"<r><!>x<a/></r>", u"<r>x\t<a />\r\n</r>"},
        {u"<!DOCTYPE r><r><a/></r>", u"<r>\r\n\t<a />\r\n</r>"},
        {u"before<a>in</a>after", u"<a>in</a>"},
        {u"<a></a><b/>", u"<a>\r\n\t<b />\r\n</a>"},
        {u"<?xml-stylesheet href='x'?><a/>", u"<a />"},
        {u"<日本 語='1'/>", u"<日本 語=\"1\" />"},
        {u"<a v='x&lt;y&quot;'/>", u"<a v=\"x&lt;y&quot;\" />"},
        {u"<a v='a\nb'/>", u"<a v=\"a\\nb\" />"},
    };
    for (const Case& c : cases) {
        ScopedRecordingNotifier recorder;
        XMLParser parser;
        ASSERT_TRUE(parser.parse(c.input)) << toMultiByte(c.input);
        EXPECT_EQ(parser.getRootElement()->writeElement(), c.written) << toMultiByte(c.input);
        // Input that parses, however odd, must not disturb the user with a message.
        EXPECT_TRUE(recorder->takeCalls().empty());
    }
}

// Builds count distinct attributes, then repeats two of them: for 3 the tag reads a0, a1, a2,
// a1="again", a2="last" and must end up with three attributes. The sizes run from a handful to
// thousands, so that lookup of a repeat is tested in small and large tags alike.
TEST(XmlParser, ARepeatedAttributeKeepsItsFirstPlaceAndTakesTheLastValueInTagsOfAnySize) {
    for (const int count : {3, 127, 129, 5000}) {
        std::u16string text = u"<r";
        for (int i = 0; i < count; ++i) text += u" a" + toWide(std::to_string(i)) + u"=\"" + toWide(std::to_string(i)) + u"\"";
        text += u" a1=\"again\" a" + toWide(std::to_string(count - 1)) + u"=\"last\"/>";
        XMLParser parser;
        ASSERT_TRUE(parser.parse(text)) << count;
        const auto& attributes = parser.getRootElement()->getAttributes();
        ASSERT_EQ(attributes.size(), size_t(count)) << count;
        EXPECT_EQ(attributes[1].value, u"again") << count;
        EXPECT_EQ(attributes[size_t(count) - 1].value, u"last") << count;
        EXPECT_EQ(attributes[0].value, u"0") << count;
        // Starts at 2 and stops before the last, since 0, 1 and the last were checked above; what
        // remains must be untouched by the repeats. For a count of 3 nothing remains.
        for (int i = 2; i + 1 < count; ++i) ASSERT_EQ(attributes[size_t(i)].value, toWide(std::to_string(i))) << count;
    }
}

TEST(XmlParser, EveryElementKeepsItsAttributesWhileLaterListsFillAndOutgrowTheirRoom) {
    // Lists are read where they are kept; one that outgrows its room moves on, and neither it
    // nor the lists kept before it may lose a value.
    std::u16string text = u"<r>";
    // Gives 0 to 69 attributes, then starts again at 0 from element 70. As i stays below 100, e *
    // 100 + i is unique in the document: element 75 holds 7500 to 7504, so a value taken from
    // another element's list cannot pass as right.
    for (int e = 0; e < 120; ++e) {
        text += u"<e";
        for (int i = 0; i < e % 70; ++i) text += u" a" + toWide(std::to_string(i)) + u"='" + toWide(std::to_string(e * 100 + i)) + u"'";
        text += u"/>";
    }
    text += u"</r>";
    XMLParser parser;
    ASSERT_TRUE(parser.parse(text));
    int e = 0;
    for (const Element* element : parser.getRootElement()->getChildElements()) {
        const auto attributes = element->getAttributes();
        ASSERT_EQ(attributes.size(), size_t(e % 70)) << e;
        for (int i = 0; i < e % 70; ++i) {
            ASSERT_EQ(attributes[size_t(i)].name, u"a" + toWide(std::to_string(i))) << e;
            ASSERT_EQ(attributes[size_t(i)].value, toWide(std::to_string(e * 100 + i))) << e;
        }
        ++e;
    }
    // The loop above sees just the children that exist; without this count, elements missing at
    // the end would go unnoticed.
    EXPECT_EQ(e, 120);
}

TEST(XmlParser, ARepeatedAttributeIsFoundWhereATagDepartsFromThePreviousElementsNames) {
    // Tags that repeat the names of the element before them in order are read without the
    // table; a repeat after they part from those names must still be found.
    XMLParser parser;
    // The second tag repeats x after matching both earlier names, the third departs at z and then
    // repeats x, the fourth departs at once and repeats y, and the last repeats y with a value
    // that still needs its reference resolved.
    ASSERT_TRUE(parser.parse(u"<r><a x='1' y='2'/><a x='3' y='4' x='5'/><a x='6' z='7' x='8' y='9'/>"
                             u"<a y='1' y='2'/><a y='3' q='4' y='&amp;'/></r>"));
    std::vector<std::u16string> tags;
    for (Element* a : parser.getRootElement()->getChildElements()) {
        std::u16string tag;
        // Joining name and value in list order makes one comparison cover the order, the values
        // and the number of attributes: x='6' z='7' x='8' y='9' must give "x=8 z=7 y=9 ".
        for (const XmlAttribute& attribute : a->getAttributes()) tag += attribute.name + u"=" + attribute.value + u" ";
        tags.push_back(tag);
    }
    EXPECT_EQ(tags, (std::vector<std::u16string>{u"x=1 y=2 ", u"x=5 y=4 ", u"x=8 z=7 y=9 ", u"y=2 ", u"y=& q=4 "}));
}

TEST(XmlParser, ARepeatedAttributeIsFoundWhenChildrenComeBetweenRecords) {
    // The names a tag is compared with are those of the element before it at the same depth;
    // children of another depth in between, and a shorter element, must not hide a repeat.
    XMLParser parser;
    ASSERT_TRUE(parser.parse(u"<r><a x='1' y='2'><c y='0' x='0'/></a><a x='3' y='4' x='5'><c/></a>"
                             u"<a x='6'/><a x='7' y='8' x='9'><c x='1' x='2'/></a></r>"));
    std::vector<std::u16string> tags;
    // The walk begins with the root itself, hence the leading empty entry in the expected list;
    // the other empty one is the bare c in the second record. Parents come before their children.
    for (const Element* e = parser.getRootElement(); e; e = nextInPreOrder(e, parser.getRootElement())) {
        std::u16string tag;
        for (const XmlAttribute& attribute : e->getAttributes()) tag += attribute.name + u"=" + attribute.value + u" ";
        tags.push_back(tag);
    }
    EXPECT_EQ(tags, (std::vector<std::u16string>{u"", u"x=1 y=2 ", u"y=0 x=0 ", u"x=5 y=4 ", u"", u"x=6 ",
                                                  u"x=9 y=8 ", u"x=2 "}));
}

// References that cannot be resolved stay in the text as written, including numbers outside the
// valid range and control characters such as &#9;. Names are case-sensitive. A space can end a
// known name and is consumed, so "x &amp y" gives "x &y", while "&lt" directly before a tag stays.
// In "&#65abc;" the digits count and the rest up to the semicolon is dropped, giving "A".
TEST(XmlParser, ResolvesReferences) {
    struct Case {
        std::u16string input;
        std::u16string text;
    } cases[] = {
        {u"<a>&lt;b&gt; &amp; &#65;&#x42;</a>", u"<b> & AB"},
        {u"<a>&unknown;</a>", u"&unknown;"},
        {u"<a>&#9;</a>", u"&#9;"},
        {u"<a>&foo bar</a>", u"&foo bar"},
        {u"<a>x &amp y</a>", u"x &y"},
        {u"<a>&AMP;&euro;&nbsp;&apos;</a>", u"&AMP;&euro; '"},
        {u"<a>&#x1F600;</a>", u"\U0001F600"},
        {u"<a>&#65abc;</a>", u"A"},
        {u"<a>&#0;&#xD800;&#x110000;&#99999999999999999999;</a>",
         u"&#0;&#xD800;&#x110000;&#99999999999999999999;"},
        {u"<a>x&lt</a>", u"x&lt"},
        {u"<a v='&lt;&x'/>", u""},
    };
    for (const Case& c : cases) {
        ScopedRecordingNotifier recorder;
        XMLParser parser;
        ASSERT_TRUE(parser.parse(c.input)) << toMultiByte(c.input);
        EXPECT_EQ(parser.getRootElement()->getInnerText(), c.text) << toMultiByte(c.input);
    }
    XMLParser parser;
    // In v the name x reaches the end of the value without a terminator, so "&x" is kept, while
    // the &lt; before it is resolved.
    ASSERT_TRUE(parser.parse(u"<a v='&lt;&x' w=\"&q'&amp;\"/>"));
    EXPECT_EQ(parser.getRootElement()->getAttribute(u"v"), u"<&x");
    EXPECT_EQ(parser.getRootElement()->getAttribute(u"w"), u"&q'&amp;");  // the name runs to ";"
}

// Whatever the kind of error, a failing parse must send exactly one message and leave the earlier
// tree in place.
TEST(XmlParser, ErrorsEndInOneReportAndKeepTheTree) {
    struct Case {
        std::u16string input;
        // Rows count from 1 and columns from 0. In "<a $>" the "$" is column 3; a mismatched end
        // tag is reported at its ">", column 9 in "<a><b></a>"; an unclosed element is reported at
        // the end of the input, column 6 for "<a><b>".
        std::string position;
        // Just the tail is compared. A tail of "-\r\n" means that the report stops after its
        // second dashed rule, with no explanation following.
        std::u16string messageEnd;
    } cases[] = {
        {u"<a><b></a>", "Row:1. Col:9.", u"\r\na -> b"},
        {u"<a>\n  <b>\n</a>", "Row:3. Col:3.", u"a -> b"},
        {u"<a><b>", "Row:1. Col:6.", u"Element is not closed: b"},
        {u"<a>\r\n<b></b>", "Row:2. Col:7.", u"Element is not closed: a"},
        {u"</a>", "Row:1. Col:3.", u"要素"},
        {u"<1>", "Row:1. Col:1.", u"-\r\n"},
        {u"<a/ >", "Row:1. Col:3.", u"-\r\n"},
        {u"<a $>", "Row:1. Col:3.", u"$ is an invalid character."},
        {u"<a ?>", "Row:1. Col:3.", u"? is an invalid character."},
        {u"</a />", "Row:1. Col:4.", u"/ is an invalid character."},
        {u"<a x>", "Row:1. Col:4.", u"-\r\n"},
        {u"<a x=1>", "Row:1. Col:5.", u"-\r\n"},
        {u"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", "Row:1. Col:42.",
         u"ISO-8859-1: This encoding is not supported"},
        {u"<?xml encoding='UTF-8'?><a/>", "Row:1. Col:23.", u"version attribute is empty"},
        {u"<?xml version='1.0' encoding=''?><a/>", "Row:1. Col:32.", u"encoding attribute is empty"},
        {u"", "Row:1. Col:0.", u"Couldn't retrieve the root element."},
        {u"just text", "Row:1. Col:9.", u"Couldn't retrieve the root element."},
    };
    for (const Case& c : cases) {
        ScopedRecordingNotifier recorder;
        XMLParser parser;
        // Gives the parser a tree to lose: if a failed parse cleared or half replaced it, the root
        // would no longer be "old".
        ASSERT_TRUE(parser.parse(u"<old/>"));
        EXPECT_FALSE(parser.parse(c.input)) << toMultiByte(c.input);
        EXPECT_EQ(parser.getRootElement()->getName(), u"old");
        const auto calls = recorder->takeCalls();
        ASSERT_EQ(calls.size(), 1u) << toMultiByte(c.input);
        EXPECT_EQ(calls[0].kind, RecordingNotifier::Kind::Message);
        EXPECT_EQ(calls[0].title, "Quarnix");
        EXPECT_NE(calls[0].text.find(c.position), std::string::npos) << calls[0].text;
        EXPECT_TRUE(w(calls[0].text).ends_with(c.messageEnd)) << calls[0].text;
    }
}

TEST(XmlParser, ReportLayout) {
    ScopedRecordingNotifier recorder;
    XMLParser parser;
    // The file need not exist, as parse works on the text it is given; the path serves to name the
    // source in the report.
    parser.setPath("no/such/file.xml");
    // The error lies in the second row, so the excerpt must start at that row, not at the start of
    // the document, and it is cut before "text" instead of running to the end of the line.
    EXPECT_FALSE(parser.parse(u"<r>\n<a><b></a> and more text\n</r>"));
    const std::u16string rule(41, u'-');
    EXPECT_EQ(w(recorder->takeCalls().at(0).text),
              u"Exception at no/such/file.xml: Row:2. Col:9.\r\n" + rule + u"\r\n" +
                  u"<a><b></a> and more  <--- Please fix here.\r\n" + rule + u"\r\n" +
                  u"タグの対応が間違っています。終了タグが必要です:\r\na -> b");
}

// Tries the limit itself, one more, and a depth far beyond it, which must be refused with an
// ordinary report rather than exhaust the stack.
TEST(XmlParser, NestingIsLimited) {
    ScopedRecordingNotifier recorder;
    auto nested = [](size_t depth) {
        std::u16string text;
        for (size_t i = 0; i < depth; ++i) text += u"<a>";
        for (size_t i = 0; i < depth; ++i) text += u"</a>";
        return text;
    };
    XMLParser parser;
    EXPECT_TRUE(parser.parse(nested(kXmlMaxOpenElements)));
    EXPECT_FALSE(parser.parse(nested(kXmlMaxOpenElements + 1)));
    EXPECT_FALSE(parser.parse(nested(100000)));
    const auto calls = recorder->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].text.ends_with("Elements are nested too deeply."));
    // Each "<a>" takes three characters, so column 3002 is the ">" of tag 1001 (3 * 1001 - 1).
    // Parsing therefore stops at the first element over a limit of 1000 and does not read on
    // through all 100000; changing the limit changes this column.
    EXPECT_NE(calls[1].text.find("Col:3002."), std::string::npos);
}

// One parser goes through all the steps, so their order matters: path, tree and status each carry
// over from the load before, and the recorder is emptied after every group of calls.
TEST(XmlParser, LoadStatusAndRetries) {
    TempFolder folder;
    ScopedRecordingNotifier recorder;
    XMLParser parser;

    EXPECT_FALSE(parser.load(folder.path / "missing.xml"));
    EXPECT_EQ(parser.getLoadStatus(), XmlLoadStatus::Missing);
    EXPECT_FALSE(parser.load(folder.write("empty.xml", "")));
    EXPECT_EQ(parser.getLoadStatus(), XmlLoadStatus::Empty);
    // A folder exists but cannot be read as a file, which must be told apart from a missing path.
    EXPECT_FALSE(parser.load(folder.path));
    EXPECT_EQ(parser.getLoadStatus(), XmlLoadStatus::Unreadable);
    // Missing, empty and unreadable files are told to the caller by the status alone; no message
    // is shown.
    EXPECT_TRUE(recorder->takeCalls().empty());

    const auto good = folder.write("good.xml", "<r><x/></r>");
    ASSERT_TRUE(parser.load(good));
    EXPECT_EQ(parser.getLoadStatus(), XmlLoadStatus::Loaded);
    EXPECT_EQ(parser.getPath(), good);

    // A syntax error is reported once (a question offering to open the file), not retried.
    const auto bad = folder.write("bad.xml", "<a><b></a>");
    // Must be queued before the load, because the question is asked and answered inside it. The
    // yes is what leads to the Open call expected second.
    recorder->queueAnswer(true);
    EXPECT_FALSE(parser.load(bad));
    EXPECT_EQ(parser.getLoadStatus(), XmlLoadStatus::ParseFailed);
    // The status describes the failed load, while path and tree still belong to good.xml, so a
    // later save would not go to the file that failed.
    EXPECT_EQ(parser.getPath(), good);
    EXPECT_EQ(parser.getRootElement()->getName(), u"r");
    auto calls = recorder->takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, RecordingNotifier::Kind::Question);
    EXPECT_NE(calls[0].text.find("Row:1. Col:9."), std::string::npos);
    EXPECT_TRUE(calls[0].text.ends_with("Do you want to open the xml file?"));
    EXPECT_EQ(calls[1].kind, RecordingNotifier::Kind::Open);
    EXPECT_EQ(calls[1].text, bad.string());

    // A truncated file is an error, not a shorter document.
    EXPECT_FALSE(parser.load(folder.write("cut.xml", "<list><data a='1'/><data a='2'")));
    // The single call also shows that nothing was opened this time, since no yes was queued.
    EXPECT_EQ(recorder->takeCalls().size(), 1u);

    // Bytes that are not of the encoding the file is read in are refused with the file and the
    // line, never read as replacement characters (a save would write those over the bytes).
    // A declaration without an encoding means UTF-8.
    const struct {
        const char* name;
        // The first case puts its bad bytes on the third line, after the declaration and "<r", to
        // prove that the line is counted. The last holds EF BF BD, the valid UTF-8 form of U+FFFD:
        // a file that contains this character itself must load, so its presence in the decoded
        // text is not proof of an error.
        std::string bytes;
        const char* report;  // "" when the file reads
    } encodings[] = {
        {"sjis-as-utf8.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r\nv=\"\x82\xA0\"/>", "sjis-as-utf8.xml: line 3 is not valid UTF-8"},
        {"utf8-as-sjis.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r v=\"\xE3\x81\x82\"/>",
         "utf8-as-sjis.xml: line 1 is not valid Shift_JIS"},
        {"broken-utf8.xml", "<r>\xE3\x81\x82\n\xE3\x81</r>", "broken-utf8.xml: line "},
        {"no-encoding.xml", "<?xml version=\"1.0\"?><r v=\"\xE3\x81\x82\"/>", ""},
        {"own-replacement.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r v=\"\xEF\xBF\xBD\"/>", ""},
    };
    for (const auto& c : encodings) {
        const bool read = parser.load(folder.write(c.name, c.bytes));
        const auto reports = recorder->takeCalls();
        if (*c.report == 0) {
            EXPECT_TRUE(read) << c.name;
            EXPECT_TRUE(reports.empty()) << c.name;
            // The three bytes must arrive as one UTF-16 unit; read in a single-byte or double-byte
            // encoding they would give more.
            EXPECT_EQ(parser.getRootElement()->getAttribute(u"v").size(), 1u) << c.name;
            continue;
        }
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(parser.getLoadStatus(), XmlLoadStatus::ParseFailed) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_NE(reports[0].text.find(c.report), std::string::npos) << reports[0].text;
    }
    // Loads the file again because the getters describe the last document read, by now another
    // one. The declaration must come back as it stood, without an encoding added.
    ASSERT_TRUE(parser.load(folder.path / "no-encoding.xml"));
    EXPECT_EQ(parser.getDeclaredEncoding(), XmlEncoding::Utf8);
    EXPECT_EQ(parser.getDeclaration(), u"<?xml version=\"1.0\"?>");

    // UTF-16 without a byte-order mark reads as a text without a root, then as UTF-16.
    ASSERT_TRUE(parser.load(folder.write("utf16.xml", utf16le(u"<r a=\"\u3042\"/>"))));
    EXPECT_EQ(parser.getRootElement()->getAttribute(u"a"), u"\u3042");
    EXPECT_TRUE(recorder->takeCalls().empty());

    // A byte-order mark that contradicts the declaration fails after the retry, with one report.
    EXPECT_FALSE(parser.load(folder.write(
        "bom.xml", "\xFF\xFE" + utf16le(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>"))));
    calls = recorder->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].text.find("Shift_JIS (xml)   !=   Unicode (detected)"), std::string::npos);
    // The report names the detected encoding, but after the failure the parser must not keep it.
    EXPECT_EQ(parser.getDetectedEncoding(), XmlEncoding::None);
}

// Searching before anything is parsed yields null or an empty list. The parser's search counts the
// root, giving three "data" elements, while the element's own search covers its descendants and
// leaves itself out, giving two.
TEST(XmlParser, DocumentSearch) {
    XMLParser parser;
    EXPECT_EQ(parser.findElement(u"data"), nullptr);
    EXPECT_TRUE(parser.getElements(u"data").empty());
    ASSERT_TRUE(parser.parse(u"<data><data/><x><data/></x></data>"));
    EXPECT_EQ(parser.getElements(u"data").size(), 3u);
    EXPECT_EQ(parser.getRootElement()->getElementsByTagName(u"data").size(), 2u);
    EXPECT_EQ(parser.findElement(u"x")->getName(), u"x");
}

TEST(XmlParser, EntityTable) {
    // Fails the build when an entry is added or dropped, so the table cannot change size
    // unnoticed.
    static_assert(kXmlEntityCount == 250);
    struct Case {
        std::u16string name;
        std::u16string value;
    } cases[] = {
        {u"amp", u"&"},  {u"lt", u"<"},   {u"gt", u">"},       {u"quot", u"\""},
        {u"apos", u"'"}, {u"nbsp", u" "}, {u"euro", u""},      {u"fnof", u""},
        {u"rsaquo", u""}, {u"lsaquo", u"\u2039"}, {u"AMP", u""}, {u"hellip", u"\u2026"},
        {u"#65", u"A"},  {u"#x41", u"A"}, {u"#X41", u"A"},     {u"#9", u""},
        {u"#x1F600", u"\U0001F600"}, {u"#xZZ", u""}, {u"#0", u""}, {u"#xDC00", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(XMLParser::lookupEntity(c.name), c.value) << toMultiByte(c.name);
    // Strictly ascending names also rule out duplicates. A new entity has to go in at its sorted
    // place, not at the end.
    for (int i = 1; i < kXmlEntityCount; ++i) EXPECT_LT(kXmlEntities[i - 1].name, kXmlEntities[i].name);
}

// Unlike parse, decodeText turns a reference it cannot resolve into "!". That holds for names of
// up to nine characters here: "#12345678" becomes "!", while the ten of "#123456789" stay as
// written. An "&" that came from &amp; can begin a further reference, so "&amp;lt;" gives "<". Of
// the backslash escapes, \n becomes "\r\n", \r vanishes, and so does a lone backslash at the end.
TEST(XmlParser, DecodeText) {
    struct Case {
        std::u16string input;
        // Decides about raw line breaks, not the \n escape: false drops them, true puts one space
        // for each, with "\r\n" counting as one break.
        bool newlineAsSpace;
        std::u16string output;
    } cases[] = {
        {u"a\\nb", false, u"a\r\nb"},
        {u"x&bogus;", false, u"x!"},
        {u"&amp;lt;", false, u"<"},
        {u"&amp;&lt;", false, u"&<"},
        {u"&amp;x", false, u"&x"},
        {u"&#65;&#;&abcdefghij;", false, u"A!&abcdefghij;"},
        {u"&#12345678;&#123456789;", false, u"!&#123456789;"},
        {u"a\\tb\\rc\\\\d\\", false, u"a\tbc\\d"},
        {u"a\r\nb\nc\rd", false, u"abcd"},
        {u"a\r\nb\nc\rd", true, u"a b c d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLParser::decodeText(c.input, c.newlineAsSpace), c.output) << toMultiByte(c.input);
}

TEST(XmlParser, EncodeTextIsUndoneByDecodeText) {
    // Made of the characters decodeText gives a meaning to, so that random joins form escapes and
    // references by accident, such as "&" + "#" + "6" + ";". Line breaks occur just as "\r\n", the
    // form in which decodeText returns them.
    const std::u16string pieces[] = {u"\\", u"&", u"a", u"Z", u";", u"#", u"6", u"\r\n", u"&lt;",
                                     u"&#65;", u"&amp;", u"\\n", u"\t", u"!", u"あ", u" "};
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const int count = static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
        ASSERT_EQ(XMLParser::decodeText(XMLParser::encodeText(text), false), text)
            << toMultiByte(XMLParser::encodeText(text));
    }
    // Text that decodeText would not misread must stay readable: an "&" before a space is left
    // alone. A backslash is doubled even before a digit.
    EXPECT_EQ(XMLParser::encodeText(u"plain text; #1 & more"), u"plain text; #1 & more");
    EXPECT_EQ(XMLParser::encodeText(u"\\100"), u"\\\\100");
}

TEST(XmlParser, SavesInTheDeclaredEncoding) {
    TempFolder folder;
    ScopedRecordingNotifier recorder;
    XMLParser parser;
    // There is no root yet, so saving must fail with one report, which is taken here to keep the
    // check at the end of the test meaningful.
    EXPECT_FALSE(parser.saveAs(folder.path / "none.xml"));
    ASSERT_EQ(recorder->takeCalls().size(), 1u);

    // Built in memory: UTF-16LE with FF FE and the UTF-16 declaration.
    parser.setRootElement(std::make_unique<Element>(u"r"));
    ASSERT_TRUE(parser.saveAs(folder.path / "new.xml"));
    EXPECT_EQ(readFile(folder.path / "new.xml"),
              "\xFF\xFE" + utf16le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r></r>"));

    // Shift_JIS: no mark, the declaration as read; characters CP932 cannot hold become
    // references in text and attributes; reading back restores them. In CDATA they would be
    // lost: writeDocument shows a "?", saving refuses.
    const std::string sjis =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<r v=\"\x82\xA0\">\x82\xA0</r>";
    ASSERT_TRUE(parser.load(folder.write("sjis.xml", sjis)));
    ASSERT_TRUE(parser.save());
    // save goes back to the loaded path, and an unchanged document must come out byte for byte the
    // same.
    EXPECT_EQ(readFile(folder.path / "sjis.xml"), sjis);
    Element* root = parser.getRootElement();
    // One character CP932 has and two it lacks. The expected references are decimal code points:
    // U+D55C is 54620, and the surrogate pair of U+1F600 becomes the single number 128512.
    root->setAttribute(u"v", u"\u3042\uD55C\U0001F600");
    auto cdata = std::make_unique<Element>();
    cdata->setCData(u"\uD55C");
    root->appendChild(std::move(cdata));
    bool lossy = false;
    const std::optional<std::string> bytes = parser.writeDocument(&lossy);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(lossy);
    EXPECT_EQ(*bytes,
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
              "<r v=\"\x82\xA0&#54620;&#128512;\">\x82\xA0\t<![CDATA[?]]>\r\n</r>");
    // Without the CDATA child the remaining characters can all be written as references, so the
    // save goes through.
    root->removeChild(root->getLastChild());
    ASSERT_TRUE(parser.save());
    ASSERT_TRUE(parser.load(folder.path / "sjis.xml"));
    EXPECT_EQ(parser.getRootElement()->getAttribute(u"v"), u"\u3042\uD55C\U0001F600");

    // EUC-JP: the same, also for characters EUC-JP has but the reader cannot take back
    // (JIS X 0212, read as U+FFFD).
    ASSERT_TRUE(parser.parse(u"<?xml version='1.0' encoding='EUC-JP'?><r>\u3042\u4E02\uD55C</r>"));
    // U+4E02 is 19970 in decimal. The declaration was parsed with single quotes and is written
    // with double ones.
    EXPECT_EQ(*parser.writeDocument(),
              "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\r\n<r>\xA4\xA2&#19970;&#54620;</r>");
    EXPECT_TRUE(recorder->takeCalls().empty());
}

// Element names, attribute names and CDATA have no way to hold a character reference, so a
// character outside Shift_JIS there would be lost.
TEST(XmlParser, ASaveThatWouldLoseCharactersWritesNothingUnlessAskedToFallBackToUtf16) {
    TempFolder folder;
    ScopedRecordingNotifier recorder;
    const std::string original = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<r>\x82\xA0</r>";
    struct Case {
        const char* label;
        std::u16string name;       // of the element holding the character
        std::u16string attribute;  // a name, or empty
        std::u16string cdata;      // CDATA text, or empty
        // The part of the report that leads the user to the spot: code point, character and
        // element. The CDATA node has no name, so the element around it is named.
        const char* character;
    };
    const Case cases[] = {
        {"element name", u"caf\u00E9", u"", u"", "U+00E9 \"\u00E9\" in element <caf\u00E9>"},
        {"attribute name", u"item", u"\u0101", u"", "U+0101 \"\u0101\" in element <item>"},
        {"cdata", u"note", u"", u"x\U0001F600", "U+1F600 \"\U0001F600\" in element <note>"},
    };
    for (const Case& c : cases) {
        XMLParser parser;
        // Restores the Shift_JIS file, as the case before left UTF-16 under the same name.
        const std::filesystem::path file = folder.write("doc.xml", original);
        ASSERT_TRUE(parser.load(file));
        auto child = std::make_unique<Element>(c.name);
        if (!c.attribute.empty()) child->setAttribute(c.attribute, u"1");
        if (!c.cdata.empty()) {
            auto cdata = std::make_unique<Element>();
            cdata->setCData(c.cdata);
            child->appendChild(std::move(cdata));
        }
        parser.getRootElement()->appendChild(std::move(child));
        EXPECT_FALSE(parser.save()) << c.label;
        // A refused save must not have truncated or partly rewritten the file.
        EXPECT_EQ(readFile(file), original) << c.label;
        const auto calls = recorder->takeCalls();
        ASSERT_EQ(calls.size(), 1u) << c.label;
        EXPECT_NE(calls[0].text.find(c.character), std::string::npos) << calls[0].text;

        // Asked to, it writes UTF-16 with the declaration saying so, and nothing is lost.
        ASSERT_TRUE(parser.saveAs(file, XmlLossPolicy::FallBackToUtf16)) << c.label;
        // A second parser reads the result from disk, so the comparison cannot be met by the tree
        // still in memory.
        XMLParser back;
        ASSERT_TRUE(back.load(file)) << c.label;
        EXPECT_EQ(back.getDeclaration(), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
        EXPECT_EQ(back.getRootElement()->writeElement(), parser.getRootElement()->writeElement()) << c.label;
        EXPECT_TRUE(recorder->takeCalls().empty()) << c.label;
    }
}
