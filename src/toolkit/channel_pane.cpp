/*
 * Runs a tab strip whose pages open beside it on hover and can be pinned. Mouse moves, the hover
 * timer and drags all lead to checkHover, which opens a tab through startHover or folds the pane
 * through onMouseLeave. layout turns the owner's area, the selected tab and the placement into
 * window positions. Clicks change the pinned flag and ask the parent for a new layout, for which
 * getWidth gives the width to reserve.
 */
#include "toolkit/channel_pane.h"

#include <QWidget>

#include "toolkit/message_dispatch.h"

namespace toolkit {

ChannelPane::ChannelPane() { placement = Left; }

ChannelPane::~ChannelPane() { ChannelPane::destroy(); }

bool ChannelPane::create(HWND parent, int newPlacement) {
    if (!TabbedPane::create(parent, newPlacement)) return false;
    // Drop registration needs the window handle, so it follows the base's create; destroy revokes
    // it while the window still exists.
    registerWindow(m_hWnd);
    return true;
}

void ChannelPane::destroy() {
    revoke();
    if (m_hWnd) killTimer(m_hWnd, HoverTimerId);
    TabbedPane::destroy();
    // Back to the folded starting state, so that the pane can be created again.
    pinned = false;
    mouseLeft = true;
    skipCheckWhilePinned = false;
    currentWidth = StripWidth;
}

int ChannelPane::getWidth() const {
    if (!m_hWnd || !isVisible()) return 0;
    // An open but unpinned pane still answers 24, so it slides over its neighbours instead of
    // pushing them aside.
    return pinned ? currentWidth : StripWidth;
}

void ChannelPane::setBounds(int left, int top, int right, int bottom) {
    area = Rect::fromEdges(left, top, right, bottom);
    layout();
}

bool ChannelPane::onCreate() {
    caption.create(m_hWnd, CaptionId);
    showWindow(caption.getHWND(), false);
    return true;
}

LRESULT ChannelPane::forwardSize(WPARAM, LPARAM) {
    layout();
    return 0;
}

HWND ChannelPane::firstPage() const { return tabs.empty() ? nullptr : tabs.front().pageWindow; }

void ChannelPane::layout() {
    if (!m_hWnd) return;
    int pageWidth = 0;
    // With no tab selected the page width stays 0 and the window shrinks to the strip.
    if (selectedIndex < 0) {
        showWindow(caption.getHWND(), false);
    } else {
        if (caption.isButtonOn()) {
            pageWidth = area.width - StripWidth;
        } else if (HWND page = firstPage()) {
            // The first page's own width sets the open width for all pages: 200 gives a pane of
            // 224. Widened by the caption's button in an area of 300, the pages get 276.
            pageWidth = page->width();
        }
        showWindow(caption.getHWND(), showCaption);
    }
    pageWidth = std::max(pageWidth, 0);
    caption.setButtonAlignment(placement);
    currentWidth = pageWidth + StripWidth;
    int x = area.left();
    int pagesX = StripWidth;
    // At the right edge the pane grows leftwards: with the area's right edge at 800 and a width of
    // 224 it starts at 576, and the pages lie left of the strip.
    if (placement == Right) {
        x = area.right() - currentWidth;
        pagesX = 0;
    }
    const int captionHeight = showCaption ? CaptionHeight : 0;
    // A folded pane leaves its pages' sizes alone, because the first page's width is what the next
    // opening goes by.
    if (pageWidth > 0) {
        caption.setBounds(pagesX, 0, pageWidth, CaptionHeight);
        for (const TabItem& tab : tabs) {
            if (tab.pageWindow) moveWindow(tab.pageWindow, pagesX, captionHeight, pageWidth, area.height - captionHeight);
        }
    }
    // Moving the window must not come back here through WM_SIZE with a half-done layout: the
    // geometry above is complete, so the nested call only repeats it.
    moveWindow(m_hWnd, x, area.top(), currentWidth, area.height);
    repaint(nullptr, false);
}

void ChannelPane::insertTab(const std::u16string& title, Component* page, int index) {
    if (page && page->getHWND() && m_hWnd) {
        HWND window = page->getHWND();
        // The page may have been made as a popup; it has to be a child to move and clip with the
        // pane.
        setWindowStyle(window, (getWindowStyle(window) | WS_CHILD) & ~WS_POPUP);
        if (window->parentWidget() != m_hWnd) window->setParent(m_hWnd);
        showWindow(window, false);
    }
    TabbedPane::insertTab(title, page, index);
    select(-1, false);
}

void ChannelPane::showTab(int index) {
    TabbedPane::showTab(index);
    if (const TabItem* tab = getTab(index)) caption.setText(tab->title);
}

void ChannelPane::startHover() {
    const int tab = getTabUnderMouse();
    if (tab < 0) return;
    mouseLeft = false;
    // The order matters: layout reads the selected index to open the pane, and the page is shown
    // once it has its place.
    select(tab, false);
    layout();
    showTab(tab);
    // The timer notices the pointer leaving when no mouse move reaches the pane, as over a page or
    // outside the window.
    setTimer(m_hWnd, HoverTimerId, HoverTimerMs);
}

void ChannelPane::checkHover() {
    if (!m_hWnd || (pinned && skipCheckWhilePinned)) return;
    // If this opens a tab, the test below finds it already selected; if the pointer is on no tab,
    // nothing changes and the rectangle decides.
    if (mouseLeft) startHover();
    const int tab = getTabUnderMouse();
    if (tab >= 0) {
        if (tab != selectedIndex) {
            select(tab, false);
            repaint(nullptr, false);
            showTab(tab);
        }
        return;
    }
    // The pane's rectangle less the strip side's first 30 pixels, grown by 10 on every side:
    // the pointer may stray a little before the pane folds.
    Rect r = getWindowRect(m_hWnd);
    // A left pane at x 0, 224 wide, becomes 30 to 224 and then, grown by 10, 20 to 234.
    if (placement == Left) {
        r.x += 30;
        r.width -= 30;
    } else if (placement == Right) {
        r.width -= 30;
    }
    r = Rect(r.x - 10, r.y - 10, r.width + 20, r.height + 20);
    const WindowPoint cursor = getCursorPos();
    if (!r.contains(cursor.x, cursor.y)) onMouseLeave();
}

void ChannelPane::onMouseLeave() {
    Component::onMouseLeave();
    mouseLeft = true;
    killTimer(m_hWnd, HoverTimerId);
    // A pinned pane keeps its page open; just the timer stops until the pointer returns to a tab.
    if (!pinned) {
        hideAllTabs();
        select(-1, false);
        // The fold uncovers part of the parent.
        if (HWND parent = getParent()) parent->repaint();
    }
    layout();
}

bool ChannelPane::onTimer(uintptr_t timerId, LPARAM lParam) {
    if (timerId != HoverTimerId) return TabbedPane::onTimer(timerId, lParam);
    checkHover();
    return true;
}

bool ChannelPane::onMouseMove(int, int) {
    checkHover();
    return true;
}

bool ChannelPane::onLButtonDown(int x, int y) {
    if (!pinned) {
        // The first click pins, wherever it lands. The comparison below uses the selection from
        // before the base class handles this click.
        pinned = true;
    } else if (hitTest(x, y) == selectedIndex) {
        pinned = false;
    }
    caption.setState(pinned ? 1 : 0);
    caption.repaint(nullptr, false);
    relayoutParent();
    return TabbedPane::onLButtonDown(x, y);
}

void ChannelPane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    switch (loWord(wParam)) {
    case CaptionId:
        pinned = !pinned;
        caption.setState(pinned ? 1 : 0);
        if (pinned) {
            caption.repaint(nullptr, false);
        } else {
            // Folds at once. Unpinning by a click on the tab leaves the pane open under the
            // pointer, and a later hover check folds it.
            onMouseLeave();
        }
        relayoutParent();
        return;
    case Caption::kButtonId:
        if (tabs.empty()) return;
        if (HWND page = firstPage()) {
            // The rectangle is saved before the new layout widens the page. On the second click
            // the page gets the saved width back, and layout takes the open width from it: 200
            // again, after 276. A width of 32 or less, such as the unset rectangle's, is ignored.
            if (caption.isButtonOn()) savedPageRect = getWindowRect(page);
            if (savedPageRect.width > 32) setWindowSize(page, savedPageRect.width, page->height());
        }
        relayoutParent();
        relayoutParent();
        return;
    default:
        TabbedPane::forwardCommand(wParam, lParam);
        return;
    }
}

LRESULT ChannelPane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // The surface covers the whole window: getWidth answers the reserved width.
        const Rect client = getClientRect(m_hWnd);
        Graphics surface(client.width, client.height);
        paint(surface);
        drawSurface(window, surface);
        return 0;
    }
    return TabbedPane::windowProc(window, message, wParam, lParam);
}

void ChannelPane::onDragEnter() { startHover(); }

void ChannelPane::onDragOver(uint32_t, WindowPoint, uint32_t&) {
    // Lifts the block for this one check, so a drag can switch tabs on a pinned pane, then sets it
    // so that timer and mouse moves leave a pinned pane alone.
    skipCheckWhilePinned = false;
    checkHover();
    skipCheckWhilePinned = true;
}

bool ChannelPane::onFilesDropped(std::vector<std::string>& names) { return DropTarget::onFilesDropped(names); }

}  // namespace toolkit
