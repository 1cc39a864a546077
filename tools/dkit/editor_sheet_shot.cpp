/*
 * A request string is parsed into a resource kind, a text dialog or a database page, and the
 * matching dialog is opened the way the editor opens it. These dialogs are modal, so grabModal
 * runs a timer that fires inside the dialog's own event loop, prepares the window, takes the
 * picture and presses Cancel, which lets the opening call return. Component pictures are handed on
 * to another function. The finders for windows, pages and buttons are shared by these steps.
 */
#include "editor_sheet_shot.h"

// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/database_dialog_traits.h"
#include "editor/database/base_game_database_dialog.h"
// clang-format off
#include "editor/database/database_sheet.h"
#include "editor/database/formula_database_dialog.h"
#include "editor/database/script_database_dialog.h"
// clang-format on

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string_view>

#include "editor/frame/app_frame.h"
#include "editor_component_shots.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/editor_main.h"
#include "foundation/string_table.h"
#include "map/game_resource_manager.h"
#include "toolkit/state_button.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"
#include "layout_check.h"

namespace dkit {

namespace {

// The limit of six digits keeps the value at 999999 or less, so the atoi calls that follow cannot
// overflow.
bool isDigits(const std::string& text) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

struct SheetTarget {
    int tab = -1;
    int row = -1;  // -1: the selection the page starts with
    bool filter = false;  // the page's filter pane shown
};

// "database:KEY[:ROW[:filter]]".
std::optional<SheetTarget> parseDatabase(const std::string& open) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (open.rfind("database:", 0) != 0) return std::nullopt;
    std::string key = open.substr(9);
    SheetTarget target;
    constexpr std::string_view kFilter = ":filter";
    // The suffix is cut off first, so that the colon found below is the one before the row:
    // "KEY:12:filter" becomes "KEY:12", then row 12 and "KEY".
    if (key.size() > kFilter.size() && key.compare(key.size() - kFilter.size(), kFilter.size(), kFilter) == 0) {
        target.filter = true;
        key.resize(key.size() - kFilter.size());
    }
    const size_t colon = key.find(':');
    if (colon != std::string::npos) {
        if (!isDigits(key.substr(colon + 1))) return std::nullopt;
        target.row = std::atoi(key.c_str() + colon + 1);
        key.resize(colon);
    } else if (target.filter) {
        // A filter without a row is refused: "KEY:filter" is cut to "KEY", where no colon is left.
        // The filter is opened only after a row has been selected.
        return std::nullopt;
    }
    target.tab = editor::databaseSheetTab(key);
    if (target.tab < 0) return std::nullopt;
    return target;
}

// "scripts[:ROW]" and "formulas[:ROW]": the text database dialogs on that row.
struct TextDialogTarget {
    bool formulas = false;
    int row = 0;
};

// Without a row the dialog opens on row 0. Anything else after the word must be a colon and
// digits, so "scripts:3" gives row 3 while "scripts3" and "scripts:" are refused.
std::optional<TextDialogTarget> parseTextDialog(const std::string& open) {
    TextDialogTarget target;
    std::string rest;
    if (open.rfind("scripts", 0) == 0) {
        rest = open.substr(7);
    } else if (open.rfind("formulas", 0) == 0) {
        target.formulas = true;
        rest = open.substr(8);
    } else {
        return std::nullopt;
    }
    if (rest.empty()) return target;
    if (rest[0] != ':' || !isDigits(rest.substr(1))) return std::nullopt;
    target.row = std::atoi(rest.c_str() + 1);
    return target;
}

std::optional<int> parseResources(const std::string& open) {
    if (open.rfind("resources:", 0) != 0 || !isDigits(open.substr(10))) return std::nullopt;
    const int kind = std::atoi(open.c_str() + 10);
    // Kinds count from 1 up to and including the number of resource types, so "resources:0" is
    // refused.
    if (kind < 1 || kind > getResourceTypeCount()) return std::nullopt;
    return kind;
}

}  // namespace

// `open` is expected to block until the window closes, so the work is done by the timer while it
// runs. `prepare` gets the window before the picture is taken and may return an error, in which
// case no picture is grabbed. The title must match exactly.
std::optional<std::string> grabModal(const char* title, const std::function<void()>& open,
                                     const std::function<std::optional<std::string>(QWidget*)>& prepare,
                                     QPixmap& picture) {
    std::optional<std::string> error;
    bool done = false;
    QTimer timer;
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = visibleDialog(title);
        // Waits until the window is also the active modal one. `done` keeps the work from starting
        // twice, since processEvents below can let the timer fire again.
        if (done || !window || QApplication::activeModalWidget() != window) return;
        done = true;
        error = prepare(window);
        QApplication::processEvents();
        if (!error) picture = grabShown(window);
        // Pressed after an error too; otherwise the dialog would stay open and `open` would not
        // return.
        pressDialogButton(window, "Cancel");
    });
    timer.start();
    open();
    timer.stop();
    // Reached without `done` when `open` came back before a window with this title was seen as the
    // active modal one.
    if (!done && !error) error = std::string("the window ") + title + " did not show";
    return error;
}

bool isSheetShot(const std::string& open) {
    return parseDatabase(open) || parseResources(open) || parseTextDialog(open) || isComponentShot(open);
}

QWidget* visibleDialog(const char* title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == title) return top;
    }
    return nullptr;
}

// The first visible child that is a property page counts as the page in front; hidden pages and
// other controls are passed over.
toolkit::Dialog* frontSheetPage(QWidget* sheet) {
    if (!sheet) return nullptr;
    for (QWidget* child : toolkit::getChildWindows(sheet)) {
        if (!child->isVisible()) continue;
        if (auto* page = dynamic_cast<toolkit::Dialog*>(toolkit::findObject(child)); page && page->isPropertyPage()) {
            return page;
        }
    }
    return nullptr;
}

// Two passes are made: first by the caption shown, then by the id belonging to OK, Cancel or
// Apply. A child with the right caption that is no button, such as a label, is skipped.
bool pressDialogButton(QWidget* window, const char* text) {
    if (!window) return false;
    for (QWidget* child : toolkit::getChildWindows(window)) {
        if (toolkit::getWindowText(child) != text) continue;
        if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) {
            button->click(false);
            return true;
        }
    }
    // A translated caption: the dialog's own button of that kind, by its id.
    const std::string_view kind(text);
    const int id = kind == "OK" ? toolkit::Dialog::OkId
                   : kind == "Cancel" ? toolkit::Dialog::CancelId
                   : kind == "Apply" ? toolkit::Dialog::ApplyId : 0;
    for (QWidget* child : toolkit::getChildWindows(window)) {
        // Any other caption has id 0, so every child is skipped and the answer is false.
        if (id == 0 || toolkit::getDlgCtrlId(child) != id) continue;
        if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) {
            button->click(false);
            return true;
        }
    }
    return false;
}

std::optional<std::string> shootSheet(editor::AppFrame& frame, const std::string& open, QPixmap& picture) {
    // The lists the editor program reads at its start (scripts and formulas among them).
    editor::preloadDatabases();
    if (isComponentShot(open)) return shootComponents(open, picture);
    if (const std::optional<int> kind = parseResources(open)) {
        // The title is looked up in the string table so that a translated window is still found.
        // It is kept in a variable because grabModal holds only the pointer.
        const std::string title = StringTable::getNarrow("Resource Manager");
        return grabModal(
            title.c_str(), [&] { editor::editorExtensions().openResourceManager(frame.getHWND(), *kind); },
            [](QWidget*) { return std::optional<std::string>(); }, picture);
    }
    if (const std::optional<TextDialogTarget> text = parseTextDialog(open)) {
        const std::string title = StringTable::getNarrow(text->formulas ? "FormulaDatabase" : "ScriptDatabase");
        return grabModal(
            title.c_str(),
            [&] {
                if (text->formulas) editor::runFormulaDatabaseDialog(frame.getHWND(), text->row);
                else editor::runScriptDatabaseDialog(frame.getHWND(), text->row);
            },
            [](QWidget*) { return std::optional<std::string>(); }, picture);
    }
    const std::optional<SheetTarget> target = parseDatabase(open);
    if (!target) return "not a sheet picture: " + open;
    // The start tab is shared editor state: it is set so that the dialog opens on the wanted page,
    // and put back below whether or not the picture succeeded.
    const int startTab = editor::getDatabaseStartTab();
    editor::setDatabaseStartTab(target->tab);
    // Runs as `prepare` once the database window is up. Row -1 leaves the page's own selection,
    // and rows count from 0, so with five records 4 is the last one accepted.
    const auto selectRow = [row = target->row, filter = target->filter](QWidget* sheet) -> std::optional<std::string> {
        if (row < 0) return std::nullopt;
        auto* records = dynamic_cast<editor::BaseGameDatabaseDialog*>(frontSheetPage(sheet));
        if (!records) return std::string("the page in front has no records");
        if (row >= records->getItemTable().getRowCount()) return "there is no row " + std::to_string(row);
        // Cleared first, so that the wanted row is the only one selected in the picture.
        records->getItemTable().clearSelection();
        records->getItemTable().selectRow(row);
        records->getItemTable().ensureVisible(row);
        if (filter) {
            // Tested before the click, so a page without a side pane gives an error text instead
            // of a picture that lacks the filter.
            if (!records->getSidePane()) return std::string("the page in front has no filter");
            records->getFilterButton().click(false);
        }
        return std::nullopt;
    };
    // The temporary title lives until the end of this whole statement, so its c_str() stays valid
    // while the dialog is open.
    std::optional<std::string> error = grabModal(
        StringTable::getNarrow("Database").c_str(), [&] { frame.onCommand(static_cast<toolkit::WPARAM>(editor::makeCommand(221, 0)), 0); }, selectRow,
        picture);
    editor::setDatabaseStartTab(startTab);
    return error;
}

}  // namespace dkit
