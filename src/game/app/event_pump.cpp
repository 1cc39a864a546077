#include "game/app/event_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace game::app {

namespace {

using Clock = std::chrono::steady_clock;

// How long the main thread may go without a full pump before a waiting pump takes the window
// system's events too (the close box is one of the events Qt counts as input).
constexpr auto kLongWait = std::chrono::milliseconds(250);

bool isPlayerInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

// Holds the player's input that arrives while it is on, in order, for the next full pump.
class HeldInput : public QObject {
public:
    // On for the pump's own processing only: a box shown meanwhile runs a loop of its own, one
    // level deeper, whose input is the box's and goes through.
    void hold(bool on) {
        holding = on;
        level = QThread::currentThread()->loopLevel();
    }
    // Hands every held event to its receiver (those gone are dropped).
    void release() {
        std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> events;
        events.swap(held);
        for (auto& [receiver, event] : events)
            if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!holding || QThread::currentThread()->loopLevel() != level) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Taken by the receiver: no shortcut fires for a key that is held.
            event->accept();
            return true;
        }
        if (!isPlayerInput(event->type())) return false;
        held.emplace_back(QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    bool holding = false;
    int level = 0;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;
};

HeldInput* heldInput() {
    static HeldInput* input = [] {
        auto* made = new HeldInput;
        if (QCoreApplication* application = QCoreApplication::instance()) {
            made->setParent(application);
            application->installEventFilter(made);
        }
        return made;
    }();
    return input;
}

Clock::time_point lastFullPump{};

}  // namespace

void pumpEventsWithoutInput() {
    if (QCoreApplication::instance() && Clock::now() - lastFullPump >= kLongWait) {
        HeldInput* input = heldInput();
        input->hold(true);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        input->hold(false);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The pump leaves the window system's key and mouse events in its queue, but it takes the
    // wake-up their arrival gave the dispatcher; a later full pump then does not look at that
    // queue until some other window system event arrives. A key released while a step's script
    // ran stayed held that way (in the dark, where the unchanged picture sends nothing to the
    // X server), and the game's own repeat walked the party on. Woken again, the next frame's
    // pump delivers the input.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void pumpAllEvents() {
    if (QCoreApplication::instance()) heldInput()->release();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastFullPump = Clock::now();
}

}  // namespace game::app
