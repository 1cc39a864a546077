#pragma once
// Component: the base of every owner-drawn control. A child window of its own class with a tab
// stop; painting through a Graphics surface of the window's size; focus tracking and Tab
// traversal; hover tracking; mouse and key hooks; and the listener event model: events go to
// the registered listeners, or, without an "EventListener", to the parent as WM_NOTIFY.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/graphics.h"
#include "toolkit/base_window.h"
#include "toolkit/events.h"
#include "toolkit/focus_walk.h"
#include "toolkit/handles.h"

namespace toolkit {

class Component : public BaseWindow {
public:
    Component();
    ~Component() override;

    void setEnabled(bool enable) override;
    void destroy() override;
    bool create(HWND parent) override;
    void localize(const std::string& key) override;
    void setBounds(int x, int y, int width, int height) override;
    void setSize(int width, int height) override;
    int registerWindowClass(const std::string& className, const std::string& menuName,
                            uint32_t classStyle, int cursor) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void setFocused(bool focus);
    virtual void addEventListener(EventListener* listener);
    virtual void paint(Graphics& g);
    virtual void paintFrame(Graphics& g, Rect r, int radius);
    virtual bool onSetFocus(HWND previous);
    virtual bool onKillFocus();
    virtual void fireEvent(int id, int argument);
    virtual bool onChar(WPARAM wParam, LPARAM lParam);
    virtual bool onKeyDown(WPARAM key, LPARAM lParam);
    virtual bool onKeyUp(WPARAM wParam, LPARAM lParam);
    virtual bool onLButtonUp();
    virtual void onRButtonUp();
    virtual bool onLButtonDown(int x, int y);
    virtual bool onRButtonDown(int x, int y);
    virtual bool onLButtonDblClk(int x, int y);
    virtual bool onMouseMove(int x, int y);
    virtual bool onMouseWheel(int x, int y, int keys, int notches);
    virtual bool onXButtonDown(int x, int y, WPARAM wParam);
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual bool onMouseButton(UINT message, int x, int y, WPARAM wParam);

    void addListener(const std::string& name, EventListener* listener);
    void addChangeListener(EventListener* listener);
    // Calls the listeners of name in order; true when the list is not empty. A std::bad_cast
    // from a listener ends the dispatch silently; other exceptions reach the caller.
    bool dispatchListeners(const std::string& name, EventObject& event);
    void fireChangeEvent(ChangeEvent& event);
    // Moves the focus to the next (previous) window that can take it; true when it moved.
    bool moveFocus(bool forward, HWND from);
    bool updateMouseOver();
    bool isMouseOver() const { return mouseOver; }
    bool isFocused() const { return focused; }
    WindowPoint getMousePosition() const;
    void beginUpdate();
    void endUpdate();
    void acceptDroppedFiles(bool accept);
    // Asks the parent to lay out again: WM_SIZE (SIZE_RESTORED) with its client size, posted.
    void relayoutParent();
    // Takes listener off every list (also done by the listener's destructor).
    void removeListener(EventListener* listener);

protected:
    void clearListeners();

    Rect bounds;
    bool mouseOver = false;
    bool focused = false;
    std::optional<LogFont> componentFont;
    std::map<std::string, std::vector<EventListener*>, std::less<>> listeners;
};

// A component that hosts child components and passes the focus on to them.
class GroupComponent : public Component {
public:
    bool onCreate() override;
    bool onSetFocus(HWND previous) override;
    bool onKillFocus() override;
};

// Mouse capture: Qt's implicit grab routes the pointer to the pressed window; these record
// which window holds the capture until it is released.
void setCapture(HWND window);
void releaseCapture();
HWND getCapture();

}  // namespace toolkit
