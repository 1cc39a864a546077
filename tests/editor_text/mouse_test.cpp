// The mouse: character halves and pairs, wrapped row ends, drag-selecting, double and third
// clicks, line selection in the gutter, the clear button and the right button's cancel.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace editor_test {
namespace {

TEST_F(EditorTest, ClickHalvesAndPairs) {
    setText(u"ab\U00020BB7c");
    const WindowPoint b = editor->clientPointOf(1);
    const int width = editor->getCharWidth(u'b');
    click(QPoint(b.x + 1, b.y));
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    click(QPoint(b.x + width - 1, b.y));
    EXPECT_EQ(selection(), std::make_pair(2, 2));
    const WindowPoint pair = editor->clientPointOf(2);
    const int pairWidth = editor->getPairWidth(0xD842, 0xDFB7);
    for (int dx = 0; dx < pairWidth; ++dx) {
        click(QPoint(pair.x + dx, pair.y));
        EXPECT_NE(editor->getCaretPosition(), 3) << dx;  // never between the two units
    }
    // A point above the text and one far to the right.
    click(QPoint(5000, b.y));
    EXPECT_EQ(editor->getCaretPosition(), 5);
    click(QPoint(-50, -50));
    EXPECT_EQ(editor->getCaretPosition(), 0);
}

TEST_F(EditorTest, ClickPastAWrappedRowEnd) {
    make(120, 200);
    std::u16string line;
    for (int i = 0; i < 8; ++i) line += u"word ";
    editor->setJustify(false);  // the row ends before the right edge
    setText(line);
    const text::WrapInfo* info = editor->getDocument().getWrapInfo(0);
    ASSERT_GT(info->rowCount, 1);
    const int firstRowY = editor->clientPointOf(0).y;
    click(QPoint(115, firstRowY));
    EXPECT_EQ(editor->getCaretPosition(), info->rowStarts[1]);
}

TEST_F(EditorTest, DragSelectsAndShiftClickExtends) {
    setText(u"hello world");
    const WindowPoint from = editor->clientPointOf(1);
    const WindowPoint to = editor->clientPointOf(7);
    mouse(QEvent::MouseButtonPress, QPoint(from.x, from.y));
    EXPECT_EQ(editor->getMouseMode(), editor::MouseMode::Selecting);
    mouse(QEvent::MouseMove, QPoint(to.x, to.y));
    mouse(QEvent::MouseButtonRelease, QPoint(to.x, to.y));
    EXPECT_EQ(selection(), std::make_pair(1, 7));
    EXPECT_EQ(editor->getMouseMode(), editor::MouseMode::Idle);
    const WindowPoint end = editor->clientPointOf(11);
    click(QPoint(end.x, end.y), Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(1, 11));
    // A press at the selection's end is outside it (the end is excluded): a new click.
    click(QPoint(end.x + 2, end.y));
    EXPECT_EQ(selection(), std::make_pair(11, 11));
}

TEST_F(EditorTest, PressInsideSelectionWithoutMovingCollapses) {
    setText(u"hello world");
    editor->setSelection(0, 5);
    const WindowPoint p = editor->clientPointOf(2);
    click(QPoint(p.x + 1, p.y));
    EXPECT_EQ(selection(), std::make_pair(2, 2));
}

TEST_F(EditorTest, DoubleAndThirdClick) {
    setText(u"One two. Three four.");
    const WindowPoint p = editor->clientPointOf(5);
    const QPoint at(p.x + 1, p.y);
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
    mouse(QEvent::MouseButtonDblClick, at);
    mouse(QEvent::MouseButtonRelease, at);
    EXPECT_EQ(selection(), std::make_pair(4, 7));
    EXPECT_EQ(editor->getTimerId(), 2);
    mouse(QEvent::MouseButtonPress, at);  // the third press within the window
    EXPECT_EQ(editor->getMouseMode(), editor::MouseMode::SentenceSelecting);
    mouse(QEvent::MouseButtonRelease, at);
    EXPECT_EQ(editor->getDocument().getText({selection().first, selection().second}).substr(0, 3), u"One");
    // The window's timer ends it: the next press is a plain click.
    editor->onTimer(2, 0);
    EXPECT_EQ(editor->getTimerId(), 0);
    click(at);
    EXPECT_EQ(selection(), std::make_pair(5, 5));
}

TEST_F(EditorTest, GutterSelectsWholeLinesBothWays) {
    setText(u"one\r\ntwo\r\nthree\r\nfour");
    editor->setShowLineNumbers(true);
    const int x = 4;
    const int row = editor->getRowHeight();
    const int top = editor->getMargins().top;
    mouse(QEvent::MouseButtonPress, QPoint(x, top + row + 2));
    EXPECT_EQ(editor->getMouseMode(), editor::MouseMode::LineSelecting);
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{5, 10}));
    mouse(QEvent::MouseMove, QPoint(x, top + 2 * row + 2));
    mouse(QEvent::MouseButtonRelease, QPoint(x, top + 2 * row + 2));
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{5, 17}));
    mouse(QEvent::MouseButtonPress, QPoint(x, top + 2 * row + 2));
    mouse(QEvent::MouseMove, QPoint(x, top + row + 2));
    mouse(QEvent::MouseMove, QPoint(x, top + 2));
    mouse(QEvent::MouseButtonRelease, QPoint(x, top + 2));
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{0, 17}));
}

// The bookmark column follows the line numbers while a bookmark exists: a press there toggles
// the row's bookmark and leaves the selection alone, and the text moves sideways by the column
// when the first bookmark comes and the last goes.
TEST_F(EditorTest, TheBookmarkColumnTogglesAndMovesTheText) {
    setText(u"one\r\ntwo\r\nthree");
    editor->setShowLineNumbers(true);
    const int left = editor->getTextLeft();
    const int row = editor->getRowHeight();
    const int top = editor->getMargins().top;
    editor->toggleBookmarkAt(0, true);
    EXPECT_EQ(editor->getTextLeft(), left + 12);
    const int column = editor->getLineNumberWidth() + 4;
    ASSERT_TRUE(editor->isInBookmarkColumn(column, top + row + 2));
    editor->setSelection(1, 2);
    click(QPoint(column, top + row + 2));
    EXPECT_TRUE(editor->getBookmarks().findBookmark(1));
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    click(QPoint(column, top + row + 2));
    EXPECT_FALSE(editor->getBookmarks().findBookmark(1));
    // The line-number column keeps selecting lines beside the bookmark column.
    click(QPoint(4, top + 2 * row + 2));
    EXPECT_EQ(editor->getSelectionRange(), (text::TextRange{10, 15}));
    click(QPoint(column, top + 2));
    EXPECT_FALSE(editor->getBookmarks().hasBookmarks());
    EXPECT_EQ(editor->getTextLeft(), left);
}

TEST_F(EditorTest, ClearButtonOnlyWhenWritableAndNotEmpty) {
    editor->setSingleLineMode();
    setText(u"query");
    const editor::Edges box = editor->getClearButtonEdges();
    const QPoint on(box.left + 5, box.top + 5);
    editor->setReadOnly(true);
    click(on);
    EXPECT_EQ(text(), u"query");
    editor->setReadOnly(false);
    click(on);
    EXPECT_EQ(text(), u"");
    EXPECT_TRUE(editor->undo());
    EXPECT_EQ(text(), u"query");
}

TEST_F(EditorTest, RightPressCancelsASelectionDrag) {
    setText(u"hello world");
    const WindowPoint from = editor->clientPointOf(1);
    mouse(QEvent::MouseButtonPress, QPoint(from.x, from.y));
    mouse(QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::RightButton);
    EXPECT_EQ(editor->getMouseMode(), editor::MouseMode::Idle);
    const WindowPoint to = editor->clientPointOf(8);
    mouse(QEvent::MouseMove, QPoint(to.x, to.y));
    EXPECT_EQ(selection(), std::make_pair(1, 1));
}

}  // namespace
}  // namespace editor_test
