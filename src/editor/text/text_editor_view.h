#pragma once
// The widget an editor's client area is: the scroll host's viewport, or the window itself.
#include <QAbstractScrollArea>
#include <QWidget>

namespace editor {

inline QWidget* viewportOf(QWidget* window) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) return area->viewport();
    return window;
}

}  // namespace editor
