/*
 * Carries messages to window procedures, either at once through sendMessage or later through
 * postMessage, and both routes end in deliverMessage. Thread-local state describes what is running
 * at the moment: the not-handled flag of the innermost delivery, the innermost paint, and the
 * windows whose event handlers are active. Scope objects set that state and put it back, so
 * handlers may nest. The drawing helpers work only while a PaintScope for the same window is the
 * current one.
 */
#include "toolkit/message_dispatch.h"
#include "media/qt_color.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <atomic>

#include "media/graphics.h"
#include "platform/main_thread.h"
#include "toolkit/handles.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"
#include "toolkit/winapi_window.h"

namespace toolkit {

namespace {

// Points at the flag of the innermost delivery on this thread, and is null when none runs.
thread_local bool* currentNotHandled = nullptr;
thread_local PaintScope* currentPaint = nullptr;
// A window appears once per running EventScope, so re-entrant handlers list it several times.
thread_local std::vector<HWND> handlingEvents;

const QEvent::Type kPostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries the serial read at posting time, which deliverPosted compares with the window's serial
// at delivery.
struct PostedMessage : QEvent {
    PostedMessage(HWND window, uint64_t serial, Message message)
        : QEvent(kPostedMessageType), window(window), serial(serial), message(message) {}
    HWND window;
    uint64_t serial;
    Message message;
};

void deliverPosted(HWND window, uint64_t serial, const Message& message) {
    // A window destroyed, or replaced by a new one at the same address, gets nothing.
    if (getWindowSerial(window) != serial) return;
    // No Qt event waits behind a posted message, so this flag is dropped after the call.
    bool notHandled = false;
    deliverMessage(window, message.code, message.wParam, message.lParam, notHandled);
}

class MessageQueue : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* event) override {
        if (event->type() != kPostedMessageType) return QObject::event(event);
        const auto* posted = static_cast<PostedMessage*>(event);
        deliverPosted(posted->window, posted->serial, posted->message);
        return true;
    }
};

// Atomic because postMessage may read it from another thread while the main thread sets or clears
// it.
std::atomic<MessageQueue*> messageQueue{nullptr};

}  // namespace

void installMessageQueue(QObject* parent) {
    auto* queue = new MessageQueue(parent);
    // Once the parent has deleted the queue, postMessage finds null and falls back to
    // MainThread::post.
    QObject::connect(queue, &QObject::destroyed, [] { messageQueue = nullptr; });
    messageQueue = queue;
}

LRESULT deliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& notHandled) {
    notHandled = false;
    WinApiWindow* object = findObject(window);
    if (!object) {
        notHandled = true;
        return 0;
    }
    // A procedure may send further messages while it runs. Restoring the outer pointer on return
    // makes a later markNotHandled count for the outer message again, and keeps the pointer from
    // outliving the caller's flag.
    struct Restore {
        bool* saved;
        ~Restore() { currentNotHandled = saved; }
    } restore{currentNotHandled};
    currentNotHandled = &notHandled;
    return object->dispatchMessage(window, message, wParam, lParam);
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool notHandled = false;
    if (platform::MainThread::isMainThread()) {
        return deliverMessage(window, message, wParam, lParam, notHandled);
    }
    // The lambda writes to this frame's locals by reference, so it depends on call returning only
    // after the lambda has run.
    platform::MainThread::call(
        [&] { result = deliverMessage(window, message, wParam, lParam, notHandled); });
    return result;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Serial 0 stands for no such window. A true result means the message was queued, not that it
    // will be delivered, since the window may go before its turn.
    const uint64_t serial = getWindowSerial(window);
    if (serial == 0) return false;
    const Message posted{message, wParam, lParam};
    if (MessageQueue* queue = messageQueue.load()) {
        QCoreApplication::postEvent(queue, new PostedMessage(window, serial, posted));
    } else {
        platform::MainThread::post([window, serial, posted] { deliverPosted(window, serial, posted); });
    }
    return true;
}

void markNotHandled() {
    if (currentNotHandled) *currentNotHandled = true;
}

LRESULT defWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_ERASEBKGND:
        // Outside a paint of this window the fill does nothing, yet the answer is still 1.
        fillClientArea(window, getSysColor(COLOR_BTNFACE));
        return 1;
    default:
        markNotHandled();
        return 0;
    }
}

// Scopes form a linked stack through previous, so a paint nested in another hides the outer one
// until it ends.
PaintScope::PaintScope(QWidget* widget, QPainter* painter, QRect rect)
    : widget(widget), painter(painter), rect(rect), previous(currentPaint) {
    currentPaint = this;
}

PaintScope::~PaintScope() { currentPaint = previous; }

void drawSurface(HWND window, Graphics& surface) {
    if (!currentPaint || currentPaint->widget != window) return;
    Bitmap& bitmap = surface.getImage().getBitmap();
    if (bitmap.isEmpty()) return;
    // Solid fills leave alpha 0, so the bytes are shown as opaque RGB.
    const QImage view(bitmap.getBits(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getStride(),
                      QImage::Format_RGB32);
    currentPaint->painter->drawImage(0, 0, view);
}

void fillClientArea(HWND window, uint32_t color) {
    if (!currentPaint || currentPaint->widget != window) return;
    currentPaint->painter->fillRect(window->rect(),
                                    toQColor(color));
}

QRect getPaintRect(HWND window) {
    if (!currentPaint || currentPaint->widget != window) return QRect();
    return currentPaint->rect;
}

QPainter* currentPainter(HWND window) {
    if (!currentPaint || currentPaint->widget != window) return nullptr;
    return currentPaint->painter;
}

EventScope::EventScope(HWND window) : window(window) { handlingEvents.push_back(window); }

EventScope::~EventScope() {
    // Searches from the back to remove the window's latest entry, even if another window was
    // pushed after it. In [A, B, A], ending a scope of A erases index 2; next(it).base() is the
    // forward iterator to the element the reverse iterator names.
    auto it = std::find(handlingEvents.rbegin(), handlingEvents.rend(), window);
    if (it != handlingEvents.rend()) handlingEvents.erase(std::next(it).base());
}

bool isHandlingEvent(HWND window) {
    for (HWND busy : handlingEvents) {
        // A running handler of a child also makes its ancestors busy, because deleting a parent
        // widget deletes the child too. The list is per thread, so handlers on other threads do
        // not count.
        if (busy == window || window->isAncestorOf(busy)) return true;
    }
    return false;
}

}  // namespace toolkit
