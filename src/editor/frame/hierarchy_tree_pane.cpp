/*
 * Shows the hierarchy document as a tree and turns selections and right clicks into calls on the
 * listener. show rebuilds the whole tree from the document, storing each item's pointer in its
 * tree entry and each entry's handle in a map, so lookups work both ways. Tree notifications
 * arrive in windowProc, and selectionChanged passes on those that name a usable item. The pointers
 * belong to the document, so the tree has to be rebuilt whenever its items change.
 */
#include "editor/frame/hierarchy_tree_pane.h"

#include <QColor>

#include "platform/utf.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"

namespace editor {

using namespace toolkit;
using Item = MapHierarchy::Item;

namespace {

// The root and items with a folder image are exempt, as only the other names are used to build a
// map file's path.
bool isBadMap(const Item* item) {
    return item->parent && !item->hasFolderImage() && !isSafeMapName(platform::utf16ToUtf8(item->name()));
}

}  // namespace

bool HierarchyTreePane::create(HWND parent) {
    if (!Component::create(parent) || !tree.create(getHWND())) return false;
    // A hierarchy loaded before the window existed was not shown then, since show returns at once
    // without a tree window.
    show();
    return true;
}

LRESULT HierarchyTreePane::forwardSize(WPARAM, LPARAM) {
    const Rect client = getClientRect(getHWND());
    moveWindow(tree.getHWND(), 0, 0, client.width, client.height);
    return 0;
}

bool HierarchyTreePane::loadHierarchy(const std::filesystem::path& file) {
    path = file;
    if (!document.load(file)) return false;
    show();
    return true;
}

void HierarchyTreePane::insertItem(const std::string& text, bool folder) {
    document.insertInto(document.root(), platform::utf8ToUtf16(text), folder);
    show();
}

void HierarchyTreePane::show() {
    if (!tree.getHWND()) return;
    showing = true;
    tree.deleteAllItems();
    handles.clear();
    const std::vector<Item*> items = document.preOrder();
    for (const Item* item : items) {
        // Pre-order puts a parent before its children, so its handle is already in the map here.
        const TreeItemHandle parent = item->parent ? handles[item->parent] : TVI_ROOT;
        const TreeItemHandle handle =
            tree.insertItem(platform::utf16ToUtf8(item->name()), parent, TVI_LAST, reinterpret_cast<LPARAM>(item));
        handles[item] = handle;
        // A name that could leave the map folder is shown greyed; it is never opened.
        if (isBadMap(item)) {
            if (TreeItem* shown = tree.getTreeControl()->find(handle)) shown->setForeground(0, QColor(0x6D, 0x6D, 0x6D));
        }
    }
    // Selection changes are ignored while the tree is emptied and filled. The flag is cleared
    // before the final selectItem, so that selection can reach the listener and open the map.
    showing = false;
    // Expanding waits for a second pass, when the children are in the tree.
    for (const Item* item : items)
        if (item->expanded && !item->children.empty()) tree.expand(handles[item], TVE_EXPAND);
    if (const Item* selected = document.selected()) tree.selectItem(handles[selected]);
}

bool HierarchyTreePane::saveHierarchy(std::string*) { return true; }

Item* HierarchyTreePane::itemOf(TreeItemHandle handle) const {
    return isNull(handle) ? nullptr : reinterpret_cast<Item*>(tree.getItemValue(handle));
}

bool HierarchyTreePane::isFolder(const Item* item) const {
    if (!item || !item->parent || item->hasFolderImage()) return true;
    // An item "Town" counts as a map only if Town.map is a regular file beside the hierarchy file.
    // With the error code, a failed check does not throw and the item counts as a folder.
    std::error_code error;
    return !std::filesystem::is_regular_file(path.parent_path() / (platform::utf16ToUtf8(item->name()) + ".map"), error);
}

std::vector<std::string> HierarchyTreePane::getMapList() const {
    std::vector<std::string> maps;
    // isBadMap is asked first, so isFolder builds no path from a refused name.
    for (const Item* item : document.preOrder())
        if (!isBadMap(item) && !isFolder(item)) maps.push_back(platform::utf16ToUtf8(item->name()));
    return maps;
}

bool HierarchyTreePane::selectByName(const std::string& name) {
    const std::u16string wanted = platform::utf8ToUtf16(name);
    for (const Item* item : document.preOrder()) {
        if (item->name() != wanted) continue;
        const TreeItemHandle handle = handles.count(item) ? handles[item] : TreeItemHandle{};
        // Selecting the entry that is already selected would bring no change notification, so the
        // listener is called directly and the map opens again. The result is true once the name is
        // found, even if nothing is opened.
        if (!isNull(handle) && tree.getSelectedItem() != handle) tree.selectItem(handle);
        else selectionChanged(handle);
        return true;
    }
    return false;
}

void HierarchyTreePane::selectionChanged(TreeItemHandle handle) {
    const Item* chosen = itemOf(handle);
    if (showing || !listener || !chosen || isBadMap(chosen)) return;
    listener->openMap(platform::utf16ToUtf8(chosen->name()), isFolder(chosen));
}

void HierarchyTreePane::showContextMenu() {
    const Item* item = itemOf(tree.getSelectedItem());
    if (!listener || !item || isBadMap(item)) return;
    // Maps and folders alike: a folder exports its maps.
    PopupMenu menu;
    menu.addItem("Export this map as HTML...", kExportMapAsHtml);
    const WindowPoint at = getCursorPos();
    // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND.
    if (menu.trackPopup(getHWND(), at.x, at.y, TPM_RETURNCMD) == kExportMapAsHtml) {
        listener->exportMapAsHtml(platform::utf16ToUtf8(item->name()), isFolder(item));
    }
}

LRESULT HierarchyTreePane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->code == TVN_SELCHANGED) {
            selectionChanged(reinterpret_cast<const TreeViewNotify*>(lParam)->itemNew.hItem);
        } else if (header->code == NM_RCLICK) {
            showContextMenu();
        }
    }
    return Component::windowProc(window, message, wParam, lParam);
}

}  // namespace editor
