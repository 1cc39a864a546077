/*
 * Sends hand-built enter, move and drop events straight to a widget, synchronously, so the action
 * taken is known when the call returns.
 */
#include "editor/text/text_drag_runner.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace editor {

Qt::DropAction deliverDrop(QWidget* target, QPoint point, const QMimeData* data, Qt::DropActions actions) {
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // A target that accepted the enter but refuses the move gets a leave, so it can end its drag
    // state; a refused enter needs none.
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(point), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

DragRunner makePointDropRunner(QWidget* target, std::function<QPoint()> point, bool copy) {
    // The runner keeps a bare pointer, so target must outlive it. point() is asked anew on each
    // run.
    return [target, point = std::move(point), copy](QMimeData* data, Qt::DropActions allowed) {
        return deliverDrop(target, point(), data, copy ? Qt::DropActions(Qt::CopyAction) : allowed);
    };
}

}  // namespace editor
