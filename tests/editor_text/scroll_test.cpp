// Scrolling: the bar codes, scrollBy's limits, the wheel with partial deltas, resizing keeps the
// top line, and auto-scroll while selecting below the text.
#include <QAbstractScrollArea>
#include <QBackingStore>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace editor_test {
namespace {

class ScrollTest : public EditorTest {
protected:
    void SetUp() override {
        make(300, 20 * 16 + 2);  // twenty rows visible
        std::u16string lines;
        for (int i = 0; i < 49; ++i) lines += u"line\r\n";
        setText(lines);  // fifty rows
    }
    void wheel(int delta) {
        const QPointF at(50, 50);
        QWheelEvent event(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    }
    int top() const { return editor->getFirstVisibleRow(); }
};

TEST_F(ScrollTest, BarCodes) {
    EXPECT_EQ(editor->getScroll().maxTopRow, 30);
    struct Row {
        int code;
        int top;
    } rows[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 21}, {SB_BOTTOM, 30}, {SB_LINEDOWN, 30}, {SB_LINEUP, 29},
                {SB_PAGEUP, 9},   {SB_TOP, 0},       {SB_LINEUP, 0}};
    for (const Row& row : rows) {
        sendMessage(host(), WM_VSCROLL, makeWParam(row.code, 0), 0);
        EXPECT_EQ(top(), row.top) << row.code;
    }
    EXPECT_EQ(parent.notifications.back(), editor::EN_VSCROLL);
}

TEST_F(ScrollTest, ScrollByClampsAndShortTextsDoNotScroll) {
    EXPECT_TRUE(editor->scrollBy(0, 100));
    EXPECT_EQ(top(), 30);
    EXPECT_FALSE(editor->scrollBy(0, 1));
    EXPECT_TRUE(editor->scrollBy(0, -2));
    EXPECT_EQ(top(), 28);
    setText(u"short");
    EXPECT_EQ(editor->getScroll().maxTopRow <= 0, true);
    EXPECT_FALSE(editor->scrollBy(0, 1));
}

TEST_F(ScrollTest, WheelSumsPartialNotches) {
    wheel(-120);
    EXPECT_EQ(top(), 3);
    wheel(-60);
    EXPECT_EQ(top(), 3);  // half a notch scrolls nothing
    wheel(-60);
    EXPECT_EQ(top(), 6);
    wheel(120);
    EXPECT_EQ(top(), 3);
}

// What the window shows after blits, page steps and caret moves (its backing store) equals a
// fresh paint of the whole editor: the painted parts leave nothing stale, also when the last
// row is cut by the window's bottom edge.
TEST_F(ScrollTest, ScrolledWindowMatchesAFreshPaint) {
    for (const int height : {20 * 16 + 2, 20 * 16 + 9}) {
        make(300, height);
        std::u16string lines;
        for (int i = 0; i < 199; ++i) lines += u"row \u30C0\u30F3 " + std::u16string(static_cast<size_t>(i % 7), u'x') + u"\r\n";
        setText(lines);
        editor->setShowLineNumbers(true);
        editor->setSelection(40, 40);
        QBackingStore* store = viewport()->backingStore();
        auto* shown = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
        if (!shown) GTEST_SKIP() << "the window system keeps no image of the window";
        const char* steps[] = {"PageDown", "PageDown", "Down", "type", "PageUp", "wheel", "Ctrl+End", "PageUp", "wheel",
                               "BackSpace"};
        for (const std::string step : steps) {
            if (step == "wheel") wheel(-120);
            else if (step == "type") type(u"ab\u30C0");
            else key(step);
            QEvent request(QEvent::UpdateRequest);
            QApplication::sendEvent(viewport()->window(), &request);
            const QPoint at = viewport()->mapTo(viewport()->window(), QPoint(0, 0));
            const QImage window = shown->copy(QRect(at, viewport()->size())).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(window, editor->renderImage()) << height << " " << step << " top " << top();
        }
    }
}

// In a long text a page glides in steps too small to move the thumb: the bar is set once at
// the end, to the rows the page moved.
TEST_F(ScrollTest, GlidingPageLeavesTheBarAtTheNewTop) {
    std::u16string lines;
    for (int i = 0; i < 20000; ++i) lines += u"line\r\n";
    setText(lines);
    const QScrollBar* bar = static_cast<QAbstractScrollArea*>(host())->verticalScrollBar();
    for (const char* step : {"PageDown", "PageDown", "PageUp"}) {
        const int before = top();
        key(step);
        EXPECT_EQ(std::abs(top() - before), 20) << step;
        EXPECT_EQ(bar->value(), top()) << step;
    }
}

// A file whose line count needs a wider gutter is wrapped for the text width that gutter
// leaves: what open lays out equals a layout made again afterwards.
TEST_F(ScrollTest, OpenedFileIsWrappedForItsOwnGutter) {
    editor->setShowLineNumbers(true);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("editor_text_open_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 2000; ++i) out << "word " << std::string(static_cast<size_t>(i % 53), 'x') << "\r\n";
    }
    ASSERT_TRUE(editor->open(path.u16string()));
    std::filesystem::remove(path);
    const int opened = editor->getScroll().totalRows;
    const QImage shown = editor->renderImage();
    editor->relayout();
    EXPECT_EQ(opened, editor->getScroll().totalRows);
    EXPECT_EQ(shown, editor->renderImage());
}

TEST_F(ScrollTest, ResizeKeepsTheTopLine) {
    make(200, 10 * 16 + 2);
    std::u16string lines;
    for (int i = 0; i < 30; ++i) lines += u"alpha beta gamma delta\r\n";
    setText(lines);
    editor->setFirstVisibleRow(editor->getDocument().getWrapInfo(10)->firstRow);
    host()->resize(100, 10 * 16 + 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->getDocument().getLineIndex(top(), true), 10);
}

TEST_F(ScrollTest, AutoScrollBelowTheText) {
    const WindowPoint start = editor->clientPointOf(0);
    mouse(QEvent::MouseButtonPress, QPoint(start.x, start.y));
    const QPoint below(40, viewport()->height() + 300);
    mouse(QEvent::MouseMove, below);
    EXPECT_EQ(editor->getTimerId(), 1);
    editor->onTimer(1, 0);
    EXPECT_EQ(top(), 3);  // 300 pixels below: |d| / 150 + 1 rows per step
    mouse(QEvent::MouseButtonRelease, below);
    EXPECT_EQ(editor->getTimerId(), 0);
    EXPECT_GT(editor->getCaretPosition(), 0);
}

}  // namespace
}  // namespace editor_test
