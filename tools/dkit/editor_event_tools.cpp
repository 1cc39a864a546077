// dkit editor place-event: placing or editing an event on a floor in the real map editor, with
// the dialog it opens driven from the command line.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/database/treasure_box_dialog.h"
#include "editor/frame/editor_main.h"
#include "editor/map/event_dialog.h"
#include "editor/map/myr_ded_ozozor.h"
#include "editor/map/warp_map_dialog.h"
#include "editor_session.h"
#include "ide_buttons.h"
#include "editor_dialog_report.h"
#include "map/event_manager.h"
#include "platform/utf.h"
#include "toolkit/messages.h"
#include "toolkit/window_registry.h"
#include "toolkit_command.h"

namespace dkit::editor_event_tools {

namespace {

// Filled once by parsePlaceEvent and then only read by the drive functions. A negative number or
// an empty optional means the option was not given, and the matching control keeps whatever the
// dialog opened with.
struct PlaceEventOptions {
    std::string project;
    std::string language;  // the editor's language file; empty: as the settings say
    std::string map;
    int kind = -1;
    std::pair<int, int> cell{-1, -1};
    // At most one of the two is set, since parsePlaceEvent refuses both together. With neither,
    // the warp dialog is confirmed with the destination it opened with.
    std::optional<std::pair<int, int>> warpClick, warpType;
    std::optional<std::u16string> name, name2, script;
    // pick skips every negative index, so -2 acts here just as -1 does in the fields below; a
    // given word stores 0 to 3.
    int priority = -2;   // list index; -2: not set
    int direction = -1;  // list index
    int trigger = -1;
    int hitbox = -1;
    int condition = -1;
    int flag = -1;
    bool cancel = false;
    bool tabs = false;  // --tabs: the script box's side tabs printed
    bool save = false;
    std::vector<std::string> presses;  // the script box's tool-bar buttons, in order
    int box = -1;                      // a chest's treasure box (list row)
    bool openBoxes = false;            // a chest's "...": the treasure-box manager
    bool newBox = false;               // the same, with New pressed there and OK
    std::vector<std::string> then;     // afterwards: "undo" or "redo" (Ctrl+Z, Ctrl+Y), in order
};

// "--name WORD" taking the position of WORD among the names.
OptionReader::Accept choice(int& target, std::vector<std::string> names) {
    // The reader calls this after choice has returned, so the names are moved into the closure,
    // while the target is held by reference and must outlive the read. "wall" among default,
    // floor, wall, ceiling stores 2; an unknown word returns false and leaves the target as it
    // was. values[0] relies on the option being registered with one value.
    return [&target, names = std::move(names)](const std::vector<std::string>& values) {
        const auto found = std::find(names.begin(), names.end(), values[0]);
        if (found == names.end()) return false;
        target = static_cast<int>(found - names.begin());
        return true;
    };
}

bool parsePlaceEvent(const std::vector<std::string>& args, PlaceEventOptions& o) {
    // The inner function captures the reference itself, which stays bound to the field of o after
    // the outer function has returned.
    const auto cell = [](std::optional<std::pair<int, int>>& target) {
        return [&target](const std::string& text) {
            std::pair<int, int> pair;
            // Parsed into a local pair first, so malformed text leaves the optional empty.
            if (!parseNumberPair(text, ',', pair)) return false;
            target = pair;
            return true;
        };
    };
    // Accepts any text. An empty one still fills the optional, so it blanks the field in the
    // dialog instead of leaving it alone.
    const auto wide = [](std::optional<std::u16string>& target) {
        return [&target](const std::string& text) {
            target = platform::utf8ToUtf16(text);
            return true;
        };
    };
    // Held as optionals until the checks below, so that a missing --kind can be told from a given
    // one, and a negative --flag is refused instead of passing for "not set".
    std::optional<int> kind, flag;
    OptionReader reader;
    reader.flag("--cancel", o.cancel)
        .flag("--tabs", o.tabs)
        .flag("--save", o.save)
        .text("--project", o.project)
        .text("--language", o.language)
        .text("--map", o.map)
        .number("--kind", kind)
        .value("--warp-click", cell(o.warpClick))
        .value("--warp-type", cell(o.warpType))
        .value("--name", wide(o.name))
        .value("--name2", wide(o.name2))
        .value("--script", wide(o.script))
        .values("--priority", 1, choice(o.priority, {"default", "floor", "wall", "ceiling"}))
        .values("--direction", 1, choice(o.direction, {"none", "north", "east", "south", "west"}))
        .values("--trigger", 1, choice(o.trigger, {"0", "1", "2"}))
        .values("--hitbox", 1, choice(o.hitbox, {"0", "1"}))
        .values("--condition", 1, choice(o.condition, {"off", "on"}))
        .number("--flag", flag)
        .number("--box", o.box)
        .flag("--open-boxes", o.openBoxes)
        .flag("--new-box", o.newBox)
        .value("--then", [&o](const std::string& step) {
            // Checked here because placeEventCommand takes whatever is not "undo" as a redo.
            if (step != "undo" && step != "redo") return false;
            o.then.push_back(step);
            return true;
        })
        .value("--press", [&o](const std::string& button) {
            // An unknown button is a usage error at this point, before any editor frame is
            // started.
            if (!isIdeButton(button)) return false;
            o.presses.push_back(button);
            return true;
        });
    std::vector<std::string> positional;
    // The size test stands before positional[0] is read, so a call without X,Y ends here instead
    // of reaching past the end of the list.
    if (!reader.read(args, positional) || positional.size() != 1 || !parseNumberPair(positional[0], ',', o.cell))
        return false;
    if (!kind || *kind < 0 || (flag && *flag < 0)) return false;
    o.kind = *kind;
    if (flag) o.flag = *flag;
    // Project and map are plain strings, so an empty one counts as missing.
    return !o.project.empty() && !o.map.empty() && !(o.warpClick && o.warpType);
}

// Takes the frame's place as the map editor's listener while the event is placed, and keeps one
// fact: whether a change of the event list was announced. Once set, told is never reset.
class Recorder : public editor::DedOzozorListener {
public:
    bool keyTyped(int) override { return false; }
    void tileChosen(int) override {}
    void eventListChanged() override { told = true; }
    void statusChanged() override {}
    bool told = false;
};

// Called before and after the destination is changed, so the output shows whether a click on the
// map reached the number fields and whether typed numbers moved the marker.
void printWarp(editor::WarpMapDialog& dialog) {
    std::printf("marker %d %d\nfields %d %d\n", dialog.getPane().getMarkerColumn(), dialog.getPane().getMarkerRow(),
                dialog.getXField().getIntValue(), dialog.getYField().getIntValue());
}

// Runs inside the modal loop of the warp dialog, so it has to leave the dialog closed; otherwise
// placeEvent would not return to placeEventCommand.
void driveWarp(editor::WarpMapDialog& dialog, const PlaceEventOptions& o) {
    std::printf("dialog warp\n");
    printWarp(dialog);
    editor::MyrMap2DPane& pane = dialog.getPane();
    if (o.warpClick) {
        // Turns a map cell into the pane's pixel at the cell's centre. With column 4 the first one
        // visible, column 6 lies two cell widths plus half a cell to the right of the left margin.
        const int x = (o.warpClick->first - pane.getFirstVisibleColumn()) * editor::MyrMap2DPane::kCellSize +
                      pane.getMarginLeft() + editor::MyrMap2DPane::kCellSize / 2;
        const int y = (o.warpClick->second - pane.getFirstVisibleRow()) * editor::MyrMap2DPane::kCellSize +
                      pane.getMarginTop() + editor::MyrMap2DPane::kCellSize / 2;
        // What a left click on the cell reaches the pane as (it passes the press on to the dialog).
        pane.onMouseButton(toolkit::WM_LBUTTONDOWN, x, y, toolkit::MK_LBUTTON);
        // The mask is 0 because, as in a Win32 message, the left button no longer counts as held
        // when its release is reported.
        pane.onMouseButton(toolkit::WM_LBUTTONUP, x, y, 0);
        // Lets anything the click has queued run before the state is printed again.
        QCoreApplication::processEvents();
    } else if (o.warpType) {
        // Each field is followed by its own change notice, as when typing, so the dialog first
        // sees the new X with the old Y and then both new values.
        dialog.getXField().setValue(o.warpType->first);
        dialog.onCommand(dialog.getXField().getHWND(), 0, toolkit::EN_CHANGE);
        dialog.getYField().setValue(o.warpType->second);
        dialog.onCommand(dialog.getYField().getHWND(), 0, toolkit::EN_CHANGE);
    }
    printWarp(dialog);
    // Written out before the button is clicked, so these lines are not held back while the click
    // is handled.
    std::fflush(stdout);
    (o.cancel ? dialog.getCancelButton() : dialog.getOkButton()).click(false);
    // An OK that leaves the dialog on the screen is followed by Cancel. The polling timer is
    // already stopped, so nothing else here would end the modal loop.
    if (dialog.getHWND() && dialog.getHWND()->isVisible()) dialog.getCancelButton().click(false);
    // The result is read from the script, not from the button: an OK that yields no script is
    // reported as cancelled too.
    if (o.cancel || dialog.getScript().empty()) std::printf("cancelled\n");
    else std::printf("script %s\n", platform::utf16ToUtf8(dialog.getScript()).c_str());
}

// Setting a control counts as the author operating it: its command reaches the dialog.
void pick(editor::EventDialog& dialog, toolkit::ComboBox& list, int index) {
    // An option that was not given leaves the selection alone and sends no command, so the dialog
    // does not take it for a change.
    if (index < 0) return;
    list.setSelectedIndex(index);
    dialog.onCommand(list.getHWND(), 0, toolkit::CBN_SELCHANGE);
}

void tick(editor::EventDialog& dialog, toolkit::CheckBox& box, int on) {
    // Only negative values mean "not given"; 0 is a real choice that clears the box.
    if (on < 0) return;
    box.setState(on);
    dialog.onCommand(box.getHWND(), 0, 0);
}

// Works through the open dialog in a fixed order: print what it opened with, fill in the fields,
// handle the treasure boxes, press the script buttons, then confirm or cancel. The printed name is
// therefore the one from before --name.
void driveEvent(editor::EventDialog& dialog, const PlaceEventOptions& o) {
    std::printf("dialog event\ntitle %s\nname %s\n", dialog.getTitleText().c_str(),
                escapeActionText(dialog.getNameField(0).getDocumentText()).c_str());
    if (o.tabs) {
        const toolkit::TabbedPane& side = dialog.getScriptEditor().getSidePane();
        for (int i = 0; i < side.getTabCount(); ++i)
            std::printf("side-tab %s\n", platform::utf16ToUtf8(side.getTab(i)->title).c_str());
    }
    std::fflush(stdout);
    if (o.name) dialog.getNameField(0).setText(std::u16string_view(*o.name));
    if (o.name2) dialog.getNameField(1).setText(std::u16string_view(*o.name2));
    if (o.script) dialog.getScriptEditor().setScriptText(*o.script);
    pick(dialog, dialog.getPriorityList(), o.priority);
    pick(dialog, dialog.getDirectionList(), o.direction);
    pick(dialog, dialog.getTriggerList(), o.trigger);
    tick(dialog, dialog.getHitboxCheckBox(), o.hitbox);
    tick(dialog, dialog.getConditionCheckBox(), o.condition);
    pick(dialog, dialog.getFlagList(), o.flag);
    // A negative --box does not bring the block in by itself, so events without box options print
    // no box lines.
    if (o.openBoxes || o.newBox || o.box >= 0) {
        toolkit::ComboBox& boxes = dialog.getTreasureBoxList();
        // A list without a window means that this dialog shows no treasure boxes. The box options
        // are then reported and skipped, and the rest of the drive goes on.
        if (!boxes.getHWND()) {
            std::printf("no treasure box list\n");
        } else {
            if (o.openBoxes) {
                // Has to exist before the click, because the manager is modal and the click
                // returns only after it is closed. The braces end its life before --new-box opens
                // the manager again, where it must stay open long enough for New and OK.
                CommandDialogCanceller canceller;
                dialog.getTreasureBoxButton().click(false);
            }
            if (o.newBox) {
                // The manager's New, then its OK, pressed once it is shown.
                QTimer::singleShot(0, [] {
                    auto* manager = dynamic_cast<editor::TreasureBoxListDialog*>(
                        toolkit::findObject(QApplication::activeModalWidget()));
                    // The timer fires once, whatever window is in front at that moment; if that is
                    // not the manager, nothing is pressed.
                    if (!manager) return;
                    manager->getNewButton().click(false);
                    std::printf("dialog TreasureBox Manager new ok\n");
                    manager->onCommand(nullptr, toolkit::Dialog::OkId, 0);
                });
                // Blocks in the manager's event loop, and the zero timer queued above fires inside
                // that loop. Queuing it after this call would be too late.
                dialog.getTreasureBoxButton().click(false);
            }
            // Listed after the manager has closed, so a box added there is included, and before
            // the selection, so --box N counts rows of this same list.
            for (int i = 0; i < boxes.getItemCount(); ++i) std::printf("box %d %s\n", i, boxes.getItemText(i).c_str());
            pick(dialog, boxes, o.box);
        }
    }
    // Runs after the script text has been set, so "run" works on the text given with --script.
    for (const std::string& button : o.presses) {
        for (const std::string& line : pressIdeButton(dialog.getScriptEditor(), button)) std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    bool accepted = false;
    // With --cancel, onOk is not called at all. When onOk refuses the input, the dialog is closed
    // as cancelled, so the modal loop ends on every path and the last line tells which one was
    // taken.
    if (!o.cancel && dialog.onOk()) {
        accepted = true;
        dialog.close(toolkit::Dialog::OkId);
    } else {
        dialog.close(toolkit::Dialog::CancelId);
    }
    std::printf(accepted ? "ok\n" : "cancelled\n");
}

std::string field(int value) { return std::to_string(value); }

// Prints the count and then one line per event with 13 tab-separated columns, from the index to
// the script. Readers of the output depend on this order, so a new column belongs at the end.
void printEvents(const EventManager& events) {
    std::printf("events %d\n", events.getEventCount());
    for (int i = 0; i < events.getEventCount(); ++i) {
        const GameEvent& e = *events.getEvent(i);
        const std::string line = field(i) + '\t' + escapeActionText(e.getName(0)) + '\t' + escapeActionText(e.getName(1)) +
                                 '\t' + field(e.getColumn()) + '\t' + field(e.getRow()) + '\t' + field(e.getType()) +
                                 '\t' + field(e.getTrigger()) + '\t' + field(e.getMove()) + '\t' +
                                 field(e.getDirection()) + '\t' + field(e.getPriority()) + '\t' + field(e.getHitbox()) +
                                 '\t' + field(e.getConditions()) + '\t' + escapeActionText(e.getScript());
        std::printf("%s\n", line.c_str());
    }
}

// placeEvent returns only once its dialog is closed, so the dialog is driven from a timer that
// fires inside its modal loop. After that come the listener's result, the events, the undo steps
// and, if asked for, the save.
int placeEventCommand(const std::vector<std::string>& args) {
    PlaceEventOptions o;
    if (!parsePlaceEvent(args, o)) return usageError("editor place-event");
    // Only the project and the language go to the session that builds the frame; the other options
    // are used in the function below, whose return value is the exit code.
    std::vector<std::string> common = {"--project", o.project};
    if (!o.language.empty()) common.insert(common.end(), {"--language", o.language});
    return runInEditorFrame(common, {}, [&](editor::AppFrame& frame) {
        // The project's lists as the program loads them at start (the flags among them).
        editor::preloadDatabases();
        auto* editor = dynamic_cast<editor::MyrDedOzozor*>(&frame.getMapEditor());
        // The open map's name is compared after the selection, so a selection that reports success
        // but leaves another map open fails as well.
        if (!editor || !frame.getMapTree().selectByName(o.map) || editor->getMapName() != o.map)
            return fail("cannot open the map " + o.map);
        Recorder recorder;
        // The recorder is a local of this function, so the editor must be given another listener
        // before the function ends normally.
        editor->setListener(&recorder);
        editor->onCommand(12, 0);
        editor->setCurrentTile(o.kind);
        bool sawDialog = false;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog that is not shown yet, or a modal window of another type, is passed over
            // and looked at again on the next tick, 2 ms later.
            if (!modal || !modal->isVisible()) return;
            toolkit::WinApiWindow* object = toolkit::findObject(modal);
            if (auto* warp = dynamic_cast<editor::WarpMapDialog*>(object)) {
                // Stopped before driving: driveWarp processes events itself, and a tick in there
                // would find the same dialog and drive it a second time.
                driver.stop();
                sawDialog = true;
                driveWarp(*warp, o);
            } else if (auto* event = dynamic_cast<editor::EventDialog*>(object)) {
                // The same guard matters more here, since the treasure-box manager runs a nested
                // event loop while this dialog is still being driven.
                driver.stop();
                sawDialog = true;
                driveEvent(*event, o);
            }
        });
        driver.start();
        // Decides only about the "dialog none" line: a cell outside the floor is expected to open
        // nothing, so that line is left out for it.
        const bool inside = !editor->isOutsideFloor(o.cell.first, o.cell.second);
        editor->placeEvent(o.cell.first, o.cell.second);
        // Needed when no dialog appeared, so that the timer does not react to a window opened
        // later, such as during the save.
        driver.stop();
        if (inside && !sawDialog) std::printf("dialog none\n");
        // Read before the undo and redo steps, so the line speaks of the placement alone.
        if (recorder.told) std::printf("listener event-list-changed\n");
        printEvents(*editor->getEventManager());
        for (const std::string& step : o.then) {
            // The main window's Edit > Undo and Redo (Ctrl+Z, Ctrl+Y) reach the map editor so.
            editor->onCommand(step == "undo" ? editor::CmdUndo : editor::CmdRedo, 0);
            std::printf("%s\n", step.c_str());
            printEvents(*editor->getEventManager());
        }
        // Hands the editor back to the frame before the save, which has its own early return, and
        // before the recorder is destroyed.
        editor->setListener(&frame);
        if (o.save) {
            std::string error;
            // saveAll runs only after the temporary save has worked, and both report through the
            // same error text.
            if (!editor->saveMapToTemp(&error) || !editor->saveAll(&error)) return fail(error);
        }
        return 0;
    });
}

// The usage and help texts are written by hand; a new option in parsePlaceEvent has to be added
// here as well.
const Registration placeEventRegistration(
    {"editor place-event",
     "editor place-event --project DIR [--language PATH] --map NAME --kind K [--warp-click X,Y | --warp-type X,Y]\n"
     "    [--name TEXT] [--name2 TEXT] [--priority default|floor|wall|ceiling]\n"
     "    [--direction none|north|east|south|west] [--trigger 0|1|2] [--hitbox 0|1] [--condition on|off]\n"
     "    [--flag INDEX] [--script TEXT] [--press run|stop|menu]... [--box N] [--open-boxes] [--new-box] [--cancel] [--tabs]\n"
     "    [--then undo|redo]... [--save] X,Y",
     "Opens NAME in the map editor on the event layer with kind K and places or edits the event on\n"
     "X,Y as a double click does. The dialog that opens is driven (docs/events.md), then OK (Cancel\n"
     "with --cancel); prints the dialog's lines, whether the listener was told and the floor's events.\n"
     "--press clicks a button of the script box's tool bar: after run the output area prints as\n"
     "\"output TEXT\", after menu each entry of its pop-up as \"popup ENTRY\". A chest's box list prints\n"
     "as \"box N TEXT\" lines: --open-boxes first runs its \"...\" (the manager, cancelled), --new-box runs it\n"
     "and presses its New and OK, --box picks row N. Each --then afterwards undoes or redoes one step\n"
     "(Ctrl+Z, Ctrl+Y) and prints the events again. --tabs prints the script box's side tabs as\n"
     "\"side-tab TITLE\" lines after the dialog's name.",
     placeEventCommand});

}  // namespace

}  // namespace dkit::editor_event_tools
