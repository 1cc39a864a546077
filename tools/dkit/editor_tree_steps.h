#pragma once
// The map tree steps of `dkit editor run`: "--tree OP" runs a context-menu entry (or a label
// edit, a drop, an expansion) on the selected item of the real map tree, "--dump-tree" prints
// the lines the tree writes, "--list-temp" the working copies.
#include <string>

namespace editor {
class MapTreePort;
}

namespace dkit {

// Whether the text is a known tree operation.
bool isTreeStep(const std::string& op);
// Runs it, printing "greyed OP" for a disabled entry and "drop refused" for a refused drop.
void runTreeStep(editor::MapTreePort& tree, const std::string& op);
// "tree LINE" per line of the tree's file text.
void dumpTree(const editor::MapTreePort& tree);
// "temp NAME" per .map and .xml file of the editor's temporary folder, in byte order.
void listTempFolder();

}  // namespace dkit
