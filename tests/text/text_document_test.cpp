/*
 * Checks a text document that keeps an index of line starts up to date while its text is edited in
 * place. The main method is comparison: the edited document must match one rebuilt from the
 * resulting text, or a plain string that took the same edits. Other tests fix the answers for
 * offsets out of range, the line-ending statistics, the copying of lines as UTF-8, and what a
 * failed open or save leaves unchanged.
 */
#include "text/text_document.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scratch_folder.h"
#include "text/text_test_support.h"

using text::TextDocument;
using text::TextRange;

namespace {

// The entries hold one more than the lines: the last is the text length, so "a\r\nb" gives 0, 3,
// 4. Comparing the whole list therefore checks the end mark as well.
std::vector<int> lineStarts(const TextDocument& d) {
    std::vector<int> starts;
    for (int i = 0; i < d.getEntryCount(); ++i) starts.push_back(d.getLineStart(i));
    return starts;
}

}  // namespace

TEST(TextDocument, EmptyDocumentAndLineEndingStatistics) {
    TextDocument d;
    EXPECT_EQ(lineStarts(d), (std::vector<int>{0, 0}));
    EXPECT_EQ(d.getLineCount(), 1);
    EXPECT_EQ(d.getLineIndex(0), 0);
    EXPECT_EQ(d.getLineEndingName(), "CRLF");
    EXPECT_EQ(d.getFileName(), u"Untitled.txt");

    struct Case {
        std::u16string text;
        int mask, dominant;
        const char* name;
    };
    // The mask adds 1 for CR, 2 for LF and 4 for CR LF. The dominant kind is the most frequent
    // one: two LF against one CR give 2, and the tie of one each gives 4.
    const Case cases[] = {
        {u"a\r\nb", 4, 4, "CRLF"},
        {u"a\nb\nc\rd", 3, 2, "CR_LF"},
        {u"a\rb\nc\r\nd", 7, 4, "CR_LF_CRLF"},
        {u"a\rb\r", 1, 1, "CR"},
    };
    for (const Case& c : cases) {
        // The same document takes each text in turn, so counts left from the case before would
        // show up in the mask.
        d.setText(c.text);
        EXPECT_EQ(d.getLineEndings().mask, c.mask);
        EXPECT_EQ(d.getLineEndings().dominant, c.dominant);
        EXPECT_EQ(d.getLineEndingName(), c.name);
    }
    d.setText(u"a\r\nb");
    EXPECT_EQ(lineStarts(d), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(d.getLineIndex(3), 1);
    EXPECT_EQ(d.getLineIndex(2), 0);
    EXPECT_EQ(d.getLineIndex(4), 1);  // the text length is on the last line
    EXPECT_EQ(d.getLineIndex(-5), 0);
    EXPECT_EQ(d.getLine(0), u"a\r\n");
    EXPECT_EQ(d.getLine(7), u"");
    EXPECT_EQ(d.getLineStart(9), -1);
    EXPECT_EQ(d.getChar(99), 0);
    EXPECT_EQ(d.getText(TextRange{9, 12}), u"");
}

TEST(TextDocument, IncrementalUpdatesEqualAFullRebuild) {
    struct Case {
        std::u16string before;
        TextRange range;
        std::u16string inserted;
    };
    const Case cases[] = {
        {u"ab\ncd\nef", {3, 6}, u""},      // a whole line removed
        {u"abc", {1, 1}, u"x\ny"},        // a break inserted mid-line
        {u"a\r\nb", {2, 3}, u""},         // only the LF of a CR LF: a lone CR stays a break
        {u"a\rb", {2, 2}, u"\n"},         // an LF after a CR joins it
        {u"a\r\nb", {2, 2}, u"x"},        // splitting a pair into two breaks
        {u"a\rb", {1, 2}, u""},           // removing a lone CR
        {u"a\r", {2, 2}, u"\n"},          // an LF at the end after a CR
        {u"a\nb\r\nc", {0, 6}, u"\r"},    // nearly everything
        {u"\r\n\r\n", {1, 3}, u"\n\r"},
        {u"x\r", {0, 1}, u""},
        {u"", {0, 0}, u"\r\n\r"},
        {u"abc\r\n", {0, 5}, u""},
    };
    // The rebuilt document scans its text from the start, so a difference means that the update of
    // the index around the edit went wrong, often where a CR and an LF meet or part.
    for (const Case& c : cases) {
        TextDocument d;
        d.setText(c.before);
        d.replace(c.range, c.inserted);
        TextDocument rebuilt;
        rebuilt.setText(d.getText());
        SCOPED_TRACE(std::string(c.before.begin(), c.before.end()));
        EXPECT_EQ(lineStarts(d), lineStarts(rebuilt));
    }
    // Literal offsets check the index without relying on the rebuild: removing "cd\n" leaves
    // "ab\nef", with lines at 0 and 3 and length 5.
    TextDocument d;
    d.setText(u"ab\ncd\nef");
    d.replace({3, 6}, u"");
    EXPECT_EQ(lineStarts(d), (std::vector<int>{0, 3, 5}));
    d.setText(u"abc");
    d.replace({1, 1}, u"x\ny");
    EXPECT_EQ(lineStarts(d), (std::vector<int>{0, 3, 6}));
    // Statistics wait for the next rebuild.
    EXPECT_EQ(d.getLineEndings().mask, 0);
}

// Edits far apart, back and forth, one larger than the spare room, and one that inserts a piece
// of the document's own text: every read that leaves the edit gap in place, the views and the
// line index agree with the same edits made on a plain string.
TEST(TextDocument, ReadsAcrossTheEditGapAgreeWithAPlainString) {
    std::u16string plain;
    // Each line has 8 units, so the text has 2400 and offset 1500 lies inside a line.
    for (int i = 0; i < 300; ++i) plain += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    TextDocument d;
    d.setText(plain);
    struct Edit {
        TextRange range;
        std::u16string text;
    };
    const std::u16string big(3000, u'z');
    const Edit edits[] = {
        {{1500, 1500}, u"x"},         {{1501, 1501}, u"y\n"},     {{10, 12}, u""},
        {{2000, 2005}, u"\r"},        {{5, 5}, big},              {{4000, 4100}, u"\n\n"},
        {{0, 3}, u"A"},               {{1499, 1502}, u""},        {{3, 3}, u"\r\n"},
    };
    // A failed ASSERT leaves only this lambda; the loop goes on with the next edit.
    const auto agree = [&] {
        ASSERT_EQ(d.getLength(), static_cast<int>(plain.size()));
        TextDocument rebuilt;
        rebuilt.setText(plain);
        ASSERT_EQ(lineStarts(d), lineStarts(rebuilt));
        for (int line = 0; line < d.getLineCount(); line += 37) EXPECT_EQ(d.getLine(line), rebuilt.getLine(line));
        for (int p : {0, 1, 1499, 1500, 1501, 2003, 4000, d.getLength() - 1}) {
            if (p >= d.getLength()) continue;
            EXPECT_EQ(d.getChar(p), plain[static_cast<size_t>(p)]) << p;
            // Near the ends the range runs outside the text, as with -3 to 3 at p = 0. A plain
            // substr can't take that, so the rebuilt document gives the expected text.
            EXPECT_EQ(d.getText(TextRange{p - 3, p + 3}), rebuilt.getText(TextRange{p - 3, p + 3})) << p;
        }
    };
    for (const Edit& e : edits) {
        d.replace(e.range, e.text);
        plain.replace(static_cast<size_t>(e.range.start), static_cast<size_t>(e.range.end - e.range.start), e.text);
        SCOPED_TRACE(e.range.start);
        agree();
        // A view across the last edit, then the whole text.
        const size_t at = static_cast<size_t>(e.range.start) + e.text.size();
        // The view starts at 0 when fewer than 20 units come before the edit's end: with `at` = 1
        // it is asked for -19 to 21 and must give the first 21 units.
        const size_t from = at < 20 ? 0 : at - 20;
        EXPECT_EQ(d.getView(static_cast<int>(at) - 20, static_cast<int>(at) + 20), plain.substr(from, at + 20 - from));
    }
    // Units 6 to 15 come from the document being changed, so the insertion has to use them as they
    // stood before the edit.
    d.replace({0, 0}, d.getView(6, 16));
    plain.insert(0, plain.substr(6, 10));
    agree();
    EXPECT_EQ(d.getText(), plain);
    d.replace({100, 100}, u"q");
    plain.insert(100, u"q");
    EXPECT_EQ(d.getText(), plain);
}

TEST(TextDocument, CopyLineGivesUtf8AndKeepsTheLastByte) {
    TextDocument d;
    d.setText(u"ab\r\n01234567890123456789\r\n\u3042");
    char buffer[100];
    EXPECT_EQ(d.copyLine(0, buffer, 100), 4);
    EXPECT_STREQ(buffer, "ab\r\n");
    char small[10];
    // The result is the full UTF-8 length, 20 digits and CR LF, even when the buffer is too small.
    // Of its 10 bytes, 9 take text and the last takes the terminator.
    EXPECT_EQ(d.copyLine(1, small, 10), 22);
    EXPECT_STREQ(small, "012345678");
    EXPECT_EQ(d.copyLine(2, buffer, 100), 3);
    EXPECT_STREQ(buffer, "\xE3\x81\x82");
    EXPECT_EQ(d.copyLine(3, buffer, 100), 0);
    // With no buffer the call only gives the length needed.
    EXPECT_EQ(d.copyLine(0, nullptr, 0), 4);
}

TEST(TextDocument, OpenAndSaveKeepTheStateOnFailure) {
    ScratchFolder dir;
    const auto path = dir.write("d.txt", "a\r\nb");
    TextDocument d;
    ASSERT_TRUE(d.open(widePath(path)));
    EXPECT_EQ(d.getEncoding(), TextEncoding::ShiftJis);
    EXPECT_EQ(d.getLineCount(), 2);
    // A failed open must leave text and name as they were, so the document still stands for the
    // file it came from.
    EXPECT_FALSE(d.open(widePath(dir / "missing.txt")));
    EXPECT_EQ(d.getText(), u"a\r\nb");
    EXPECT_EQ(d.getFileName(), widePath(path));
    EXPECT_FALSE(d.save(widePath(dir / "no/such/x.txt")));
    EXPECT_EQ(d.getFileName(), widePath(path));
    d.setEncoding(TextEncoding::Utf8);
    ASSERT_TRUE(d.save(widePath(dir / "e.txt")));
    EXPECT_EQ(readAll(dir / "e.txt"), "a\r\nb");
    EXPECT_EQ(d.getFileName(), widePath(dir / "e.txt"));
}
