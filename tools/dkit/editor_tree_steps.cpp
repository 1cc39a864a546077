/*
 * Drives the editor's map tree from short texts of the form verb or verb:argument, and prints what
 * the tree and the temporary folder hold. isTreeStep tells whether a text is such an operation,
 * and runTreeStep splits the text again and applies it to the item selected at that moment. A
 * map-set operation touches no item: it queues a setting that the next edit or create-map hands to
 * its dialog, so it has to come first.
 */
#include "editor_tree_steps.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "editor/map/map_tree_pane.h"
#include "editor_map_dialog_driver.h"
#include "foundation/path_utilities.h"

namespace dkit {

namespace {

struct Entry {
    const char* name;
    int command;
};
constexpr Entry entries[] = {{"edit", editor::MapTreePane::kEdit},
                             {"create-map", editor::MapTreePane::kCreateMap},
                             {"new-folder", editor::MapTreePane::kNewFolder},
                             {"delete", editor::MapTreePane::kDelete},
                             {"open-location", editor::MapTreePane::kOpenLocation},
                             {"export-html", editor::MapTreePane::kExportHtml}};

// The --map-set settings for the next map properties dialog.
MapSettings& pendingMapSettings() {
    // One list for the whole process, so several map-set steps add up across calls of runTreeStep
    // until a dialog step empties it.
    static MapSettings settings;
    return settings;
}

// Only the first colon splits: "rename:Cave:2" has the verb "rename" and the argument "Cave:2".
// Without a colon the whole text is the verb.
std::string verb(const std::string& op) { return op.substr(0, op.find(':')); }
std::string argument(const std::string& op) {
    const size_t colon = op.find(':');
    return colon == std::string::npos ? std::string() : op.substr(colon + 1);
}

}  // namespace

bool isTreeStep(const std::string& op) {
    const std::string name = verb(op);
    // Among the menu entries only new-folder may carry an argument: "new-folder:Caves" passes,
    // "delete:x" does not.
    for (const Entry& entry : entries)
        if (name == entry.name) return name == "new-folder" || op == name;
    // runTreeStep splits the setting at '=' without checking for one, so it must be present here.
    if (name == "map-set") return argument(op).find('=') != std::string::npos;
    return name == "rename" || name == "drop" || op == "expand" || op == "collapse";
}

namespace {

// Cancels an open label edit of the tree as Esc does. Left open, it would end whenever the
// window loses the focus, taking the default label or not as timing falls.
void cancelLabelEdit(editor::MapTreePane& tree) {
    toolkit::HWND edit = tree.getTree().getEditControl();
    if (!edit) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &escape);
    QCoreApplication::processEvents();
}

}  // namespace

void runTreeStep(editor::MapTreePort& port, const std::string& op) {
    auto* tree = dynamic_cast<editor::MapTreePane*>(&port);
    if (!tree) {
        std::printf("message the map tree is not installed\n");
        return;
    }
    const std::string name = verb(op);
    editor::MapTreePane::Item* selected = tree->getSelectedItem();
    if (name == "map-set") {
        const std::string setting = argument(op);
        const size_t equals = setting.find('=');
        // Split at the first '=', so the value may itself contain one: "a=b=c" gives "a" and
        // "b=c".
        pendingMapSettings().emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
    } else if (name == "rename") {
        tree->renameFolder(selected, argument(op));
    } else if (name == "drop") {
        if (!tree->dropItem(selected, tree->findItem(argument(op)))) std::printf("drop refused\n");
    } else if (name == "expand" || name == "collapse") {
        tree->setExpanded(selected, name == "expand");
    } else {
        for (const Entry& entry : entries) {
            if (name != entry.name) continue;
            // A greyed entry stops before the queue is emptied, so waiting settings stay for a
            // later dialog.
            if (!tree->isCommandEnabled(entry.command)) {
                std::printf("greyed %s\n", op.c_str());
                break;
            }
            tree->setNewFolderLabel(argument(op));
            // Edit and Create a new map open the map properties dialog.
            std::unique_ptr<MapEditDialogDriver> driver;
            // The driver must exist before runCommand opens the dialog. The exchange leaves the
            // queue empty, so no setting reaches a second dialog.
            if (entry.command == editor::MapTreePane::kEdit || entry.command == editor::MapTreePane::kCreateMap)
                driver = std::make_unique<MapEditDialogDriver>(std::exchange(pendingMapSettings(), {}));
            tree->runCommand(entry.command);
            if (entry.command == editor::MapTreePane::kNewFolder && argument(op).empty()) cancelLabelEdit(*tree);
            // Clears the label so that it cannot carry over to a later command.
            tree->setNewFolderLabel({});
        }
    }
    std::fflush(stdout);
}

void dumpTree(const editor::MapTreePort& tree) {
    const std::string text = tree.writeHierarchy();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        std::printf("tree %s\n", text.substr(start, end - start).c_str());
        // Ends after a last line without a line feed; a text that ends in one gives no extra empty
        // line.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::fflush(stdout);
}

void listTempFolder() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range and nothing is
    // printed.
    for (const auto& entry : std::filesystem::directory_iterator(getTempFolderPath(), error)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".map" || extension == ".xml") names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so sorting keeps the output repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) std::printf("temp %s\n", name.c_str());
}

}  // namespace dkit
