#include "game/app/event_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

namespace game::app {

void pumpEventsWithoutInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The pump leaves the window system's key and mouse events in its queue, but it takes the
    // wake-up their arrival gave the dispatcher; a later full pump then does not look at that
    // queue until some other window system event arrives. A key released while a step's script
    // ran stayed held that way (in the dark, where the unchanged picture sends nothing to the
    // X server), and the game's own repeat walked the party on. Woken again, the next frame's
    // pump delivers the input.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

}  // namespace game::app
