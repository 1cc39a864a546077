/*
 * Creates or edits one event of a floor through a form and an embedded script editor. onInitDialog
 * builds and fills the controls, lets showEvent load an existing event, and last takes a snapshot
 * with shownValues, which dispatchMessage later compares with the current state. The lists hold
 * rows rather than stored values, so small helpers translate in both directions. onCommand records
 * which controls the author touched, and onOk uses those marks to decide what to write back. Lists
 * must be filled before rows are selected in them.
 */
#include "editor/map/event_dialog.h"
#include "editor/text/ui_text.h"

#include <algorithm>
#include <cstdio>

#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/treasure_box_list.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/unapplied_edits.h"
#include "editor/map/event_labels.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "map/event_manager.h"
#include "map/event_names.h"
#include "map/game_event.h"
#include "platform/utf.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int h = 20;


// Pads the id to three digits: id 7 named "Door" gives "007 : Door", while 1234 keeps all four
// digits. The buffer fits the longest int: 11 characters, the separator's 3 and the terminator
// make 15.
std::string flagItem(int id, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d : ", id);
    return number + name;
}

bool isChecked(CheckBox& box) { return box.getState() != 0; }

}  // namespace

EventDialog::EventDialog(EventManager& events, GameEvent* event, int column, int row, int kind)
    : events(&events), event(event), column(column), row(row), kind(kind) {}

EventDialog::~EventDialog() = default;

bool EventDialog::onInitDialog() {
    HWND window = getHWND();
    createStaticText(window, text("Name"), 4, 4, 90, h);
    for (int i = 0; i < 2; ++i) {
        TextEditor& field = nameFields[size_t(i)];
        field.create(window);
        field.setSingleLineMode();
        field.setFrameShown(true);
        field.setPlaceholderText(StringTable::getCopy(u"Name"));
        field.setBounds(4, 26 + 22 * i, 208, h);
    }
    createStaticText(window, text("Priority"), 4, 70, 90, h);
    priorityList.create(window, 0, 94, 70, 118, h);
    createStaticText(window, text("Direction"), 4, 92, 90, h);
    directionList.create(window, 0, 94, 92, 118, h);
    createStaticText(window, text("Trigger"), 4, 114, 90, h);
    triggerList.create(window, 0, 94, 114, 118, h);
    moveList.create(window, 0, 94, 136, 118, h);
    createSeparatorLabel(window, text("Options"), 4, 136, 200, h);
    hitboxCheckBox.create(window, text("Has Hitbox"), 4, 156, 118, h);
    hitboxCheckBox.fitToText();
    createSeparatorLabel(window, text("Appearance conditions"), 4, 200, 200, h);
    createStaticText(window, text("When the following flag is on"), 4, 222, 208, h);
    conditionCheckBox.create(window, "", 4, 244, 20, h);
    flagList.create(window, 0, 24, 244, 168, 380);
    flagButton.create(window, "...", 192, 244, 20, h);
    // The kind decides this, not the event. For other kinds the box list and its button get no
    // window, and the methods below test their handles to tell.
    if (isChest()) {
        // A chest holds one of the project's treasure boxes; "..." edits the boxes.
        createSeparatorLabel(window, text("Treasure box"), 4, 276, 200, h);
        treasureBoxList.create(window, 0, 4, 298, 188, 380);
        treasureBoxButton.create(window, "...", 192, 298, 20, h);
        // Loading comes first because fillTreasureBoxList reads the shared list.
        loadTreasureBoxList("TreasureBoxList.xml", 0);
        fillTreasureBoxList();
        treasureBoxList.setSelectedIndex(event ? event->getTreasureBoxID() : 0);
    }
    scriptEditor.create(window);
    setWindowStyle(scriptEditor.getHWND(), getWindowStyle(scriptEditor.getHWND()) | WS_BORDER);
    scriptEditor.setMenuListener(this);

    // Items go in by ascending index, so a row can be turned back into its value with
    // getDisplayPositionAt, and likewise for directions and triggers.
    for (int i = 0; i < getDisplayPositionCount(); ++i) priorityList.addItem(getDisplayPositionName(getDisplayPositionAt(i)));
    for (int i = 0; i < 5; ++i) directionList.addItem(text(getDirectionKey(i)));
    for (int i = 0; i < getTriggerTypeCount(); ++i) triggerList.addItem(getTriggerTypeName(getTriggerTypeAt(i)));
    moveList.addItem(text("None"));
    moveList.addItem(text("Random"));
    fillFlagList();
    // The movement list stays hidden but is still filled, so a new event takes its movement from
    // row 0.
    showWindow(moveList.getHWND(), false);
    // These are the defaults for a new event; showEvent must run after this or its selections
    // would be lost.
    for (ComboBox* list : {&flagList, &directionList, &priorityList, &moveList, &triggerList}) list->setSelectedIndex(0);

    char title[160];
    if (event) {
        showEvent();
        std::snprintf(title, sizeof title, "%s: %s, %d, %d ", text("Edit").c_str(),
                      platform::utf16ToUtf8(nameAtOpening).c_str(), column, row);
    } else {
        nameFields[0].setText(makeUniqueEventName(*events, u"No"));
        std::snprintf(title, sizeof title, "%s: %d, %d ", text("Create").c_str(), column, row);
    }
    const MyrFloorData* kindData = MyrFloorList::getInstance().get(kind);
    titleText = title + (kindData ? platform::utf16ToUtf8(kindData->getName()) : std::string());
    setTitleString(titleText);
    if (kindData) {
        scriptEditor.setScriptHeader(kindData->getScriptBefore());
        scriptEditor.setScriptFooter(kindData->getScriptAfter());
    }
    createButtons(OkId | CancelId);
    centerOn(kClientWidth, kClientHeight, nullptr);
    updateFlagListEnabled();
    // onSize ignores its arguments and reads the client area, so zeros are enough to lay out the
    // script editor at the size just set.
    onSize(0, 0);
    // Must stay the last step: any control changed after the snapshot would count as an edit by
    // the author.
    valuesAtOpening = shownValues();
    return true;
}

std::vector<std::u16string> EventDialog::shownValues() {
    std::vector<std::u16string> values = {nameFields[0].getDocumentText(), nameFields[1].getDocumentText(),
                                          scriptEditor.getScriptText()};
    // A list without a window, such as the box list of a non-chest, gives an empty string, so the
    // result has the same 11 entries in the same order each time and can be compared as a whole.
    for (ComboBox* list : {&priorityList, &directionList, &triggerList, &moveList, &flagList, &treasureBoxList})
        values.push_back(list->getHWND() ? platform::utf8ToUtf16(std::to_string(list->getSelectedIndex())) : u"");
    for (CheckBox* box : {&hitboxCheckBox, &conditionCheckBox}) values.push_back(isChecked(*box) ? u"1" : u"0");
    return values;
}

LRESULT EventDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A true result ends the message here, so the base class does not get to close the dialog. The
    // comparison is passed as a callback and reads the controls when the helper calls it.
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return shownValues() != valuesAtOpening; }))
        return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

void EventDialog::fillFlagList() {
    const int remembered = flagList.getSelectedIndex();
    flagList.removeAllItems();
    const FlagDatabase& flags = FlagDatabase::getInstance();
    for (int i = 0; i < flags.size(); ++i)
        flagList.addItem(flagItem(flags.getIdAt(i), platform::utf16ToUtf8(flags.getNameAt(i))));
    // The extra row comes after all database flags, so its index equals flags.size(); flagIdAt and
    // flagIndexOf rely on that. With 20 flags and missing id 57, row 20 reads "057 : (no such
    // flag)". Once a flag with that id exists again, the row is dropped.
    if (missingFlagId >= 0 && flags.indexOf(missingFlagId) < 0)
        flagList.addItem(flagItem(missingFlagId, text("(no such flag)")));
    flagList.setSelectedIndex(remembered);
}

bool EventDialog::isChest() const {
    const MyrFloorData* kindData = MyrFloorList::getInstance().get(kind);
    return kindData && kindData->isTreasureBox();
}

void EventDialog::fillTreasureBoxList() {
    const int remembered = treasureBoxList.getSelectedIndex();
    treasureBoxList.removeAllItems();
    const TreasureBoxList& boxes = TreasureBoxList::getInstance();
    for (int i = 0; i < boxes.size(); ++i) {
        const TreasureBoxData* box = boxes.get(i);
        // A null box still takes a row, with an empty name, so that rows keep matching box ids.
        treasureBoxList.addItem(flagItem(i, box ? platform::utf16ToUtf8(getTextByLanguage(*box)) : std::string()));
    }
    treasureBoxList.setSelectedIndex(remembered);
}

void EventDialog::openTreasureBoxes() {
    const int remembered = treasureBoxList.getSelectedIndex();
    // The main window's own command (the manager over it), as its menu and shortcut give it.
    editorExtensions().chosenTreasureBox = -1;
    // The choice was reset above so that an older one cannot be taken for this one. The command is
    // skipped when this dialog is its own root owner, as it would only be sent back to itself.
    // sendMessage returns after the command was handled, so the choice can be read below.
    const HWND main = getRootOwner(getHWND());
    if (main && main != getHWND()) sendMessage(main, WM_COMMAND, CmdOpenTreasureBox, 0);
    fillTreasureBoxList();
    // The chest holds the box the manager was closed on with OK (a new one made there among
    // them), else the one it held.
    const int chosen = editorExtensions().chosenTreasureBox;
    const int box = chosen >= 0 ? chosen : remembered;
    // If box 6 was remembered and only 4 remain, no row is selected, and onOk then leaves the
    // event's box id as it was.
    treasureBoxList.setSelectedIndex(box < treasureBoxList.getItemCount() ? box : -1);
}

int EventDialog::flagIdAt(int index) {
    const FlagDatabase& flags = FlagDatabase::getInstance();
    if (index >= 0 && index < flags.size()) return flags.getIdAt(index);
    // The item count tells whether the extra row is really in the list: with 20 flags, row 20 is
    // valid only when there are 21 items.
    if (index == flags.size() && missingFlagId >= 0 && index < flagList.getItemCount()) return missingFlagId;
    return -1;
}

int EventDialog::flagIndexOf(int id) {
    const FlagDatabase& flags = FlagDatabase::getInstance();
    const int index = flags.indexOf(id);
    if (index >= 0) return index;
    if (id >= 0 && id == missingFlagId && flagList.getItemCount() > flags.size()) return flags.size();
    // An id without a row, including a negative one, shows the first flag. The event's own value
    // survives, because onOk writes the condition only after the author touched it.
    return 0;
}

void EventDialog::showEvent() {
    // Kept so that checkName can pass the event's own name along with the new one; for a new event
    // it stays empty.
    nameAtOpening = event->getName(0);
    nameFields[0].setText(event->getName(0));
    nameFields[1].setText(event->getName(1));
    if (scriptEditor.getHWND()) scriptEditor.setScriptText(event->getScript());
    directionList.setSelectedIndex(directionToIndex(event->getDirection()));
    const int trigger = event->getTrigger();
    // Trigger values equal their rows. A value outside the list selects no row, and onOk keeps it
    // unless the author picks another.
    triggerList.setSelectedIndex(trigger >= 0 && trigger < triggerList.getItemCount() ? trigger : -1);
    moveList.setSelectedIndex(event->getMove());
    hitboxCheckBox.setState(event->hasHitbox() ? 1 : 0);
    // Positions run from -1 to 2 and rows from 0 to 3, so position -1 selects row 0.
    const int priority = event->getPriority() + 1;
    priorityList.setSelectedIndex(priority >= 0 && priority < priorityList.getItemCount() ? priority : -1);
    const int conditions = event->getConditions();
    // The list is refilled before the selection below, since the missing flag's row must exist to
    // be selected. A negative id gets no extra row.
    if (conditions >= 0 && FlagDatabase::getInstance().indexOf(conditions) < 0) {
        missingFlagId = conditions;
        fillFlagList();
    }
    flagList.setSelectedIndex(flagIndexOf(conditions));
    conditionCheckBox.setState(event->isConditionEnabled() ? 1 : 0);
    updateFlagListEnabled();
}

void EventDialog::updateFlagListEnabled() { flagList.setEnabled(isChecked(conditionCheckBox)); }

bool EventDialog::checkName() {
    const EventNameProblem problem = checkEventName(*events, nameFields[0].getDocumentText(), nameAtOpening);
    if (problem == EventNameProblem::None) return true;
    showMessage(text(getEventNameMessage(problem)));
    return false;
}

bool EventDialog::onOk() {
    // Both checks can refuse, so they come before any write; a false result leaves the event list
    // untouched and the dialog open.
    if (!checkName() || !scriptEditor.confirmClose()) return false;
    const bool created = !event;
    if (created) {
        events->addEvent(EventManager::makeEvent(nameFields[0].getDocumentText(), nameFields[1].getDocumentText(),
                                                 column, row, u"", kind));
        // The new event is taken as the last one in the list. From here on event is set, so the
        // later lines must ask created to tell a new event from an edited one.
        event = events->getEvent(events->getEventCount() - 1);
    }
    event->setName(0, nameFields[0].getDocumentText());
    event->setName(1, nameFields[1].getDocumentText());
    event->setScript(scriptEditor.getScriptText());
    if (treasureBoxList.getHWND() && treasureBoxList.getSelectedIndex() >= 0)
        event->setTreasureBoxID(treasureBoxList.getSelectedIndex());
    // Without the operated check, a position the list cannot show would be lost: no selected row
    // gives -1, for which getDisplayPositionAt logs an error and returns -1.
    if (created || priorityOperated) event->setPriority(getDisplayPositionAt(priorityList.getSelectedIndex()));
    if (created || directionOperated) event->setDirection(directionFromIndex(directionList.getSelectedIndex()));
    if (created || triggerOperated) event->setTrigger(getTriggerTypeAt(triggerList.getSelectedIndex()));
    if (created) event->setMove(std::max(moveList.getSelectedIndex(), 0));
    event->setHitbox(isChecked(hitboxCheckBox) ? 1 : 0);
    if (created || conditionOperated) {
        // The flag and its switch are written together, so ticking the box alone also stores the
        // flag row shown.
        event->setConditions(flagIdAt(flagList.getSelectedIndex()));
        event->setConditionEnabled(isChecked(conditionCheckBox));
    }
    return true;
}

bool EventDialog::onCancel() { return scriptEditor.confirmClose(); }

void EventDialog::openFlagManager() {
    // Remembers the id rather than the row, because flags added or removed in the manager shift
    // the rows: a flag at row 3 moves to row 2 when one before it is deleted.
    const int remembered = flagIdAt(flagList.getSelectedIndex());
    editorExtensions().openFlagManager(getHWND());
    fillFlagList();
    flagList.setSelectedIndex(flagIndexOf(remembered));
}

void EventDialog::onCommand(HWND control, int id, int code) {
    // Must come first: past this point control is not null, so it cannot match the null handle of
    // a control that was not created.
    if (!control) return Dialog::onCommand(control, id, code);
    if (control == conditionCheckBox.getHWND()) {
        conditionOperated = true;
        updateFlagListEnabled();
    } else if (control == flagButton.getHWND()) {
        openFlagManager();
    } else if (treasureBoxButton.getHWND() && control == treasureBoxButton.getHWND()) {
        openTreasureBoxes();
    } else if (code == CBN_SELCHANGE && control == flagList.getHWND()) {
        // Windows sends CBN_SELCHANGE for the user's choices, not for rows selected by code, so
        // filling the lists in showEvent leaves the operated marks false.
        conditionOperated = true;
    } else if (code == CBN_SELCHANGE && control == priorityList.getHWND()) {
        priorityOperated = true;
    } else if (code == CBN_SELCHANGE && control == directionList.getHWND()) {
        directionOperated = true;
    } else if (code == CBN_SELCHANGE && control == triggerList.getHWND()) {
        triggerOperated = true;
    } else {
        Dialog::onCommand(control, id, code);
    }
}

void EventDialog::onSize(WPARAM, LPARAM) {
    // Size messages can arrive before onInitDialog has created the script editor. A client area of
    // 800 x 600 gives it 584 x 556, with 44 rows left below.
    if (!scriptEditor.getHWND()) return;
    const Rect client = getClientRectOf(*this);
    scriptEditor.setBounds(kScriptLeft, 0, std::max(client.width - kScriptLeft, 0), std::max(client.height - 44, 0));
}

void EventDialog::onMenuButton() {
    PopupMenu menu;
    menu.addItem(text("Open MessageTable"), kOpenMessageTable);
    // Closing the menu without choosing the entry does nothing.
    if (menu.showAtCursor(getHWND(), 0) == kOpenMessageTable) editorExtensions().openMessageTableDialog(getHWND());
}

}  // namespace editor
