// The list view's mouse and keys: the extended selection gestures kept in the state bits,
// check boxes, the drag start and the capture of a row drag, and the notifications of clicks
// and keys.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "toolkit/component.h"
#include "toolkit/handles.h"
#include "toolkit/host_events.h"
#include "toolkit/key_table.h"
#include "toolkit/list_view_control.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

int mouseFlags(const QMouseEvent& event) { return mouseKeyFlags(event.buttons(), event.modifiers()); }

// The window that holds the capture of a row drag, or null.
HWND dragCapture(const QWidget* list) {
    // The list's own capture is no row drag, and isWindow filters out a handle whose window has
    // gone.
    HWND capture = getCapture();
    if (!capture || capture == list || !isWindow(capture)) return nullptr;
    return capture;
}

// Goes through global coordinates, because the event's position is relative to the list's viewport
// and the receiver expects its own client area.
void sendToCapture(HWND capture, UINT message, const QMouseEvent& event) {
    const QPoint client = capture->mapFromGlobal(event.globalPosition().toPoint());
    sendMessage(capture, message, static_cast<WPARAM>(mouseFlags(event)), makeLParam(client.x(), client.y()));
}

}  // namespace

int ListViewControl::hitTestEvent(const QMouseEvent& event, LVHITTESTINFO& info, QPoint& client) const {
    client = viewport()->mapTo(this, event.position().toPoint());
    info.pt = {client.x(), client.y()};
    return hitTest(info);
}

// Scrolls the row into view even if it already had the focus. The second check is needed because
// changeState notifies the parent, which may delete rows.
void ListViewControl::setFocusRow(int row) {
    if (!rows.isRow(row)) return;
    changeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (rows.isRow(row) && rows.columns() > 0) scrollTo(rows.index(row, 0));
}

// A plain click selects one row and moves the anchor. Shift selects from the anchor to the row and
// leaves the anchor alone: with anchor 2, Shift on 5 selects 2 to 5, and Shift on 0 then selects 0
// to 2. Ctrl toggles one row, and Ctrl with Shift adds the range without clearing the others. The
// row must exist.
void ListViewControl::selectByGesture(int row, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (control && !shift) {
        const bool selected = rows.row(row).state & LVIS_SELECTED;
        changeState(row, selected ? 0u : uint32_t{LVIS_SELECTED}, LVIS_SELECTED);
        anchorRow = row;
        setFocusRow(row);
        return;
    }
    int first = row;
    int last = row;
    if (shift) {
        // A missing anchor falls back to the row itself, a range of one.
        const int anchor = rows.isRow(anchorRow) ? anchorRow : row;
        first = std::min(anchor, row);
        last = std::max(anchor, row);
    } else {
        anchorRow = row;
    }
    // Rows outside the range are cleared before the range is selected; rows inside it that are
    // already selected are not touched, so they send no needless notifications.
    for (int i = 0; i < rows.count(); ++i) {
        const bool inside = i >= first && i <= last;
        if (inside) continue;
        if (!control) changeState(i, 0, LVIS_SELECTED);
    }
    // The count is checked again because handlers may have shortened the list.
    for (int i = first; i <= last && i < rows.count(); ++i) changeState(i, LVIS_SELECTED, LVIS_SELECTED);
    setFocusRow(row);
}

void ListViewControl::toggleCheck(int row) {
    if (!rows.isRow(row) || !hasCheckBoxes()) return;
    const uint32_t image = stateImageMaskToIndex(rows.row(row).state);
    // Image 2 is the checked box and goes back to 1; any other value becomes 2. The notification
    // from changeState tells the parent.
    changeState(row, indexToStateImageMask(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void ListViewControl::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    QPoint client;
    LVHITTESTINFO info;
    const int row = hitTestEvent(*event, info, client);
    if (event->button() == Qt::LeftButton) {
        // A press on the box toggles it and leaves selection and focus as they are.
        if (row >= 0 && info.flags == LVHT_ONITEMSTATEICON) {
            toggleCheck(row);
            return;
        }
        if (row < 0) {
            // A plain click on empty space clears the selection; with Ctrl or Shift held it is
            // kept, so a missed click does not lose it.
            if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) changeStateAll(0, LVIS_SELECTED);
            return;
        }
        selectByGesture(row, event->modifiers());
        pressed = true;
        pressRow = row;
        pressPoint = client;
        dragNotified = false;
    } else if (event->button() == Qt::RightButton && row >= 0) {
        // A right click on a selected row keeps the whole selection, so a menu can act on several
        // rows.
        if (!(rows.row(row).state & LVIS_SELECTED)) selectByGesture(row, Qt::NoModifier);
    }
}

void ListViewControl::mouseMoveEvent(QMouseEvent* event) {
    // Tested first: while another window holds the capture, moves belong to it, and no new drag
    // may start.
    if (HWND capture = dragCapture(this)) {
        sendToCapture(capture, WM_MOUSEMOVE, *event);
        return;
    }
    if (!pressed || dragNotified || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint client = viewport()->mapTo(this, event->position().toPoint());
    // Small shakes do not count as a drag. With a start distance of 10, a move of 6 across and 4
    // down (6 + 4 = 10) is enough.
    if ((client - pressPoint).manhattanLength() < QApplication::startDragDistance()) return;
    // Set before the notification, so one press reports at most one drag start.
    dragNotified = true;
    // Reports the row and point of the press, since the pointer may already be over another row.
    notify(LVN_BEGINDRAG, pressRow, 0, pressPoint);
}

void ListViewControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (HWND capture = dragCapture(this)) {
            // Ends the press before the other window acts on the release, so later moves cannot
            // start a drag from it.
            pressed = false;
            sendToCapture(capture, WM_LBUTTONUP, *event);
            return;
        }
        // A press that became a drag ends without NM_CLICK.
        const bool click = pressed && !dragNotified;
        pressed = false;
        if (!click) return;
        QPoint client;
        LVHITTESTINFO info;
        const int row = hitTestEvent(*event, info, client);
        notify(NM_CLICK, row, info.iSubItem, client);
    } else if (event->button() == Qt::RightButton) {
        QPoint client;
        LVHITTESTINFO info;
        const int row = hitTestEvent(*event, info, client);
        notify(NM_RCLICK, row, info.iSubItem, client);
    }
}

void ListViewControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QPoint client;
    LVHITTESTINFO info;
    const int row = hitTestEvent(*event, info, client);
    // Qt delivers the second press of a fast pair as a double click, so the box is toggled here
    // too; otherwise every second quick click would be lost.
    if (row >= 0 && info.flags == LVHT_ONITEMSTATEICON) {
        toggleCheck(row);
        return;
    }
    notify(NM_DBLCLK, row, info.iSubItem, client);
}

void ListViewControl::keyPressEvent(QKeyEvent* event) {
    const int virtualKey = toVirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
    NMLVKEYDOWN record;
    record.hdr = {this, static_cast<uintptr_t>(getDlgCtrlId(this)), LVN_KEYDOWN};
    record.wVKey = static_cast<uint16_t>(virtualKey);
    // The parent may destroy the list while handling the key, and the guard then turns null. Count
    // and focus are read only afterwards, so they reflect what the handler did.
    const QPointer<ListViewControl> alive(this);
    notifyRecord(&record);
    if (!alive) return;
    const int count = rows.count();
    const int focus = focusRow();
    int target = -1;
    switch (virtualKey) {
    case VK_UP: target = focus < 0 ? 0 : std::max(focus - 1, 0); break;
    case VK_DOWN: target = focus < 0 ? 0 : std::min(focus + 1, count - 1); break;
    // Without focus (-1) this gives 0. From row 30 with 9 rows a page it gives 21.
    case VK_PRIOR: target = std::max(focus - pageRows(), 0); break;
    // Stops at the last row: from row 95 of 100 with 9 rows a page, min(104, 99) gives 99.
    case VK_NEXT: target = std::min(std::max(focus, 0) + pageRows(), count - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_SPACE:
        if (hasCheckBoxes()) {
            // Without a focus row this passes -1, which toggleCheck ignores.
            toggleCheck(focus);
        } else if (focus >= 0) {
            selectByGesture(focus, event->modifiers() & Qt::ControlModifier);
        }
        return;
    case VK_RETURN:
        notify(NM_RETURN, focus);
        return;
    default:
        // Leaves the key unhandled, so Qt offers it to the parent widget.
        event->ignore();
        return;
    }
    // In an empty list the targets above are 0 or -1, and neither is a row.
    if (count == 0) return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (control && !shift) {
        setFocusRow(target);  // Ctrl moves the focus only
    } else {
        selectByGesture(target, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void ListViewControl::focusInEvent(QFocusEvent* event) {
    // Skips the item view's own handler, which may choose a current index; the focus row is kept
    // in the state bits instead.
    QWidget::focusInEvent(event);
    viewport()->update();
}

void ListViewControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    viewport()->update();
}

}  // namespace toolkit
