// Commands, the context menu's states, dropped files, font sizes, scroll requests, margins and
// the edit-control operations that became methods.
#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "support/recording_notifier.h"

namespace editor_test {
namespace {

using test_support::NotifierScope;
using AnsweringNotifier = test_support::RecordingNotifier;

// The rows are one running sequence, not separate cases: each starts from the text, selection,
// clipboard and history the row before left. The cut puts "abc" on the clipboard, which the later
// paste inserts at the caret at 3, giving "abcabc" with the caret at 6. Delete then has nothing
// behind the caret to remove. Reordering or inserting a row changes what the later ones expect.
TEST_F(EditorTest, CommandIds) {
    struct Row {
        int id;
        std::u16string text;
        std::pair<int, int> selection;
    } rows[] = {
        {editor::CMD_SELECT_ALL, u"abc", {0, 3}},
        {editor::CMD_COPY, u"abc", {0, 3}},
        {editor::CMD_CUT, u"", {0, 0}},
        {editor::CMD_UNDO, u"abc", {3, 3}},  // the caret where it was before the cut
        {editor::CMD_REDO, u"", {0, 0}},
        {editor::CMD_UNDO, u"abc", {3, 3}},
        {editor::CMD_PASTE, u"abcabc", {6, 6}},
        {editor::CMD_DELETE, u"abcabc", {6, 6}},
    };
    setText(u"abc");
    for (const Row& row : rows) {
        editor->forwardCommand(static_cast<WPARAM>(row.id), 0);
        EXPECT_EQ(text(), row.text) << row.id;
        EXPECT_EQ(selection(), row.selection) << row.id;
    }
    editor->setSelection(0, 2);
    editor->forwardCommand(editor::CMD_DELETE, 0);
    EXPECT_EQ(text(), u"cabc");
    editor->forwardCommand(editor::CMD_CLEAR_MODIFIED, 0);
    EXPECT_FALSE(editor->isModified());
}

TEST_F(EditorTest, PlainQuotesOnlyChangeTypographicQuotes) {
    setText(u"\u201C\u6771\u4EAC\u201D it\u2019s\u30FB \u2018x\u2019");
    editor->setSelection(0, -1);
    editor->forwardCommand(editor::CMD_PLAIN_QUOTES, 0);
    // U+201C and U+201D become the straight double quote, U+2018 and U+2019 the apostrophe, while
    // the kanji and the middle dot U+30FB stay. The five replacements form a single undo step.
    EXPECT_EQ(text(), u"\"東京\" it's・ 'x'");
    EXPECT_TRUE(editor->undo());
    EXPECT_EQ(text(), u"\u201C\u6771\u4EAC\u201D it\u2019s\u30FB \u2018x\u2019");
}

TEST_F(EditorTest, FontSizeCommands) {
    // A step changes the size by 2 and keeps the sign of the height. The lower limit is tested on
    // the size before the step: 8 stays at 8, but 9 still goes down to 7.
    struct Row {
        int height;
        int command;
        int expected;
    } rows[] = {{-8, editor::CMD_SMALLER_FONT, -8}, {-10, editor::CMD_SMALLER_FONT, -8},
                {-9, editor::CMD_SMALLER_FONT, -7}, {-12, editor::CMD_LARGER_FONT, -14},
                {12, editor::CMD_LARGER_FONT, 14},  {9, editor::CMD_SMALLER_FONT, 7}};
    for (const Row& row : rows) {
        LogFont font;
        font.height = row.height;
        editor->setFont(font);
        editor->forwardCommand(static_cast<WPARAM>(row.command), 0);
        EXPECT_EQ(editor->getLogFont().height, row.expected) << row.height;
        EXPECT_EQ(editor->getFontLineHeight(), std::abs(row.expected));
    }
}

TEST_F(EditorTest, MenuStates) {
    auto states = [&] {
        std::vector<std::pair<int, bool>> result;
        for (const auto& entry : editor->getContextMenuEntries()) result.emplace_back(entry.id, entry.enabled);
        return result;
    };
    // The states depend on the clipboard, which outlives a single test, so it is emptied before
    // the first comparison.
    QGuiApplication::clipboard()->clear();
    using S = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(states(), (S{{100, false}, {101, false}, {0, false}, {1002, false}, {1000, false}, {1001, false},
                           {1005, false}, {0, false}, {1003, false}}));
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // This overload leaves something to undo, which turns entry 100, the Undo entry, on in the
    // next comparison.
    editor->setText(std::u16string_view(u"abc"));  // one undo step
    editor->setSelection(0, 2);
    EXPECT_EQ(states(), (S{{100, true}, {101, false}, {0, false}, {1002, true}, {1000, true}, {1001, true},
                           {1005, true}, {0, false}, {1003, true}}));
    editor->setReadOnly(true);
    // Read-only turns off 100, 1002, 1001 and 1005 although the undo step, the selection and the
    // clipboard text are still there; 1000 and 1003 stay on.
    EXPECT_EQ(states(), (S{{100, false}, {101, false}, {0, false}, {1002, false}, {1000, true}, {1001, false},
                           {1005, false}, {0, false}, {1003, true}}));
    EXPECT_EQ(editor->getContextMenuEntries().front().label, "&Undo");
    EXPECT_EQ(editor->getContextMenuEntries().front().shortcut, "Ctrl+Z");
}

TEST_F(EditorTest, DroppedFileAsksBeforeDiscardingChanges) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "editor_text_dropped.txt";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the drop reads it.
    std::ofstream(file) << "dropped";
    auto notifier = std::make_shared<AnsweringNotifier>();
    NotifierScope scope(notifier);
    editor->acceptDroppedFiles(true);
    // Typing marks the text as modified, which is what makes the drop ask first. A "no" must leave
    // both the text and the undo history alone.
    type(u"mine");
    std::vector<std::string> names{file.string()};
    notifier->answer = false;
    editor->onFilesDropped(names);
    EXPECT_EQ(text(), u"mine");
    EXPECT_TRUE(editor->getHistory().canUndo());
    EXPECT_EQ(notifier->messages.size(), 1u);
    notifier->answer = true;
    editor->onFilesDropped(names);
    EXPECT_EQ(text(), u"dropped");
    EXPECT_FALSE(editor->isModified());
    // Two files: nothing happens, the drop is still taken.
    names.push_back(file.string());
    EXPECT_TRUE(editor->onFilesDropped(names));
    // The count stays at two, one question for each single-file drop; the two-file drop asked
    // nothing.
    EXPECT_EQ(notifier->messages.size(), 2u);
    std::filesystem::remove(file);
}

TEST_F(EditorTest, BackgroundPictureNames) {
    EXPECT_FALSE(editor->setBackgroundImage("notes.txt"));
    EXPECT_FALSE(editor->setBackgroundImage("/nonexistent/photo.png"));
    EXPECT_FALSE(editor->hasBackgroundImage());
    EXPECT_TRUE(editor->setBackgroundImage(""));
}

TEST_F(EditorTest, EditControlOperations) {
    make(400, 200);
    setText(u"ab\r\ncd\r\nefghij");
    // The selection is given backwards, with its end before its start; the bounds come back in
    // ascending order.
    editor->setSelection(5, 2);
    EXPECT_EQ(editor->getSelectionBounds(), (text::TextRange{2, 5}));
    EXPECT_EQ(editor->lineIndex(-1), 0);
    // Each CR LF counts as two units, so the lines start at 0, 4 and 8. The length of 4 below
    // likewise includes the line end: two letters plus CR LF.
    EXPECT_EQ(editor->lineIndex(2), 8);
    EXPECT_EQ(editor->lineIndex(3), -1);
    EXPECT_EQ(editor->getLineLength(1), 4);
    EXPECT_EQ(editor->lineFromChar(-1), 0);
    EXPECT_EQ(editor->getRowCount(), 3);
    // Index 12 is 8 + 4, the "i" of the third line. One pixel is added to land inside that
    // character instead of on its left edge.
    const WindowPoint at = editor->clientPointOf(12);
    const auto hit = editor->charFromPos(at.x + 1, at.y);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->line, 2);
    EXPECT_EQ(hit->column, 4);
    EXPECT_FALSE(editor->charFromPos(-1, 5).has_value());
    EXPECT_EQ(editor->posFromChar(10).x, editor->getCharWidth(u'e') + editor->getCharWidth(u'f'));
}

TEST_F(EditorTest, DisplayRowsDifferFromLogicalLines) {
    make(120, 200);
    std::u16string longLine;
    for (int i = 0; i < 12; ++i) longLine += u"word ";
    setText(longLine + u"\r\nend");
    EXPECT_GT(editor->getRowCount(), 2);
    const int endIndex = static_cast<int>(longLine.size()) + 2;
    EXPECT_EQ(editor->lineIndex(1), endIndex);
    EXPECT_EQ(editor->lineFromChar(endIndex), editor->getRowCount() - 1);
}

TEST_F(EditorTest, ScrollCaretRowRule) {
    make(300, 6 * 16 + 2);  // six rows visible
    std::u16string lines;
    for (int i = 0; i < 40; ++i) lines += u"line\r\n";
    setText(lines);
    // "line" plus CR LF is six units, so 6 * n is the start of row n.
    editor->setSelection(6 * 4, 6 * 4);  // row 4, the second-to-last visible row
    EXPECT_EQ(editor->getFirstVisibleRow(), 0);
    // Reaching the last visible row already scrolls by one, so a row stays in view below the
    // caret.
    editor->setSelection(6 * 5, 6 * 5);  // the last visible row
    EXPECT_EQ(editor->getFirstVisibleRow(), 1);
    editor->setSelection(0, 0);
    EXPECT_EQ(editor->getFirstVisibleRow(), 0);
}

TEST_F(EditorTest, MarginsMoveTheText) {
    setText(u"abc");
    const int before = editor->getTextLeft();
    editor->setMargins(2, 0, 0, 10, true);
    EXPECT_EQ(editor->getTextLeft(), before + 8);
    editor->setSelection(0, 0);
    // The caret has to follow the margin too, or it would stand apart from the text it belongs to.
    EXPECT_EQ(editor->getCaretX(), editor->getTextLeft());
}

}  // namespace
}  // namespace editor_test
