#pragma once
// TabbedPane: an owner-drawn tab strip holding one page component per tab. It shows the page of
// the selected tab and hides the others, draws flat tabs with round corners along the top or down
// the left or right edge, can close tabs (a close box on each tab and a right-click menu), and
// answers the tab-control messages (TCM_*) so code written against that interface can drive it.
#include <memory>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "toolkit/component.h"
#include "toolkit/resource_manager.h"

namespace toolkit {

class TabbedPane : public Component {
public:
    enum Placement { Top = 0, Right = 1, Bottom = 2, Left = 3 };
    // The cells of the close-box strip, and the state drawCloseButton is given.
    enum CloseButtonState { CloseNormal = 0, CloseHovered = 1, ClosePressed = 2 };

    struct TabItem {
        Component* page = nullptr;  // not owned
        HWND pageWindow = nullptr;  // taken when the tab is made
        std::u16string title;
        int width = 80;
    };

    TabbedPane();
    ~TabbedPane() override;

    using Component::create;
    virtual bool create(HWND parent, int placement);
    virtual void showTab(int index);
    virtual void hideAllTabs();
    virtual void addTab(const std::u16string& title, Component* page);
    virtual bool closeTab(int index);
    virtual bool removeTab(int index);
    virtual void moveTab(int from, int to);
    virtual void insertTab(const std::u16string& title, Component* page, int index);
    virtual void doInsertTab(const std::u16string& title, Component* page, int index);
    virtual void select(int index, bool notify);
    virtual void drawTab(Graphics& g, int index);
    virtual void drawCloseButton(Graphics& g, int index, int state);
    virtual bool onDrawItem(LPARAM item);
    virtual void onNavigationKey(WPARAM key);
    // The hover start; a subclass may take over what entering the pane does.
    virtual void startHover();

    void destroy() override;
    bool onTimer(uintptr_t timerId, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    bool onLButtonUp() override;
    bool onLButtonDown(int x, int y) override;
    bool onRButtonDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;

    void setPlacement(int value);
    void setClosable(bool flag);
    // An owner's skin for the tabs: cells of 64 x 26 (plain, under the mouse at y 26, selected at
    // y 78). An empty image keeps the flat drawing.
    void setTabImage(const Image& image);
    void setTabTitle(int index, const std::u16string& title);
    int getSelectedIndex() const { return selectedIndex; }
    int getTabCount() const { return static_cast<int>(tabs.size()); }
    int getPlacement() const { return placement; }
    bool isClosable() const { return closable; }
    const TabItem* getTab(int index) const;
    Rect getTabRect(int index) const;
    Rect getCloseRect(int index) const;
    // The state a tab's close box is drawn in: pressed while the left button pressed on it is
    // held with the pointer on it, hovered while the pointer is on it, else normal.
    int closeButtonState(int index) const;
    int hitTest(int x, int y) const;
    int getTabUnderMouse() const;
    // The close-menu command on tab index (1 close, 3 others, 4 left, 5 right).
    void runCloseCommand(int command, int index);

protected:
    void notifySelectionChange();
    // The width of the window itself (a subclass's getWidth may answer the width it reserves).
    int clientWidth() const;
    void drawTitle(Graphics& g, int index, const Rect& r);
    bool isMouseOverClose(int index) const;

    int selectedIndex = -1;
    int pressedIndex = -1;
    COLORREF selectedTabColor = 0xFAFAFA;
    COLORREF borderColor = 0xFAAA96;
    COLORREF tabOutlineColor = 0xC8C8C8;
    BitmapHandle closeImage;
    std::vector<TabItem> tabs;
    int placement = Top;
    int defaultTabWidth = 80;
    int stripHeight = 24;
    bool closable = false;
    bool hovered = false;
    std::unique_ptr<Image> tabImage;
};

// The name of the close-box strip in the bitmap cache, and the strip itself: three 24 x 24 cells
// (plain, under the mouse, pressed) drawn here, so it needs no file in the working folder.
inline constexpr const char* CloseButtonStripName = "Resources/common.bmp";
BitmapHandle makeCloseButtonStrip();

// The title of a vertical strip as one column read from top to bottom: full-width characters
// (CJK and full-width forms) stand upright, other runs are turned 90 degrees clockwise.
bool isUprightInColumn(char16_t c);

}  // namespace toolkit
