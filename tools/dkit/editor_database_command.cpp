// `dkit editor records`: the record dialog template on one list of a project's Data folder,
// driven step by step (selection, name, copy buffer, menu commands, drags, count changes, save)
// with every beep, message, command to the main window and change printed; and the record
// dialog pictures of `dkit editor shot --open records:TAG|records-menu:TAG|change-maximum:TAG`.

// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/record_names_dialog.h"
// clang-format off
#include "editor/database/number_select_dialog.h"
// clang-format on

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor_database_command.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;
using toolkit::Dialog;

// Menu labels hold a tab between text and shortcut. Printing it as a backslash and a t keeps it
// visible and leaves real tabs to the row lines.
std::string escapeTabs(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\t' ? std::string("\\t") : std::string(1, c);
    return out;
}

// Stands in for real message boxes during a run. Questions are answered at once with the answer
// the caller passed in, so no step waits for a person.
class PrintingNotifier : public platform::Notifier {
public:
    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        std::printf("message %s\n", text.c_str());
    }
    bool askYesNo(const std::string&, const std::string& text, platform::NotifyIcon, bool answer) override {
        std::printf("question %s\n", text.c_str());
        return answer;
    }
    platform::Answer askYesNoCancel(const std::string&, const std::string& text, platform::NotifyIcon,
                                    platform::Answer answer) override {
        std::printf("question %s\n", text.c_str());
        return answer;
    }
    // Reports success without opening anything, so the code that asked carries on as if the
    // desktop had taken the path.
    bool openWithDesktop(const std::string& path) override {
        std::printf("open %s\n", path.c_str());
        return true;
    }
};

// The main window stand-in: prints the commands the record dialog sends it.
class MainWindowStandIn : public Dialog {
public:
    // The marker database command stops here after being printed; other commands go on to the base
    // dialog.
    void onCommand(toolkit::HWND control, int id, int code) override {
        if (id == editor::BaseGameDatabaseDialog::kMarkerDatabaseCommand) std::printf("command %d\n", id);
        else Dialog::onCommand(control, id, code);
    }
};

// One pointer event on the table's rows (held: the left button is down during the move).
void sendPointer(QWidget* view, QEvent::Type type, QPoint at, bool held) {
    // Qt names in this argument the button that caused the event, which for a move is none. The
    // buttons still down go in the held argument: set for a press, clear for a release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button,
                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // Sending is synchronous, so the event can live on the stack and has been handled when this
    // returns.
    QCoreApplication::sendEvent(view, &event);
}

// The centre of a row in the table's viewport; outside every row for -1.
QPoint rowPoint(toolkit::Table& table, int row) {
    // A scroll area receives its mouse events on the viewport, so points are given in viewport
    // coordinates.
    auto* view = static_cast<QAbstractScrollArea*>(table.getHWND())->viewport();
    // Lies 20 pixels beyond the right edge, where no row can be hit.
    if (row < 0) return QPoint(view->width() + 20, 5);
    toolkit::ListRect rect;
    // The message reads this field as the code for which rectangle is wanted, then overwrites it
    // with the result. It must be set before each request.
    rect.left = toolkit::LVIR_BOUNDS;
    toolkit::sendMessage(table.getHWND(), toolkit::LVM_GETITEMRECT, static_cast<toolkit::WPARAM>(row),
                         reinterpret_cast<toolkit::LPARAM>(&rect));
    // Only the height is centred: a row from 20 to 38 gives y = 29, while x is a fixed 40 pixels
    // from the row's left edge. The rectangle is relative to the table widget, hence the mapping
    // into the viewport.
    return view->mapFrom(table.getHWND(), QPoint(rect.left + 40, (rect.top + rect.bottom) / 2));
}

// Press on a row, move past the drag distance, move over the target and release there.
void dragRow(toolkit::Table& table, int from, int to) {
    QWidget* view = static_cast<QAbstractScrollArea*>(table.getHWND())->viewport();
    const QPoint start = rowPoint(table, from);
    sendPointer(view, QEvent::MouseButtonPress, start, true);
    // The first move stays near the start and goes 4 pixels beyond Qt's threshold, so with a
    // threshold of 10 it is 14 pixels down. A drag can then begin before the pointer reaches the
    // target.
    sendPointer(view, QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 4), true);
    // Worked out after the drag has begun, so it takes in any scrolling up to that point.
    const QPoint target = rowPoint(table, to);
    sendPointer(view, QEvent::MouseMove, target, true);
    sendPointer(view, QEvent::MouseButtonRelease, target, false);
}

// Prints one line per entry and calls itself for submenus, each level indented by two more spaces.
// A submenu's own line carries 0 where a command prints its id, which is read from the action's
// data.
void printMenu(QMenu* menu, int level) {
    const std::string indent(size_t(level) * 2, ' ');
    for (QAction* action : menu->actions()) {
        const std::string text = escapeTabs(action->text().toStdString());
        if (action->isSeparator()) {
            std::printf("menu %s-\n", indent.c_str());
        } else if (action->menu()) {
            std::printf("menu %s0 sub %s\n", indent.c_str(), text.c_str());
            printMenu(action->menu(), level + 1);
        } else {
            std::printf("menu %s%d %s %s\n", indent.c_str(), action->data().toInt(),
                        action->isEnabled() ? "enabled" : "greyed", text.c_str());
        }
    }
}

// Turns "1,3" into rows 1 and 3, and "-" into no rows. Text that is not a number becomes row 0
// through atoi, and so does an empty text.
std::vector<int> parseRows(const std::string& text) {
    std::vector<int> rows;
    if (text == "-") return rows;
    size_t at = 0;
    // The comparison includes the end of the text so that an empty last part is still read: "2,"
    // gives 2 and 0.
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        // After the last comma the count is huge, because comma is npos; substr cuts it to what is
        // left.
        rows.push_back(std::atoi(text.substr(at, comma - at).c_str()));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return rows;
}

// The names dialog with the changes it reports printed.
template <class Database, class Model>
class ReportingDialog : public editor::RecordNamesDialog<Database, Model> {
public:
    // Printed before the base class acts, so this line precedes anything its handling prints.
    void notifyModified() override {
        std::printf("modified\n");
        editor::RecordNamesDialog<Database, Model>::notifyModified();
    }
};

struct Step {
    std::string option;
    std::string value;
};

// An empty tag falls back to the treasure box file; any other tag is the file name itself, so
// "Markers" gives "Markers.xml".
std::string listFileName(const std::u16string& tag) { return tag.empty() ? "TreasureBoxList.xml" : toMultiByte(tag) + ".xml"; }

// Loads into the list's single shared instance, which is also the one the dialog template works
// on. An unread file is printed and reported as false, but the callers go on and open the dialog
// all the same.
template <class Database, class Model>
bool loadList(const std::string& file) {
    Database& list = Database::getInstance();
    list.load(file, 0);
    if (!list.isUnread()) return true;
    std::printf("unread Data/%s\n", file.c_str());
    return false;
}

template <class Database, class Model>
int runRecords(const std::vector<Step>& steps) {
    const std::string file = listFileName(Database::getTagName());
    // Markers are needed beside every list for the marker column. When the edited list is the
    // marker list itself, the next line does the loading.
    if constexpr (!std::is_same_v<Database, MarkerDatabase>) loadList<MarkerDatabase, MarkerModel>("Markers.xml");
    loadList<Database, Model>(file);
    // Declared before the dialog, so it is destroyed after it, and shown first because the dialog
    // needs its window as owner.
    MainWindowStandIn owner;
    Dialog::showModeless(nullptr, owner);
    ReportingDialog<Database, Model> dialog;
    if (!Dialog::showModeless(owner.getHWND(), dialog)) return fail("the record dialog could not be made");
    toolkit::Table& table = dialog.getItemTable();
    for (const Step& step : steps) {
        if (step.option == "--select") {
            // Starting from an empty selection makes each step state the whole selection: "1,3"
            // selects row 1, then adds row 3, and "-" leaves nothing selected.
            table.clearSelection();
            for (int row : parseRows(step.value)) table.selectRow(row);
        } else if (step.option == "--name") {
            dialog.getNameField().setText(step.value);
        } else if (step.option == "--copy") {
            dialog.copySelected();
        } else if (step.option == "--paste") {
            dialog.pasteSelected();
        } else if (step.option == "--clear") {
            dialog.clearSelected();
        } else if (step.option == "--command") {
            const int command = std::atoi(step.value.c_str());
            toolkit::PopupMenu menu;
            dialog.buildContextMenu(menu);
            // The menu is built anew for each command, so the greyed state follows the selection
            // and copy buffer left by earlier steps. A command that is not in the menu has no item
            // and is still run.
            QAction* item = toolkit::findMenuItem(menu.getHandle(), command);
            if (item && !item->isEnabled()) std::printf("greyed %d\n", command);
            else dialog.runMenuCommand(command);
        } else if (step.option == "--menu") {
            toolkit::PopupMenu menu;
            dialog.buildContextMenu(menu);
            printMenu(menu.getHandle(), 0);
        } else if (step.option == "--drag") {
            const size_t colon = step.value.find(':');
            if (colon == std::string::npos) return usageError("editor records");
            // For "3:-1" this takes row 3, and the target -1 becomes a point outside the rows.
            const int from = std::atoi(step.value.substr(0, colon).c_str());
            dragRow(table, from, std::atoi(step.value.substr(colon + 1).c_str()));
        } else if (step.option == "--count") {
            // What the count dialog's field keeps of the typed number.
            dialog.setDataCount(std::clamp(std::atoi(step.value.c_str()), 0, dialog.getMaxDataCount()));
        } else if (step.option == "--save") {
            if (dialog.save()) std::printf("saved Data/%s\n", file.c_str());
            else std::printf("save failed\n");
        }
        // Output to a pipe or file is buffered in blocks, so flushing after each step keeps what
        // was printed if a later step ends the program.
        std::fflush(stdout);
    }
    for (int i = 0; i < table.getRowCount(); ++i) {
        const Model* record = dialog.dataAt(i);
        int id = i;
        // The choice is made at compile time because the record type of a list without ids need
        // not have getId at all. Such lists print the row number as id; in a list with ids, a row
        // without a record prints -1.
        if constexpr (editor::DatabaseDialogTraits<Database>::hasIds) id = record ? int(record->getId()) : -1;
        std::printf("row %s\tid %d\tmarker %d\n", table.getItemText(i, 0).c_str(), id, dialog.getMarkerId(i));
    }
    // Read while the dialog is still open, together with the rows above; closing comes after, the
    // dialog first and then its owner.
    std::printf("current %d\nname %s\n", dialog.getCurrentIndex(), toMultiByte(dialog.getName()).c_str());
    dialog.close(0);
    owner.close(0);
    return 0;
}

// Each list's runner by its root tag.
template <class Result, template <class, class> class Runner, class... Args>
std::map<std::string, std::function<Result(Args...)>> byTag() {
    // The result, runner and argument types are parameters, so one table of lists serves both the
    // step runner and the picture runner, whose signatures differ.
    std::map<std::string, std::function<Result(Args...)>> table;
// Each line instantiates the runner for one list and stores it under the tag typed by the user. A
// new list needs one more line here and is then known to the command and the pictures alike.
#define DKIT_RECORD_LIST(List, Model, Tag) table[Tag] = Runner<List, Model>::run;
    DKIT_RECORD_LIST(MessageTable, MessageTableData, "MessageTable")
    DKIT_RECORD_LIST(FormulaDatabase, FormulaData, "Formulas")
    DKIT_RECORD_LIST(NovelScriptDatabase, NovelScriptData, "NovelScripts")
    DKIT_RECORD_LIST(ScriptDatabase, ScriptData, "Scripts")
    DKIT_RECORD_LIST(MarkerDatabase, MarkerModel, "Markers")
    DKIT_RECORD_LIST(NPCList, NPC, "NPCs")
    DKIT_RECORD_LIST(VersionControlDatabase, VersionControlModel, "VersionControls")
    DKIT_RECORD_LIST(SpellTypeDatabase, SpellTypeModel, "SpellTypes")
    DKIT_RECORD_LIST(WeaponTypeDatabase, WeaponTypeModel, "WeaponTypes")
    DKIT_RECORD_LIST(ItemTableList, ItemTableData, "ItemTables")
    DKIT_RECORD_LIST(EnemyTableDatabase, EnemyTableModel, "EnemyTables")
    DKIT_RECORD_LIST(EnemyActionList, EnemyActionData, "Actions")
    DKIT_RECORD_LIST(SkillDatabase, SkillModel, "Skills")
    DKIT_RECORD_LIST(MyrCharClassList, MyrCharClassData, "Classes")
    DKIT_RECORD_LIST(MyrCharRace, MyrCharRaceData, "Races")
    DKIT_RECORD_LIST(StateDatabase, StateModel, "States")
    DKIT_RECORD_LIST(MyrItemList, MyrItemModel, "Items")
    DKIT_RECORD_LIST(MyrCharacterList, MyrCharacter, "CharacterList")
    DKIT_RECORD_LIST(MyrAttributeList, MyrAttributeData, "Attributes")
    DKIT_RECORD_LIST(MyrEnemyList, MyrEnemyData, "Enemies")
    DKIT_RECORD_LIST(TreasureBoxList, TreasureBoxData, "TreasureBoxList")
#undef DKIT_RECORD_LIST
    return table;
}

// A struct around the function, because a function template cannot be passed as a template
// template argument.
template <class Database, class Model>
struct RecordsRunner {
    static int run(const std::vector<Step>& steps) { return runRecords<Database, Model>(steps); }
};

// The pictures: the dialog (rows 1 and 3 marked when the list has markers), its row menu for
// the initial row, or its count dialog.
template <class Database, class Model>
struct ShotRunner {
    // Takes the kind of picture and fills in the pixmap, returning an error text or nothing on
    // success. Kinds other than the first two fall through to the count dialog, so the caller has
    // to check the kind.
    static std::optional<std::string> run(const std::string& what, QPixmap& picture) {
        loadList<MarkerDatabase, MarkerModel>("Markers.xml");
        loadList<Database, Model>(listFileName(Database::getTagName()));
        editor::RecordNamesDialog<Database, Model> dialog;
        if (!Dialog::showModeless(nullptr, dialog)) return "the record dialog could not be made";
        // Lets pending layout and paint events finish before the grab; the menu and count dialog
        // below get the same treatment.
        QCoreApplication::processEvents();
        if (what == "records") {
            picture = dialog.getHWND()->grab();
        } else if (what == "records-menu") {
            toolkit::PopupMenu menu;
            dialog.buildContextMenu(menu);
            // Unlike exec, popup returns at once, so the menu can be grabbed while open and then
            // hidden.
            menu.getHandle()->popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            picture = menu.getHandle()->grab();
            menu.getHandle()->hide();
        } else {
            // Opens on the list's present count with 0 to the list's maximum as its range, and is
            // closed before the dialog that owns it.
            editor::NumberSelectDialog count(dialog.getDataCount(), 0, dialog.getMaxDataCount());
            if (!Dialog::showModeless(dialog.getHWND(), count)) return "the count dialog could not be made";
            QCoreApplication::processEvents();
            picture = count.getHWND()->grab();
            count.close(0);
        }
        dialog.close(0);
        return std::nullopt;
    }
};

// Checks the arguments, the Data folder and the tag before the toolkit starts, so a mistyped call
// ends without opening a window. After that it sets up printing, runs the steps and puts the old
// notifier back.
int recordsCommand(const std::vector<std::string>& args) {
    std::optional<fs::path> project;
    std::optional<std::string> tag;
    std::vector<Step> steps;
    OptionReader reader;
    reader.path("--project", project).text("--list", tag);
    // The steps run in command-line order.
    for (const char* name : {"--copy", "--paste", "--clear", "--menu", "--save"}) {
        // The name is captured by value because the loop variable changes; the steps are captured
        // by reference, as the reader runs these callbacks while they are in scope.
        reader.values(name, 0, [&steps, name](const std::vector<std::string>&) {
            steps.push_back({name, {}});
            return true;
        });
    }
    for (const char* name : {"--select", "--name", "--command", "--drag", "--count"}) {
        // Pushing into the same vector as the options without a value keeps both kinds in one
        // sequence: "--select 2 --copy" becomes two steps in that order.
        reader.value(name, [&steps, name](const std::string& value) {
            steps.push_back({name, value});
            return true;
        });
    }
    std::vector<std::string> words;
    // Loose words are refused, so a value left without its option is not silently ignored.
    if (!reader.read(args, words) || !words.empty()) return usageError("editor records");
    if (!project || !tag) return usageError("editor records");
    if (!fs::is_directory(*project / "Data")) return fail((*project / "Data").string() + ": no such folder");
    const auto runners = byTag<int, RecordsRunner, const std::vector<Step>&>();
    const auto runner = runners.find(*tag);
    if (runner == runners.end()) {
        std::fprintf(stderr, "dkit: %s: no such list\n", tag->c_str());
        return 2;
    }
    toolkit_gallery::pinFonts();
    auto application = startToolkitApplication();
    // The lists are loaded by bare file name, so the folder has to be set before the runner
    // starts.
    GameDataIO::getInstance().setDataFolder(*project / "Data");
    // The notifier and beep hook serve this run alone. A runner that ends early still returns its
    // status here, so both are put back in that case too.
    auto previous = platform::setNotifier(std::make_shared<PrintingNotifier>());
    toolkit::setBeepHook([] { std::printf("beep\n"); });
    const int status = runner->second(steps);
    toolkit::setBeepHook({});
    platform::setNotifier(previous);
    return status;
}

// A namespace-scope object, built during static initialisation, that ties the command's name,
// usage and help text to its handler. The help describes the printed format, so the two must
// change together.
const Registration recordsRegistration(
    {"editor records", "editor records --project DIR --list TAG [STEP...]",
     "Opens the record dialog template on DIR/Data's list TAG (a list root tag, e.g. MessageTable)\n"
     "and runs the steps in order: --select ROWS|- (a click, then Ctrl+clicks; - clears), --name TEXT,\n"
     "--copy, --paste, --clear, --command ID (a row-menu command; greyed ones print `greyed ID`),\n"
     "--menu, --drag FROM:TO (-1: outside every row), --count N, --save. Prints beeps, messages,\n"
     "commands sent to the main window, `modified`, `unread FILE`, `saved FILE` and `save failed`\n"
     "as they happen, then `row NNN: NAME\\tid ID\\tmarker M` per row, `current N` and `name TEXT`.",
     recordsCommand});

}  // namespace

// The colon is part of each prefix, so "records-menu:Skills" is not mistaken for "records:".
bool isRecordDialogShot(const std::string& open) {
    return open.rfind("records:", 0) == 0 || open.rfind("records-menu:", 0) == 0 ||
           open.rfind("change-maximum:", 0) == 0;
}

// Sets no data folder and starts no application, unlike the command above, so both must be in
// place before the call.
std::optional<std::string> shootRecordDialog(const std::string& open, QPixmap& picture) {
    // "records-menu:Skills" splits into the kind "records-menu" and the tag "Skills". Without a
    // colon, npos + 1 wraps to 0 and the whole text is looked up as a tag.
    const size_t colon = open.find(':');
    const std::string what = open.substr(0, colon);
    const std::string tag = open.substr(colon + 1);
    const auto runners = byTag<std::optional<std::string>, ShotRunner, const std::string&, QPixmap&>();
    const auto runner = runners.find(tag);
    if (runner == runners.end()) return tag + ": no such list";
    return runner->second(what, picture);
}

}  // namespace dkit
