/*
 * Claims Ctrl+Z and Ctrl+Y for a focused text control by accepting the ShortcutOverride event that
 * Qt sends before it tries its shortcuts.
 */
#include "editor/frame/undo_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "toolkit/window_registry.h"

namespace editor {

bool UndoKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier) || (key->key() != Qt::Key_Z && key->key() != Qt::Key_Y)) return false;
    // The focus may be on an inner widget, so the search climbs to the nearest one with a toolkit
    // record. That one decides, whatever contains it.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (const toolkit::WindowRecord* record = toolkit::findRecord(widget)) {
            if (record->className == "EDIT" || record->className == "TextEditor") {
                event->accept();
                return true;
            }
            break;
        }
    }
    return false;
}

}  // namespace editor
