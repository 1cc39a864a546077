#pragma once
// The flag conditions of a map's events: an event whose condition names a flag of the flag
// database is there only while that flag is not 0. A map applies them when it has been loaded
// and again whenever a flag changes.
class EventManager;

// Every event becomes active, except one whose condition names an existing flag whose value is
// 0 (the events are gone through from the last to the first).
void refreshEventConditions(EventManager& events);
