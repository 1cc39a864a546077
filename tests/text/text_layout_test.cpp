#include "text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace text;

namespace {

// Rows of every line as texts, the sentinel left out.
std::vector<std::u16string> rowTexts(const TextDocument& d) {
    std::vector<std::u16string> rows;
    for (int line = 0; line + 1 < d.getEntryCount(); ++line) {
        const WrapInfo& w = *d.getWrapInfo(line);
        for (int r = 0; r < w.rowCount; ++r)
            rows.push_back(d.getText().substr(static_cast<size_t>(w.start + w.rowStarts[r]),
                                              static_cast<size_t>(w.rowStarts[r + 1] - w.rowStarts[r])));
    }
    return rows;
}

LayoutGeometry cells(int width) { return LayoutGeometry{width + 20, width, 1, 10}; }

}  // namespace

TEST(TextLayout, WrapsAtTheTextAreaWidth) {
    const FixedCellMetrics metrics;
    struct Case {
        std::u16string text;
        int width;
        std::vector<std::u16string> rows;
    };
    const Case cases[] = {
        {u"hello world", 10, {u"hello ", u"world"}},
        {u"abcdefghijklmn", 5, {u"abcde", u"fghij", u"klmn"}},  // a long word is cut
        {u"\u3042\u3044\u3046", 1, {u"\u3042", u"\u3044", u"\u3046"}},  // wider than the area
        {u"ab\U00020BB7\U00020BB7", 4, {u"ab\U00020BB7", u"\U00020BB7"}},  // a pair stays whole
        {u"abc\r\nd", 10, {u"abc\r", u"d"}},  // the row end of a CR LF line is the LF's offset
        {u"abcdefghij k", 10, {u"abcdefghij ", u"k"}},
        {u"abcdefghij ", 10, {u"abcdefghij ", u""}},  // an overflowing space leaves an empty row
    };
    for (const Case& c : cases) {
        TextDocument d;
        d.setText(c.text);
        const LayoutResult r = layoutLines(d, metrics, cells(c.width), true, 0, 0);
        EXPECT_EQ(rowTexts(d), c.rows);
        EXPECT_EQ(r.info.totalRows, static_cast<int>(c.rows.size()));
    }
    TextDocument d;
    d.setText(u"abc\r\nd");
    layoutLines(d, metrics, cells(10), true, 0, 0);
    EXPECT_EQ(d.getWrapInfo(0)->rowStarts, (std::vector<int>{0, 4}));
    EXPECT_EQ(d.getWrapInfo(1)->firstRow, 1);
}

TEST(TextLayout, NoWrapEmptyDocumentAndRowLookup) {
    const FixedCellMetrics metrics;
    TextDocument d;
    EXPECT_EQ(layoutLines(d, metrics, cells(10), true, 0, 0).info.totalRows, 1);  // one empty row
    d.setText(u"short\nmuch longer line here\nx");
    const LayoutResult r = layoutLines(d, metrics, cells(10), false, 0, 0);
    EXPECT_EQ(r.info.totalRows, 3);
    EXPECT_EQ(r.info.contentWidth, 21);
    EXPECT_EQ(r.info.viewWidth, 10);
    layoutLines(d, metrics, cells(10), true, 0, 0);
    const WrapInfo& w = *d.getWrapInfo(1);
    EXPECT_EQ(w.rowStarts, (std::vector<int>{0, 5, 12, 22}));
    EXPECT_EQ(w.getRowOf(0), 0);
    EXPECT_EQ(w.getRowOf(5), 1);
    EXPECT_EQ(w.getRowOf(21), 2);
    EXPECT_EQ(w.getRowOf(22), 2);  // the line end belongs to the last row
    EXPECT_EQ(w.getRowOf(30), 3);
    EXPECT_EQ(d.getRowOf(2, 0), 4);
    EXPECT_EQ(d.getLineIndex(3, true), 1);
    EXPECT_EQ(d.getLineIndex(4, true), 2);
    EXPECT_EQ(d.getRowOf(99, 0), 0);
    // Without a usable width (client below the average character) nothing is measured.
    d.setText(u"a b c d e f g");
    layoutLines(d, metrics, LayoutGeometry{0, 0, 8, 0}, true, 0, 0);
    EXPECT_EQ(d.getWrapInfo(0)->rowCount, 1);
}

TEST(TextLayout, SpaceWidthOfJustifiedRows) {
    const FixedCellMetrics metrics(4, 10);
    TextDocument d;
    d.setText(u"aa bb cc dd ee");  // rows "aa bb " and "cc dd " and "ee" at 60 pixels
    layoutLines(d, metrics, LayoutGeometry{60, 60, 10, 5}, true, 0, 0);
    ASSERT_EQ(d.getWrapInfo(0)->rowCount, 3);
    // Row 0: 4 letters (40 pixels) fixed; two spaces, the trailing one not counted.
    EXPECT_FLOAT_EQ(getSpaceWidth(d, metrics, 60, true, 0, 0), 20.0f);
    EXPECT_FLOAT_EQ(getSpaceWidth(d, metrics, 60, true, 0, 2), 10.0f);  // the last row
    EXPECT_FLOAT_EQ(getSpaceWidth(d, metrics, 60, false, 0, 0), 10.0f);
}
