// Keys and typed characters: movement, deletion over pairs, Enter's indentation, block indent
// at every kind of line break, the closing brace, composing keys, case and code transforms,
// and the input method's preedit and commits.
#include <QClipboard>
#include <QInputMethodEvent>
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace editor_test {
namespace {

// Both pairs hold the anchor first and the caret second, so {3, 1} is a selection extended to the
// left. Offsets count UTF-16 units: a CR LF and a surrogate pair take 2 each.
struct KeyCase {
    const char* name;
    std::u16string start;
    std::pair<int, int> selection;
    std::vector<std::string> keys;
    std::u16string text;
    std::pair<int, int> after;
};

// Runs each row on a fresh text: select, send the keys in order, then compare text and selection.
// In the first row the caret at 10 gains CR LF, the two copied tabs and one more, which makes 15.
// In the row with three backspaces the caret goes from 6 to 4, 3 and 1, as the pair, the b and the
// CR LF each go whole.
TEST_F(EditorTest, KeyTableRows) {
    // The code-shift rows turn a into b or b into a, but keep a character whose neighbour would be
    // a surrogate: U+D7FF cannot go up to U+D800, nor U+E000 down to U+DFFF.
    const KeyCase cases[] = {
        {"enter copies the indentation and adds a tab after a brace", u"\t\tif (a) {", {10, 10}, {"Return"},
         u"\t\tif (a) {\r\n\t\t\t", {15, 15}},
        {"enter inside the indentation copies what lies before the caret", u"\t\tif (a) {", {1, 1}, {"Return"},
         u"\t\r\n\t\tif (a) {", {4, 4}},
        {"enter in an LF document inserts LF", u"a\nb", {1, 1}, {"Return"}, u"a\n\nb", {2, 2}},
        {"backspace removes a CR LF and a pair whole", u"a\r\nb\U00020BB7", {6, 6},
         {"BackSpace", "BackSpace", "BackSpace"}, u"a", {1, 1}},
        {"delete removes a pair whole", u"a\r\nb\U00020BB7", {3, 3}, {"Right", "Delete"}, u"a\r\nb", {4, 4}},
        {"delete before a CR LF removes both", u"ab\r\ncd", {2, 2}, {"Delete"}, u"abcd", {2, 2}},
        {"ctrl+backspace deletes to the word start", u"foo bar", {7, 7}, {"Ctrl+BackSpace"}, u"foo ", {4, 4}},
        {"shift+left extends, left collapses", u"abc", {3, 3}, {"Shift+Left", "Shift+Left"}, u"abc", {3, 1}},
        {"home and end stop at the logical line", u"ab\r\ncd", {4, 4}, {"End", "Shift+Home"}, u"ab\r\ncd", {6, 4}},
        {"ctrl+end and ctrl+home", u"ab\r\ncd", {1, 1}, {"Ctrl+End"}, u"ab\r\ncd", {6, 6}},
        {"insert and escape do nothing", u"ab", {1, 1}, {"Insert", "Escape"}, u"ab", {1, 1}},
        {"compose with 7 held", u"", {0, 0}, {"Ctrl+7+Shift+O", "Ctrl+7+O", "Ctrl+Alt+T"}, u"Óó™", {3, 3}},
        {"ctrl+u lowers ASCII only", u"Foo_Bar Äx", {0, 10}, {"Ctrl+U"}, u"foo_bar Äx", {0, 10}},
        {"ctrl+shift+u raises ASCII only", u"foo_bar äx", {0, 10}, {"Ctrl+Shift+U"}, u"FOO_BAR äX", {0, 10}},
        {"ctrl+= keeps pairs whole", u"a\U00020BB7", {0, 3}, {"Ctrl+Equal"}, u"b\U00020BB7", {0, 3}},
        {"ctrl+= keeps U+D7FF", u"\uD7FF", {0, 1}, {"Ctrl+Equal"}, u"\uD7FF", {0, 1}},
        {"ctrl+- keeps U+E000 and space", u"\uE000 b", {0, 3}, {"Ctrl+Minus"}, u"\uE000 a", {0, 3}},
        {"ctrl+slash comments the lines", u"a\r\nb", {0, 0}, {"Ctrl+A", "Ctrl+Slash"}, u"//a\r\n//b", {0, 8}},
    };
    for (const KeyCase& c : cases) {
        setText(c.start);
        editor->setSelection(c.selection.first, c.selection.second);
        for (const std::string& k : c.keys) key(k);
        EXPECT_EQ(text(), c.text) << c.name;
        EXPECT_EQ(selection(), c.after) << c.name;
    }
}

// A brace typed after nothing but tabs first takes one tab away, so two tabs become one tab and
// the brace. Backspace at offset 0 has nothing to delete and beeps; the count of 1 also shows that
// the braces did not.
TEST_F(EditorTest, ClosingBraceAndBackspaceAtStart) {
    setText(u"x\r\n\t\t");
    editor->setSelection(5, 5);
    type(u"}");
    EXPECT_EQ(text(), u"x\r\n\t}");
    setText(u"x\r\n  ");
    editor->setSelection(5, 5);
    type(u"}");
    EXPECT_EQ(text(), u"x\r\n  }");  // no TAB in the line: a plain brace
    editor->setSelection(0, 0);
    key("BackSpace");
    EXPECT_EQ(beeps, 1);
}

// The middle line has no indentation of its own, so Shift+Tab must take away just what Tab added
// to give the block back. A single undo must then restore every line at once.
TEST_F(EditorTest, BlockIndentAtEveryLineBreak) {
    for (const std::u16string& block : {std::u16string(u"\ta\rb\r\tc"), std::u16string(u"\ta\nb\n\tc"),
                                        std::u16string(u"\ta\r\nb\r\n\tc")}) {
        setText(block);
        key("Ctrl+A");
        key("Tab");
        std::u16string indented = block;
        indented.insert(0, u"\t");
        for (size_t i = 1; i < indented.size(); ++i) {
            // A CR followed by LF does not end the line yet; the LF does. Without that condition a
            // tab would be put between the two.
            const bool lineStart = (indented[i - 1] == u'\n') || (indented[i - 1] == u'\r' && indented[i] != u'\n');
            // The increment steps over the inserted tab, and the loop's own increment then passes
            // the line's first character. For the LF block, the b after the first break becomes a
            // tab and b, and the scan goes on at the next break.
            if (lineStart) indented.insert(i++, u"\t");
        }
        EXPECT_EQ(text(), indented);
        EXPECT_EQ(selection(), std::make_pair(0, static_cast<int>(indented.size())));
        key("Shift+Tab");
        EXPECT_EQ(text(), block);
        EXPECT_TRUE(editor->undo());
        EXPECT_EQ(text(), indented);
    }
}

// The sample holds characters at the edges of the ranges where a shift by one could leave valid
// text, along with two surrogate pairs.
TEST_F(EditorTest, CodeShiftKeepsUtf16Valid) {
    std::u16string sample;
    for (char32_t c : {U'\u001F', U'\u0020', U'\u0021', U'\uD7FE', U'\uD7FF', U'\uE000', U'\uFDFF', U'\uFE00',
                       U'\U00020BB7', U'\U0010FFFF'}) {
        if (c > 0xFFFF) {
            // The pair is built by hand: U+20BB7 less 0x10000 is 0x10BB7, whose upper bits 0x42
            // give D842 and whose lower ten bits 0x3B7 give DFB7.
            sample += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            sample += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            sample += static_cast<char16_t>(c);
        }
    }
    for (const char* chord : {"Ctrl+Equal", "Ctrl+Minus"}) {
        for (int round = 0; round < 3; ++round) {
            setText(sample);
            key("Ctrl+A");
            // The chord is pressed one, two and three times, since some characters reach an edge
            // only on a later press: U+D7FE becomes U+D7FF first and would enter the surrogates on
            // the second.
            for (int i = 0; i <= round; ++i) key(chord);
            const std::u16string shifted = text();
            for (size_t i = 0; i < shifted.size(); ++i) {
                const char16_t u = shifted[i];
                // A high surrogate must be followed by a low one, which is then skipped. Any low
                // surrogate the loop still meets therefore has no partner.
                if (u >= 0xD800 && u <= 0xDBFF) {
                    ASSERT_TRUE(i + 1 < shifted.size() && shifted[i + 1] >= 0xDC00 && shifted[i + 1] <= 0xDFFF)
                        << chord << " at " << i;
                    ++i;
                } else {
                    EXPECT_FALSE(u >= 0xDC00 && u <= 0xDFFF) << chord << " at " << i;
                }
            }
        }
    }
}

TEST_F(EditorTest, TypedPairIsOneEditAndTabLeavesSingleLine) {
    type(u"\U00020BB7");
    EXPECT_EQ(text(), u"\U00020BB7");
    // One history step for two UTF-16 units means that an undo cannot leave half a pair.
    EXPECT_EQ(editor->getHistory().getIndex(), 1);
    editor->setSingleLineMode();
    setText(u"ab");
    editor->setSelection(2, 2);
    key("Tab");
    EXPECT_EQ(text(), u"ab");
}

// The editing keys come first, while nothing is selected. Shift+Right then selects the a, and the
// clipboard shows that copying still works.
TEST_F(EditorTest, ReadOnlyRefusesEditsButMovesAndCopies) {
    setText(u"abc");
    editor->setReadOnly(true);
    editor->setSelection(0, 0);
    type(u"x");
    key("Return");
    key("Delete");
    key("Ctrl+X");
    key("Shift+Right");
    key("Ctrl+C");
    EXPECT_EQ(text(), u"abc");
    EXPECT_EQ(selection(), std::make_pair(0, 1));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
}

TEST_F(EditorTest, CtrlCWithoutSelectionCopiesTheLine) {
    setText(u"one\r\ntwo\r\nthree");
    key("Down");
    key("Ctrl+C");
    // The second line starts after the 5 units of "one" and its CR LF and is itself 5 units long.
    // The copied line stays selected.
    EXPECT_EQ(selection(), std::make_pair(5, 10));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two\r\n"));
}

// Composing text is held apart from the document, so it changes neither the text nor the history
// until it is committed; the commit is then one undo step.
TEST_F(EditorTest, InputMethodPreeditCommitAndReconversion) {
    setText(u"ab");
    editor->setSelection(2, 2);
    QInputMethodEvent preedit(QStringLiteral("かな"), {});
    QApplication::sendEvent(host(), &preedit);
    EXPECT_EQ(editor->getPreedit(), u"かな");
    EXPECT_EQ(text(), u"ab");
    EXPECT_EQ(editor->getHistory().getIndex(), 0);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("仮名"));
    QApplication::sendEvent(host(), &commit);
    EXPECT_EQ(text(), u"ab仮名");
    EXPECT_TRUE(editor->getPreedit().empty());
    EXPECT_EQ(editor->getHistory().getIndex(), 1);
    // A replacement range before the caret (reconversion), clamped into the caret's line.
    QInputMethodEvent reconvert;
    // The start is relative to the caret: at offset 4, -2 with length 2 replaces units 2 to 4, the
    // two characters just committed.
    reconvert.setCommitString(QStringLiteral("X"), -2, 2);
    QApplication::sendEvent(host(), &reconvert);
    EXPECT_EQ(text(), u"abX");
    QInputMethodEvent wide;
    // The range reaches far past both ends of the line, so it is cut down to the whole line and Y
    // replaces all of "abX".
    wide.setCommitString(QStringLiteral("Y"), -100, 300);
    QApplication::sendEvent(host(), &wide);
    EXPECT_EQ(text(), u"Y");
    EXPECT_TRUE(editor->undo());
    EXPECT_EQ(text(), u"abX");
    editor->setReadOnly(true);
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("Z"));
    QApplication::sendEvent(host(), &refused);
    EXPECT_EQ(text(), u"abX");
    EXPECT_EQ(beeps, 1);
}

// Positions are given within the caret's line, not the document. The second line starts at 5, so
// the caret at 8 is reported as 3 and the anchor at 6 as 1.
TEST_F(EditorTest, InputMethodQueriesDescribeTheCaretLine) {
    setText(u"one\r\ntwo");
    editor->setSelection(6, 8);
    EXPECT_EQ(host()->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("two"));
    EXPECT_EQ(host()->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(host()->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 1);
    EXPECT_EQ(host()->inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("wo"));
    EXPECT_EQ(host()->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(),
              QPoint(editor->getCaretX(), editor->getCaretY()));
    EXPECT_TRUE(host()->inputMethodQuery(Qt::ImEnabled).toBool());
    editor->setReadOnly(true);
    EXPECT_FALSE(host()->inputMethodQuery(Qt::ImEnabled).toBool());
}

}  // namespace
}  // namespace editor_test
