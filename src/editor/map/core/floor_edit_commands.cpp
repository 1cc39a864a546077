// The controller's keys, events, whole-floor commands, undo callbacks, zoom and status text.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "database/event_floor_list.h"
#include "editor/map/core/floor_edit_controller.h"
#include "foundation/message_box.h"
#include "foundation/xml_element.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "map/event_names.h"
#include "script/script_library.h"
#include "toolkit/key_table.h"

namespace editor {

namespace {

// The command ids that layerCommand understands; it ignores other ids.
constexpr int kLayer1 = 9;
constexpr int kLayer2 = 10;
constexpr int kEventLayer = 12;
constexpr int kAreaLayer = 13;

// The wall kinds by number: keys of the string table.
const char* const kWallKindNames[] = {"None",         "Wall",           "Door",           "SW Door",
                                      "NE Door",      "Secret Door",    "SW Secret Door", "NE Secret Door",
                                      "1/2 Door",     "1/2 SW Door",    "1/2 NE Door",    "Invisible Wall",
                                      "SW Shutter",   "NE Shutter"};

// An unknown index gives an empty name, which makes getStatusText leave out the brackets after the
// tile number.
std::string kindName(int index) {
    const MyrFloorData* kind = MyrFloorList::getInstance().get(index);
    return kind ? toMultiByte(kind->getName()) : std::string();
}

// A position, the cells, facings and area cells of a floor: what a whole-floor edit may change.
std::vector<int> fingerprint(MyrMap& floor) {
    // Tile and wall contents are not in this list; recordWholeFloorEdit compares the cell grid
    // separately. Of an event, just its place and direction count.
    std::vector<int> values{floor.getWidth(), floor.getHeight()};
    for (const auto& event : floor.getEventManager().getEvents()) {
        values.push_back(event->getColumn());
        values.push_back(event->getRow());
        values.push_back(event->getDirection().getValue());
    }
    AreaManager& areas = floor.getAreaManager();
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        // Marks where an area begins, so that moving a cell between areas shows: (1, 2) in the
        // first of two areas gives -1, 1, 2, -1, in the second -1, -1, 1, 2.
        values.push_back(-1);
        for (const auto& cell : areas.getArea(i)->getCells()) {
            values.push_back(cell.x);
            values.push_back(cell.y);
        }
    }
    return values;
}

}  // namespace

// Layers, zoom, opacity

void FloorEditController::layerCommand(int id) {
    const int previous = mode;
    switch (id) {
    case kLayer1:
    case kLayer2:
        layer1Selected = id == kLayer1;
        mode = CellLayers;
        // Areas are drawn in the area layer alone, so leaving it needs a full refresh to take them
        // off the screen.
        if (previous == AreaLayer) view->refreshAll();
        return;
    case kEventLayer:
    case kAreaLayer:
        // Layer 1 becomes the selected one again, so after a visit to events or areas layer 2 has
        // to be chosen anew.
        layer1Selected = true;
        mode = id == kEventLayer ? EventLayer : AreaLayer;
        view->refreshAll();
        return;
    default: return;
    }
}

bool FloorEditController::zoom(bool in) {
    // A step that would pass the limit is refused, not shortened, and the size stays as it was.
    if (in ? cellSize > kMaxCellSize - 8 : cellSize < kMinCellSize + 8) return false;
    const int old = cellSize;
    cellSize += in ? 8 : -8;
    // Divided as floats: 32 to 40 scales the selection by 1.25, where integer division would give
    // 1, and 0 on the way back.
    cursor.scaleSelection(static_cast<float>(cellSize) / static_cast<float>(old));
    // The origin follows the cell size, leaving a band one cell wide plus 4 pixels for the
    // numbers: cells of 40 start at 44. The cursor and the area manager are told separately and
    // must stay in step with it.
    originX = originY = cellSize + 4;
    cursor.setOrigin(originX, originY);
    floor.getAreaManager().setCellSize(cellSize);
    floor.getAreaManager().setOrigin(originX, originY);
    // Another cell size changes how many cells fit, so the scroll position is corrected before the
    // view receives it.
    clampScroll();
    view->setScrollPosition(firstColumn, firstRow);
    view->layoutChanged();
    view->refreshAll();
    return true;
}

void FloorEditController::setEventOpacity(int value) {
    eventOpacity = value;
    floor.setEventOpacity(value);
    view->refreshAll();
}

// Where the name comes from depends on the mode: tile kinds for events and for layer 1, the wall
// table for layer 2, and none for areas.
std::string FloorEditController::getStatusText() const {
    const int t = currentTile;
    std::string name;
    if (mode == EventLayer) {
        name = kindName(t);
    } else if (mode == AreaLayer) {
        name.clear();
    } else if (!layer1Selected) {
        // The range check keeps a tile number outside the table from indexing it; such a number
        // gets the "Undefined Door" text.
        name = StringTable::getNarrow(t >= 0 && t < static_cast<int>(std::size(kWallKindNames)) ? kWallKindNames[t]
                                                                                               : "Undefined Door");
    } else {
        const MyrFloorData* kind = MyrFloorList::getInstance().get(t);
        name = kind && kind->isSyncWithLayer1() ? toMultiByte(kind->getName())
                                                : StringTable::getNarrow("Unsynchronized tile");
    }
    // snprintf cuts a name that does not fit, so the buffer is not overrun. Positions are padded
    // to three digits, 5 becoming 005.
    char text[160];
    if (name.empty())
        std::snprintf(text, sizeof text, "[x:%.3d y:%.3d size(%d, %d) tile:%d]", getColumnUnderPointer(),
                      getRowUnderPointer(), floor.getWidth(), floor.getHeight(), t);
    else
        std::snprintf(text, sizeof text, "[x:%.3d y:%.3d size(%d, %d) tile:%d(%s)]", getColumnUnderPointer(),
                      getRowUnderPointer(), floor.getWidth(), floor.getHeight(), t, name.c_str());
    return text;
}

// Undo

void FloorEditController::onUndone() {
    restoreFromCommitted();
    renderPreview();
    view->layoutChanged();
    view->refreshAll();
    // A whole-floor step may bring another size back.
    view->notify(101);
}

// Nothing in onUndone depends on the direction, so a redone step gets the same refresh.
void FloorEditController::onRedone() { onUndone(); }

// Exchanges the sizes of floor and step, so one step serves both directions. If a turn made 20 x
// 30 into 30 x 20, the step holds 20 x 30; undoing gives that to the floor and leaves 30 x 20 in
// the step for redo. The cells themselves are not handled here.
void FloorEditController::swapWhole(Undo<FloorCell>& step, bool undoing) {
    const int width = floor.getWidth();
    const int height = floor.getHeight();
    floor.setWidth(step.width);
    floor.setHeight(step.height);
    step.width = width;
    step.height = height;
    const FloorTransform transform{static_cast<FloorTransformKind>(step.tag), step.tagX, step.tagY};
    // Undoing: the floor is back to its size before the transform; redoing: the step now holds it.
    if (undoing) moveFloorObjects(floor, transform, floor.getWidth(), floor.getHeight(), true);
    else moveFloorObjects(floor, transform, step.width, step.height, false);
    clampScroll();
}

// Whole-floor edits

bool FloorEditController::applyWholeFloorEdit(const std::function<void(MyrMap&)>& edit) {
    // The step carries a default-built transform, which swapWhole later hands on when it is undone
    // or redone.
    return recordWholeFloorEdit(edit, {});
}

bool FloorEditController::recordWholeFloorEdit(const std::function<void(MyrMap&)>& edit,
                                              const FloorTransform& transform) {
    // The committed copy equals the floor outside a stroke; the step keeps it and the size.
    std::vector<FloorCell> before(committed.begin(), committed.end());
    // Size, fingerprint and cells are taken before the edit runs, because it may change all of
    // them in place.
    const int width = floor.getWidth();
    const int height = floor.getHeight();
    const std::vector<int> print = fingerprint(floor);
    const MyrMap::CellGrid cells = floor.getCells();
    edit(floor);
    // An edit that leaves these values alone adds no history step and returns false. Callers must
    // know that a change to an event's script alone does not count here; recordEventEdit compares
    // whole events.
    if (fingerprint(floor) == print && cells == floor.getCells()) return false;
    history.pushWhole(std::move(before), width, height, static_cast<int>(transform.kind), transform.dx, transform.dy);
    // Brings the committed copy level with the floor again; the next call takes its "before" cells
    // from that copy.
    updateCommitted();
    clampScroll();
    renderPreview();
    view->layoutChanged();
    view->refreshAll();
    // A turn changes the size the status bar names.
    view->notify(101);
    return true;
}

void FloorEditController::applyTransform(const FloorTransform& transform) {
    // Capturing by reference is enough, since the edit is called before recordWholeFloorEdit
    // returns and is not kept in the step.
    recordWholeFloorEdit([&transform](MyrMap& target) { applyFloorTransform(target, transform); }, transform);
}

void FloorEditController::rotate() { applyTransform({FloorTransformKind::Rotate}); }

void FloorEditController::reflect() { applyTransform({FloorTransformKind::Flip}); }

void FloorEditController::shiftMap(int dx, int dy) { applyTransform({FloorTransformKind::Shift, dx, dy}); }

// Keys

void FloorEditController::keyDown(int key, bool shift, bool control) {
    // Recorded before anything acts on the key, because the arrow handling asks which keys are
    // held, not which one arrived.
    keys.press(key);
    if (control) {
        switch (key) {
        // An empty cell yields no event, which copyEvent ignores. Copy, paste and delete also
        // check for the event layer themselves, so no check is needed here.
        case 'C': copyEvent(floor.getEventManager().getEventAt(getColumnUnderPointer(), getRowUnderPointer())); return;
        case 'V': pasteEvent(getColumnUnderPointer(), getRowUnderPointer()); return;
        case 'Y': redo(); return;
        case 'Z': undo(); return;
        // Other Control combinations go on as ordinary keys, so Control with an arrow still moves
        // the viewpoint.
        default: break;
        }
    }
    if (key == toolkit::VK_DELETE) {
        deleteEvent(floor.getEventManager().getEventAt(getColumnUnderPointer(), getRowUnderPointer()));
        return;
    }
    onKeyDown(key, shift);
}

void FloorEditController::keyUp(int key) { keys.release(key); }

void FloorEditController::focusLost() {
    // Releases that happen while another window has the focus may not arrive here; without this an
    // arrow could count as held after the focus returns.
    for (int key = 0; key < 256; ++key) keys.release(key);
}

// Plays a whole key stroke: the key must be down while onKeyDown runs, or arrowKeys would find
// nothing held, and up afterwards so that it does not stick.
void FloorEditController::controllerKey(int key) {
    keys.press(key);
    onKeyDown(key, false);
    keys.release(key);
    view->takeFocus();
}

void FloorEditController::onKeyDown(int key, bool shift) {
    // The listener sees the key first and can consume it by returning true.
    if (listener && listener->keyTyped(key)) return;
    const auto held = [this](int vk) { return (keys.getKeyState(vk) & ScriptInputState::kKeyHeld) != 0; };
    if (shift) {
        // Opposite arrows cancel out, and two neighbouring ones shift diagonally: right with down
        // gives (1, 1). Without an arrow the shift is (0, 0), and no step is recorded if the floor
        // stays as it was.
        const int dx = (held(toolkit::VK_RIGHT) ? 1 : 0) - (held(toolkit::VK_LEFT) ? 1 : 0);
        const int dy = (held(toolkit::VK_DOWN) ? 1 : 0) - (held(toolkit::VK_UP) ? 1 : 0);
        shiftMap(dx, dy);
        return;
    }
    arrowKeys();
}

// Carries out one action per call, with left before right, down and up: holding left and up
// together just turns.
void FloorEditController::arrowKeys() {
    const auto held = [this](int vk) { return (keys.getKeyState(vk) & ScriptInputState::kKeyHeld) != 0; };
    const int oldColumn = viewpoint.getColumn();
    const int oldRow = viewpoint.getRow();
    const int columns = floor.getWidth();
    const int rows = floor.getHeight();
    if (held(toolkit::VK_LEFT)) {
        viewpoint.turnLeft();
    } else if (held(toolkit::VK_RIGHT)) {
        viewpoint.turnRight();
    } else if (held(toolkit::VK_DOWN)) {
        viewpoint.turnAround();
    } else if (held(toolkit::VK_UP)) {
        viewpoint.stepForward(columns, rows);
        const int visibleColumns = std::min((clientWidth - originX) / cellSize, kGridCells);
        const int visibleRows = std::min((clientHeight - originY) / cellSize, kGridCells);
        int column = firstColumn;
        int row = firstRow;
        // Centres the view on the viewpoint within limits. With 15 visible of 30 columns, column
        // 10 scrolls to 3, and column 28 wants 21 but stops at 16. A floor smaller than the view
        // would go negative and is held at 0. An axis that is already centred keeps its position.
        if (viewpoint.getColumn() != firstColumn + visibleColumns / 2)
            column = std::max(std::min(viewpoint.getColumn() - visibleColumns / 2, columns - visibleColumns + 1), 0);
        if (viewpoint.getRow() != firstRow + visibleRows / 2)
            row = std::max(std::min(viewpoint.getRow() - visibleRows / 2, rows - visibleRows + 1), 0);
        setScrollPosition(column, row);
    } else {
        // No arrow is held, so script, cells and preview stay untouched.
        return;
    }
    showEventScriptAt(viewpoint.getColumn(), viewpoint.getRow());
    // The marker leaves one cell and enters another, so both need repainting; after a turn they
    // are the same cell.
    invalidateCell(oldColumn, oldRow);
    invalidateCell(viewpoint.getColumn(), viewpoint.getRow());
    if (isGridNarrowerThanClient()) renderPreview();
}

void FloorEditController::showEventScriptAt(int x, int y) {
    // A cell without an event leaves the script shown so far in place.
    if (const GameEvent* event = floor.getEventManager().getEventAt(x, y)) view->showScript(event->getScript());
}

void FloorEditController::selectEvent(int index) {
    const GameEvent* event = floor.getEventManager().getEvent(index);
    if (!event) return;
    view->showScript(event->getScript());
    viewpoint.setViewpoint(event->getColumn(), event->getRow(), event->getFacing(), floor.getWidth(),
                           floor.getHeight());
    // Uses the cell the viewpoint reports after being set, so cursor and marker meet in the same
    // place.
    cursor.setPosition((viewpoint.getColumn() - firstColumn) * cellSize + originX,
                       (viewpoint.getRow() - firstRow) * cellSize + originY);
    view->refreshAll();
}

// Events

void FloorEditController::copyEvent(GameEvent* event) {
    if (mode != EventLayer || !event) return;
    floor.getEventManager().copyToClipboard(*event);
}

void FloorEditController::pasteEvent(int column, int row) {
    EventManager& events = floor.getEventManager();
    // A paste needs the event layer, a cell on the floor with no event in it, and something on the
    // clipboard; otherwise nothing happens.
    if (mode != EventLayer || !insideFloor(column, row) || events.getEventAt(column, row) || !events.hasClipboardEvent())
        return;
    std::unique_ptr<GameEvent> event = events.getClipboardEvent();
    event->setColumn(column);
    event->setRow(row);
    // The copy takes a name the event dialog accepts: a floor's event names stay unique.
    event->setName(0, makePastedEventName(events, event->getName(0)));
    // Saved after position and name are set, so redo restores exactly those, and before the event
    // is moved into the manager, which leaves this pointer empty.
    std::shared_ptr<const Element> element = event->toXML();
    events.addEvent(std::move(event));
    const int index = events.getEventCount() - 1;
    // The step remembers a list index instead of a pointer, because redo builds a new event
    // object. Steps are undone in reverse order, so the index fits again when its turn comes.
    history.pushAction([this, index, element](bool undoing) {
        if (undoing) removeEventAt(index);
        else insertEventAt(index, *element);
    });
    if (listener) listener->eventListChanged();
    invalidateCell(column, row);
}

void FloorEditController::deleteEvent(GameEvent* event) {
    if (mode != EventLayer || !event) return;
    EventManager& events = floor.getEventManager();
    const auto& list = events.getEvents();
    const auto found = std::find_if(list.begin(), list.end(), [event](const auto& e) { return e.get() == event; });
    // An event that is not in this floor's list is left alone, and no step is recorded.
    if (found == list.end()) return;
    const int index = static_cast<int>(found - list.begin());
    // Place and element are read before the removal, since the event must not be used after it.
    const int column = event->getColumn();
    const int row = event->getRow();
    // The step keeps the whole element (script, names, a treasure box's record) and the place
    // in the list, so undo brings the same event back where it was.
    std::shared_ptr<const Element> element = event->toXML();
    if (!events.removeEvent(event)) return;
    history.pushAction([this, index, element](bool undoing) {
        if (undoing) insertEventAt(index, *element);
        else removeEventAt(index);
    });
    if (listener) listener->eventListChanged();
    invalidateCell(column, row);
}

// Records a move without making it; the caller has to have moved the event already. The index is
// looked up again on each run, because an undone delete puts a new object in the list.
void FloorEditController::recordEventMove(int index, int fromColumn, int fromRow, int toColumn, int toRow) {
    history.pushAction([this, index, fromColumn, fromRow, toColumn, toRow](bool undoing) {
        EventManager& events = floor.getEventManager();
        GameEvent* event = events.getEvent(index);
        if (!event) return;
        events.moveEvent(event, undoing ? fromColumn : toColumn, undoing ? fromRow : toRow);
        if (listener) listener->eventListChanged();
    });
}

void FloorEditController::insertEventAt(int index, const Element& element) {
    EventManager& events = floor.getEventManager();
    // An index equal to the count is allowed and means the end of the list.
    if (index < 0 || index > events.getEventCount()) return;
    events.addEvent(EventManager::makeEvent(element));
    // New events join at the end and are then moved into place: the sixth event arrives at 5 and
    // goes to 2 if that is its index. This moveEvent call takes list positions, unlike the one in
    // recordEventMove, which takes an event and a cell.
    events.moveEvent(events.getEventCount() - 1, index);
    if (listener) listener->eventListChanged();
}

void FloorEditController::removeEventAt(int index) {
    EventManager& events = floor.getEventManager();
    // When nothing was removed, the listener is not told of a change.
    if (!events.removeEvent(events.getEvent(index))) return;
    if (listener) listener->eventListChanged();
}

namespace {

// The floor's events as elements, and each one's text to compare them by.
struct EventList {
    std::vector<std::shared_ptr<const Element>> elements;
    std::vector<std::u16string> texts;
};

std::shared_ptr<const EventList> eventList(const EventManager& events) {
    auto list = std::make_shared<EventList>();
    for (const auto& event : events.getEvents()) {
        std::shared_ptr<const Element> element = event->toXML();
        list->texts.push_back(element->writeElement());
        list->elements.push_back(std::move(element));
    }
    return list;
}

}  // namespace

// Records a free edit by keeping the complete event list from before and after it. The lists are
// shared and constant, so the step can run repeatedly without copying them.
bool FloorEditController::recordEventEdit(const std::function<void()>& edit) {
    const std::shared_ptr<const EventList> before = eventList(floor.getEventManager());
    edit();
    const std::shared_ptr<const EventList> after = eventList(floor.getEventManager());
    // Text is compared because each toXML call returns an element of its own, so pointers would
    // say nothing about equality.
    if (after->texts == before->texts) return false;
    history.pushAction([this, before, after](bool undoing) { putEvents((undoing ? before : after)->elements); });
    return true;
}

void FloorEditController::putEvents(const std::vector<std::shared_ptr<const Element>>& elements) {
    EventManager& events = floor.getEventManager();
    // Every event is rebuilt, so pointers to earlier events must not be used afterwards. The list
    // order is kept, which lets steps that work by index still find their event.
    events.deleteAll();
    for (const auto& element : elements) events.addEvent(EventManager::makeEvent(*element));
    if (listener) listener->eventListChanged();
}

void FloorEditController::requestPlaceEvent(int column, int row) {
    // The callback is optional; without one the user gets a message instead.
    if (placeEvent) {
        placeEvent(column, row);
        return;
    }
    showMessage("placeEvent " + StringTable::getNarrow("is not available yet."));
}

void FloorEditController::contextMenu() {
    const int column = getColumnUnderPointer();
    const int row = getRowUnderPointer();
    // Over the number bands or beyond the floor no menu opens.
    if (pointerX < originX || pointerY < originY || !insideFloor(column, row)) return;
    EventManager& events = floor.getEventManager();
    GameEvent* event = events.getEventAt(column, row);
    bool editable = false;
    if (event) {
        const MyrFloorData* kind = MyrFloorList::getInstance().get(event->getType());
        // A kind the list does not know counts as editable.
        editable = !kind || kind->isUseEditDialog();
    }
    // Id 0 marks the entries that are not commands, and a choice of 0 ends the method without
    // action.
    const std::vector<FloorMenuEntry> entries = {
        {1, StringTable::getNarrow("Create"), !event},
        {2, StringTable::getNarrow("Edit"), editable},
        {0, "", false},
        {3, StringTable::getNarrow("&Copy") + "\tCtrl+C", event != nullptr},
        {4, StringTable::getNarrow("&Paste") + "\tCtrl+V", !event && events.hasClipboardEvent()},
        {0, "", false},
        {5, StringTable::getNarrow("&Delete") + "\tDel", event != nullptr},
    };
    const int chosen = view->chooseFromMenu(entries);
    // The answer is checked against the entries again, so a disabled command is not run even if
    // the view returns its id.
    const auto enabled = [&entries](int id) {
        for (const FloorMenuEntry& entry : entries)
            if (entry.id == id) return entry.enabled;
        return false;
    };
    if (chosen == 0 || !enabled(chosen)) return;
    switch (chosen) {
    // Creating and editing share one request that passes just the cell; the receiver can tell them
    // apart by whether an event stands there.
    case 1:
    case 2: requestPlaceEvent(column, row); break;
    case 3: copyEvent(event); break;
    case 4: pasteEvent(column, row); break;
    case 5: deleteEvent(event); break;
    default: return;
    }
    invalidateCell(column, row);
}

}  // namespace editor
