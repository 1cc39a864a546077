#include "editor_tree_steps.h"

#include <cstdio>

#include "editor/map/map_tree_pane.h"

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

std::string verb(const std::string& op) { return op.substr(0, op.find(':')); }
std::string argument(const std::string& op) {
    const size_t colon = op.find(':');
    return colon == std::string::npos ? std::string() : op.substr(colon + 1);
}

}  // namespace

bool isTreeStep(const std::string& op) {
    const std::string name = verb(op);
    for (const Entry& entry : entries)
        if (name == entry.name) return name == "new-folder" || op == name;
    return name == "rename" || name == "drop" || op == "expand" || op == "collapse";
}

void runTreeStep(editor::MapTreePort& port, const std::string& op) {
    auto* tree = dynamic_cast<editor::MapTreePane*>(&port);
    if (!tree) {
        std::printf("message the map tree is not installed\n");
        return;
    }
    const std::string name = verb(op);
    editor::MapTreePane::Item* selected = tree->getSelectedItem();
    if (name == "rename") {
        tree->renameFolder(selected, argument(op));
    } else if (name == "drop") {
        if (!tree->dropItem(selected, tree->findItem(argument(op)))) std::printf("drop refused\n");
    } else if (name == "expand" || name == "collapse") {
        tree->setExpanded(selected, name == "expand");
    } else {
        for (const Entry& entry : entries) {
            if (name != entry.name) continue;
            if (!tree->isCommandEnabled(entry.command)) {
                std::printf("greyed %s\n", op.c_str());
                break;
            }
            tree->setNewFolderLabel(argument(op));
            tree->runCommand(entry.command);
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
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::fflush(stdout);
}

}  // namespace dkit
