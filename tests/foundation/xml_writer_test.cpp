/*
 * Checks the text that leaves an Element tree, from a single escaped string up to the file on
 * disk. Elements are built by hand with the helpers below, and the tests compare whole strings or
 * bytes, so a changed space, tab or line break fails them. Encoding is tested first in memory and
 * then through a real file in a temporary folder, where a refused or interrupted write must leave
 * the earlier content alone.
 */
#include "foundation/xml_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <fstream>
#include <iterator>

#include "foundation/xml_element.h"

namespace {

std::unique_ptr<Element> writerElement(const char16_t* name) { return std::make_unique<Element>(name); }

// A text node is an Element without a name that carries only its text.
std::unique_ptr<Element> textNode(const char16_t* text) {
    auto node = std::make_unique<Element>();
    node->setText(text);
    return node;
}

// Binary mode keeps CR LF and zero bytes as they are on disk. A file that cannot be opened reads
// as an empty string.
std::string readWritten(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Mode 2 leaves apostrophes alone where mode 0 writes &apos;. With newlineEscapes, LF or CR LF
// becomes a backslash and an n, and a break at the very end is dropped: "x\ny\n" gives x\ny.
TEST(XmlWriter, EscapesPerMode) {
    struct Case {
        std::u16string text;
        bool newlineEscapes;
        int mode;
        std::u16string expected;
    } cases[] = {
        {u"a<b & 'c'", true, 2, u"a&lt;b &amp; 'c'"},
        {u"a<b & 'c'", false, 0, u"a&lt;b &amp; &apos;c&apos;"},
        {u"x\ny\n", true, 2, u"x\\ny"},
        {u"x\r\ny", true, 2, u"x\\ny"},
        {u"x\r\ny\n", false, 0, u"x\r\ny\n"},
        {u"&amp;", true, 2, u"&amp;amp;"},
        {u"\"q\" >", true, 2, u"&quot;q&quot; &gt;"},
        {u"日本\\", false, 0, u"日本\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeXml(c.text, c.newlineEscapes, c.mode), c.expected);
}

TEST(XmlWriter, ElementLayout) {
    // <a><b x="1"/>t</a>: CR LF after the start tag, TAB indentation, text without indentation.
    Element a(u"a");
    Element* b = a.appendChild(writerElement(u"b"));
    b->setAttribute(u"x", u"1");
    b->setShortEmptyTag(true);
    // Text gets no tab before it and no line break after it, so the end tag follows the t
    // directly.
    a.appendChild(textNode(u"t"));
    EXPECT_EQ(a.writeElement(), u"<a>\r\n\t<b x=\"1\" />\r\nt</a>");

    Element e(u"e");
    EXPECT_EQ(e.writeElement(), u"<e></e>");
    e.setShortEmptyTag(true);
    EXPECT_EQ(e.writeElement(), u"<e />");
    // Once there is a child the short tag setting has no effect, and a lone text child stays on
    // the line of its tags.
    e.appendChild(textNode(u"v"));
    EXPECT_EQ(e.writeElement(), u"<e>v</e>");

    Element r(u"r");
    Element* list = r.appendChild(writerElement(u"list"));
    Element* d = list->appendChild(writerElement(u"d"));
    d->setAttribute(u"v", u"a\nb");
    auto cdata = std::make_unique<Element>();
    // A "]]>" inside the data would end the section early, so its last character is written as
    // &gt;.
    cdata->setCData(u"x]]>y");
    d->appendChild(std::move(cdata));
    list->appendChild(writerElement(u"empty"));
    EXPECT_EQ(r.writeElement(),
              u"<r>\r\n"
              u"\t<list>\r\n"
              u"\t\t<d v=\"a\\nb\">\r\n"
              u"\t\t\t<![CDATA[x]]&gt;y]]>\r\n"
              u"\t\t</d>\r\n"
              u"\t\t<empty></empty>\r\n"
              u"\t</list>\r\n"
              u"</r>");
    // An element inside a tree is indented by its depth.
    EXPECT_EQ(list->getLastChild()->writeElement(), u"\t\t<empty></empty>");
}

TEST(XmlWriter, WideTextEncodings) {
    const std::u16string text = u"a\u3042";
    struct Case {
        int encoding;
        bool ok;
        // Expected bytes that hold zeros are built with an explicit length, since a plain literal
        // would stop at the first zero.
        std::string bytes;
    } cases[] = {
        {-1, true, std::string("a\0\x42\x30", 4)},
        {1, true, std::string("a\0\x42\x30", 4)},
        {2, true, std::string("\0a\x30\x42", 4)},
        {0, true, "a\x82\xA0"},
        {5, true, "a\x82\xA0"},
        {3, true, "a\xE3\x81\x82"},
        {4, true, "a\xE3\x81\x82"},
        {7, true, "a\xA4\xA2"},
        {9, true, "a\x1B$B$\"\x1B(B"},
        {8, false, ""},
        {42, false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        // A refused encoding returns false and leaves the output empty.
        EXPECT_EQ(writeWideText(out, text, TextEncoding{c.encoding}), c.ok) << c.encoding;
        EXPECT_EQ(out, c.bytes) << c.encoding;
    }
    std::string out;
    // Empty text also gives no bytes but succeeds, so only the return value tells it from a
    // refusal.
    EXPECT_TRUE(writeWideText(out, u"", TextEncoding::ShiftJis));
    EXPECT_TRUE(out.empty());
}

TEST(XmlWriter, TextFileHasMarkAndFailedWriteKeepsOldFile) {
    const auto folder = std::filesystem::temp_directory_path() / "xml_writer_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "f.xml";

    struct Case {
        int encoding;
        std::string bytes;
    } cases[] = {
        {1, std::string("\xFF\xFEx\0", 4)},
        {2, std::string("\xFE\xFF\0x", 4)},
        {4, "\xEF\xBB\xBFx"},
        {5, "x"},
    };
    for (const Case& c : cases) {
        // The last case leaves the single byte "x" in the file, which the checks after the loop
        // expect to find unchanged.
        ASSERT_TRUE(writeTextFile(file, u"x", TextEncoding{c.encoding}));
        EXPECT_EQ(readWritten(file), c.bytes) << c.encoding;
    }

    // A write that fails half-way (a file size limit, as a full disk would) and a folder that
    // does not exist: false, and the old file keeps its bytes.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    // Only the soft limit is lowered, so the process may raise it again. The 20 characters written
    // next cannot fit in 4 bytes.
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    // The result is checked after the limit is restored, because the limit holds for the whole
    // process and would also cut off a failure report going to a file.
    const bool written = writeTextFile(file, u"a longer replacement", TextEncoding::Unicode);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(readWritten(file), "x");
    EXPECT_FALSE(writeTextFile(folder / "no" / "f.xml", u"x", TextEncoding::Unicode));
    EXPECT_FALSE(writeTextFile(file, u"y", TextEncoding::Binary));
    EXPECT_EQ(readWritten(file), "x");
    std::filesystem::remove_all(folder);
}
