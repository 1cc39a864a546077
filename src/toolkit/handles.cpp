/*
 * Offers WinAPI-style window calls on Qt widgets, where a handle is simply a widget pointer. What
 * Qt has no place for, such as the control id, class name, style bits and timer ids, is kept in
 * the WindowRecord found through findRecord, so those calls have no effect on a plain widget.
 * Text, geometry, visibility and focus are read from and written to the widget itself, with
 * special cases for standard controls and framed top-level windows. Pointer and key queries answer
 * from the remembered PointerState. destroyWindow ends a window's life in a fixed order: messages,
 * then records and objects, then the widget.
 */
#include "toolkit/handles.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/main_thread.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/pointer_state.h"
#include "toolkit/window_registry.h"
#include "toolkit/winapi_window.h"

namespace toolkit {

namespace {

// Each standard control keeps its text in a property of its own, so the casts pick the matching
// getter; a widget of another kind answers with its window title. setTextOf uses the same split,
// so both must be extended together.
QString textOf(HWND window) {
    if (auto* label = qobject_cast<QLabel*>(window)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(window)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->text();
    // A multi-line edit reads back with CR LF line breaks.
    if (auto* box = qobject_cast<QPlainTextEdit*>(window)) return box->toPlainText().replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return window->windowTitle();
}

void setTextOf(HWND window, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(window)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(window)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(window)) {
        edit->setText(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(window)) {
        QString plain = text;
        // The CR LF pairs are replaced before single CRs. In the other order "a\r\nb" would become
        // two line breaks instead of one.
        box->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(u'\r'), QChar(u'\n')));
    } else {
        window->setWindowTitle(text);
        // The title of a framed top-level window is drawn in its frame, not by the window;
        // every other window may draw its text itself.
        const Qt::WindowType type = window->windowType();
        const bool inFrame = window->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
                             !window->windowFlags().testFlag(Qt::FramelessWindowHint);
        if (!inFrame) window->update();
    }
}

// An id without a case here shows the arrow.
Qt::CursorShape cursorShape(int cursorId) {
    switch (cursorId) {
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace

std::string getWindowText(HWND window) {
    return window ? textOf(window).toStdString() : std::string();
}

std::u16string getWindowTextWide(HWND window) {
    return window ? textOf(window).toStdU16String() : std::u16string();
}

void setWindowText(HWND window, const std::string& text) {
    if (window) setTextOf(window, QString::fromStdString(text));
}

void setWindowText(HWND window, const std::u16string& text) {
    if (window) setTextOf(window, QString::fromStdU16String(text));
}

HWND getParentWindow(HWND window) {
    if (!window) return nullptr;
    if (window->isWindow()) return findToolkitWindow(window->parentWidget());
    return findToolkitWindow(window->parentWidget());
}

HWND getDlgItem(HWND parent, int id) {
    for (HWND child : getChildWindows(parent)) {
        // If several children share an id, the first in the order of getChildWindows is the
        // answer.
        if (findRecord(child)->id == id) return child;
    }
    return nullptr;
}

int getDlgCtrlId(HWND window) {
    const WindowRecord* record = findRecord(window);
    return record ? record->id : 0;
}

void setDlgCtrlId(HWND window, int id) {
    if (WindowRecord* record = findRecord(window)) record->id = id;
}

std::string getClassName(HWND window) {
    const WindowRecord* record = findRecord(window);
    return record ? record->className : std::string();
}

uint32_t getWindowStyle(HWND window) {
    const WindowRecord* record = findRecord(window);
    if (!record) return 0;
    // The stored bits for visible and disabled may be out of date, because showWindow and
    // enableWindow change only the widget. Both are therefore cleared and derived from the
    // widget's present state. Qt reports a widget inside a hidden parent as not visible, so it
    // loses WS_VISIBLE here too.
    uint32_t style = record->style & ~(WS_VISIBLE | WS_DISABLED);
    if (window->isVisible()) style |= WS_VISIBLE;
    if (!window->isEnabled()) style |= WS_DISABLED;
    return style;
}

// Only the record changes. Setting WS_VISIBLE or WS_DISABLED this way neither shows nor disables
// the widget, and getWindowStyle will not report the bit on the strength of it.
void setWindowStyle(HWND window, uint32_t style) {
    if (WindowRecord* record = findRecord(window)) record->style = style;
}

uint32_t getWindowExStyle(HWND window) {
    const WindowRecord* record = findRecord(window);
    return record ? record->exStyle : 0;
}

void setWindowExStyle(HWND window, uint32_t style) {
    if (WindowRecord* record = findRecord(window)) record->exStyle = style;
}

HWND getRootWindow(HWND window) { return window ? window->window() : nullptr; }

bool isChild(HWND parent, HWND window) {
    return parent && window && parent != window && parent->isAncestorOf(window);
}

void showWindow(HWND window, bool show) {
    if (window) window->setVisible(show);
}

void enableWindow(HWND window, bool enable) {
    if (window) window->setEnabled(enable);
}

bool isWindowVisible(HWND window) { return window && window->isVisible(); }

bool isWindowEnabled(HWND window) { return window && window->isEnabled(); }

void setFocus(HWND window) {
    if (window) window->setFocus(Qt::OtherFocusReason);
}

HWND getFocus() {
    QWidget* focus = QApplication::focusWidget();
    HWND window = findToolkitWindow(focus);
    // The focus may sit on a widget outside any toolkit window; that widget is then returned as it
    // is, and it may have no record.
    return window ? window : focus;
}

Rect getWindowRect(HWND window) {
    if (!window) return Rect();
    if (window->isWindow()) {
        const QRect frame = window->frameGeometry();
        return Rect(frame.x(), frame.y(), frame.width(), frame.height());
    }
    // A child's own geometry is relative to its parent, so its corner is mapped to the screen to
    // match what a top-level window gives.
    const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
    return Rect(topLeft.x(), topLeft.y(), window->width(), window->height());
}

Rect getClientRect(HWND window) {
    // The viewport is smaller than the scroll area by its frame and any scroll bars shown, and the
    // contents are drawn in the viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) {
        return Rect(0, 0, area->viewport()->width(), area->viewport()->height());
    }
    return window ? Rect(0, 0, window->width(), window->height()) : Rect();
}

WindowPoint screenToClient(HWND window, WindowPoint point) {
    if (!window) return point;
    const QPoint local = window->mapFromGlobal(QPoint(point.x, point.y));
    return {local.x(), local.y()};
}

WindowPoint clientToScreen(HWND window, WindowPoint point) {
    if (!window) return point;
    const QPoint global = window->mapToGlobal(QPoint(point.x, point.y));
    return {global.x(), global.y()};
}

void moveWindow(HWND window, int x, int y, int width, int height) {
    if (!window) return;
    if (window->isWindow()) {
        // x, y place the frame's top-left corner.
        window->move(x, y);
        // Qt's resize takes the size without the frame, while width and height include it, so the
        // frame's share is subtracted. If the frame geometry is 216 wide around a 200-wide window,
        // asking for 300 resizes to 300 - 16 = 284. A request smaller than the frame ends at 0.
        window->resize(std::max(width - (window->frameGeometry().width() - window->width()), 0),
                       std::max(height - (window->frameGeometry().height() - window->height()), 0));
    } else {
        window->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
}

void setWindowPosition(HWND window, int x, int y) {
    if (window) window->move(x, y);
}

void setWindowSize(HWND window, int width, int height) {
    if (!window) return;
    const Rect frame = getWindowRect(window);
    // moveWindow sets the position as well, so the current one is passed back in the coordinates
    // it expects: the frame's screen corner for a top-level window, the parent-relative corner for
    // a child.
    moveWindow(window, window->isWindow() ? frame.x : window->x(),
               window->isWindow() ? frame.y : window->y(), width, height);
}

void invalidateRect(HWND window, const Rect* rect) {
    if (!window) return;
    // A scroll area paints in its viewport (the client area the rectangle is given in); an
    // update of the area itself leaves the viewport's picture as it was.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) window = area->viewport();
    if (rect) {
        window->update(rect->x, rect->y, rect->width, rect->height);
    } else {
        window->update();
    }
}

void updateWindow(HWND window) {
    if (window && window->isVisible()) window->repaint();
}

void setRedraw(HWND window, bool redraw) {
    if (window) window->setUpdatesEnabled(redraw);
}

WindowPoint getCursorPos() {
    // The remembered position goes first, so the answer agrees with the events already processed;
    // Qt's cursor is asked only while no position is known.
    const PointerState state = getPointerState();
    if (state.known) return {state.x, state.y};
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
}

// Answers from the button and modifier state last remembered, not from the device. The value for a
// held key is -32768, so both a test for a negative result and a test of the 0x8000 bit work.
int16_t getKeyState(int virtualKey) {
    const PointerState state = getPointerState();
    bool down = false;
    switch (virtualKey) {
    case VK_LBUTTON: down = state.buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = state.buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = state.buttons & Qt::MiddleButton; break;
    case VK_XBUTTON1: down = state.buttons & Qt::BackButton; break;
    case VK_XBUTTON2: down = state.buttons & Qt::ForwardButton; break;
    case VK_SHIFT: down = state.modifiers & Qt::ShiftModifier; break;
    case VK_CONTROL: down = state.modifiers & Qt::ControlModifier; break;
    case VK_MENU: down = state.modifiers & Qt::AltModifier; break;
    case VK_TAB: down = state.tabDown; break;
    default: break;
    }
    return down ? static_cast<int16_t>(0x8000) : 0;
}

void setCursor(HWND window, int cursorId) {
    if (window) window->setCursor(cursorShape(cursorId));
}

bool setTimer(HWND window, uintptr_t id, int ms) {
    WindowRecord* record = findRecord(window);
    if (!record) return false;
    // Setting a timer under an id in use replaces it. Without this the old Qt timer would keep
    // running after its entry was overwritten, and killTimer could no longer find it.
    killTimer(window, id);
    const int qtId = window->startTimer(std::max(ms, 0));
    // Qt returns 0 when it could not start a timer. The id then has no timer at all, since the
    // earlier one is already gone.
    if (qtId == 0) return false;
    record->timers[id] = qtId;
    return true;
}

void killTimer(HWND window, uintptr_t id) {
    WindowRecord* record = findRecord(window);
    if (!record) return;
    auto it = record->timers.find(id);
    if (it == record->timers.end()) return;
    window->killTimer(it->second);
    record->timers.erase(it);
}

void trackMouseLeave(HWND window) {
    // The request is good for one leave: the Leave event clears it, so a window that wants another
    // must ask again.
    if (WindowRecord* record = findRecord(window)) record->mouseLeaveRequested = true;
}

void dragAcceptFiles(HWND window, bool accept) {
    WindowRecord* record = findRecord(window);
    if (!record) return;
    // Both settings are needed: Qt sends drag events only to widgets that accept drops, and the
    // event translation checks the record's flag before it takes the files.
    record->acceptDroppedFiles = accept;
    window->setAcceptDrops(accept);
}

void destroyWindow(HWND window) {
    if (!window || !findRecord(window)) return;
    std::vector<HWND> windows{window};
    for (HWND descendant : getDescendantWindows(window)) windows.push_back(descendant);
    for (HWND each : windows) {
        // The record is looked up again before each message, because the WM_DESTROY handler of one
        // window may already have destroyed another in the list.
        if (findRecord(each)) sendMessage(each, WM_DESTROY);
    }
    // Records go only after the messages are out, so a handler can still reach the other windows.
    // The object is fetched before unbindWindow takes the binding away, and it is detached only if
    // it still holds this handle.
    for (HWND each : windows) {
        WinApiWindow* object = findObject(each);
        unbindWindow(each);
        if (object && object->getHWND() == each) object->detachHandle();
    }
    // While the window is handling an event, Qt code further up the stack still uses the widget,
    // so it is hidden now and deleted from the event loop later. Deleting a widget also deletes
    // its child widgets.
    if (isHandlingEvent(window)) {
        window->hide();
        window->deleteLater();
    } else {
        delete window;
    }
}

}  // namespace toolkit
