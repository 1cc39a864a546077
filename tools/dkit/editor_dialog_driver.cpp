// Before any Qt header: the records have a field named like one of Qt's keyword macros.
#include "database/enemy_action_database.h"
// clang-format off
#include "editor_dialog_driver.h"

#include "dkit_numbers.h"
// clang-format on

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include <sys/stat.h>

#include "editor/database/base_game_database_dialog.h"
#include "editor/database/message_table_dialog.h"
#include "editor/database/novel_script_dialog.h"
#include "editor/database/flag_list_dialog.h"
#include "editor/database/marker_database_dialog.h"
#include "editor/database/npc_dialog.h"
#include "editor/database/npc_message_property_pane.h"
#include "editor/database/treasure_box_dialog.h"
#include "editor/database/type_database_sheet.h"
#include "editor/database/number_select_dialog.h"
#include "editor/database/property_pane.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/editor_main.h"
#include "editor/frame/system_dialog.h"
#include "editor/map/event_tile_dialog.h"
#include "editor/text/text_editor.h"
#include "foundation/text_conversion.h"
#include "toolkit/check_box.h"
#include "toolkit/color_picker.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"
#include "toolkit/handles.h"
#include "toolkit/label.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/radio_button.h"
#include "toolkit/table.h"
#include "toolkit/window_registry.h"
#include "dkit_commands.h"
#include "toolkit_command.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace dkit {

namespace {

namespace fs = std::filesystem;

// The dialogs: their menu command and the names of their controls (the widgets' object names;
// "pane" and "attr" are the tag panes, whose value is the names of their visible rows).
struct DrivenDialog {
    // The name typed on the command line, which also appears in the opened, closed and open lines.
    const char* what;
    // The menu command sent to the frame when no driven dialog is open yet.
    int command;
    // Used while parsing to reject unknown names. The entries ok, cancel, apply and tab are no
    // object names: Driver::control finds those by other means.
    std::vector<std::string> keys;
};

// Built on the first call and kept for the rest of the program, so the pointers that findDriven
// returns stay valid. A new dialog needs an entry here and also a test in Driver::track, or it
// would open without being noticed.
const std::vector<DrivenDialog>& drivenDialogs() {
    static const std::vector<DrivenDialog> dialogs = [] {
        std::vector<std::string> novel = {"list", "name", "id", "copy", "code", "insert", "tag", "editor", "attr",
                                          "attr.id", "attr.cond", "attr.cond.open", "attr.title", "attr.title.open",
                                          "attr.title2", "attr.target", "attr.text", "attr.text.open", "attr.text2",
                                          "attr.src", "attr.script", "attr.script.open", "attr.script.code", "ok",
                                          "cancel", "apply"};
        // Each length has two controls, so attr.x adds both attr.x and attr.x.unit.
        for (const char* length : {"attr.x", "attr.y", "attr.width", "attr.height"}) {
            novel.push_back(length);
            novel.push_back(std::string(length) + ".unit");
        }
        std::vector<std::string> types = {"tab",      "list",     "name",   "id", "name2", "holdtype",
                                          "short0",   "short1",   "ok",     "cancel", "apply"};
        // Adds class.0 to class.31.
        for (int i = 0; i < 32; ++i) types.push_back("class." + std::to_string(i));
        return std::vector<DrivenDialog>{
            {"message-table", 233, {"list", "name", "id", "copy", "code", "insert", "tag", "pane", "color", "src", "all",
                                    "first", "second", "editor0", "editor1", "ruler0", "ruler1", "ok", "cancel", "apply"}},
            {"novel-scripts", 235, novel},
            {"npcs", 232, {"list", "name", "id", "name2", "enemy", "items", "items.add", "items.remove", "items.up",
                           "items.down", "items.item", "items.gold", "messages", "messages.table", "messages.add",
                           "messages.remove", "messages.up", "messages.down", "messages.deselect", "message.id", "message.id.label",
                           "message.name", "message.name2", "message.type", "message.memo", "message.bgm",
                           "message.enemy", "message.flag", "message.flag.id", "message.flag.value", "message.gold",
                           "message.give", "message.take", "message.novel", "message.novel.open", "message.lang0",
                           "message.lang1", "message.text0", "message.text1", "ok", "cancel", "apply"}},
            {"types", 238, types},
            {"treasure-boxes", 226, {"list", "name", "item", "type", "gold", "open", "new", "delete", "ok", "cancel"}},
            {"markers", 237, {"list", "name", "id", "colour", "ok", "cancel"}},
            {"flags", 223, {"table", "name", "new", "delete", "up", "down", "ok", "cancel"}},
            {"tile-settings", 225, {"ok", "cancel", "apply"}},
            {"system", 227, {"ok", "cancel"}},
        };
    }();
    return dialogs;
}

// The comparison is by text, since one side is a std::string. Null means an unknown name, which
// isDrivenDialog turns into false.
const DrivenDialog* findDriven(const std::string& what) {
    for (const DrivenDialog& dialog : drivenDialogs()) {
        if (what == dialog.what) return &dialog;
    }
    return nullptr;
}

// A key passes if it belongs to some driven dialog, not necessarily the one named in the command,
// because steps may open others on the way. Whether the dialog in front has the control is settled
// when the step runs, by Driver::control.
bool isKnownKey(const std::string& key) {
    for (const DrivenDialog& dialog : drivenDialogs()) {
        if (std::find(dialog.keys.begin(), dialog.keys.end(), key) != dialog.keys.end()) return true;
    }
    return false;
}

// Nine digits at most keeps the largest value at 999999999, which fits a 32-bit int, so the
// std::stoi calls on checked text cannot overflow. Signs, blanks and empty text are refused, so a
// count is never negative.
bool isCount(const std::string& text) {
    return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "N,M,..." of counts.
std::optional<std::vector<int>> countList(const std::string& text, size_t expected = 0) {
    std::vector<int> values;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For "3,12" the first part is "3" with the comma at 1, then start becomes 2 and the rest
        // "12" is the last part. A trailing comma leaves an empty part, which isCount refuses.
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!isCount(part)) return std::nullopt;
        values.push_back(std::stoi(part));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // An expected count of 0 accepts a list of whatever length; the list itself has at least one
    // number by now.
    if (expected && values.size() != expected) return std::nullopt;
    return values;
}

bool isColourText(const std::string& text) {
    return parseHexColor(text).has_value();
}

std::string escaped(std::u16string_view text) { return escapeActionText(text); }
std::string escaped(const std::string& text) { return escapeActionText(toWide(text)); }

// Flushed line by line, so that a reader on a pipe sees each event when it happens and not when
// the buffer fills.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// ---- input as the window system delivers it ----

void sendClick(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Both events are delivered before this returns. If the click opens a modal dialog, the call
    // lasts until that dialog has closed, so an answer for it must be queued before the click. The
    // release names no held button, as Qt reports the state after the event.
    const QPointF point(at);
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), button, button, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), button, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

void clickAt(QWidget* widget, QPoint at) { sendClick(widget, at, Qt::LeftButton, Qt::NoModifier); }
void clickCentre(QWidget* widget) { clickAt(widget, widget->rect().center()); }

void sendChord(QWidget* widget, const QKeyCombination& chord) {
    const Qt::Key key = chord.key();
    QString text;
    if (key >= Qt::Key_Space && key < Qt::Key_Delete && !(chord.keyboardModifiers() & Qt::ControlModifier)) {
        text = QChar(static_cast<char16_t>(key));
    }
    QKeyEvent press(QEvent::KeyPress, key, chord.keyboardModifiers(), text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, chord.keyboardModifiers(), text);
    QCoreApplication::sendEvent(widget, &release);
}

// The window's top level activated and the widget focused, as after the author's click.
void focusWidget(QWidget* widget) {
    // Activation may need the event loop to come round. The wait is limited to 20 rounds so that a
    // platform which does not activate the window cannot hang the run; the focus is then set all
    // the same.
    QWidget* top = widget->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        for (int i = 0; i < 20 && !top->isActiveWindow(); ++i) QCoreApplication::processEvents();
    }
    widget->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// The widget that takes the keys of a control: an editable combo's line, else itself.
QWidget* keyTarget(QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) return combo->lineEdit();
    // A composite control is typed into through a line edit found inside it. A widget that is a
    // line edit itself is kept.
    if (auto* line = widget->findChild<QLineEdit*>(); line && !qobject_cast<QLineEdit*>(widget)) return line;
    return widget;
}

// Accepts the combo itself or a control that contains one; null when there is neither, which the
// callers must handle.
QComboBox* comboOf(QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo;
    return widget->findChild<QComboBox*>();
}

// ---- files ----

struct FileState {
    uintmax_t size = 0;
    fs::file_time_type time;
    // Tells a file that was replaced by another under the same name from one that was left alone,
    // even when size and time agree.
    ino_t node = 0;
    size_t hash = 0;  // of the bytes
    // Compares all four fields. Two states can therefore differ while their hashes agree, which
    // reportWrites shows as a write of the same bytes.
    bool operator==(const FileState& other) const = default;
};

// Reads the whole file into memory. A file that cannot be opened gives the hash of an empty string
// and no error.
size_t hashBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::hash<std::string>()(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Every file under the folder by its path relative to it; the bytes are read again only for
// files whose size, time or node differ from before. Links are not followed: what a link of the
// project leads to, maybe outside it, is none of the dialog's files.
std::map<std::string, FileState> fileStates(const fs::path& folder, const std::map<std::string, FileState>& before = {}) {
    std::map<std::string, FileState> states;
    std::error_code error;
    // The error code overloads keep the walk from throwing. A folder that cannot be read gives an
    // empty map, and an error in stepping on ends the walk with the files found so far.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!fs::is_regular_file(it->symlink_status(error))) continue;
        FileState state;
        state.size = it->file_size(error);
        state.time = it->last_write_time(error);
        struct stat info {};
        // The standard library does not offer the inode number, hence the direct call. If it fails
        // the node stays 0.
        if (::stat(it->path().c_str(), &info) == 0) state.node = info.st_ino;
        const std::string path = fs::relative(it->path(), folder, error).generic_string();
        const auto old = before.find(path);
        // Hashing is the costly part, and a look is taken after each step, so an unchanged file
        // takes over its earlier hash. The first look has no earlier states and reads the bytes of
        // each file it lists.
        if (old != before.end() && old->second.size == state.size && old->second.time == state.time &&
            old->second.node == state.node) {
            state.hash = old->second.hash;
        } else {
            state.hash = hashBytes(it->path());
        }
        states[path] = state;
    }
    return states;
}

// ---- the drive ----

struct OpenDialog {
    std::string what;
    // Becomes null by itself when the window is destroyed, which lets track notice a dialog that
    // was deleted as well as one that was hidden.
    QPointer<QWidget> host;
    // Not owned and not cleared when the dialog goes away, so check host before using it.
    toolkit::Dialog* dialog = nullptr;
    // The word printed after "closed WHAT". The ok, cancel and close steps set it; a dialog that
    // goes away by other means is reported with the default.
    std::string closeWord = "cancel";
};

// Feeds the steps from a timer instead of a plain loop, because a step that opens a modal dialog
// does not return until it closes, and the following steps have to run inside it. Three lists
// carry the state: stack has the driven dialogs that are open, running the steps that have not
// returned, and nested the prepared answers for other windows. tick looks at all three to decide
// what may happen next, launch starts a step, and track and reportWrites print what came of it.
class Driver {
public:
    // The first look at the project's files is taken here, before a dialog is opened, so that
    // later saved lines compare with the state at the start of the run.
    Driver(editor::AppFrame& frame, const DialogDriveOptions& options, std::vector<DialogStep> steps)
        : frame(frame), options(options), steps(std::move(steps)), files(fileStates(options.project)) {}

    // The dialog named on the command line is opened by an ordinary step put in front of the
    // others. The loop ends when tick finds no step left, no dialog open and nothing running; the
    // result is 0, or 2 after a refusal.
    int run(const std::string& what) {
        steps.insert(steps.begin(), DialogStep{"open", "", what});
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
        loop.exec();
        timer.stop();
        return status;
    }

private:
    // Starts the next step once the steps before it have ended or wait inside a dialog they
    // opened; a dialog that is no driven one takes its pending answer first.
    void tick() {
        // Resizing or activating a window in track may deliver events, and a timer event among
        // them must not enter here a second time.
        if (ticking) return;
        ticking = true;
        track();
        if (!nested.empty()) {
            // A pop-up is preferred to the modal window, since a menu opens above the dialog it
            // belongs to.
            QWidget* popup = QApplication::activePopupWidget();
            // A menu that runs its own loop offscreen is not always the active pop-up.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!popup && qobject_cast<QMenu*>(top) && top->isVisible()) popup = top;
            }
            QWidget* modal = popup ? popup : QApplication::activeModalWidget();
            // The window must be a new one. Driven dialogs are fed by steps and not by answers,
            // and the window that was already modal when the step started is the one the step was
            // made from.
            if (modal && modal->isVisible() && !isTracked(modal) && (running.empty() || modal != running.back().modal)) {
                auto answer = std::move(nested.front());
                // Taken off the list before it runs, so that the next tick does not hand it out
                // again. It runs from a posted call, after this tick has ended, and the guarded
                // pointer drops it if the window has gone by then.
                nested.erase(nested.begin());
                QTimer::singleShot(0, [answer = std::move(answer), target = QPointer<QWidget>(modal)] {
                    if (target) answer(target);
                });
            }
        } else if (mayStartStep()) {
            // After a refusal the remaining steps are skipped, but the open dialogs are still
            // closed below.
            if (next < steps.size() && status == 0) {
                launch(steps[next++]);
            } else if (!stack.empty()) {
                // Closes the topmost dialog, one per launch. The ones beneath follow in later
                // ticks as the stack shrinks.
                finishing = true;
                launch(DialogStep{"close", "", "end"});
            } else if (running.empty()) {
                loop.quit();
            }
        }
        ticking = false;
    }

    // The steps run so far have ended, or the last of them opened a dialog and waits in it.
    bool mayStartStep() const {
        // Example: the first step starts at depth 0 and opens a dialog, so stack has 1 entry and 1
        // > 0 lets the next step start although the first has not returned. That step starts at
        // depth 1; if it opens nothing, 1 > 1 is false and the third waits for it to return.
        if (running.empty()) return true;
        const Running& last = running.back();
        return stack.size() > last.depth && nested.empty();
    }

    struct Running {
        // Size of stack when the step was launched; a larger stack means that a dialog has opened
        // since.
        size_t depth;
        // The modal window at launch, compared by address in tick to tell a new window from the
        // old one.
        QWidget* modal;
    };

    void launch(DialogStep step) {
        // Entered in the list before the posted call runs, so that a tick in between sees the step
        // as running and does not start another beside it.
        running.push_back({stack.size(), QApplication::activeModalWidget()});
        const size_t index = running.size();
        QTimer::singleShot(0, [this, step = std::move(step), index] {
            perform(step);
            // index is the step's own place counted from 1: the second running step has index 2
            // and removes the entry at offset 1. Steps started inside this one's dialog have a
            // higher index and have returned before it, as nested event loops unwind from the
            // inside.
            if (running.size() >= index) running.erase(running.begin() + static_cast<long>(index) - 1);
            // Files are looked at before windows here, so a step whose click saves and closes can
            // print its saved lines ahead of the closed line.
            reportWrites();
            track();
        });
    }

    // A sheet's window is the toolkit's sheet, known by its pages.
    template <class... Page>
    static bool isSheetOf(QWidget* top) {
        // One page of a listed class is enough. Children without a toolkit object fail the cast
        // and are passed over.
        for (QWidget* child : toolkit::getChildWindows(top)) {
            auto* page = toolkit::findObject(child);
            if ((dynamic_cast<Page*>(page) || ...)) return true;
        }
        return false;
    }

    // Do not ask with a null widget: the entry of a destroyed dialog has a null host and would
    // match it.
    bool isTracked(QWidget* widget) const {
        return std::any_of(stack.begin(), stack.end(), [widget](const OpenDialog& open) { return open.host == widget; });
    }

    // Reports the driven dialogs that opened or closed since the last look.
    void track() {
        // Goes from the top down, so that the innermost dialog is reported first and erasing an
        // entry does not move those still to be looked at.
        for (size_t i = stack.size(); i-- > 0;) {
            const OpenDialog& open = stack[i];
            if (open.host && open.host->isVisible()) continue;
            // At the end a window still open is reported as "open WHAT" before its close box.
            if (!finishing) say("closed " + open.what + " " + open.closeWord);
            stack.erase(stack.begin() + static_cast<long>(i));
        }
        auto found = [this](QWidget* host, const std::string& what, toolkit::Dialog* dialog) {
            // Each tick comes through here for the same windows; the test against stack is what
            // limits a dialog to one opened line while it stays up.
            if (!host || !host->isVisible() || isTracked(host)) return;
            stack.push_back({what, host, dialog});
            say("opened " + what);
            // The size given on the command line applies to each driven dialog that opens, not
            // just the first. For a top-level window Qt's resize leaves out the frame, so this is
            // the client size.
            if (options.clientWidth > 0) host->resize(options.clientWidth, options.clientHeight);
            host->activateWindow();
        };
        editor::MessageTableDialog& table = editor::MessageTableDialog::getInstance();
        found(table.getHWND(), "message-table", &table);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* novel = dynamic_cast<editor::NovelScriptDatabaseDialog*>(toolkit::findObject(top))) {
                found(top, "novel-scripts", novel);
            }
            auto* object = toolkit::findObject(top);
            if (auto* npcs = dynamic_cast<editor::NPCDialog*>(object)) found(top, "npcs", npcs);
            if (auto* boxes = dynamic_cast<editor::TreasureBoxListDialog*>(object)) found(top, "treasure-boxes", boxes);
            if (auto* markers = dynamic_cast<editor::MarkerDatabaseDialog*>(object)) found(top, "markers", markers);
            if (auto* flags = dynamic_cast<editor::FlagListDialog*>(object)) found(top, "flags", flags);
            if (auto* system = dynamic_cast<editor::SystemDialog*>(object)) found(top, "system", system);
            // The dialogs above are toolkit::Dialog objects too, so the cast alone does not make a
            // window a sheet; its pages decide which one it is.
            if (auto* sheet = dynamic_cast<toolkit::Dialog*>(object)) {
                if (isSheetOf<editor::TypeDatabaseDialog, editor::SpellTypeDatabaseDialog>(top)) found(top, "types", sheet);
                if (isSheetOf<editor::BaseEventTileDialog>(top)) found(top, "tile-settings", sheet);
            }
        }
    }

    void reportWrites() {
        // Only files that exist now are gone through, so a deleted file prints nothing. The new
        // states replace the old ones at the end, which keeps a write from being reported twice.
        auto now = fileStates(options.project, files);
        for (const auto& [path, state] : now) {
            const auto before = files.find(path);
            if (before == files.end()) {
                say("saved " + escaped(path));
                continue;
            }
            const FileState& old = before->second;
            if (old.hash != state.hash) say("saved " + escaped(path));
            else if (!(old == state)) say("saved " + escaped(path) + " (same bytes)");
        }
        files = std::move(now);
    }

    void refuse(const std::string& message) {
        // Only the first refusal is printed. The status stays 2 from then on, which keeps tick
        // from starting further steps.
        if (status == 0) std::fprintf(stderr, "dkit: %s\n", message.c_str());
        status = 2;
    }

    OpenDialog* front() { return stack.empty() ? nullptr : &stack.back(); }

    // Looks only in the topmost dialog. The three buttons come from the dialog object and the tab
    // strip is found by its class, while other keys are matched with the widgets' object names.
    // The result can be null.
    QWidget* control(const std::string& key) {
        OpenDialog* open = front();
        if (!open || !open->host) return nullptr;
        if (key == "ok") return open->dialog->getOkButton().getHWND();
        if (key == "cancel") return open->dialog->getCancelButton().getHWND();
        if (key == "apply") return open->dialog->getApplyButton().getHWND();
        if (key == "tab") return open->host->findChild<QTabBar*>();
        // The pages of a sheet share their keys: the page in front has the control.
        QWidget* found = nullptr;
        for (QWidget* widget : open->host->findChildren<QWidget*>(QString::fromStdString(key))) {
            // Visibility is asked relative to the dialog's window, so a page behind the front one
            // does not count. If no match is visible the first hidden one is returned, so that a
            // state step can still report it as hidden.
            if (widget->isVisibleTo(open->host)) return widget;
            if (!found) found = widget;
        }
        return found;
    }

    template <class T>
    T* object(QWidget* widget) {
        return widget ? dynamic_cast<T*>(toolkit::findObject(widget)) : nullptr;
    }

    // The order of the tests matters: first the steps that need no dialog, then those for the
    // dialog as a whole, then those for one control. The last group relies on widget being found,
    // and step arguments are already checked by parseDialogStep, so the std::stoi calls need no
    // test here.
    void perform(const DialogStep& step) {
        const std::string& word = step.word;
        if (word == "open") return openDialog(step.argument);
        if (word == "block") return block(step.argument);
        if (word == "print-clipboard") {
            say("clipboard " + escaped(QGuiApplication::clipboard()->text().toStdU16String()));
            return;
        }
        if (word == "answer") return;  // given to the notifier before the run
        OpenDialog* open = front();
        if (!open) return refuse("no dialog is open for " + word);
        if (word == "ok" || word == "cancel" || word == "apply") {
            QWidget* button = control(word);
            // Set before the click, because the click may close the dialog and its stack entry may
            // be gone when the click returns. Apply does not end the dialog and leaves the word
            // alone.
            if (word != "apply") open->closeWord = word;
            if (button) clickCentre(button);
            return;
        }
        if (word == "close") {
            open->closeWord = "close";
            if (finishing) {
                say("open " + open->what);
                // The run ends: the dialog is dropped as its Cancel button drops it (its close box
                // asks about edits not yet applied, and nobody is there to answer).
                QWidget* cancel = control("cancel");
                if (cancel && cancel->isVisible() && cancel->isEnabled()) return clickCentre(cancel);
            }
            open->host->close();
            return;
        }
        if (word == "maximum") return changeMaximum(*open, std::stoi(step.argument));
        if (word == "shot") {
            // Lets waiting layout and paint events run, so that the picture shows the result of
            // the step before.
            QCoreApplication::processEvents();
            if (!open->host->grab().save(QString::fromStdString(step.argument), "PNG")) {
                refuse("cannot write " + step.argument);
            }
            return;
        }
        // "row:3" has no key and means the dialog's main list; "row:items=3" names another table.
        const std::string key = word == "row" && step.key.empty() ? "list" : step.key;
        QWidget* widget = control(key);
        if (!widget) return refuse("no control " + key + " in " + open->what);
        if (word == "row" || word == "rows") return clickRows(widget, word == "rows", step.argument);
        if (word == "menu") return rowMenu(widget, std::stoi(step.argument));
        if (word == "type" || word == "set" || word == "paste") return enterText(widget, word, step.argument);
        if (word == "pick") return pick(widget, std::stoi(step.argument));
        if (word == "check") {
            auto* box = object<toolkit::StateButton>(widget);
            // Clicked only when the state differs, so a repeated check step changes nothing. A
            // real click is used so that the dialog reacts as it would to the mouse.
            if (box && box->isSelected() != (step.argument == "1")) clickCentre(widget);
            return;
        }
        if (word == "click") return clickCentre(widget);
        if (word == "colour") return chooseColour(widget, step.argument);
        if (word == "caret" || word == "select") return placeCaret(widget, word, step.argument);
        // Taking the first chord is sound because parsing accepts exactly one.
        if (word == "key") return sendChord(keyTarget(widget), QKeySequence(QString::fromStdString(step.argument))[0]);
        // A table's value is its rows.
        if (word == "print" && object<toolkit::Table>(widget)) return printItems(key, widget);
        if (word == "print") return say("value " + key + " " + valueOf(widget));
        if (word == "caption") return say("caption " + key + " " + escaped(toolkit::getWindowText(widget)));
        if (word == "items") return printItems(key, widget);
        if (word == "state") {
            // isVisibleTo ignores whether the window itself is shown, so that is asked separately.
            const bool visible = widget->isVisibleTo(open->host) && open->host->isVisible();
            return say("state " + key + (visible ? " visible" : " hidden") +
                       (widget->isEnabled() ? " enabled" : " disabled"));
        }
        if (word == "geometry") {
            // A message editor's text area stands for the whole editor with its ruler.
            if (QWidget* parent = widget->parentWidget(); object<editor::MessageEditor>(parent)) widget = parent;
            // Positions are counted from the top left corner of the dialog's client area, whatever
            // containers lie between.
            const QPoint at = widget->mapTo(open->host, QPoint(0, 0));
            return say("geometry " + key + " " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
                       std::to_string(widget->width()) + " " + std::to_string(widget->height()));
        }
        refuse("unknown step " + word);
    }

    void openDialog(const std::string& what) {
        const DrivenDialog* driven = findDriven(what);
        if (!driven) return refuse("unknown dialog " + what);
        OpenDialog* open = front();
        if (!open) {
            // Only the first dialog goes through the menu command. With one already open, the
            // functions below are called with its window instead.
            frame.onCommand(static_cast<toolkit::WPARAM>(editor::makeCommand(driven->command, 0)), 0);
        } else if (what == "message-table") {
            editor::openMessageTableDialog(open->host);
        } else {
            editor::runNovelScriptDatabaseDialog(open->host);
        }
    }

    void block(const std::string& path) {
        const fs::path target = options.project / path;
        std::error_code error;
        // Whatever stood at the path is deleted from the project, a folder with its contents. A
        // folder then takes its place, so that opening the path as a file for writing fails.
        fs::remove_all(target, error);
        fs::create_directories(target, error);
        // Looked at again so that the changes made by this step are not reported as the dialog's
        // own writes.
        files = fileStates(options.project, files);
        if (error) refuse("cannot block " + path);
    }

    void clickRows(QWidget* widget, bool control, const std::string& argument) {
        auto* table = object<toolkit::Table>(widget);
        const auto rows = countList(argument);
        if (!table || !rows) return refuse("not a list: " + argument);
        auto* view = static_cast<QAbstractScrollArea*>(widget)->viewport();
        for (int row : *rows) {
            // A row scrolled out of sight has its rectangle outside the viewport, where a click
            // would miss it.
            toolkit::sendMessage(widget, toolkit::LVM_ENSUREVISIBLE, static_cast<toolkit::WPARAM>(row), 0);
            toolkit::ListRect rect{};
            // The message reads left as the kind of rectangle wanted and then overwrites it with
            // the result, so it has to be set again for each row.
            rect.left = toolkit::LVIR_BOUNDS;
            if (!toolkit::sendMessage(widget, toolkit::LVM_GETITEMRECT, static_cast<toolkit::WPARAM>(row),
                                      reinterpret_cast<toolkit::LPARAM>(&rect))) {
                return refuse("no row " + std::to_string(row));
            }
            // Aims 20 pixels in from the row's left edge at half its height: a row from 40 to 60
            // is clicked at 50. The rectangle is in the control's coordinates and the event needs
            // those of the viewport.
            const QPoint at = view->mapFrom(widget, QPoint(rect.left + 20, (rect.top + rect.bottom) / 2));
            sendClick(view, at, Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier);
        }
    }

    void rowMenu(QWidget* widget, int id) {
        auto* table = object<toolkit::Table>(widget);
        if (!table) return refuse("not a list");
        // With no row selected the index is negative and the first row is used.
        const int row = std::max(table->getSelectedIndex(), 0);
        toolkit::ListRect rect{};
        rect.left = toolkit::LVIR_BOUNDS;
        toolkit::sendMessage(widget, toolkit::LVM_GETITEMRECT, static_cast<toolkit::WPARAM>(row),
                             reinterpret_cast<toolkit::LPARAM>(&rect));
        auto* view = static_cast<QAbstractScrollArea*>(widget)->viewport();
        const QPoint at = view->mapFrom(widget, QPoint(rect.left + 20, (rect.top + rect.bottom) / 2));
        // Queued before the click, since the menu may run its own loop inside the calls below and
        // would wait there for the answer.
        nested.push_back([id](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            if (!menu) return;
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == id && action->isEnabled()) {
                    // Chosen as the keys choose it: the item made current, then Return.
                    menu->setActiveAction(action);
                    sendChord(menu, QKeyCombination(Qt::Key_Return));
                    return;
                }
            }
            // The entry is missing or disabled; closing the menu ends its loop so that the step
            // can return.
            menu->close();
        });
        sendClick(view, at, Qt::RightButton, Qt::NoModifier);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        // If the right click alone has brought up the menu, tick has already taken the answer and
        // a second event would open the menu again. The list is cleared afterwards so that an
        // unused answer neither reaches a later window nor holds up the steps.
        if (!nested.empty()) QCoreApplication::sendEvent(view, &event);
        nested.clear();
    }

    void enterText(QWidget* widget, const std::string& word, const std::string& argument) {
        const auto text = unescapeActionText(argument);
        if (!text) return refuse("not a text: " + argument);
        QWidget* target = keyTarget(widget);
        focusWidget(target);
        // set selects the old text so that the typing replaces it; type and paste work at the
        // caret or on the present selection.
        if (word == "set") {
            if (auto* editor = object<editor::TextEditor>(target)) {
                editor->select(0, static_cast<int>(editor->getDocumentText().size()));
            } else if (auto* line = qobject_cast<QLineEdit*>(target)) {
                line->selectAll();
            } else {
                sendChord(target, QKeyCombination(Qt::ControlModifier, Qt::Key_A));
            }
        }
        if (word == "paste") {
            // Replaces the clipboard's content, which a later print-clipboard step will show.
            QGuiApplication::clipboard()->setText(QString::fromStdU16String(*text));
            sendChord(target, QKeyCombination(Qt::ControlModifier, Qt::Key_V));
        } else {
            typeText(target, *text);
        }
    }

    // ASCII as key presses; every run of other characters (Japanese, say) as the input
    // method's commit, as the author enters them.
    static void typeText(QWidget* target, std::u16string_view text) {
        size_t start = 0;
        while (start < text.size()) {
            const bool ascii = text[start] < 0x80;
            size_t end = start;
            while (end < text.size() && (text[end] < 0x80) == ascii) ++end;
            // Two ASCII letters, two kana and one more letter make three runs, ending at 2, 4 and
            // 5: keys, one commit, keys. Every run has at least one character, so the loop moves
            // on.
            const std::u16string_view run = text.substr(start, end - start);
            if (ascii) {
                typeKeys(target, run);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf16(run.data(), static_cast<qsizetype>(run.size())));
                QCoreApplication::sendEvent(target, &commit);
            }
            start = end;
        }
    }

    // The entry chosen from the open list, as the author's click on it; a tab of a tab strip
    // clicked.
    void pick(QWidget* widget, int index) {
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            if (index >= tabs->count()) return refuse("no tab " + std::to_string(index));
            return clickAt(tabs, tabs->tabRect(index).center());
        }
        QComboBox* combo = comboOf(widget);
        auto* choice = object<toolkit::ComboBox>(combo);
        // The toolkit's own count is preferred, because the Qt list may still be empty before it
        // is opened. Without a combo the count is 0 and the step is refused.
        const int count = choice ? choice->getItemCount() : combo ? combo->count() : 0;
        if (!combo || index >= count) return refuse("no entry " + std::to_string(index));
        focusWidget(combo);
        // Opening the list fills it (lists over an adapter fill it only then).
        combo->showPopup();
        QCoreApplication::processEvents();
        if (index < combo->count()) {
            QAbstractItemView* view = combo->view();
            // Made current and confirmed with Return, in the same way as a menu entry.
            view->setCurrentIndex(combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex()));
            sendChord(view, QKeyCombination(Qt::Key_Return));
            QCoreApplication::processEvents();
        }
        if (combo->currentIndex() != index) {
            // No list window came up (offscreen): the choice as the list would have made it.
            combo->hidePopup();
            // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so
            // handlers tied to that signal need it emitted here.
            combo->setCurrentIndex(index);
            Q_EMIT combo->activated(index);
        }
    }

    void chooseColour(QWidget* widget, const std::string& text) {
        const QColor colour(QString::fromStdString(text));
        // The answer must be waiting before the click, as the colour dialog may run inside
        // clickCentre. Clearing the list afterwards drops the answer if no such dialog came up.
        nested.push_back([colour](QWidget* modal) {
            if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
                dialog->setCurrentColor(colour);
                dialog->accept();
            }
        });
        clickCentre(widget);
        nested.clear();
    }

    // The dialog's record list: the dialog itself, or the page in front of a sheet.
    editor::BaseGameDatabaseDialog* recordsOf(OpenDialog& open) {
        if (auto* records = dynamic_cast<editor::BaseGameDatabaseDialog*>(open.dialog)) return records;
        for (QWidget* child : toolkit::getChildWindows(open.host)) {
            // Pages behind the front one are hidden, and their records are not the ones the author
            // sees.
            if (!child->isVisible()) continue;
            auto* page = object<editor::BaseGameDatabaseDialog>(child);
            if (page && page->isPropertyPage()) return page;
        }
        return nullptr;
    }

    void changeMaximum(OpenDialog& open, int count) {
        auto* records = recordsOf(open);
        if (!records || !records->getMaximumButton().getHWND()) return refuse("no maximum button");
        // Works like chooseColour: answer first, then the click, then the list cleared. The number
        // is typed over the selected old one and confirmed with the dialog's own OK button, so the
        // dialog's handling of the value applies.
        nested.push_back([count](QWidget* modal) {
            auto* dialog = dynamic_cast<editor::NumberSelectDialog*>(toolkit::findObject(modal));
            if (!dialog) return;
            if (auto* line = modal->findChild<QLineEdit*>()) {
                focusWidget(line);
                line->selectAll();
                typeKeys(line, toWide(std::to_string(count)));
            }
            clickCentre(dialog->getOkButton().getHWND());
        });
        clickCentre(records->getMaximumButton().getHWND());
        nested.clear();
    }

    void placeCaret(QWidget* widget, const std::string& word, const std::string& argument) {
        auto* editor = object<editor::TextEditor>(widget);
        // select needs two numbers and caret one. The count is checked here, which makes the
        // indexing below valid.
        const auto values = countList(argument, word == "select" ? 2 : 1);
        if (!editor || !values) return refuse("not an editor position: " + argument);
        focusWidget(widget);
        if (word == "select") editor->setSelection((*values)[0], (*values)[1]);
        else editor->setCaretPosition((*values)[0]);
    }

    // The first class that fits decides the form of the value, so the special panes and toolkit
    // controls are tried before plain Qt widgets. What fits none of them gives its window text.
    std::string valueOf(QWidget* widget) {
        if (auto* pane = object<editor::NpcMessagePropertyPane>(widget)) return pane->getIdCaption();
        if (auto* pane = object<editor::BasePropertyPane>(widget)) {
            std::string names;
            for (const std::string& name : pane->visibleAttributes()) names += (names.empty() ? "" : " ") + name;
            return names;
        }
        if (auto* editor = object<editor::TextEditor>(widget)) return escaped(editor->getDocumentText());
        if (auto* box = object<toolkit::StateButton>(widget)) return box->isSelected() ? "1" : "0";
        if (auto* table = object<toolkit::Table>(widget)) return std::to_string(table->getSelectedIndex());
        if (QComboBox* combo = comboOf(widget)) {
            auto* choice = object<toolkit::ComboBox>(combo);
            const std::string text = choice ? choice->getText() : combo->currentText().toStdString();
            const bool none = choice ? choice->getSelectedIndex() < 0 : combo->currentIndex() < 0;
            // Keeps a combo with nothing chosen apart from one whose chosen entry has no text. An
            // editable combo shows its typed text even when that matches no entry.
            return none && !combo->isEditable() ? "(none)" : escaped(text);
        }
        if (auto* line = qobject_cast<QLineEdit*>(keyTarget(widget))) return escaped(line->text().toStdU16String());
        return escaped(toolkit::getWindowText(widget));
    }

    void printItems(const std::string& key, QWidget* widget) {
        if (auto* table = object<toolkit::Table>(widget)) {
            for (int row = 0; row < table->getRowCount(); ++row) {
                std::string cells;
                for (int column = 0; column < table->getColumnCount(); ++column) {
                    // Cells are joined by tabs first and the whole row is escaped afterwards.
                    cells += (column ? "\t" : "") + table->getItemText(row, column);
                }
                say("row " + key + " " + std::to_string(row) + " " + escaped(cells));
            }
            return;
        }
        QComboBox* combo = comboOf(widget);
        auto* choice = object<toolkit::ComboBox>(combo);
        if (!choice) return refuse("no items in " + key);
        for (int i = 0; i < choice->getItemCount(); ++i) {
            say("item " + key + " " + std::to_string(i) + " " + escaped(choice->getItemText(i)));
        }
    }

    // Held by reference, so the frame must outlive the driver; the options and steps are copies.
    editor::AppFrame& frame;
    DialogDriveOptions options;
    std::vector<DialogStep> steps;
    std::map<std::string, FileState> files;
    std::vector<OpenDialog> stack;
    // The innermost step is last; an earlier one is waiting in a dialog that it opened.
    std::vector<Running> running;
    // Answers for the next dialog that is no driven one (colour dialog, Change Maximum, menu).
    std::vector<std::function<void(QWidget*)>> nested;
    QEventLoop loop;
    // Index of the next step to launch; it moves on at launch, not when the step ends.
    size_t next = 0;
    int status = 0;
    bool ticking = false;
    // Set once the closing of leftover dialogs begins. From then on track prints no closed lines
    // and the close step goes by way of Cancel.
    bool finishing = false;
};

}  // namespace

// Splits at the first colon and then at the first equals sign, so "type:name=a=b" gives the word
// type, the key name and the text a=b. Checking is strict here so that a bad step stops the
// command before a dialog opens, and perform relies on it.
std::optional<DialogStep> parseDialogStep(const std::string& text) {
    static const std::set<std::string> bare = {"ok", "apply", "cancel", "close", "print-clipboard"};
    static const std::set<std::string> keyed = {"row", "rows", "type", "set", "pick", "check", "colour", "caret",
                                                "select", "paste", "key", "menu"};
    static const std::set<std::string> keyOnly = {"click", "print", "items", "state", "geometry", "caption"};
    DialogStep step;
    const size_t colon = text.find(':');
    step.word = text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    if (bare.count(step.word)) return colon == std::string::npos ? std::optional(step) : std::nullopt;
    if (colon == std::string::npos) return std::nullopt;
    // The short form without a key. "row:items=3" is no count and goes on to the keyed words
    // below.
    if (step.word == "row" && isCount(rest)) {
        step.argument = rest;
        return step;
    }
    if (step.word == "maximum") {
        step.argument = rest;
        return isCount(rest) ? std::optional(step) : std::nullopt;
    }
    if (step.word == "answer") {
        step.argument = rest;
        return rest == "yes" || rest == "no" ? std::optional(step) : std::nullopt;
    }
    if (step.word == "open") {
        step.argument = rest;
        return isDrivenDialog(rest) ? std::optional(step) : std::nullopt;
    }
    if (step.word == "block" || step.word == "shot") {
        step.argument = rest;
        // block deletes what it finds, so its path must be relative and contain no "..", which
        // also refuses a name such as "a..b". A picture may be written to another folder.
        const bool inside = step.word == "shot" || (!rest.empty() && rest[0] != '/' && rest.find("..") == std::string::npos);
        return inside ? std::optional(step) : std::nullopt;
    }
    if (keyOnly.count(step.word)) {
        step.key = rest;
        return isKnownKey(rest) ? std::optional(step) : std::nullopt;
    }
    if (!keyed.count(step.word)) return std::nullopt;
    const size_t equals = rest.find('=');
    if (equals == std::string::npos) return std::nullopt;
    step.key = rest.substr(0, equals);
    step.argument = rest.substr(equals + 1);
    if (!isKnownKey(step.key)) return std::nullopt;
    const std::string& value = step.argument;
    if (step.word == "row" || step.word == "pick" || step.word == "caret" || step.word == "menu") {
        if (!isCount(value)) return std::nullopt;
    } else if (step.word == "rows") {
        if (!countList(value)) return std::nullopt;
    } else if (step.word == "select") {
        if (!countList(value, 2)) return std::nullopt;
    } else if (step.word == "check") {
        if (value != "0" && value != "1") return std::nullopt;
    } else if (step.word == "colour") {
        if (!isColourText(value)) return std::nullopt;
    } else if (step.word == "key") {
        // Empty text gives no chord and a sequence gives several; both are refused, as sendChord
        // takes a single one.
        const QKeySequence chord(QString::fromStdString(value));
        if (chord.count() != 1 || chord[0].key() == Qt::Key_unknown) return std::nullopt;
    } else if (!unescapeActionText(value)) {
        return std::nullopt;
    }
    return step;
}

bool isDrivenDialog(const std::string& what) { return findDriven(what) != nullptr; }

int driveDialog(editor::AppFrame& frame, const DialogDriveOptions& options, const std::string& what,
                const std::vector<DialogStep>& steps) {
    if (!isDrivenDialog(what)) return usageError("editor dialog");
    // The lists the editor program reads at its start.
    editor::preloadDatabases();
    // Created after the databases are read, so a file touched by that reading is not reported as
    // saved by a dialog.
    Driver driver(frame, options, steps);
    return driver.run(what);
}

}  // namespace dkit
