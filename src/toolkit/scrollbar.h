#pragma once
// Scrollbar: the mix-in that gives a toolkit window logical scrolling. The host says how large
// its content is (in units of its choosing); Scrollbar keeps positions, pages and maxima,
// drives the window's scroll bars (a BaseWindow that is also a Scrollbar gets a scroll-area
// host whose viewport is the client area), answers WM_HSCROLL / WM_VSCROLL, and moves the
// window's pixels when the host gives line sizes.
#include "media/rect.h"
#include "toolkit/messages.h"

namespace toolkit {

enum : int { SB_HORZ = 0, SB_VERT = 1 };
// Window style bits: hide a bar that cannot scroll instead of disabling it.
enum : uint32_t { SCROLL_HIDE_VERTICAL = 0x40u, SCROLL_HIDE_HORIZONTAL = 0x80u };

class Scrollbar {
public:
    virtual ~Scrollbar() = default;

    virtual int getVerticalPage() const { return verticalPage; }
    virtual int getHorizontalPage() const { return horizontalPage; }
    virtual void setVerticalPage(int page) { verticalPage = page; }
    virtual void setHorizontalPage(int page) { horizontalPage = page; }
    virtual int getContentHeight() = 0;
    virtual int getContentWidth() = 0;
    virtual int getVerticalPosition() const { return verticalPosition; }
    virtual int getHorizontalPosition() const { return horizontalPosition; }
    virtual int getVerticalMax() const { return verticalMax; }
    virtual int getHorizontalMax() const { return horizontalMax; }
    virtual void setVerticalPosition(int position) { verticalPosition = position; }
    virtual void setHorizontalPosition(int position) { horizontalPosition = position; }
    virtual void setVerticalMax(int max) { verticalMax = max; }
    virtual void setHorizontalMax(int max) { horizontalMax = max; }
    virtual int getLineHeight() { return 0; }
    virtual int getLineWidth() { return 0; }
    virtual void scrollContent(int dx, int dy);
    virtual LRESULT onScroll(UINT message, WPARAM wParam);

    void updateScrollBars();
    void scrollBy(int dx, int dy);
    int onHorizontalScroll(int code, int thumb);
    int onVerticalScroll(int code, int thumb);
    // The slider position of SB_HORZ or SB_VERT (while dragging, where the thumb is).
    int getTrackPosition(int bar) const;
    int getScrollBarAllowance() const;
    void invalidate(const Rect* rect);
    void setScrollWindow(HWND window) { scrollWindow = window; }
    HWND getScrollWindow() const { return scrollWindow; }

protected:
    int verticalPosition = 0;
    int verticalMax = 0;
    int horizontalPosition = 0;
    int horizontalMax = 0;
    int verticalPage = 0;
    int horizontalPage = 0;
    HWND scrollWindow = nullptr;

private:
    int onScrollCode(bool horizontal, int code);
};

}  // namespace toolkit
