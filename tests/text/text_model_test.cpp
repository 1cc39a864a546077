/*
 * Checks the editing side of the text model: recorded and unrecorded changes, the undo history
 * with its saved place, the caret and the toggling of comments. Edits go in through range or
 * selection replacement, and the tests then read back text, caret and history. The last test
 * records the calls a listener gets, whose order is part of what is checked.
 */
#include "text/text_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "text/recording_listener.h"

using namespace text;
using ::testing::ElementsAre;

namespace {

// Model ready for layout without a real font. The text area is 80 wide and a plain character takes
// 1, so the short lines of these tests stay on one row each. The modified state is cleared last,
// so each test starts from an unmodified model.
struct Model : TextModel {
    FixedCellMetrics cells;
    Model() {
        setMetrics(&cells);
        setGeometry(LayoutGeometry{100, 80, 1, 20});
        setModified(false);
    }
};

}  // namespace

TEST(TextModelEdits, UndoRedoAndTheSavedState) {
    Model m;
    m.replaceRange(u"abc", {0, 0}, true);
    // Events are numbered from 1. A pure insertion has kind 0; replacing the selected "b" has kind
    // 1 and keeps the removed text for undo.
    EXPECT_EQ(m.getHistory().getEvent(1).kind, 0);
    m.select(1, 2);
    m.replaceSelection(u"XY", true);
    EXPECT_EQ(m.getDocumentText(), u"aXYc");
    EXPECT_EQ(m.getHistory().getEvent(2).kind, 1);
    EXPECT_EQ(m.getHistory().getEvent(2).removedText, u"b");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.getDocumentText(), u"abc");
    EXPECT_EQ(m.getCaret().caretIndex, 2);  // the caret before that edit
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(m.getDocumentText(), u"aXYc");
    EXPECT_EQ(m.getCaret().caretIndex, 3);  // after the re-inserted text
    EXPECT_TRUE(m.undo());
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.getDocumentText(), u"");
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.isModified());

    // Save, undo, new edit: the saved state is gone for good.
    m.redo();
    // The saved place is the state after the first edit. Undo goes back before it, and the new
    // edit drops the redo branch that held it, so no later undo or redo can reach it: the index
    // becomes -1.
    m.getHistory().setSavedIndex(m.getHistory().getIndex());
    m.undo();
    m.replaceRange(u"z", {0, 0}, true);
    EXPECT_EQ(m.getHistory().getSavedIndex(), -1);
    m.undo();
    EXPECT_TRUE(m.isModified());
}

TEST(TextModelEdits, RangesAreClampedIntoTheText) {
    Model m;
    m.setText(u"abc");
    struct Case {
        TextRange range;
        std::u16string result;
    };
    // The start is clamped first and the end is then kept from lying before it: {5, 2} becomes {3,
    // 3} and {2, 1} becomes {2, 2}.
    const Case cases[] = {
        {{5, 2}, u"abcX"},   // a stale range past the end is an insertion at the end
        {{-4, 1}, u"Xbc"},
        {{1, 99}, u"aX"},
        {{2, 1}, u"abXc"},
    };
    for (const Case& c : cases) {
        m.setText(u"abc");
        m.replaceRange(u"X", c.range, true);
        EXPECT_EQ(m.getDocumentText(), c.result);
    }
}

TEST(TextModelEdits, NoCaretOrSelectionEndInsideASurrogatePair) {
    Model m;
    // Selections named inside the pair of "a\U00020BB7b" (units a, D842, DFB7, b) grow to hold
    // it; a caret inside goes before it.
    struct Case {
        int anchor, caret, wantAnchor, wantCaret;
    };
    // The lower end moves down and the upper end moves up, whichever of them is the caret: {2, 4}
    // gives 1 and 4, while {2, 0} gives 3 and 0.
    const Case cases[] = {{2, 2, 1, 1}, {2, 4, 1, 4}, {0, 2, 0, 3}, {2, 0, 3, 0}, {4, 2, 4, 1}, {1, 3, 1, 3}};
    for (const Case& c : cases) {
        // The literal is split before "b", which the hex escape would otherwise take as another
        // digit.
        m.setText(u"a\xD842\xDFB7" u"b");
        m.setSelection(c.anchor, c.caret);
        EXPECT_EQ(m.getCaret().anchorIndex, c.wantAnchor) << c.anchor << "," << c.caret;
        EXPECT_EQ(m.getCaret().caretIndex, c.wantCaret) << c.anchor << "," << c.caret;
    }
    // Edits joining two lone halves around the caret: a pasted high half before a low one, and
    // the deletion of what stood between them.
    m.setText(u"x\xDFB7");
    m.select(1, 1);
    // The caret would stand at 3, after the pasted text, but the two halves now form a pair at 2
    // and 3, so it goes back to 2.
    m.replaceSelection(u"y\xD842", true);
    EXPECT_EQ(m.getCaret().caretIndex, 2);
    m.setText(u"\xD842-\xDFB7");
    m.replaceRange(u"", {1, 2}, true);
    EXPECT_EQ(m.getCaret().caretIndex, 0);
}

TEST(TextModelEdits, UnrecordedChangesEmptyTheHistory) {
    Model m;
    m.setText(u"one");
    m.replaceRange(u" two", {3, 3}, true);
    m.setReadOnly(true);
    EXPECT_FALSE(m.undo());
    m.setText(u"other");  // a read-only model still changes, unrecorded
    m.setReadOnly(false);
    EXPECT_FALSE(m.canUndo());
    // With an empty history undo() still returns true and changes nothing, while a read-only model
    // gets false. canUndo() tells whether there is anything to undo.
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(m.getDocumentText(), u"other");

    m.replaceRange(u"!", {5, 5}, true);
    // The unrecorded "?" moves the "!" from 5 to 6. Its event still names offset 5, so the history
    // has to be emptied rather than undone at the wrong place.
    m.replaceRange(u"?", {0, 0}, false);
    EXPECT_FALSE(m.canUndo());
    m.undo();
    EXPECT_EQ(m.getDocumentText(), u"?other!");
}

TEST(TextModelEdits, SingleLineFilterAndHelpers) {
    Model m;
    m.setMultiLine(false);
    m.setText(u"a\tb\r\nc");
    EXPECT_EQ(m.getDocumentText(), u"abc");
    EXPECT_EQ(m.getCaret().caretIndex, 0);
    m.clearAll();
    EXPECT_EQ(m.getDocumentText(), u"");
    // Inserted text is not searched again, or this replacement would never end. An empty pattern
    // changes nothing.
    EXPECT_EQ(replaceAllIn(u"aaa", u"a", u"aa"), u"aaaaaa");
    EXPECT_EQ(replaceAllIn(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(lineStartIn(u"ab\ncd", 4), 3);
    EXPECT_EQ(lineStartIn(u"ab\ncd", 99), 3);
    EXPECT_EQ(lineStartIn(u"ab\rcd", 1), 0);
    EXPECT_EQ(lineStartIn(u"", 1), 0);
    // An offset on the line feed itself gives the start of the line after it.
    EXPECT_EQ(lineStartIn(u"ab\n", 2), 3);
}

TEST(TextModelEdits, ToggleCommentOnEveryKindOfLineBreak) {
    struct Case {
        std::u16string text;
        int kind;
        std::u16string commented;
    };
    const Case cases[] = {
        {u"a\r\nb", 0, u"//a\r\n//b"},
        {u"a\nb", 0, u"//a\n//b"},
        {u"a\rb", 0, u"//a\r//b"},
        {u"a\n\n  b", 0, u"//a\n//\n//  b"},
        {u"a\r\nb", 2, u"<!--a-->\r\n<!--b-->"},
        {u"a\nb", 2, u"<!--a-->\n<!--b-->"},
        {u"a\rb", 2, u"<!--a-->\r<!--b-->"},
        {u"x", 2, u"<!--x-->"},
    };
    for (const Case& c : cases) {
        Model m;
        m.setSyntaxKind(c.kind);
        m.setText(c.text);
        m.select(0, static_cast<int>(c.text.size()));
        m.toggleComment();
        EXPECT_EQ(m.getDocumentText(), c.commented);
        // The selection grows to hold the new marks, so the second toggle sees the same lines and
        // removes them.
        EXPECT_EQ(m.getSelectionRange(), (TextRange{0, static_cast<int>(c.commented.size())}));
        m.toggleComment();
        EXPECT_EQ(m.getDocumentText(), c.text);
    }
    Model m;
    m.setText(u"a\r\n//b");
    // Both ends lie inside lines, yet whole lines are changed. As one line has no mark, all get
    // one, and "//b" becomes "////b"; a later toggle can then restore the mix.
    m.select(1, 4);
    m.toggleComment();
    EXPECT_EQ(m.getDocumentText(), u"//a\r\n////b");
}

TEST(TextModelNotifications, TypingAndUndo) {
    Model m;
    m.setText(u"ab\ncd");
    RecordingListener rec;
    m.setListener(&rec);
    m.select(1, 1);
    // Drops the calls caused by the selection, leaving those of the typing.
    rec.calls.clear();
    m.replaceSelection(u"x", true);
    EXPECT_THAT(rec.calls, ElementsAre("replaced 1 -0 +1 lines 2>2", "layout 80 2 2 80", "repaint 1-2",
                                       "repaint 1-1", "repaint 2-2", "selection 1-1 > 2-2 goal", "text"));
    rec.calls.clear();
    m.undo();
    // Undo first reports the reverse replacement, with 1 removed and 0 inserted, then sets the
    // caret from before the edit. That second step brings the extra repaints and the selection
    // call from 1-1 to 1-1.
    EXPECT_THAT(rec.calls, ElementsAre("replaced 1 -1 +0 lines 2>2", "layout 80 2 2 80", "repaint 1-2",
                                       "repaint 2-2", "repaint 1-1", "selection 2-2 > 1-1 goal", "text",
                                       "repaint 1-1", "repaint 1-1", "selection 1-1 > 1-1 goal"));
}
