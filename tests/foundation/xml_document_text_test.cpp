// A parsed document's nodes read their strings from the document's text: these tests take
// nodes away from their parser, change some and stream records, and check that every node
// still sees its own strings (AddressSanitizer reports any view left dangling).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"

namespace {

TEST(XmlDocumentText, NodesKeepTheirStringsWhenTheirParserIsGone) {
    std::unique_ptr<Element> detached;
    std::unique_ptr<Element> copy;
    {
        XMLParser parser;
        ASSERT_TRUE(parser.parse(u"<r a='x&amp;y' b=\"plain\"><c d='1'>t&lt;u<![CDATA[raw]]></c> tail </r>"));
        Element* root = parser.getRootElement();
        copy = std::make_unique<Element>(*root);
        detached = root->removeChild(root->getFirstChild());
    }
    EXPECT_EQ(detached->name16(), u"c");
    EXPECT_EQ(detached->getAttribute(u"d"), u"1");
    EXPECT_EQ(detached->getFirstChild()->getNodeText(), u"t<u");
    EXPECT_EQ(detached->getLastChild()->getNodeText(), u"raw");
    EXPECT_TRUE(detached->getLastChild()->isCData());
    EXPECT_EQ(copy->getAttribute(u"a"), u"x&y");
    EXPECT_EQ(copy->getAttribute(u"b"), u"plain");
    EXPECT_EQ(copy->getLastChild()->getNodeText(), u" tail ");
    EXPECT_EQ(copy->getFirstChild()->getAttribute(u"d"), u"1");
}

TEST(XmlDocumentText, ChangingAParsedElementLeavesTheRestOfTheDocumentAsItWas) {
    XMLParser parser;
    ASSERT_TRUE(parser.parse(u"<r><e a='1' b='same' c='3'/><e a='1' b='same' c='3'/></r>"));
    Element* first = parser.getRootElement()->getFirstChild();
    Element* second = first->getNextSibling();
    first->setAttribute(u"b", u"a longer value than the one parsed");
    first->setAttribute(u"n", u"new");
    EXPECT_TRUE(first->removeAttribute(u"a"));
    first->setName(u"changed");
    EXPECT_EQ(first->writeStartTag(), u"<changed b=\"a longer value than the one parsed\" c=\"3\" n=\"new\" />");
    EXPECT_EQ(second->writeStartTag(), u"<e a=\"1\" b=\"same\" c=\"3\" />");

    // A released list holds strings of its own.
    std::vector<XmlAttribute> released = second->releaseAttributes();
    parser.clear();
    ASSERT_EQ(released.size(), 3u);
    EXPECT_EQ(released[1].name, u"b");
    EXPECT_EQ(released[1].value, u"same");
}

// Keeps a copy of every record it is handed, and the value it read from each at once.
class KeepingSink : public XmlRecordSink {
public:
    void restart() override {
        copies.clear();
        values.clear();
    }
    void record(const Element& element) override {
        copies.push_back(std::make_unique<Element>(element));
        values.push_back(element.getAttribute(u"v") + u"/" + element.getFirstChild()->getAttribute(u"w"));
    }
    std::vector<std::unique_ptr<Element>> copies;
    std::vector<std::u16string> values;
};

TEST(XmlDocumentText, StreamedRecordsAndTheirCopiesKeepTheirOwnValues) {
    // Enough records that the room of their attribute lists is reused many times and runs past
    // a block; some values hold a reference, some records a changing number of attributes.
    std::u16string text = u"<list>";
    for (int i = 0; i < 300; ++i) {
        const std::u16string n = toWide(std::to_string(i));
        text += u"<rec v='" + n + (i % 7 == 0 ? u"&amp;" : u"") + u"'" + (i % 3 == 0 ? u" x='extra'" : u"") +
                u"><sub w='w" + n + u"'/></rec>";
    }
    text += u"</list>";
    KeepingSink sink;
    XMLParser parser;
    parser.setRecordSink(u"list", &sink);
    ASSERT_TRUE(parser.parse(text));
    ASSERT_EQ(sink.copies.size(), 300u);
    EXPECT_FALSE(parser.getRootElement()->hasChildren());
    for (int i = 0; i < 300; ++i) {
        const std::u16string n = toWide(std::to_string(i));
        const std::u16string v = n + (i % 7 == 0 ? u"&" : u"");
        EXPECT_EQ(sink.values[size_t(i)], v + u"/w" + n);
        const Element& copy = *sink.copies[size_t(i)];
        EXPECT_EQ(copy.getAttribute(u"v"), v);
        EXPECT_EQ(copy.hasAttribute(u"x"), i % 3 == 0);
        EXPECT_EQ(copy.getFirstChild()->getAttribute(u"w"), u"w" + n);
    }
}

}  // namespace
