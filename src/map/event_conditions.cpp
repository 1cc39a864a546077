/*
 * Sets every event's active state anew from the current flag values, so repeated calls are
 * harmless.
 */
#include "map/event_conditions.h"

#include "database/flag_database.h"
#include "map/event_manager.h"

void refreshEventConditions(EventManager& events) {
    const FlagDatabase& flags = FlagDatabase::getInstance();
    const GameEventList& list = events.getEvents();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        GameEvent& event = **it;
        // A disabled condition or a null lookup leaves the event active.
        const FlagModel* flag = event.isConditionEnabled() ? flags.getById(event.getConditions()) : nullptr;
        event.setActive(!flag || flag->getValue() != 0);
    }
}
