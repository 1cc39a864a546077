/*
 * Turns key presses outside the view, but in the main window's top-level window, into command
 * numbers passed to the fire callback. eventFilter lets presses inside the view through and
 * remembers the last one, so it must see a press there before the view's parents do. What remains
 * goes to AcceleratorManager, unless a modal dialog is open or a text editor needs the key for
 * undo or redo.
 */
#include "game/app/accelerator_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "game/app/accelerator_manager.h"
#include "toolkit/key_names.h"
#include "toolkit/key_table.h"

namespace game::app {

uint16_t shortcutModifiers(Qt::KeyboardModifiers held) {
    // Other modifiers, such as Meta and keypad, are dropped here and do not affect the lookup.
    return static_cast<uint16_t>((held & Qt::ShiftModifier ? toolkit::kKeyShiftFlag : 0) |
                                 (held & Qt::ControlModifier ? toolkit::kKeyCtrlFlag : 0) |
                                 (held & Qt::AltModifier ? toolkit::kKeyAltFlag : 0));
}

bool isTextEditor(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

AcceleratorFilter::AcceleratorFilter(QWidget* mainWindow, QWidget* view, std::function<void(int)> fire, QObject* parent)
    : QObject(parent), mainWindow(mainWindow), view(view), fire(std::move(fire)) {}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A key the view did not take goes on to its parents as the same event: it stays the view's.
    if (widget == view || view->isAncestorOf(widget)) {
        viewEvent = event;
        // A later event may reuse the same address, so the timestamp is compared too; the stored
        // pointer is never dereferenced.
        viewEventTime = static_cast<const QKeyEvent*>(event)->timestamp();
        return false;
    }
    if (event == viewEvent && static_cast<const QKeyEvent*>(event)->timestamp() == viewEventTime) return false;
    if (widget->window() != mainWindow->window()) return false;
    if (QApplication::activeModalWidget()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int vk = toolkit::toVirtualKey(key->key(), key->modifiers() & Qt::KeypadModifier);
    const uint16_t modifiers = shortcutModifiers(key->modifiers());
    const QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
    // Ctrl+Shift+Z is not exempt, because the modifiers must equal Ctrl alone.
    if ((vk == 'Z' || vk == 'Y') && modifiers == toolkit::kKeyCtrlFlag && isTextEditor(focus)) return false;
    const int command = AcceleratorManager::getInstance().translate(vk, modifiers);
    if (command == 0) return false;
    // Returning true afterwards consumes the press, so the widget does not handle it as well.
    fire(command);
    return true;
}

}  // namespace game::app
