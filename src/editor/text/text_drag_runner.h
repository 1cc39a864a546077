#pragma once
// A drag runner that drops where it is told instead of following the user's hand: drag enter,
// move and drop events sent to a widget at a point. Tests and dkit drive drags with it.
#include <QPoint>

#include <functional>

#include "editor/text/text_editor.h"

class QWidget;

namespace editor {

// point() is asked when the drag starts; copy offers only the copy action.
DragRunner makePointDropRunner(QWidget* target, std::function<QPoint()> point, bool copy);

// Delivers one foreign drag of data to target at point (enter, move, drop); the action taken.
Qt::DropAction deliverDrop(QWidget* target, QPoint point, const QMimeData* data, Qt::DropActions actions);

}  // namespace editor
