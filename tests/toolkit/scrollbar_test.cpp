/*
 * Checks how Scrollbar computes ranges and positions and drives the Qt scroll bars of a window.
 * RowPane supplies the content height and routes WM_VSCROLL and WM_HSCROLL to onScroll, and
 * ScrollPaneScene puts such a pane in a shown parent. A test sets the rows and the page, calls
 * updateScrollBars to apply them, then moves the position or triggers the bar and compares the
 * result.
 */
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "toolkit/scrollbar.h"
#include "toolkit_test_support.h"

namespace scrollbar_test {
namespace {

using namespace toolkit_test;

// A pane of rows: content height in rows, one row per unit.
class RowPane : public Component, public Scrollbar {
public:
    bool create(HWND parent) override {
        if (!Component::create(parent)) return false;
        // This has to follow Component::create, which makes the window that m_hWnd refers to.
        setScrollWindow(m_hWnd);
        return true;
    }
    int getContentHeight() override { return rows; }
    int getContentWidth() override { return 0; }
    LRESULT windowProc(HWND window, UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_VSCROLL || message == WM_HSCROLL) {
            // The low word of wParam holds the scroll code; it is noted before onScroll acts on
            // it.
            scrollMessages.push_back(loWord(w));
            return onScroll(message, w);
        }
        return Component::windowProc(window, message, w, l);
    }
    int rows = 0;
    std::vector<int> scrollMessages;
};

struct ScrollPaneScene {
    ScrollPaneScene() {
        EXPECT_TRUE(parent.createWindow());
        EXPECT_TRUE(pane.create(parent.getHWND()));
        pane.setBounds(0, 0, 200, 100);
        showActive(parent.getHWND());
    }
    QScrollBar* vertical() { return static_cast<QAbstractScrollArea*>(pane.getHWND())->verticalScrollBar(); }
    // Members are destroyed in reverse order, so the pane goes before its parent window.
    RecordingWindow parent;
    RowPane pane;
};

TEST(Scrolling, RangesPositionsAndSteps) {
    ScrollPaneScene s;
    s.pane.rows = 0;
    s.pane.updateScrollBars();
    EXPECT_EQ(s.vertical()->maximum(), 1);  // range 0..1 with page 0

    s.pane.rows = 10;
    s.pane.setVerticalPage(2);
    s.pane.updateScrollBars();
    // 10 rows less a page of 2 leave 8 as the last position; below, 2 - 5 is held at 0 and 5 + 10
    // at 8.
    EXPECT_EQ(s.pane.getVerticalMax(), 8);
    s.pane.setVerticalPosition(2);
    s.pane.scrollBy(0, -5);
    EXPECT_EQ(s.pane.getVerticalPosition(), 0);
    s.pane.setVerticalPosition(5);
    s.pane.scrollBy(0, 10);
    EXPECT_EQ(s.pane.getVerticalPosition(), 8);
    EXPECT_EQ(s.vertical()->value(), 8);
    EXPECT_EQ(s.vertical()->maximum(), 8);  // 0..9 with page 2

    s.pane.setVerticalPage(3);
    s.pane.updateScrollBars();
    s.pane.setVerticalPosition(6);
    s.pane.onVerticalScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(s.pane.getVerticalPosition(), 7);  // stops at the maximum
}

TEST(Scrolling, BarActionsBecomeScrollMessagesAndOnlyTheToolkitMovesTheValue) {
    ScrollPaneScene s;
    s.pane.rows = 50;
    s.pane.setVerticalPage(10);
    s.pane.updateScrollBars();
    s.vertical()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    s.vertical()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(s.pane.scrollMessages, (std::vector<int>{SB_LINEDOWN, SB_PAGEDOWN}));
    // One line and one page of 10 add up to 11, so neither action moved the position twice.
    EXPECT_EQ(s.pane.getVerticalPosition(), 11);
    EXPECT_EQ(s.vertical()->value(), 11);
}

TEST(Scrolling, ABarThatCannotScrollIsHiddenWithTheStyleBitElseDisabled) {
    for (bool hide : {true, false}) {
        ScrollPaneScene s;
        if (hide) s.pane.setStyle(s.pane.getStyle() | static_cast<int>(SCROLL_HIDE_VERTICAL));
        // 3 rows fit in a page of 10, so there is nothing to scroll.
        s.pane.rows = 3;
        s.pane.setVerticalPage(10);
        s.pane.updateScrollBars();
        QCoreApplication::processEvents();
        auto* area = static_cast<QAbstractScrollArea*>(s.pane.getHWND());
        EXPECT_EQ(area->verticalScrollBarPolicy(),
                  hide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        EXPECT_FALSE(s.vertical()->isEnabled());
    }
}

}  // namespace
}  // namespace scrollbar_test
