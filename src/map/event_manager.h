#pragma once
// The events of one map, owned in file order, with the cell queries both map kinds draw and
// play with, and the reader and writer of their "Event" elements.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/direction.h"
#include "map/game_event.h"

class Element;

using GameEventList = std::vector<std::unique_ptr<GameEvent>>;

class EventManager {
public:
    EventManager() = default;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;
    virtual ~EventManager() = default;

    const GameEventList& getEvents() const { return events; }
    int getEventCount() const { return static_cast<int>(events.size()); }
    // Null outside 0 .. count - 1.
    GameEvent* getEvent(int index) const;
    // Appends and takes ownership (a null event is ignored).
    void addEvent(std::unique_ptr<GameEvent> event);
    // The editor's template event.
    GameEvent& getDefaultEvent() { return defaultEvent; }

    // Searching from the last event to the first: the first active event on the cell (of a dark,
    // respectively warp, kind); null when none.
    GameEvent* getEventAt(int x, int y) const;
    GameEvent* getDarkEventAt(int x, int y) const;
    GameEvent* getWarpEventAt(int x, int y) const;
    // Appends, in list order, every active event on the cell whose effective priority is 1
    // (a wall mark) and that faces the direction (every one for Direction::None). True when
    // `out` is then not empty.
    bool getWallEventsAt(int x, int y, Direction direction, std::vector<GameEvent*>& out) const;
    // Appends, in list order, every active event on the cell; true when `out` is then not empty.
    bool getEventsAt(int x, int y, std::vector<GameEvent*>& out) const;

    void deleteAll() {
        events.clear();
        grabbed = nullptr;
    }
    // deleteAll, then readEvent for every "Event" element below `element`, in document order.
    void readEvents(const Element& element);
    // Reads one "Event" element and appends the event (a treasure box for a box kind). True.
    virtual bool readEvent(const Element& element);
    // The one event factory: a new event from an "Event" element (a TreasureBoxEvent with its
    // box record for a treasure-box kind).
    static std::unique_ptr<GameEvent> makeEvent(const Element& element);
    // A new event of the kind on the cell (a treasure box, record 0, for a treasure-box kind,
    // with the box's own trigger and hitbox).
    static std::unique_ptr<GameEvent> makeEvent(std::u16string name, std::u16string name2, int x, int y,
                                                std::u16string script, int type, int trigger = 0, int move = 0,
                                                int direction = 0);
    // The index of the first event whose first-language name is exactly the name; -1 when none.
    int findEventByName(std::u16string_view name) const;
    // Moves every event by (dx, dy) cells, wrapping around a columns × rows map; nothing when
    // either count is below 1.
    void shiftEvents(int dx, int dy, int columns, int rows);
    // The event's element as one line of text (no indentation, no line end).
    static std::u16string eventElementText(const GameEvent& event);

    // Editing: dragging one event, moving and removing events, and a clipboard of one event.
    // Grabs the event on the cell (getEventAt); a cell without one grabs nothing and clears an
    // older grab. Answers the grabbed event or null.
    GameEvent* grabEventAt(int x, int y);
    GameEvent* getGrabbedEvent() const { return grabbed; }
    // Moves the grabbed event to the cell clamped into columns x rows, then releases the grab;
    // false when nothing was grabbed.
    bool dropGrabbedEvent(int x, int y, int columns, int rows);
    void releaseGrab() { grabbed = nullptr; }
    // Puts an event of this manager on the cell; false when it is not one of them.
    bool moveEvent(const GameEvent* event, int x, int y);
    // Takes the event at `from` out of the list and inserts it at `to` of the shortened list,
    // so the events between shift by one place; the events themselves (and a grab) are
    // untouched. False, with nothing moved, when either index is outside the list.
    bool moveEvent(int from, int to);
    // Removes and deletes the first entry that is the event (clearing the grab of it); false
    // when it is not one of them.
    bool removeEvent(const GameEvent* event);
    // Keeps the event's element; later pastes make new events from it.
    void copyToClipboard(const GameEvent& event);
    bool hasClipboardEvent() const { return clipboard != nullptr; }
    // A new event made from the copied element (null when the clipboard is empty).
    std::unique_ptr<GameEvent> getClipboardEvent() const;

private:
    template <class Test>
    GameEvent* findLastAt(int x, int y, Test test) const;

    GameEventList events;
    GameEvent defaultEvent;
    GameEvent* grabbed = nullptr;
    std::shared_ptr<const Element> clipboard;
};
