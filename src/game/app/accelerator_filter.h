#pragma once
// The shortcut table for the game window's children other than the view (the trace pane, a
// text field): a key press there fires its shortcut as it does in the view, except that Ctrl+Z
// and Ctrl+Y stay with a focused text editor (its undo and redo). Nothing fires while a modal
// dialog runs. The view translates its own key presses. Main thread only.
#include <QObject>

#include <cstdint>
#include <functional>

class QWidget;

namespace game::app {

// The Shift, Ctrl and Alt bits of the shortcut table (bits 8-10) of a key event's modifiers.
uint16_t shortcutModifiers(Qt::KeyboardModifiers held);

// Whether the widget edits text (the EDIT stand-ins and other Qt text editors).
bool isTextEditor(const QWidget* widget);

class AcceleratorFilter : public QObject {
public:
    // `fire` receives the command of a translated key press.
    AcceleratorFilter(QWidget* mainWindow, QWidget* view, std::function<void(int)> fire, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow;
    QWidget* view;
    std::function<void(int)> fire;
    // The last key press delivered to the view, recognised when it propagates to a parent.
    const QEvent* viewEvent = nullptr;
    quint64 viewEventTime = 0;
};

}  // namespace game::app
