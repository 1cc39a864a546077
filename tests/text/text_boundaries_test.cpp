/*
 * Checks the UTF-16 scans that find word and sentence boundaries, with offsets counted in code
 * units. Word scans are run in both directions from tables of cases, followed by the blank
 * skipping and the numbered word-break procedure. Sentence tests go from single end searches to
 * whole ranges, then to the small classifiers for months, abbreviations and letters.
 */
#include "text/text_boundaries.h"

#include <gtest/gtest.h>

using namespace text;

TEST(TextBoundaries, WordScans) {
    struct Case {
        std::u16string text;
        int position;
        int next;
    };
    // Blanks are crossed together with the word after them: from 2 in "ab  cd" the scan passes
    // both blanks and "cd" and stops at 6.
    const Case nextCases[] = {
        {u"foo_bar2", 0, 7},
        {u"===x", 0, 3},
        {u"\u3072\u3089\u304C\u306A\u6F22\u5B57", 0, 4},  // hiragana, then kanji
        {u"ab  cd", 2, 6},
        {u"ab \r\n  cd", 2, 7},  // a line break ends the blanks
        {u"ab\ncd", 0, 3},        // an ASCII run takes its line feed
        {u"\U00020BB7x", 0, 2},  // an other character: both units
        {u"abc", 3, 3},          // at the end: the end, not the start
        {u"abc", 9, 3},
    };
    for (const Case& c : nextCases) EXPECT_EQ(nextWordEnd(c.text, c.position, static_cast<int>(c.text.size())), c.next);

    // Here `next` holds the wanted start of the previous word. A CR LF is one stop, so from 7 in
    // "foo\r\n  " the scan passes two blanks and both break units to 3.
    const Case previousCases[] = {
        {u".bc", 3, 1},
        {u"foo bar", 7, 4},
        {u"foo bar  ", 9, 4},
        {u"foo\r\n  ", 7, 3},
        {u"abc", 0, 0},
        {u"abc", 9, 0},
        {u"x\U00020BB7", 3, 1},
    };
    for (const Case& c : previousCases)
        EXPECT_EQ(previousWordStart(c.text, c.position, static_cast<int>(c.text.size())), c.next);

    EXPECT_EQ(skipBlanks(u"a  b", 1, false), 3);
    // Going backward, the result is the offset of the non-blank itself, not the one after it.
    EXPECT_EQ(skipBlanks(u"a  b", 2, true), 0);
    EXPECT_EQ(skipBlanks(u"a  b", 9, false), 4);
    EXPECT_EQ(editWordBreakProc(u"foo bar", 0, 7, 5), 3);
    EXPECT_EQ(editWordBreakProc(u"foo bar", 7, 7, 4), 4);
    EXPECT_EQ(editWordBreakProc(u"foo bar", 3, 7, 2), 1);
    EXPECT_EQ(editWordBreakProc(u"foo bar", 3, 7, 3), 0);
}

TEST(TextBoundaries, Sentences) {
    struct Case {
        std::u16string text;
        int start;
        int end;
    };
    const Case cases[] = {
        {u"Mr. Smith went home. He slept.", 0, 21},
        {u"Mr. Smith went home. He slept.", 21, 30},
        {u"The U.S. is big. Yes.", 0, 17},
        {u"Pi is 3.14 today. Ok.", 0, 18},
        {u"\u4ECA\u65E5\u306F\u6674\u308C\u3002\u660E\u65E5\u306F\u96E8\u3002", 0, 6},
        {u"abc", 0, 3},
        {u"Born June 5 in town. Yes.", 0, 21},
        {u"He met Dr. Who today. Ok.", 0, 22},
    };
    for (const Case& c : cases) EXPECT_EQ(findSentenceEnd(c.text, c.start), c.end) << std::string(c.text.begin(), c.text.end());

    const std::u16string text = u"Mr. Smith went home. He slept.";
    EXPECT_EQ(sentenceRange(text, 0, 1), (TextRange{0, 21}));
    // Offset 20 is the blank that closes the first sentence, so a forward step from there gives
    // the second one.
    EXPECT_EQ(sentenceRange(text, 20, 1), (TextRange{21, 30}));
    EXPECT_EQ(sentenceRange(text, 30, -1), (TextRange{21, 30}));
    EXPECT_EQ(sentenceRange(text, 0, -1), (TextRange{0, 0}));

    EXPECT_TRUE(isMonthWord(u"Sept"));
    EXPECT_FALSE(isMonthWord(u"Sep"));
    EXPECT_TRUE(isAbbreviation(u'M', u'r', u's'));
    EXPECT_TRUE(isAbbreviation(u' ', u'D', u'r'));
    EXPECT_TRUE(isAbbreviation(u'.', u' ', u'J'));
    EXPECT_FALSE(isAbbreviation(u'h', u'o', u'm'));
    // Non-ASCII letters are letters (the classification does not depend on setlocale).
    EXPECT_TRUE(isUpperUnit(u'\u00C9'));
    EXPECT_TRUE(isLowerUnit(u'\u00E9'));
    EXPECT_FALSE(isLetterUnit(0xD842));
}
