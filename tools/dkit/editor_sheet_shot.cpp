#include "editor_sheet_shot.h"

// Before Qt's headers: the database records use Qt's keyword names (slots) as field names.
#include "editor/database/base_game_database_dialog.h"
// clang-format off
#include "editor/database/database_sheet.h"
// clang-format on

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>

#include "editor/frame/app_frame.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "map/game_resource_manager.h"
#include "toolkit/state_button.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace dkit {

namespace {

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
};

std::optional<SheetTarget> parseDatabase(const std::string& open) {
    if (open.rfind("database:", 0) != 0) return std::nullopt;
    std::string key = open.substr(9);
    SheetTarget target;
    const size_t colon = key.find(':');
    if (colon != std::string::npos) {
        if (!isDigits(key.substr(colon + 1))) return std::nullopt;
        target.row = std::atoi(key.c_str() + colon + 1);
        key.resize(colon);
    }
    target.tab = editor::databaseSheetTab(key);
    if (target.tab < 0) return std::nullopt;
    return target;
}

std::optional<int> parseResources(const std::string& open) {
    if (open.rfind("resources:", 0) != 0 || !isDigits(open.substr(10))) return std::nullopt;
    const int kind = std::atoi(open.c_str() + 10);
    if (kind < 1 || kind > getResourceTypeCount()) return std::nullopt;
    return kind;
}

}  // namespace

std::optional<std::string> grabModal(const char* title, const std::function<void()>& open,
                                     const std::function<std::optional<std::string>(QWidget*)>& prepare,
                                     QPixmap& picture) {
    std::optional<std::string> error;
    bool done = false;
    QTimer timer;
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = visibleDialog(title);
        if (done || !window || QApplication::activeModalWidget() != window) return;
        done = true;
        error = prepare(window);
        QApplication::processEvents();
        if (!error) picture = window->grab();
        pressDialogButton(window, "Cancel");
    });
    timer.start();
    open();
    timer.stop();
    if (!done && !error) error = std::string("the window ") + title + " did not show";
    return error;
}

bool isSheetShot(const std::string& open) { return parseDatabase(open) || parseResources(open); }

QWidget* visibleDialog(const char* title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == title) return top;
    }
    return nullptr;
}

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

bool pressDialogButton(QWidget* window, const char* text) {
    if (!window) return false;
    for (QWidget* child : toolkit::getChildWindows(window)) {
        if (toolkit::getWindowText(child) != text) continue;
        if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) {
            button->click(false);
            return true;
        }
    }
    return false;
}

std::optional<std::string> shootSheet(editor::AppFrame& frame, const std::string& open, QPixmap& picture) {
    if (const std::optional<int> kind = parseResources(open)) {
        return grabModal(
            "Resource Manager", [&] { editor::editorExtensions().openResourceManager(frame.getHWND(), *kind); },
            [](QWidget*) { return std::optional<std::string>(); }, picture);
    }
    const std::optional<SheetTarget> target = parseDatabase(open);
    if (!target) return "not a sheet picture: " + open;
    const int startTab = editor::getDatabaseStartTab();
    editor::setDatabaseStartTab(target->tab);
    const auto selectRow = [row = target->row](QWidget* sheet) -> std::optional<std::string> {
        if (row < 0) return std::nullopt;
        auto* records = dynamic_cast<editor::BaseGameDatabaseDialog*>(frontSheetPage(sheet));
        if (!records) return std::string("the page in front has no records");
        if (row >= records->getItemTable().getRowCount()) return "there is no row " + std::to_string(row);
        records->getItemTable().clearSelection();
        records->getItemTable().selectRow(row);
        records->getItemTable().ensureVisible(row);
        return std::nullopt;
    };
    std::optional<std::string> error = grabModal(
        "Database", [&] { frame.onCommand(static_cast<toolkit::WPARAM>(editor::makeCommand(221, 0)), 0); }, selectRow,
        picture);
    editor::setDatabaseStartTab(startTab);
    return error;
}

}  // namespace dkit
