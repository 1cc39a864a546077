/*
 * Gives toolkit windows their common behaviour: message handling, focus, hover state, painting and
 * listeners. windowProc offers mouse messages to onMouseButton first, then turns focus, paint and
 * key messages into virtual calls whose result decides whether BaseWindow sees the message too.
 * Events go through fireEvent to the registered listeners, or to the parent when there are none.
 * Component and listener each record the other, so either may go first. GroupComponent passes
 * focus on to its children.
 */
#include "toolkit/component.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <typeinfo>

#include "toolkit/focus_walk.h"
#include "toolkit/key_table.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_class.h"
#include "toolkit/window_registry.h"

namespace toolkit {

// removeListener also erases the component from registeredWith, which is what ends this loop.
EventListener::~EventListener() {
    // Each component drops every entry of this listener at once.
    while (!registeredWith.empty()) registeredWith.front()->removeListener(this);
}

namespace {
// A QPointer turns null when the window is destroyed, so getCapture cannot return a dead window.
QPointer<QWidget> captured;
}

void setCapture(HWND window) { captured = window; }

void releaseCapture() { captured = nullptr; }

HWND getCapture() { return captured.data(); }

// Virtual setters called from a constructor do not reach a derived class's override, so such a
// class has to apply its own colours itself.
Component::Component() {
    font = LogFont{};
    setForegroundColor(getSysColor(COLOR_BTNTEXT));
    setBackgroundColor(getSysColor(COLOR_BTNFACE));
}

Component::~Component() {
    clearListeners();
    Component::destroy();
}

void Component::setEnabled(bool enable) {
    // An unchanged state stops here, so the hover and focus flags are reset only on a real change.
    if (!m_hWnd || isEnabled() == enable) return;
    enableWindow(m_hWnd, enable);
    mouseOver = false;
    focused = false;
    repaint(nullptr, false);
}

void Component::destroy() {
    componentFont.reset();
    mouseOver = false;
    focused = false;
    // Listeners are dropped before the window goes, so teardown messages no longer reach them.
    clearListeners();
    BaseWindow::destroy();
}

bool Component::create(HWND parent) {
    // This also clears the listeners, so they have to be added after create, not before.
    destroy();
    registerWindowClass("Component", "", 0, IDC_ARROW);
    return createHostWindow(parent,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP,
                            0, 0, 0, 0, getClassName());
}

void Component::localize(const std::string& key) {
    BaseWindow::localize(key);
    repaint(nullptr, false);
}

void Component::setBounds(int x, int y, int width, int height) {
    BaseWindow::setBounds(x, y, width, height);
    repaint(nullptr, false);
}

void Component::setSize(int width, int height) {
    BaseWindow::setSize(width, height);
    repaint(nullptr, false);
}

int Component::registerWindowClass(const std::string& name, const std::string&, uint32_t, int cursor) {
    // The first registration wins: a derived class that registered its own name keeps it when
    // create asks for "Component".
    if (!getClassName().empty()) return 0;
    return BaseWindow::registerWindowClass(name, "", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, cursor);
}

LRESULT Component::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_MOUSELEAVE lies outside the mouse message range and needs its own test. The point comes
    // from the cursor, not from lParam, which holds screen coordinates for the wheel and client
    // coordinates for the buttons.
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
        const WindowPoint point = getMousePosition();
        if (onMouseButton(message, point.x, point.y, wParam)) return 0;
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased; paint fills the whole area anyway, and a separate erase
        // would flicker.
        return 1;
    case WM_SETFOCUS:
        focused = true;
        // wParam is the window that lost the focus; focus coming from this same window sets the
        // flag without calling onSetFocus.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd && onSetFocus(reinterpret_cast<HWND>(wParam))) {
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        focused = false;
        if (onKillFocus()) return 0;
        break;
    case WM_PAINT: {
        // Drawn on a surface of its own first, so half-finished painting never shows.
        Graphics surface(getWidth(), getHeight());
        paint(surface);
        drawSurface(window, surface);
        return 0;
    }
    case WM_KEYDOWN:
        if (onKeyDown(wParam, lParam)) return 1;
        break;
    case WM_KEYUP:
        // Key releases and characters end here even when unhandled: the bool becomes the result
        // and BaseWindow is not asked.
        return onKeyUp(wParam, lParam);
    case WM_CHAR:
        return onChar(wParam, lParam);
    default:
        break;
    }
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

void Component::setFocused(bool focus) {
    if (focus) {
        if (!hasFocus()) setFocus();
    } else if (hasFocus()) {
        // The toolkit function needs its qualifier, since the member setFocus hides it. Giving up
        // the focus means handing it to the parent.
        toolkit::setFocus(getParent());
    }
}

void Component::addEventListener(EventListener* listener) { addListener("EventListener", listener); }

void Component::paint(Graphics& g) {
    g.setFillColor(backgroundColor);
    g.setTextColor(foregroundColor);
    g.setBackgroundMode(Transparent);
    g.fillRect(0, 0, getWidth(), getHeight());
}

// With focus the frame is a 2-pixel outline and a thinner one inset by a pixel. Without it, radius
// 0 fills the rectangle with the fill colour the caller left set, and other radii draw one
// outline.
void Component::paintFrame(Graphics& g, Rect r, int radius) {
    if (hasFocus()) {
        g.setPen(PenSolid, 2, 0xFFD790);
        g.drawRoundRect(r.x, r.y, r.width, r.height, radius, radius);
        g.setPen(PenSolid, 1, 0xA87854);
        g.drawRoundRect(r.x + 1, r.y + 1, r.width - 2, r.height - 2, radius - 2, radius - 2);
    } else {
        g.setPen(PenSolid, 1, 0xAA9680);
        if (radius != 0) {
            g.drawRoundRect(r.x, r.y, r.width, r.height, radius, radius);
        } else {
            g.fillRect(r);
        }
    }
    // The translucent strips overlap to build up the shading: rows 9 to 11 are covered by three of
    // them, rows 5 to 7 by two.
    g.fillRectAlpha(Rect(r.x + 3, r.y, r.width - 6, 3), 0, 4);
    g.fillRectAlpha(Rect(r.x + 2, r.y + 3, r.width - 4, 5), 0, 8);
    g.fillRectAlpha(Rect(r.x + 2, r.y + 5, r.width - 4, 8), 0, 12);
    g.fillRectAlpha(Rect(r.x + 1, r.y + 9, r.width - 2, 3), 0, 8);
    g.fillRectAlpha(Rect(r.x + 2, r.y + 9, r.width - 4, r.height - 9), 0, 12);
}

bool Component::onSetFocus(HWND) {
    repaint(nullptr, false);
    fireEvent(NM_SETFOCUS, 0);
    return true;
}

bool Component::onKillFocus() {
    repaint(nullptr, false);
    fireEvent(NM_SETFOCUS, 0);
    return true;
}

void Component::fireEvent(int id, int argument) {
    // Mouse moves go straight to the parent, even when listeners are registered.
    if (id == NM_MOUSEMOVE_EVENT) {
        notifyParent(NM_MOUSEMOVE_EVENT);
        return;
    }
    EventObject event(this, id, argument);
    // The parent hears of the event only when no listener is registered under this name.
    if (!dispatchListeners("EventListener", event)) notifyParent(id);
}

bool Component::onChar(WPARAM, LPARAM) { return false; }

bool Component::onKeyDown(WPARAM key, LPARAM) {
    if (key != VK_TAB) return false;
    // getKeyState is negative while the key is down, so Tab alone moves forward and Shift+Tab
    // back.
    moveFocus(getKeyState(VK_SHIFT) >= 0, m_hWnd);
    return true;
}

bool Component::onKeyUp(WPARAM, LPARAM) { return false; }
bool Component::onLButtonUp() { return false; }
void Component::onRButtonUp() {}
bool Component::onLButtonDown(int, int) { return false; }
bool Component::onRButtonDown(int, int) { return false; }
bool Component::onLButtonDblClk(int, int) { return false; }
bool Component::onMouseMove(int, int) { return false; }
bool Component::onMouseWheel(int, int, int, int) { return false; }
bool Component::onXButtonDown(int, int, WPARAM) { return false; }

void Component::onMouseEnter() {
    mouseOver = true;
    // A leave message comes only when asked for, and each request serves one leave, so every entry
    // asks again.
    trackMouseLeave(m_hWnd);
    repaint(nullptr, false);
    update();
}

void Component::onMouseLeave() {
    mouseOver = false;
    setCursor(m_hWnd, IDC_ARROW);
    repaint(nullptr, false);
    update();
}

// True ends the message in windowProc; false lets it continue to BaseWindow. MouseListener entries
// hear of the message before the handlers run, and a disabled component tells nobody.
bool Component::onMouseButton(UINT message, int x, int y, WPARAM wParam) {
    if (!isEnabled()) return false;
    MouseEvent event(this, static_cast<int>(message), x, y);
    dispatchListeners("MouseListener", event);
    switch (message) {
    case WM_MOUSEMOVE:
        onMouseMove(x, y);
        fireEvent(NM_MOUSEMOVE_EVENT, 0);
        return false;
    case WM_LBUTTONDOWN:
        // The default handler answers false, so focus, click event and capture come only to
        // classes that accept the press.
        if (!onLButtonDown(x, y)) return false;
        setFocus();
        repaint(nullptr, false);
        fireEvent(NM_CLICK, 0);
        setCapture(m_hWnd);
        return true;
    case WM_LBUTTONUP:
        releaseCapture();
        return onLButtonUp();
    case WM_LBUTTONDBLCLK:
        return onLButtonDblClk(x, y);
    case WM_RBUTTONDOWN:
        return onRButtonDown(x, y);
    case WM_RBUTTONUP:
        onRButtonUp();
        fireEvent(NM_RCLICK, 0);
        return false;
    // A delta of 120 gives 1, -240 gives -2, and a fine step of 60 gives 0.
    case WM_MOUSEWHEEL:
        // Whole notches, truncated toward zero.
        return onMouseWheel(x, y, loWord(wParam), signedHiWord(wParam) / 120);
    case WM_XBUTTONDOWN:
        return onXButtonDown(x, y, wParam);
    case WM_MOUSELEAVE:
        onMouseLeave();
        return true;
    default:
        return false;
    }
}

// Adding a listener twice under one name has no effect. Under two names it is called for both, and
// registeredWith then holds this component twice.
void Component::addListener(const std::string& name, EventListener* listener) {
    if (!listener) return;
    std::vector<EventListener*>& list = listeners[name];
    if (std::find(list.begin(), list.end(), listener) != list.end()) return;
    list.push_back(listener);
    listener->registeredWith.push_back(this);
}

void Component::addChangeListener(EventListener* listener) { addListener("ChangeListener", listener); }

// The result tells whether listeners were registered, not whether one handled the event.
bool Component::dispatchListeners(const std::string& name, EventObject& event) {
    auto found = listeners.find(name);
    if (found == listeners.end()) {
        listeners.emplace(name, std::vector<EventListener*>{});
        return false;
    }
    if (found->second.empty()) return false;
    // A listener may take itself (or others) off while it runs: call each one still listed.
    const std::vector<EventListener*> snapshot = found->second;
    for (EventListener* listener : snapshot) {
        auto current = listeners.find(name);
        // A listener that destroys the component empties the map, which ends the round.
        if (current == listeners.end()) break;
        const auto& live = current->second;
        if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
        // A listener that casts the event to a reference of the wrong kind ends the round for
        // those after it; the result is still true. Other exceptions pass through to the caller.
        try {
            listener->onEvent(event);
        } catch (const std::bad_cast&) {
            break;
        }
    }
    return true;
}

void Component::fireChangeEvent(ChangeEvent& event) { dispatchListeners("ChangeListener", event); }

bool Component::moveFocus(bool forward, HWND from) {
    return moveFocusFrom(forward, from ? from : m_hWnd);
}

bool Component::updateMouseOver() {
    const WindowPoint point = getMousePosition();
    if (!m_hWnd) {
        mouseOver = false;
    } else if (!m_hWnd->mask().isEmpty()) {
        mouseOver = m_hWnd->mask().contains(QPoint(point.x, point.y));
    } else {
        mouseOver = getClientRect(m_hWnd).contains(point.x, point.y);
    }
    return mouseOver;
}

WindowPoint Component::getMousePosition() const { return screenToClient(m_hWnd, getCursorPos()); }

void Component::beginUpdate() { setRedraw(m_hWnd, false); }

void Component::endUpdate() { setRedraw(m_hWnd, true); }

void Component::acceptDroppedFiles(bool accept) { dragAcceptFiles(m_hWnd, accept); }

void Component::relayoutParent() {
    HWND parent = getParent();
    if (!parent) return;
    const Rect client = getClientRect(parent);
    // Posted rather than sent, so the parent lays out again, at its unchanged size, after the
    // current message is done.
    postMessage(parent, WM_SIZE, SIZE_RESTORED, makeLParam(client.width, client.height));
}

void Component::removeListener(EventListener* listener) {
    for (auto& [name, list] : listeners) {
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    auto& owners = listener->registeredWith;
    owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
}

void Component::clearListeners() {
    for (auto& [name, list] : listeners) {
        for (EventListener* listener : list) {
            // One entry goes per registration, matching the one that addListener made for each
            // name.
            auto& owners = listener->registeredWith;
            auto it = std::find(owners.begin(), owners.end(), this);
            if (it != owners.end()) owners.erase(it);
        }
    }
    listeners.clear();
}

bool GroupComponent::onCreate() {
    setStyle(getStyle() & ~static_cast<int>(WS_CLIPSIBLINGS));
    return false;
}

// Focus from outside enters at the first child, or at the last with Shift held. Focus from one of
// its children is leaving, so it moves on past the group.
bool GroupComponent::onSetFocus(HWND previous) {
    const bool forward = getKeyState(VK_SHIFT) >= 0;
    if (!isChild(m_hWnd, previous)) {
        const std::vector<HWND> children = getChildWindows(m_hWnd);
        // False leaves the message of an empty group to BaseWindow.
        if (children.empty()) return false;
        const HWND child = forward ? children.front() : children.back();
        if (canTakeFocus(child)) {
            toolkit::setFocus(child);
            return true;
        }
        // The child at the edge cannot take the focus, so the search goes on from there.
        return moveFocus(forward, child);
    }
    return moveFocus(forward, m_hWnd);
}

// Skips Component's repaint and event for a group losing focus.
bool GroupComponent::onKillFocus() { return true; }

}  // namespace toolkit
