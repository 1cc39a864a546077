#pragma once
// ChannelPane: the side pane of a main window. A tabbed pane whose strip stands upright at the
// left (placement 3, the default) or right (placement 1) edge of the area its owner gives it,
// 24 pixels wide; its pages slide out beside the strip while the pointer rests on a tab and
// fold back when it leaves. A click on a tab pins the pane open (the owner then reserves its
// width); a second click on the selected tab, or a click on the caption bar, unpins it. The
// caption's square button widens the open pane to the whole area, and a second click restores
// the width. The pane is also a drop target: a drag of an accepted format opens it as the
// pointer does (the owner adds the formats).
#include "toolkit/caption.h"
#include "toolkit/drop_target.h"
#include "toolkit/tabbed_pane.h"

namespace toolkit {

class ChannelPane : public TabbedPane, public DropTarget {
public:
    static constexpr int StripWidth = 24;
    static constexpr int CaptionId = 10;
    static constexpr int CaptionHeight = 20;
    static constexpr int HoverTimerId = 1;
    static constexpr int HoverTimerMs = 100;

    ChannelPane();
    ~ChannelPane() override;

    // The pane's window, then the drop registration.
    bool create(HWND parent, int placement) override;
    void destroy() override;
    // The width the owner reserves: 0 while hidden, the open width while pinned, else the strip.
    int getWidth() const override;
    // The owner's area as edges (left, top, right, bottom); the pane lays itself out in it.
    void setBounds(int left, int top, int right, int bottom) override;
    // The page becomes a hidden child of the pane; the pane starts folded again.
    void insertTab(const std::u16string& title, Component* page, int index) override;
    void showTab(int index) override;
    void startHover() override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    bool onCreate() override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    bool onTimer(uintptr_t timerId, LPARAM lParam) override;
    bool onLButtonDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    // Folds an unpinned pane back to its strip.
    void onMouseLeave() override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Drags of an accepted format open the pane and switch its tabs as the pointer does.
    void onDragEnter() override;
    void onDragOver(uint32_t keys, WindowPoint point, uint32_t& effect) override;
    // One hook for dropped files, whether they came as WM_DROPFILES or through the drop target.
    bool onFilesDropped(std::vector<std::string>& names) override;

    // Runs on the hover timer, on mouse moves and on drag-over: opens the tab under the
    // pointer, or folds the pane once the pointer is well outside it.
    void checkHover();
    // Places the strip, caption and pages in the owner's area.
    void layout();

    bool isPinned() const { return pinned; }
    void setShowCaption(bool show) { showCaption = show; }
    bool isCaptionShown() const { return showCaption; }
    Caption& getCaption() { return caption; }
    const Rect& getArea() const { return area; }
    int getCurrentWidth() const { return currentWidth; }

private:
    HWND firstPage() const;

    Caption caption;
    Rect area;             // given by the owner
    Rect savedPageRect;    // the first page's window rectangle before widening
    int currentWidth = StripWidth;
    bool mouseLeft = true;
    bool skipCheckWhilePinned = false;
    bool pinned = false;
    bool showCaption = true;
};

}  // namespace toolkit
