#include "toolkit/pointer_state.h"

#include <QDropEvent>
#include <QEvent>
#include <QInputEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWheelEvent>
#include <QWidget>

namespace toolkit {

namespace {

PointerState state;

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
            state = {true, global.x(), global.y(), static_cast<int>(mouse->buttons()),
                     static_cast<int>(mouse->modifiers())};
            break;
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint global = wheel->globalPosition().toPoint();
            state = {true, global.x(), global.y(), static_cast<int>(wheel->buttons()),
                     static_cast<int>(wheel->modifiers())};
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // A drag holds the pointer: its events are the only word of where it is.
            const auto* drag = static_cast<QDropEvent*>(event);
            if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
                const QPoint global = widget->mapToGlobal(drag->position().toPoint());
                state = {true, global.x(), global.y(), static_cast<int>(drag->buttons()),
                         static_cast<int>(drag->modifiers())};
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            state.modifiers = static_cast<int>(static_cast<QInputEvent*>(event)->modifiers());
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

PointerState getPointerState() { return state; }

void installPointerFilter(QObject* application) {
    application->installEventFilter(new PointerFilter(application));
}

}  // namespace toolkit
