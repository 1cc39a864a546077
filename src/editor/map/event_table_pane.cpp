/*
 * Shows the open floor's events in a table and lets the user rename and reorder them. refresh
 * fetches the event list and rewrites the rows; a row number doubles as the event's list index. A
 * selection change arrives in windowProc, which has showEvent fill the two name views and tell the
 * listener. Edits travel the other way, from the views through onTextChanged into the event and
 * back to its row. The table's updating state links these paths: while it is raised, selection
 * notices and text changes are ignored, so that they don't set each other off.
 */
#include "editor/map/event_table_pane.h"

#include <algorithm>
#include <cstdio>

#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "editor/map/event_labels.h"
#include "foundation/string_table.h"
#include "map/event_manager.h"
#include "map/game_event.h"
#include "platform/utf.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

struct ColumnSpec {
    const char* title;
    bool fromStringTable;
    int width;
};

// In the order of the Column enum, since recaption and updateRow use the enum's numbers as column
// positions; a new column needs an entry in both, at the same place.
constexpr ColumnSpec kColumns[] = {
    {"No", false, 24},          {"Name", true, 130},      {"Second Language", true, 120},
    {"Type", true, 90},         {"Priority", true, 70},   {"Trigger", true, 80},
    {"Hit", true, 40},          {"Conditions", true, 120}, {"Index", false, 24},
};

std::u16string widen(const std::string& text) { return platform::utf8ToUtf16(text); }

std::u16string numbered(int value, const std::string& label) { return widen(std::to_string(value) + ": " + label); }

}  // namespace

EventTablePane::EventTablePane() { registerWindowClass("EventTablePane", "", 0, IDC_ARROW); }

EventTablePane::~EventTablePane() = default;

bool EventTablePane::create(HWND parent) { return Component::create(parent); }

bool EventTablePane::onCreate() {
    Component::onCreate();
    HWND self = getHWND();
    upButton.create(self, "", 0, 0, 20, 20);
    upButton.setDirection(0);
    downButton.create(self, "", 0, 0, 20, 20);
    downButton.setDirection(1);
    toolWindow.create(self);
    toolWindow.addToolBar(&upButton);
    toolWindow.addToolBar(&downButton);
    for (TextEditor& view : nameViews) {
        view.create(self);
        view.setSingleLineMode();
        view.setFrameShown(true);
        view.setListener(this);
    }
    eventTable.create(self);
    for (const ColumnSpec& column : kColumns) eventTable.addColumn(column.title, column.width);
    eventTable.setRowNumbersVisible(true, NoColumn);
    // Must follow the table's creation: recaption returns at once while the table has no window.
    recaption();
    return true;
}

void EventTablePane::recaption() {
    if (!eventTable.getHWND()) return;
    for (TextEditor& view : nameViews) view.setPlaceholderText(StringTable::getCopy(u"Name"));
    for (int column = 0; column < kColumnCount; ++column) {
        if (kColumns[column].fromStringTable)
            eventTable.setColumnTitle(column, StringTable::getNarrow(kColumns[column].title));
    }
}

void EventTablePane::applyTheme() {
    Component::applyTheme();
    eventTable.applyTheme();
}

// The second view starts one pixel above the first one's end (20 + 20 = 40, placed at 39), and the
// table begins where the second ends, 39 + 20 = 59. A pane 200 high leaves the table 141; below 59
// the table's height stays 0.
LRESULT EventTablePane::forwardSize(WPARAM, LPARAM) {
    const int w = getWidth();
    const int h = getHeight();
    toolWindow.setBounds(0, 0, w, kStripHeight);
    nameViews[0].setBounds(0, 20, w, 20);
    nameViews[1].setBounds(0, 39, w, 20);
    eventTable.setBounds(0, 59, w, std::max(h - 59, 0));
    return 0;
}

GameEvent* EventTablePane::getEvent(int index) const {
    if (!eventManager || index < 0) return nullptr;
    return eventManager->getEvent(index);
}

void EventTablePane::refresh() {
    if (eventManagerSource) eventManager = eventManagerSource();
    if (!eventManager || !eventTable.getHWND()) return;
    const int count = eventManager->getEventCount();
    eventTable.beginUpdate();
    // Rows are reused: with 5 rows and 3 events, rows 3 and 4 go; with 2 rows and 3 events, the
    // loop adds the third before filling it.
    const int surplus = eventTable.getRowCount() - count;
    if (surplus > 0) eventTable.removeRows(count, surplus);
    for (int i = 0; i < count; ++i) {
        if (i >= eventTable.getRowCount()) eventTable.insertRow(std::u16string(), -1);
        updateRow(i);
    }
    eventTable.clearSelection();
    eventTable.endUpdate();
    updateButtons();
    clearTextViews();
}

void EventTablePane::updateRow(int row) {
    const GameEvent* event = getEvent(getEventIndex(row));
    if (!event) return;
    char cell[32];
    std::snprintf(cell, sizeof cell, "(%02d, %02d) ", event->getColumn(), event->getRow());
    const int type = event->getType();
    const MyrFloorData* kind = MyrFloorList::getInstance().get(type);
    const int priority = event->getEffectivePriority();
    const int conditions = event->getConditions();
    std::u16string flagName;
    // A negative condition is not looked up; one the flag database doesn't know leaves the cell
    // empty as well.
    if (conditions >= 0) {
        const FlagDatabase& flags = FlagDatabase::getInstance();
        const int index = flags.indexOf(conditions);
        if (index >= 0) flagName = flags.getNameAt(index);
    }
    const std::u16string texts[kColumnCount] = {
        u"",
        widen(cell) + event->getName(0),
        event->getName(1),
        widen(std::to_string(type) + ": ") + (kind ? kind->getName() : std::u16string()),
        numbered(priority, getDisplayPositionName(priority)),
        numbered(event->getTrigger(), getTriggerTypeName(event->getTrigger())),
        event->hasHitbox() ? u"true" : u"",
        flagName,
        widen(std::to_string(getEventIndex(row))),
    };
    for (int column = NameColumn; column < kColumnCount; ++column) eventTable.setValueAt(texts[column], row, column);
}

// With 3 rows, row 0 enables the down arrow alone and row 2 the up arrow alone; without a
// selection both arrows and the name views are off.
void EventTablePane::updateButtons() {
    const int selected = eventTable.getSelectedIndex();
    upButton.setEnabled(selected > 0);
    downButton.setEnabled(selected >= 0 && selected < eventTable.getRowCount() - 1);
    for (TextEditor& view : nameViews) view.setEnabled(selected >= 0);
}

void EventTablePane::clearTextViews() {
    for (TextEditor& view : nameViews) view.setText(std::u16string_view());
}

// windowProc calls this between beginUpdate and endUpdate. Otherwise filling the first view could
// reach onTextChanged while the second still holds the previous event's name, and that name would
// go into the new event.
void EventTablePane::showEvent(int row) {
    if (const GameEvent* event = getEvent(getEventIndex(row))) {
        nameViews[0].setText(event->getName(0));
        nameViews[1].setText(event->getName(1));
    } else {
        clearTextViews();
    }
    if (listener) listener->onEventChosen(row);
    updateButtons();
}

void EventTablePane::onTextChanged() {
    if (eventTable.isUpdating() || !eventManager) return;
    // Raised so that rewriting the row isn't taken for a new selection, which would have showEvent
    // set the view texts during typing.
    eventTable.beginUpdate();
    const int selected = eventTable.getSelectedIndex();
    if (GameEvent* event = getEvent(getEventIndex(selected))) {
        event->setName(0, nameViews[0].getDocumentText());
        event->setName(1, nameViews[1].getDocumentText());
        updateRow(selected);
    }
    eventTable.endUpdate();
}

LRESULT EventTablePane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header && listener && header->hwndFrom == eventTable.getHWND() && header->code == LVN_ITEMCHANGED &&
            !eventTable.isUpdating()) {
            eventTable.beginUpdate();
            showEvent(eventTable.getSelectedIndex());
            eventTable.endUpdate();
        }
        // Every WM_NOTIFY ends here, handled or not; none is passed on to Component.
        return 0;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

void EventTablePane::moveSelected(int step) {
    const int from = eventTable.getSelectedIndex();
    const int to = from + step;
    // from needs its own test: without a selection (-1) a step of 1 gives row 0, which would pass
    // the other checks.
    if (!eventManager || from < 0 || to < 0 || to >= eventManager->getEventCount()) return;
    // The list and the table must move by the same positions, because getEventIndex takes the row
    // number as the event's index.
    eventManager->moveEvent(from, to);
    eventTable.moveRow(from, to, true);
    // The moved rows' texts (the "Index" column among them) follow the events they now show.
    updateRow(from);
    updateRow(to);
}

bool EventTablePane::onCommand(HWND control, int, int) {
    if (!listener || !control) return true;
    if (control == upButton.getHWND()) moveSelected(-1);
    else if (control == downButton.getHWND()) moveSelected(1);
    return true;
}

}  // namespace editor
