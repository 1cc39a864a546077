/*
 * Turns Qt events into window messages and turns the handlers' answers back into what Qt needs to
 * know. translateEvent is the centre: it finds the window's record, builds the message parameters
 * for the event and delivers them synchronously. Its result says whether the event is finished
 * here or left to the widget, which depends on the host kind and often on whether a handler took
 * the message. A handler may destroy the window, so the serial noted at the start is compared
 * again before further messages go out. The mouse and file helpers outside the anonymous namespace
 * serve other callers with the same translation.
 */
#include "toolkit/host_events.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include "foundation/file_logger.h"
#include "platform/utf.h"
#include "toolkit/input_method.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/pointer_state.h"
#include "toolkit/tool_tip.h"
#include "toolkit/window_class.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// The message of a press, release or double click of button; 0 for buttons without one.
UINT mouseMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks) {
    UINT down = 0;
    switch (button) {
    case Qt::LeftButton: down = WM_LBUTTONDOWN; break;
    case Qt::RightButton: down = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: down = WM_MBUTTONDOWN; break;
    case Qt::BackButton:
    case Qt::ForwardButton: down = WM_XBUTTONDOWN; break;
    default: return 0;
    }
    // The codes of a button follow one another as down, up, double click: 0x201, 0x202 and 0x203
    // for the left button.
    if (type == QEvent::MouseButtonRelease) return down + 1;
    // Without doubleClicks the second press of a double click is reported as an ordinary press, so
    // such a window sees down, up, down, up.
    if (type == QEvent::MouseButtonDblClick && doubleClicks) return down + 2;
    return down;
}

LPARAM pointParam(const QPointF& point) {
    const QPoint p = point.toPoint();
    return makeLParam(p.x(), p.y());
}

// False once the window that had this serial is gone. It compares serials because the handle alone
// does not tell whether a handler destroyed the window in the meantime.
bool isLive(HWND window, uint64_t serial) { return getWindowSerial(window) == serial; }

bool handleMouse(HWND window, QWidget* client, QMouseEvent* mouse) {
    // The record is used unchecked: translateEvent has made sure that it exists before it calls
    // this.
    const WindowRecord* record = findRecord(window);
    const bool doubleClicks = findWindowClass(record->className).classStyle & CS_DBLCLKS;
    // When the event arrives at an inner widget, such as a scroll area's viewport, its position is
    // relative to that widget and is shifted to the window's coordinates.
    const QPointF local = client == window ? mouse->position()
                                           : QPointF(client->mapTo(window, mouse->position().toPoint()));
    UINT message = 0;
    WPARAM wParam = 0;
    if (!mouseMessageOf(*mouse, doubleClicks, message, wParam)) return false;
    bool notHandled = false;
    deliverMessage(window, message, wParam, pointParam(local), notHandled);
    return true;
}

// The characters of a key press; Ctrl+letter (without Alt) gives its control code 1-26, as
// edit controls expect (Ctrl+C is 3, Ctrl+V 0x16), where Qt's text may hold the letter. Delete
// gives none: X11 gives it the text DEL (0x7F), which no control takes as a character (the key
// itself deletes, on WM_KEYDOWN).
QString keyCharacters(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key.key() >= Qt::Key_A &&
        key.key() <= Qt::Key_Z) {
        return QString(QChar(static_cast<char16_t>(key.key() - Qt::Key_A + 1)));
    }
    // Shift+Tab is the tab character (Qt's Backtab comes without text or with another code).
    if (key.key() == Qt::Key_Backtab) return QStringLiteral("\t");
    QString text = key.text();
    text.remove(QChar(0x7F));
    return text;
}

// WM_CHAR per UTF-16 unit; true when one of them was handled.
bool sendKeyChars(HWND window, uint64_t serial, const QString& text) {
    bool handled = false;
    // A character outside the basic plane arrives as two messages, one for each surrogate. The
    // window is checked before each unit, since the handler of one character may close it, as
    // Enter in a dialog can.
    for (const QChar unit : text) {
        if (!isLive(window, serial)) break;
        bool notHandled = false;
        deliverMessage(window, WM_CHAR, unit.unicode(), 1, notHandled);
        handled |= !notHandled;
    }
    return handled;
}


bool handleTimer(HWND window, QTimerEvent* timer) {
    const WindowRecord* record = findRecord(window);
    for (const auto& [id, qtId] : record->timers) {
        // Translates Qt's timer id back to the toolkit id. The loop must end right after the
        // message: its handler may kill the timer or destroy the window, which would invalidate
        // the iteration. An unknown id is left to the widget, which may run timers of its own.
        if (qtId == timer->timerId()) {
            sendMessage(window, WM_TIMER, id, 0);
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QByteArray encoded = QFile::encodeName(url.toLocalFile());
        const std::string name(encoded.constData(), static_cast<size_t>(encoded.size()));
        // The second test catches names that Qt could not decode: it puts U+FFFD in place of the
        // bad bytes, and the encoded result is then valid UTF-8 but names a different file. One
        // bad name is skipped and the other files are kept.
        if (!platform::isValidUtf8(name) || url.toLocalFile().contains(QChar::ReplacementCharacter)) {
            logError("dropped file skipped: its name is not valid UTF-8");
            continue;
        }
        names.push_back(name);
    }
    return names;
}

int mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (buttons & Qt::BackButton) flags |= MK_XBUTTON1;
    if (buttons & Qt::ForwardButton) flags |= MK_XBUTTON2;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

bool mouseMessageOf(const QMouseEvent& mouse, bool doubleClicks, UINT& message, WPARAM& wParam) {
    message = WM_MOUSEMOVE;
    // For a press, Qt's buttons() already includes the button going down; for a release it no
    // longer includes the one going up.
    wParam = static_cast<WPARAM>(mouseKeyFlags(mouse.buttons(), mouse.modifiers()));
    if (mouse.type() == QEvent::MouseMove) return true;
    message = mouseMessage(mouse.type(), mouse.button(), doubleClicks);
    if (message == 0) return false;
    // The X button messages have the highest codes of those mouseMessage returns, so one
    // comparison finds them. They share a code, and the high word tells them apart: pressing
    // Forward with Ctrl held gives flags 0x48 and number 2, so wParam is 0x20048.
    if (message >= WM_XBUTTONDOWN) {
        const int which = mouse.button() == Qt::BackButton ? 1 : 2;
        wParam = makeWParam(static_cast<int>(wParam), which);
    }
    return true;
}

int currentMouseKeyFlags() {
    const PointerState state = getPointerState();
    return mouseKeyFlags(Qt::MouseButtons(state.buttons), Qt::KeyboardModifiers(state.modifiers));
}

// True means that the event is finished here, false that the widget's own handling goes on. An Own
// window mostly finishes its events; a Subclassed control keeps its normal behaviour unless a
// message handler steps in.
bool translateEvent(HWND window, QWidget* client, QEvent* event, HostKind kind) {
    const WindowRecord* record = findRecord(window);
    if (!record || !record->object) return false;
    if (kind == HostKind::Subclassed && !record->subclassed) return false;
    // Copied now because `record` must not be read after a message whose handler may have
    // destroyed the window.
    const uint64_t serial = record->serial;
    EventScope scope(window);
    bool notHandled = false;
    switch (event->type()) {
    case QEvent::Paint: {
        // A subclassed control draws itself, so its paint events produce no messages.
        if (kind == HostKind::Subclassed) return false;
        QPainter painter(client);
        // One painter and one paint scope span both messages, so the background is erased first
        // and the content drawn over it. WM_PAINT is dropped if the erase handler destroyed the
        // window.
        PaintScope paint(window, &painter, static_cast<QPaintEvent*>(event)->rect());
        deliverMessage(window, WM_ERASEBKGND, 0, 0, notHandled);
        if (isLive(window, serial)) deliverMessage(window, WM_PAINT, 0, 0, notHandled);
        return true;
    }
    case QEvent::Resize: {
        // Only a top-level window can be minimized or maximized; children report SIZE_RESTORED.
        int state = SIZE_RESTORED;
        if (window->isWindow()) {
            if (window->windowState() & Qt::WindowMinimized) state = SIZE_MINIMIZED;
            else if (window->windowState() & Qt::WindowMaximized) state = SIZE_MAXIMIZED;
        }
        deliverMessage(window, WM_SIZE, static_cast<WPARAM>(state),
                       makeLParam(client->width(), client->height()), notHandled);
        return kind == HostKind::Own;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        handleMouse(window, client, static_cast<QMouseEvent*>(event));
        return kind == HostKind::Own;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt's angle delta needs no conversion: it counts eighths of a degree, so a usual
        // 15-degree notch gives 120, the same as a WinAPI wheel notch. The position passed below
        // is in screen coordinates, unlike that of the button messages.
        const WPARAM wParam = makeWParam(mouseKeyFlags(wheel->buttons(), wheel->modifiers()),
                                         wheel->angleDelta().y());
        deliverMessage(window, WM_MOUSEWHEEL, wParam, pointParam(wheel->globalPosition()), notHandled);
        if (notHandled) {
            wheel->ignore();  // on to the parent widget
            return kind == HostKind::Own;
        }
        return true;
    }
    case QEvent::Leave:
        if (record->mouseLeaveRequested) {
            // Cleared before the message goes out, so that a handler calling trackMouseLeave again
            // keeps its new request.
            findRecord(window)->mouseLeaveRequested = false;
            deliverMessage(window, WM_MOUSELEAVE, 0, 0, notHandled);
        }
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        const int virtualKey = toVirtualKey(key->key(), keypad);
        const bool extended = isExtendedKey(key->key(), keypad, isRightModifierSymbol(key->nativeVirtualKey()));
        // Bit 0 is a repeat count of 1, bit 24 marks an extended key and bit 30 says the key was
        // already down. An auto-repeated extended key therefore gives 0x41000001.
        const LPARAM lParam = 1 | (key->isAutoRepeat() ? (LPARAM{1} << 30) : 0) | (extended ? (LPARAM{1} << 24) : 0);
        deliverMessage(window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), lParam, notHandled);
        // The characters follow WM_KEYDOWN even when it was handled; if its handler destroyed the
        // window, sendKeyChars sends none.
        const bool charsHandled = sendKeyChars(window, serial, keyCharacters(*key));
        // A subclassed control handles the key itself unless a message was handled.
        return kind == HostKind::Own || !notHandled || charsHandled;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Releases made by auto-repeat are swallowed, so a held key gives many WM_KEYDOWN but a
        // single WM_KEYUP at the end.
        if (key->isAutoRepeat()) return true;
        const int virtualKey = toVirtualKey(key->key(), key->modifiers() & Qt::KeypadModifier);
        deliverMessage(window, WM_KEYUP, static_cast<WPARAM>(virtualKey),
                       1 | (LPARAM{1} << 30) | (LPARAM{1} << 31), notHandled);
        return kind == HostKind::Own || !notHandled;
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        // A window that answers WM_IME_COMPOSITION takes preedit and commit itself.
        ImeComposition record;
        record.preedit = input->preeditString().toStdU16String();
        // The cursor stands at the end of the preedit text unless an attribute places it
        // elsewhere.
        record.preeditCursor = static_cast<int>(record.preedit.size());
        for (const QInputMethodEvent::Attribute& attribute : input->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor) record.preeditCursor = attribute.start;
        }
        record.commit = input->commitString().toStdU16String();
        record.replacementStart = input->replacementStart();
        record.replacementLength = input->replacementLength();
        bool compositionNotHandled = false;
        // `record` lives on this stack frame, so a handler must copy what it wants to keep beyond
        // the message.
        deliverMessage(window, WM_IME_COMPOSITION, 0, reinterpret_cast<LPARAM>(&record), compositionNotHandled);
        if (!compositionNotHandled) {
            event->accept();
            return true;
        }
        if (!isLive(window, serial)) return true;
        const bool handled = sendKeyChars(window, serial, input->commitString());
        // No handler took a character, so the control receives the original event and inserts the
        // commit itself.
        if (kind == HostKind::Subclassed && !handled) return false;
        // The window inserted the commit; the control still takes the event's preedit (an
        // empty one ends the composition it shows), which no text count sees.
        if (kind == HostKind::Subclassed && isLive(window, serial)) {
            // `rest` carries no commit string; otherwise the text already inserted through WM_CHAR
            // would appear twice.
            QInputMethodEvent rest(input->preeditString(), input->attributes());
            QCoreApplication::sendEvent(client, &rest);
        }
        event->accept();
        return true;
    }
    case QEvent::Timer:
        return handleTimer(window, static_cast<QTimerEvent*>(event));
    case QEvent::ToolTip:
        return scheduleToolTip(window, static_cast<QHelpEvent*>(event));
    case QEvent::Close:
        deliverMessage(window, WM_CLOSE, 0, 0, notHandled);
        // Qt closes the window only when the message destroyed it.
        if (isLive(window, serial)) event->ignore(); else event->accept();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // A drag without a single usable local file, such as a web link, is refused while it is
        // still over the window.
        if (record->acceptDroppedFiles && !localFiles(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!record->acceptDroppedFiles) return false;
        // Handlers get the address of this local list, which is valid only until the message
        // returns.
        DroppedFiles files{localFiles(drop->mimeData())};
        if (files.names.empty()) return false;
        drop->acceptProposedAction();
        deliverMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(&files), 0, notHandled);
        return true;
    }
    default:
        return false;
    }
}

// The handler writes its reply into `request`. On false `answer` is left unchanged, so a value the
// caller put there beforehand survives.
bool queryInputMethod(HWND window, Qt::InputMethodQuery query, QVariant& answer) {
    const WindowRecord* record = findRecord(window);
    if (!record || !record->object) return false;
    ImeQuery request;
    request.query = query;
    bool notHandled = false;
    deliverMessage(window, WM_IME_REQUEST, 0, reinterpret_cast<LPARAM>(&request), notHandled);
    if (notHandled || !request.answer.isValid()) return false;
    answer = request.answer;
    return true;
}

}  // namespace toolkit
