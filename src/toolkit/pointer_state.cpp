/*
 * Keeps one record of the latest pointer, button, modifier and Tab state, fed by an event filter
 * on the application object. The filter copies values out of mouse, wheel, drag and key events as
 * they pass and lets them travel on. Readers get a copy through getPointerState, which stays at
 * its defaults until installPointerFilter has run and an event has arrived.
 */
#include "toolkit/pointer_state.h"

#include <QDropEvent>
#include <QEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>
#include <QWidget>

namespace toolkit {

namespace {

PointerState state;

// The one place that sets known: key events change modifiers and tabDown but leave the position
// unknown until a pointer event comes.
void setPointer(const QPoint& global, int buttons, int modifiers) {
    state.known = true;
    state.x = global.x();
    state.y = global.y();
    state.buttons = buttons;
    state.modifiers = modifiers;
}

class PointerFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint global = mouse->globalPosition().toPoint();
            // buttons() is the set held after the event: a press includes the button that caused
            // it, a release no longer does.
            setPointer(global, static_cast<int>(mouse->buttons()), static_cast<int>(mouse->modifiers()));
            break;
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint global = wheel->globalPosition().toPoint();
            setPointer(global, static_cast<int>(wheel->buttons()), static_cast<int>(wheel->modifiers()));
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // A drag holds the pointer: its events are the only word of where it is.
            const auto* drag = static_cast<QDropEvent*>(event);
            // A drop event carries a position relative to its receiver, so it needs a widget to
            // map it to the screen; for other receivers the event is passed over.
            if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
                setPointer(widget->mapToGlobal(drag->position().toPoint()), static_cast<int>(drag->buttons()),
                           static_cast<int>(drag->modifiers()));
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The event's own modifier state: QKeyEvent::modifiers() toggles the key's modifier.
            state.modifiers = static_cast<int>(static_cast<const QInputEvent*>(key)->modifiers());
            // Shift+Tab arrives as Backtab; an auto-repeated release keeps the key down.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !key->isAutoRepeat()) {
                state.tabDown = event->type() == QEvent::KeyPress;
            }
            break;
        }
        default:
            break;
        }
        // The base class answers false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

PointerState getPointerState() { return state; }

void installPointerFilter(QObject* application) {
    // The application is the filter's parent and deletes it; it must not be null.
    application->installEventFilter(new PointerFilter(application));
}

}  // namespace toolkit
