/*
 * Keeps the scroll bars and the first visible cell of a grid pane in step, and turns mouse
 * messages into calls a derived pane can override. Resizes pass through setScrollPages and scroll
 * messages through onScroll; both finish with readPositions, which copies the bar positions into
 * the first visible column and row. Button messages go to the state machine, which calls back into
 * onButtonDown, onButtonUp and onButtonCancel, and its answer decides the mouse capture.
 */
#include "editor/grid/base_ded_ozozor.h"

#include <QAbstractScrollArea>
#include <QFrame>

#include <algorithm>

#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

BaseDedOzozor::BaseDedOzozor() = default;

BaseDedOzozor::~BaseDedOzozor() { setScrollWindow(nullptr); }

bool BaseDedOzozor::create(toolkit::HWND parent) {
    if (!toolkit::Component::create(parent)) return false;
    // The scroll bar part needs its window before the bars are updated.
    setScrollWindow(getHWND());
    updateScrollBars();
    return true;
}

void BaseDedOzozor::destroy() {
    // Detached before the window goes, so the scroll bar part does not keep a handle to a
    // destroyed window.
    setScrollWindow(nullptr);
    toolkit::Component::destroy();
}

bool BaseDedOzozor::onCreate() {
    setScrollWindow(getHWND());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(getHWND())) {
        // Qt then leaves out clearing the viewport before a paint, so a pane must fill all of its
        // area itself. Other kinds of widget fail the cast and are left as they are.
        area->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        area->setFrameShape(QFrame::NoFrame);
    }
    return toolkit::Component::onCreate();
}

toolkit::LRESULT BaseDedOzozor::windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                           toolkit::LPARAM lParam) {
    // Scroll messages go straight to the virtual onScroll, so an override in a derived pane sees
    // them.
    if (message == toolkit::WM_HSCROLL || message == toolkit::WM_VSCROLL) return onScroll(message, wParam);
    return toolkit::Component::windowProc(window, message, wParam, lParam);
}

void BaseDedOzozor::readPositions() {
    firstVisibleColumn = horizontalPosition;
    firstVisibleRow = verticalPosition;
}

void BaseDedOzozor::setScrollPages(int pageColumns, int pageRows) {
    horizontalPage = std::max(pageColumns, 0);
    verticalPage = std::max(pageRows, 0);
    updateScrollBars();
    // The positions are checked against the maxima as they stand after the update above: position
    // 6 with a maximum of 4 becomes 4. The bars are updated a second time only if a position
    // moved.
    const int column = std::clamp(horizontalPosition, 0, horizontalMax);
    const int row = std::clamp(verticalPosition, 0, verticalMax);
    if (column != horizontalPosition || row != verticalPosition) {
        horizontalPosition = column;
        verticalPosition = row;
        updateScrollBars();
    }
    readPositions();
}

void BaseDedOzozor::scrollTo(int column, int row) {
    // std::clamp is undefined when its upper bound is below its lower one, so a negative maximum
    // is raised to 0 first.
    horizontalPosition = std::clamp(column, 0, std::max(horizontalMax, 0));
    verticalPosition = std::clamp(row, 0, std::max(verticalMax, 0));
    updateScrollBars();
    readPositions();
}

toolkit::LRESULT BaseDedOzozor::forwardSize(toolkit::WPARAM, toolkit::LPARAM lParam) {
    const int width = toolkit::loWord(static_cast<toolkit::WPARAM>(lParam));
    const int height = toolkit::hiWord(static_cast<toolkit::WPARAM>(lParam));
    const int unitX = getScrollUnitX();
    const int unitY = getScrollUnitY();
    // A zero unit would divide by zero below, so the pages stay unchanged in that case. Otherwise
    // a width of 330 with a unit of 16 gives a page of 20 whole cells.
    if (unitX == 0 || unitY == 0) {
        updateScrollBars();
        return 0;
    }
    setScrollPages(width / unitX, height / unitY);
    return 0;
}

toolkit::LRESULT BaseDedOzozor::onScroll(toolkit::UINT message, toolkit::WPARAM wParam) {
    needsFullRedraw = true;
    const toolkit::LRESULT result = toolkit::Scrollbar::onScroll(message, wParam);
    // Read only after the base class has handled the message, when the positions are the new ones.
    readPositions();
    return result;
}

void BaseDedOzozor::scrollContent(int, int) {
    needsFullRedraw = true;
    toolkit::Scrollbar::invalidate(nullptr);
}

void BaseDedOzozor::repaint(const Rect* rect, bool) { toolkit::Scrollbar::invalidate(rect); }

void BaseDedOzozor::refresh(const Rect* rect) {
    // The mark is set even without a window, so the request to rebuild is not lost when nothing
    // can be repainted yet.
    needsFullRedraw = true;
    if (getHWND()) repaint(rect, false);
}

// With origin 10, cells of 16 and first visible column 3, x = 45 gives 35 / 16 = 2, plus 3, so
// column 5. A cell size of zero or less gives 0 instead of dividing.
int BaseDedOzozor::columnAt(int x) const { return cellSize > 0 ? (x - originX) / cellSize + firstVisibleColumn : 0; }

int BaseDedOzozor::rowAt(int y) const { return cellSize > 0 ? (y - originY) / cellSize + firstVisibleRow : 0; }

int BaseDedOzozor::getColumnUnderPointer() const { return columnAt(getMousePosition().x); }

int BaseDedOzozor::getRowUnderPointer() const { return rowAt(getMousePosition().y); }

bool BaseDedOzozor::onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) {
    using namespace toolkit;
    // True only when both of the other buttons are down; one of them alone does not match the
    // whole mask.
    const auto othersHeld = [wParam](unsigned mask) { return (wParam & mask) == mask; };
    MouseButtonStateMachine::Capture capture = MouseButtonStateMachine::Capture::Keep;
    switch (message) {
    case WM_LBUTTONDOWN: capture = buttons.press(MouseButton::Left, x, y, *this); break;
    case WM_RBUTTONDOWN: capture = buttons.press(MouseButton::Right, x, y, *this); break;
    case WM_MBUTTONDOWN: capture = buttons.press(MouseButton::Middle, x, y, *this); break;
    case WM_LBUTTONUP: capture = buttons.release(MouseButton::Left, x, y, othersHeld(MK_RBUTTON | MK_MBUTTON), *this); break;
    case WM_RBUTTONUP: capture = buttons.release(MouseButton::Right, x, y, othersHeld(MK_LBUTTON | MK_MBUTTON), *this); break;
    case WM_MBUTTONUP: capture = buttons.release(MouseButton::Middle, x, y, othersHeld(MK_LBUTTON | MK_RBUTTON), *this); break;
    // Double-clicks return here and leave the capture alone; those of the right and middle buttons
    // are swallowed.
    case WM_LBUTTONDBLCLK: buttons.doubleClick(MouseButton::Left, x, y, *this); return true;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: return true;
    default: return toolkit::Component::onMouseButton(message, x, y, wParam);
    }
    if (capture == MouseButtonStateMachine::Capture::Take) setCapture(getHWND());
    else if (capture != MouseButtonStateMachine::Capture::Keep) releaseCapture();
    if (capture == MouseButtonStateMachine::Capture::ReleaseAndRepaint) refresh(nullptr);
    return true;
}

void BaseDedOzozor::onButtonDown(MouseButton button, int x, int y) {
    switch (button) {
    case MouseButton::Left: onLeftButtonDown(x, y); break;
    case MouseButton::Right: onRightButtonDown(x, y); break;
    case MouseButton::Middle: onMiddleButtonDown(x, y); break;
    }
}

void BaseDedOzozor::onButtonUp(MouseButton button, int x, int y) {
    switch (button) {
    case MouseButton::Left: onLeftButtonUp(x, y); break;
    case MouseButton::Right: onRightButtonUp(x, y); break;
    case MouseButton::Middle: onMiddleButtonUp(x, y); break;
    }
}

void BaseDedOzozor::onButtonCancel(MouseButton button) {
    switch (button) {
    case MouseButton::Left: onLeftButtonCancel(); break;
    case MouseButton::Right: onRightButtonCancel(); break;
    case MouseButton::Middle: onMiddleButtonCancel(); break;
    }
}

}  // namespace editor
