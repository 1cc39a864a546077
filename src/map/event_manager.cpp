/*
 * Keeps a map's events in one owning list and finds, builds, moves and removes them. List order
 * carries meaning: lookups for a single event on a cell search from the end, so the later event
 * wins, while those that collect several go from the front. Events read from XML and events pasted
 * from the clipboard pass through the same makeEvent, which chooses between a treasure box and a
 * plain event. A grabbed event stays in the list and is only pointed at until it is dropped or
 * removed.
 */
#include "map/event_manager.h"

#include <algorithm>

#include "database/event_floor_list.h"
#include "foundation/xml_element.h"
#include "map/cell_wrap.h"
#include "map/treasure_box_event.h"

GameEvent* EventManager::getEvent(int index) const {
    if (index < 0 || index >= getEventCount()) return nullptr;
    return events[static_cast<size_t>(index)].get();
}

void EventManager::addEvent(std::unique_ptr<GameEvent> event) {
    // Null is ignored, so the loops over the list can use each entry without a test.
    if (event) events.push_back(std::move(event));
}

// Inactive events are skipped, so one lying on top does not hide an active event beneath it. The
// test runs last, on active events of that cell only.
template <class Test>
GameEvent* EventManager::findLastAt(int x, int y, Test test) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        GameEvent& event = **it;
        if (event.getColumn() == x && event.getRow() == y && event.isActive() && test(event)) return &event;
    }
    return nullptr;
}

GameEvent* EventManager::getEventAt(int x, int y) const {
    return findLastAt(x, y, [](const GameEvent&) { return true; });
}

GameEvent* EventManager::getDarkEventAt(int x, int y) const {
    return findLastAt(x, y, [](const GameEvent& event) { return event.isDark(); });
}

GameEvent* EventManager::getWarpEventAt(int x, int y) const {
    return findLastAt(x, y, [](const GameEvent& event) { return event.isWarp(); });
}

// Collects the active events of the cell whose effective priority is 1. Results are added to out
// without clearing it, so the answer speaks for this cell only if the caller passes an empty
// vector.
bool EventManager::getWallEventsAt(int x, int y, Direction direction, std::vector<GameEvent*>& out) const {
    for (const auto& event : events) {
        if (event->getColumn() != x || event->getRow() != y || !event->isActive()) continue;
        if (event->getEffectivePriority() != 1) continue;
        const Direction facing = event->getFacing();
        // None on either side matches everything: asking for north finds events facing north or
        // nowhere, but not one facing east.
        if (direction == Direction::None || facing == Direction::None || facing == direction)
            out.push_back(event.get());
    }
    return !out.empty();
}

bool EventManager::getEventsAt(int x, int y, std::vector<GameEvent*>& out) const {
    for (const auto& event : events)
        if (event->getColumn() == x && event->getRow() == y && event->isActive()) out.push_back(event.get());
    return !out.empty();
}

void EventManager::readEvents(const Element& element) {
    deleteAll();
    for (Element* child : element.getElementsByTagName(u"Event")) readEvent(*child);
}

bool EventManager::readEvent(const Element& element) {
    addEvent(makeEvent(element));
    return true;
}

std::unique_ptr<GameEvent> EventManager::makeEvent(const Element& element) {
    const int move = element.getIntAttribute(u"move", 0);
    const int x = element.getIntAttribute(u"x", 0);
    const int y = element.getIntAttribute(u"y", 0);
    const int type = element.getIntAttribute(u"type", 0);
    const int trigger = element.getIntAttribute(u"trigger", 0);
    const int direction = element.getIntAttribute(u"direction", 0);
    const int hitbox = element.getIntAttribute(u"hitbox", 0);
    const int priority = element.getIntAttribute(u"priority", 0);
    const int aliveFlag = element.getIntAttribute(u"aliveFlag", 0);
    // Without a conditions attribute, aliveFlag 5 gives 5, while 0 or a missing one gives -1. A
    // conditions attribute wins whenever it is present, even with the value 0.
    int conditions = aliveFlag < 1 ? -1 : aliveFlag;
    if (element.hasAttribute(u"conditions")) conditions = element.getIntAttribute(u"conditions", 0);
    std::u16string name = element.getAttribute(u"name");
    std::u16string name2 = element.getAttribute(u"name2");
    std::u16string script;
    if (const Element* text = element.findTextChild())
        script = text->isCData() ? restoreCDataText(std::u16string(text->getNodeText()))
                                      : std::u16string(text->getNodeText());

    std::unique_ptr<GameEvent> event =
        makeEvent(std::move(name), std::move(name2), x, y, std::move(script), type, trigger, move, direction);
    // The object actually built decides: a treasure box takes its ID and the hitbox attribute is
    // not applied to it.
    if (auto* box = dynamic_cast<TreasureBoxEvent*>(event.get()))
        box->setTreasureBoxID(element.getIntAttribute(u"treasureboxID", 0));
    else
        event->setHitbox(hitbox);
    event->setPriority(priority);
    event->setConditions(conditions);
    return event;
}

std::unique_ptr<GameEvent> EventManager::makeEvent(std::u16string name, std::u16string name2, int x, int y,
                                                  std::u16string script, int type, int trigger, int move,
                                                  int direction) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    // An unknown type has no floor data and becomes a plain event. For a treasure box, trigger,
    // move and direction are not passed on.
    if (kind && kind->isTreasureBox()) {
        auto event = std::make_unique<TreasureBoxEvent>(std::move(name), std::move(name2), x, y, type, 0);
        event->setScript(std::move(script));
        return event;
    }
    return std::make_unique<GameEvent>(std::move(name), std::move(name2), x, y, std::move(script), type, trigger,
                                       move, direction);
}

// Searches from the front, unlike the cell lookups, and counts inactive events too. The index
// holds only until the list changes.
int EventManager::findEventByName(std::u16string_view name) const {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i]->getName(0) == name) return static_cast<int>(i);
    return -1;
}

GameEvent* EventManager::grabEventAt(int x, int y) {
    // Grabbing at an empty cell forgets an earlier grab.
    grabbed = getEventAt(x, y);
    return grabbed;
}

bool EventManager::dropGrabbedEvent(int x, int y, int columns, int rows) {
    GameEvent* event = grabbed;
    // Cleared before anything else, so a second drop without a new grab answers false.
    grabbed = nullptr;
    if (!event) return false;
    // With 20 columns, x = 25 lands on 19 and x = -3 on 0. The inner maximum keeps the upper bound
    // from falling below 0, which std::clamp requires.
    event->setColumn(std::clamp(x, 0, std::max(columns, 1) - 1));
    event->setRow(std::clamp(y, 0, std::max(rows, 1) - 1));
    return true;
}

bool EventManager::moveEvent(const GameEvent* event, int x, int y) {
    for (const auto& owned : events) {
        // The pointer is only compared, so an event not in this list answers false. The position
        // is taken as given, without clamping.
        if (owned.get() != event) continue;
        owned->setColumn(x);
        owned->setRow(y);
        return true;
    }
    return false;
}

// Changes the place in the list, and with it which event wins on a shared cell. In A B C D E,
// moving 1 to 3 gives A C D B E, and moving 3 to 1 gives A D B C E. Equal places change nothing
// and still answer true.
bool EventManager::moveEvent(int from, int to) {
    const int count = getEventCount();
    if (from < 0 || to < 0 || from >= count || to >= count) return false;
    const auto first = events.begin();
    // One rotation of the range between the two places keeps every other event where it was.
    if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
    else std::rotate(first + to, first + from, first + from + 1);
    return true;
}

bool EventManager::removeEvent(const GameEvent* event) {
    const auto found = std::find_if(events.begin(), events.end(),
                                    [event](const std::unique_ptr<GameEvent>& owned) { return owned.get() == event; });
    if (found == events.end()) return false;
    // The erase destroys the event, so the grab must be released first; pointers held by callers
    // become invalid as well.
    if (grabbed == event) grabbed = nullptr;
    events.erase(found);
    return true;
}

// The clipboard holds the event's XML, not a pointer to the event, so pasting still works after
// the event is removed.
void EventManager::copyToClipboard(const GameEvent& event) { clipboard = event.toXML(); }

std::unique_ptr<GameEvent> EventManager::getClipboardEvent() const {
    // Each call builds a separate event that the caller owns; it joins the list only through
    // addEvent. An empty clipboard gives null.
    return clipboard ? makeEvent(*clipboard) : nullptr;
}

void EventManager::shiftEvents(int dx, int dy, int columns, int rows) {
    // With no columns or rows there is no cell to wrap to, so nothing moves.
    if (columns < 1 || rows < 1) return;
    for (const auto& event : events) {
        // Widened to 64 bits before the addition, so a large shift cannot overflow ahead of the
        // wrap.
        event->setColumn(wrapCell(int64_t{event->getColumn()} + dx, columns));
        event->setRow(wrapCell(int64_t{event->getRow()} + dy, rows));
    }
}

std::u16string EventManager::eventElementText(const GameEvent& event) { return event.toXML()->writeElement(); }
