/*
 * Runs TextModel's find, replace and replaceAll on short documents and compares the resulting
 * text, selection and return value. A request carries the pattern, the option bits and a range,
 * and fromSelection builds that range from the model's current selection, so a repeated press goes
 * on from where the previous one stopped. The table rows each get a fresh model, so no state
 * passes from row to row.
 */
#include <gtest/gtest.h>

#include "text/text_model.h"

namespace text_search_test {

using namespace text;

namespace {

// start may be greater than end: a backward search hands its range over reversed, so the order
// given must reach setRange unchanged.
FindInfo request(std::u16string text, uint32_t options, int start, int end) {
    FindInfo info;
    info.text = std::move(text);
    info.options = options;
    info.setRange(start, end);
    return info;
}

// Presses Find Next as the pane does: the range is the selection, reversed backward.
FindInfo fromSelection(const TextModel& m, std::u16string text, uint32_t options) {
    const TextRange sel = m.getSelectionRange();
    return (options & FindInfo::kBackward) ? request(std::move(text), options, sel.end, sel.start)
                                           : request(std::move(text), options, sel.start, sel.end);
}

struct Model : TextModel {
    Model(std::u16string_view text) : TextModel("") {
        setText(text);
        setModified(false);
    }
};

constexpr uint32_t kRegex = FindInfo::kRegularExpression;
constexpr uint32_t kBack = FindInfo::kBackward;

}  // namespace

TEST(TextSearch, FindMovesFromOccurrenceToOccurrence) {
    struct Case {
        std::u16string text;
        std::u16string pattern;
        uint32_t options;
        std::vector<TextRange> selections;  // after each press, until it stops moving
    };
    const Case cases[] = {
        {u"ab ab ab", u"ab", 0, {{0, 2}, {3, 5}, {6, 8}}},
        {u"ab ab ab", u"ab", kBack, {{6, 8}, {3, 5}, {0, 2}}},
        {u"ABC", u"abc", FindInfo::kIgnoreCase, {{0, 3}}},
        {u"abc", u"abc", 0, {{0, 3}}},
        {u"abc a.c", u"a.c", 0, {{4, 7}}},  // literal without bit 1
        {u"abc a.c", u"a.c", kRegex, {{0, 3}, {4, 7}}},
        {u"f(x) [y]?", u"(", 0, {{1, 2}}},
        {u"a\nb\nc", u"^", kRegex, {{2, 2}, {4, 4}}},  // empty matches move on
        {u"xx", u"x*", kRegex, {{0, 2}, {2, 2}}},
        {u"a\nb\nc", u"^", kRegex | kBack, {{4, 4}, {2, 2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        Model m(c.text);
        if (c.options & kBack) m.select(static_cast<int>(c.text.size()), static_cast<int>(c.text.size()));
        std::vector<TextRange> seen;
        // The longest expected list has three entries, so ten presses end a search that keeps
        // moving and let the comparison fail instead of hanging.
        for (int press = 0; press < 10; ++press) {
            const TextRange before = m.getSelectionRange();
            const SearchResult r = m.find(fromSelection(m, c.pattern, c.options));
            // At the last match find still returns true, so only the unchanged selection ends the
            // run there.
            if (!r || m.getSelectionRange() == before) break;
            seen.push_back(m.getSelectionRange());
        }
        EXPECT_EQ(seen, c.selections) << std::string(c.text.begin(), c.text.end());
    }
    // The last occurrence selected: still true, the selection stays.
    Model m(u"ab ab");
    m.select(3, 5);
    EXPECT_TRUE(m.find(request(u"ab", 0, 3, 5)));
    EXPECT_EQ(m.getSelectionRange(), (TextRange{3, 5}));
    EXPECT_FALSE(m.find(request(u"zz", 0, 0, 0)));
    EXPECT_FALSE(m.find(request(u"", 0, 0, 0)));
}

TEST(TextSearch, BadPatternsFailWithTheirErrorAndChangeNothing) {
    // The unclosed group in ab( is a syntax error, while (a+)+$ is well formed but can split this
    // run of a's in exponentially many ways before the b defeats it.
    Model m(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab");
    m.select(1, 2);
    for (const std::u16string pattern : {u"ab(", u"(a+)+$"}) {
        const FindInfo info = request(pattern, kRegex, 0, 0);
        for (const SearchResult& r : {m.find(info), m.replace(info, u"x"), m.replaceAll(info, u"x")}) {
            EXPECT_FALSE(r.success);
            ASSERT_TRUE(r.error.has_value());
            EXPECT_FALSE(r.error->message.empty());
        }
        m.setHighlight(info);
    }
    EXPECT_EQ(m.getSelectionRange(), (TextRange{1, 2}));
    EXPECT_FALSE(m.isModified());
}

TEST(TextSearch, ReplaceExpandsOnceWithTheGroupsOfTheDocument) {
    struct Case {
        std::u16string text;
        std::u16string pattern;
        uint32_t options;
        std::u16string replacement;
        std::u16string result;
    };
    // Two rows need the surrounding document: a(?=b) would not match the selected "a" alone, and
    // $` and $' take the x and y on either side of the 1, giving "[x|y]".
    const Case cases[] = {
        {u"ab", u"a(?=b)", kRegex, u"X", u"Xb"},
        {u"aaa", u"a*", kRegex, u"X", u"X"},
        {u"k=v;", u"(\\w)=(\\w)", kRegex, u"$2=$1", u"v=k;"},
        {u"x1y", u"1", kRegex, u"[$`|$']", u"x[x|y]y"},
        {u"a b", u" ", 0, u"\\n", u"a\nb"},
        {u"a b", u" ", 0, u"\\", u"ab"},
    };
    for (const Case& c : cases) {
        Model m(c.text);
        FindInfo info = fromSelection(m, c.pattern, c.options);
        EXPECT_FALSE(m.replace(info, c.replacement));  // the first press only selects
        // The range is read anew, since the first press has moved the selection onto the match.
        EXPECT_TRUE(m.replace(fromSelection(m, c.pattern, c.options), c.replacement));
        EXPECT_EQ(m.getDocumentText(), c.result);
    }
}

// The replacement contains the pattern, so searching the inserted text again would grow the
// document without end. Two a's become four and the caret stops at 1, with only the x before it.
TEST(TextSearch, ReplacingBackwardNeverRepeatsOnItsOwnResult) {
    Model m(u"xaxa");
    m.select(4, 4);
    for (int press = 0; press < 6; ++press) m.replace(fromSelection(m, u"a", kBack), u"aa");
    EXPECT_EQ(m.getDocumentText(), u"xaaxaa");
    EXPECT_EQ(m.getSelectionRange(), (TextRange{1, 1}));
    const std::u16string before = m.getDocumentText();
    EXPECT_FALSE(m.replace(fromSelection(m, u"a", kBack), u"aa"));
    EXPECT_EQ(m.getDocumentText(), before);
}

TEST(TextSearch, ReplaceAllCountsAndIsOneUndoStep) {
    Model m(u"value1 value22 x");
    // The range 5 to 5 lies inside value1, yet that match, which starts at 0, is replaced too.
    const SearchResult r = m.replaceAll(request(u"value(\\d+)", kRegex, 5, 5), u"v$1");
    EXPECT_TRUE(r);
    EXPECT_EQ(r.replacements, 2);
    EXPECT_EQ(m.getDocumentText(), u"v1 v22 x");
    EXPECT_EQ(m.getCaret().caretIndex, 0);
    m.undo();
    EXPECT_EQ(m.getDocumentText(), u"value1 value22 x");

    Model none(u"abc");
    const SearchResult nothing = none.replaceAll(request(u"zz", 0, 0, 0), u"y");
    // Finding nothing counts as success with zero replacements, unlike a bad pattern, and adds no
    // history entry.
    EXPECT_TRUE(nothing);
    EXPECT_EQ(nothing.replacements, 0);
    EXPECT_FALSE(none.isModified());
    EXPECT_EQ(none.getHistory().getIndex(), 1);  // only the constructor's setText
    EXPECT_EQ(unescapeReplacement(u"a\\tb\\\\c\\$\\"), u"a\tb\\c$");
}

}  // namespace text_search_test
