/*
 * Moves the keyboard focus to the next or previous window that can take it. moveFocusFrom steps
 * through the siblings, tries to enter a container it can't focus itself, and turns to the parent
 * when the siblings run out. From there the parent takes the focus, the walk goes on among the
 * parent's siblings, or it wraps to the other end of the list. No state is kept between calls.
 */
#include "toolkit/focus_walk.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "toolkit/handles.h"
#include "toolkit/window_class.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

HWND walkParent(HWND window) {
    // Top-level windows end the walk (their owner is no sibling container).
    if (!window || window->isWindow()) return nullptr;
    return findToolkitWindow(window->parentWidget());
}

// The sibling of window in the walk direction, or null at the end of the list.
HWND siblingOf(HWND window, bool forward) {
    const std::vector<HWND> siblings = getChildWindows(walkParent(window));
    auto it = std::find(siblings.begin(), siblings.end(), window);
    if (it == siblings.end()) return nullptr;
    if (forward) return std::next(it) == siblings.end() ? nullptr : *std::next(it);
    return it == siblings.begin() ? nullptr : *std::prev(it);
}

// The names are compared ignoring case, and null counts as no dialog, so walkParent's result can
// be passed in directly.
bool isDialogClass(HWND window) {
    return window && QString::fromStdString(getClassName(window))
                         .compare(QLatin1String(kDialogClassName), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool canTakeFocus(HWND window) {
    return window && window->isEnabled() && window->isVisible() &&
           (getWindowStyle(window) & WS_TABSTOP);
}

// A window that holds controls of its own in the walk (a property page): entered at its first
// or last window that can take the focus.
HWND enterControlParent(HWND window, bool forward) {
    if (!window || !window->isVisible() || !window->isEnabled()) return nullptr;
    if (!(getWindowExStyle(window) & WS_EX_CONTROLPARENT)) return nullptr;
    std::vector<HWND> children = getChildWindows(window);
    // Walking backwards enters a page at its end: children A, B, C are tried as C, B, A.
    if (!forward) std::reverse(children.begin(), children.end());
    for (HWND child : children) {
        if (canTakeFocus(child)) return child;
    }
    return nullptr;
}

bool moveFocusFrom(bool forward, HWND start) {
    if (!start) return false;
    HWND next = siblingOf(start, forward);
    if (next == start) return false;
    for (;;) {
        if (next) {
            if (canTakeFocus(next)) {
                setFocus(next);
                return true;
            }
            if (HWND inner = enterControlParent(next, forward)) {
                setFocus(inner);
                return true;
            }
            next = siblingOf(next, forward);
        } else {
            const HWND parent = walkParent(start);
            if (!parent) return false;
            // A dialog never takes the focus here, even with a tab stop, so that its walk wraps
            // round below instead.
            if (canTakeFocus(parent) && !isDialogClass(parent)) {
                setFocus(parent);
                return true;
            }
            // The parent becomes the new start. With A and B in a group and C after the group, a
            // forward walk from B runs out of siblings, restarts at the group and reaches C.
            if (isDialogClass(walkParent(parent))) return moveFocusFrom(forward, parent);
            // The wrap goes on from the other end of the same list. As start is in that list, the
            // walk meets it again when nothing else takes the focus, and the comparison with start
            // ends the loop.
            const std::vector<HWND> children = getChildWindows(parent);
            if (children.empty()) return false;
            next = forward ? children.front() : children.back();
            if (next == start) return false;
            continue;
        }
        if (next == start) return false;
    }
}

HWND findFirstTabStop(HWND parent) {
    for (HWND child : getChildWindows(parent)) {
        if (canTakeFocus(child)) return child;
    }
    return nullptr;
}

}  // namespace toolkit
