/*
 * Tests the colouring of text lines from the bottom up: splitting a line into tokens, colouring it
 * from a keyword table, and then the search hits and the selection that a TextModel lays over it.
 * The result is one style per UTF-16 unit, which a helper folds into short texts such as "0-2 k1
 * A05AFF", so expected values stay readable and a failure shows the whole line. The end of a run
 * is exclusive, and colours print with blue first, so rgb(255, 90, 160) reads A05AFF.
 */
#include "text/syntax_styles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "text/text_model.h"

using namespace text;

namespace {

// By index: 0 is the normal background, 2 and 3 are background and text of the selection, 4 and 5
// those of a search hit. The text colours 1, 3 and 5 are almost the same black but not equal, so
// the output shows which layer set them.
constexpr StyleColors kColors{rgb(255, 255, 255), rgb(0, 0, 0), rgb(144, 215, 255), rgb(0, 0, 1), rgb(255, 160, 32), rgb(0, 0, 2)};
constexpr ColorRef kNumber = rgb(255, 90, 160);
constexpr ColorRef kComment = rgb(235, 235, 0);
constexpr ColorRef kString = rgb(200, 255, 50);
constexpr ColorRef kLink = rgb(0, 0, 255);
constexpr ColorRef kMarkup = rgb(0, 128, 0);

// An opening mark such as // or a quote gives its colour to the whole stretch it begins, not to
// the mark alone.
KeywordTable scriptKeys() {
    return KeywordTable{{u"_NUMBER", {kNumber, 0}}, {u"//", {kComment, 0}}, {u"\"", {kString, 0}},
                        {u"http://", {kLink, 0}},    {u"<!--", {kMarkup, 0}}, {u"if", {rgb(1, 2, 3), 0}}};
}

// Runs of equal styles as "start-end kind text-colour [bar]".
std::vector<std::string> runs(const std::vector<CharStyle>& styles) {
    std::vector<std::string> out;
    for (size_t i = 0; i < styles.size();) {
        // Starting at i itself makes the run at least one unit long, so the outer loop moves on
        // each time.
        size_t j = i;
        while (j < styles.size() && styles[j] == styles[i]) ++j;
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "%zu-%zu k%d %06X", i, j, styles[i].decorationKind, styles[i].textColor);
        std::string run = buffer;
        if (styles[i].decorationKind == 2) {
            std::snprintf(buffer, sizeof buffer, " bar %06X", styles[i].decorationColor);
            run += buffer;
        }
        // The normal background is left out of the text; a run without "back" has kColors[0].
        if (styles[i].backColor != kColors[0]) {
            std::snprintf(buffer, sizeof buffer, " back %06X", styles[i].backColor);
            run += buffer;
        }
        out.push_back(run);
        i = j;
    }
    return out;
}

std::vector<std::string> styleLine(const KeywordTable& keys, std::u16string_view line) {
    // The styles are written through a bare pointer, so the vector must hold one element per unit
    // of the line.
    std::vector<CharStyle> styles(line.size());
    applySyntaxStyles(keys, line, styles.data(), kColors);
    return runs(styles);
}

}  // namespace

TEST(SyntaxStyles, Tokens) {
    struct Case {
        std::u16string line;
        int pos;
        std::u16string token;
    };
    // A few cases mark limits: the hex prefix needs a small x, so "0X1F" yields just "0", and an
    // unclosed string runs to the end of the line. "<!--" yields only "<" here, yet the keyword
    // layer below colours such a comment as one stretch.
    const Case cases[] = {
        {u"0x1F+", 0, u"0x1F"},
        {u"0X1F", 0, u"0"},
        {u"12ab", 0, u"12"},
        {u"\uFF11\uFF12x", 0, u"\uFF11\uFF12"},
        {u"a_b9 c", 0, u"a_b9"},
        {u"#include <x>", 0, u"#include"},
        {u"x // note", 2, u"// note"},
        {u"\"a\\\"b\" c", 0, u"\"a\\\"b\""},
        {u"\"open", 0, u"\"open"},
        {u"\\n", 0, u"\\n"},
        {u"\\", 0, u"\\"},
        {u"<!--", 0, u"<"},
        {u"see http://www.example.com/a?b=1 x", 4, u"http://www.example.com/a?b=1"},
        {u"http://localhost http://a.b", 0, u"http"},  // no dot: no link at pos, even with a later one
        {u"https://a.b/c", 0, u"https"},
        {u"abc", 3, u""},
    };
    // Narrowing to char affects the failure message alone; the full-width digits come out garbled
    // there, but the comparison uses the original text.
    for (const Case& c : cases) EXPECT_EQ(nextSyntaxToken(c.line, c.pos), c.token) << std::string(c.line.begin(), c.line.end());
}

TEST(SyntaxStyles, KeywordLayer) {
    const KeywordTable keys = scriptKeys();
    struct Case {
        std::u16string line;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {u"12 0x1F 0xff 0X1F",
         {"0-2 k1 A05AFF", "2-3 k0 000000", "3-7 k1 A05AFF", "7-8 k0 000000", "8-12 k1 A05AFF", "12-13 k0 000000",
          "13-14 k1 A05AFF", "14-17 k0 000000"}},
        {u"#include #ace #define #F80",
         {"0-9 k0 000000", "9-13 k2 A05AFF bar EECCAA", "13-14 k0 000000", "14-21 k2 A05AFF bar FFEEDD",
          "21-22 k0 000000", "22-26 k2 A05AFF bar 0088FF"}},
        {u"go http://a.example.com/p x", {"0-3 k0 000000", "3-25 k1 FF0000", "25-27 k0 000000"}},
        {u"https://a.b/c", {"0-6 k0 000000", "6-13 k1 00EBEB"}},
        {u"x = 1; // note", {"0-4 k0 000000", "4-5 k1 A05AFF", "5-7 k0 000000", "7-14 k1 00EBEB"}},
        {u"s = \"a // \\\" b\"; \"open", {"0-4 k0 000000", "4-15 k1 32FFC8", "15-17 k0 000000", "17-22 k1 32FFC8"}},
        {u"a <!-- b --> c", {"0-2 k0 000000", "2-12 k1 008000", "12-14 k0 000000"}},
        {u"a <!-- b", {"0-2 k0 000000", "2-8 k1 008000"}},
        {u"if iffy", {"0-2 k1 030201", "2-7 k0 000000"}},
    };
    for (const Case& c : cases) EXPECT_EQ(styleLine(keys, c.line), c.runs) << std::string(c.line.begin(), c.line.end());

    // Without a table nothing is coloured; "#" with a key of its own, a variable colour.
    EXPECT_EQ(styleLine({}, u"12 // x"), (std::vector<std::string>{"0-7 k0 000000"}));
    const KeywordTable hashes{{u"#+", {rgb(9, 9, 9), 0}}, {u"_VARIABLE", {rgb(7, 7, 7), 0}}};
    // The key "#+" colours the plus sign and leaves the # plain. The x has no key of its own and
    // takes the _VARIABLE colour.
    EXPECT_EQ(styleLine(hashes, u"#+ x"),
              (std::vector<std::string>{"0-1 k0 000000", "1-2 k1 090909", "2-3 k0 000000", "3-4 k1 070707"}));
}

TEST(SyntaxStyles, SearchHitsAndSelectionLayers) {
    TextModel m("");
    m.setText(u"aaa abc ABC\nxyz");
    m.setModified(false);
    const auto lineRuns = [&](int line) {
        const std::u16string text = m.getDocument().getLine(line);
        std::vector<CharStyle> styles(text.size());
        m.drawLine(line, text.data(), static_cast<int>(text.size()), styles.data(), kColors, true);
        return runs(styles);
    };
    FindInfo plain;
    plain.text = u"aa";
    plain.setIgnoreCase(true);  // not used by plain hits
    m.setHighlight(plain);
    // Hits do not overlap: after 0-2 the search goes on at offset 2, where a single "a" is left.
    EXPECT_EQ(lineRuns(0), (std::vector<std::string>{"0-2 k0 020000 back 20A0FF", "2-12 k0 000000"}));
    FindInfo pattern;
    pattern.text = u"x*";
    pattern.setRegularExpression(true);
    m.setHighlight(pattern);  // empty matches colour nothing and never hang
    EXPECT_EQ(lineRuns(1), (std::vector<std::string>{"0-1 k0 020000 back 20A0FF", "1-3 k0 000000"}));
    pattern.text = u"abc";
    pattern.setIgnoreCase(true);
    m.setHighlight(pattern);
    EXPECT_EQ(lineRuns(0), (std::vector<std::string>{"0-4 k0 000000", "4-7 k0 020000 back 20A0FF", "7-8 k0 000000",
                                                      "8-11 k0 020000 back 20A0FF", "11-12 k0 000000"}));
    m.clearHighlight();
    m.select(10, 13);
    EXPECT_EQ(lineRuns(0), (std::vector<std::string>{"0-10 k0 000000", "10-12 k0 010000 back FFD790"}));
    EXPECT_EQ(lineRuns(1), (std::vector<std::string>{"0-1 k0 010000 back FFD790", "1-3 k0 000000"}));
}
