/*
 * Keeps the map hierarchy document and its tree view in step and turns tree notifications, menu
 * commands and drops into edits of the document. An edit usually ends in mirror(), which rebuilds
 * the view and ties each view item to its document item; a folder's new label and a click on an
 * expander touch just the one view item. While `mirroring` is set, notifications from the rebuild
 * are ignored, so code that moves the selection calls onSelectionChanged() itself to open the map.
 * Loading or refusing a folder sets hierarchyPath, unreadFile and folderRefusal, and these decide
 * what a later save does.
 */
#include "editor/map/map_tree_pane.h"

#include <QColor>
#include <set>

#include "editor/map/map_names.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "platform/case_fold.h"
#include "platform/notifier.h"
#include "platform/utf.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"
#include "toolkit/tree_control.h"

namespace editor {

using namespace toolkit;

namespace {

std::string utf8(std::u16string_view text) { return platform::utf16ToUtf8(text); }

std::string menuText(const char* key, bool dots) { return StringTable::getNarrow(key) + (dots ? "..." : ""); }

}  // namespace

MapTreePane::MapTreePane(MapTreeEditor& editor) : editor(editor) {}

// The tree member outlives this body, so it must let go of the pane before it is destroyed itself.
MapTreePane::~MapTreePane() { tree.setTreeListener(nullptr); }

bool MapTreePane::create(HWND parent) {
    if (!Component::create(parent) || !tree.create(getHWND())) return false;
    tree.setTreeStyle(TVS_FULLROWSELECT | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS);
    tree.setTreeListener(this);
    // Shows a document loaded before the tree window existed, when mirror() returned at once.
    mirror();
    return true;
}

LRESULT MapTreePane::forwardSize(WPARAM, LPARAM) {
    const Rect client = getClientRect(getHWND());
    moveWindow(tree.getHWND(), 0, 0, client.width, client.height);
    return 0;
}

bool MapTreePane::isBadMap(const Item* item) {
    return item && item->parent && !item->hasFolderImage() && !isSafeMapName(utf8(item->name()));
}

// The answer can change while the document stays the same, when a map file appears or goes. A null
// item counts as a folder too.
bool MapTreePane::isFolder(const Item* item) const {
    if (!item || !item->parent || item->hasFolderImage() || isBadMap(item)) return true;
    return !editor.mapFileExists(utf8(item->name()));
}

MapTreePane::Item* MapTreePane::itemOf(TreeItemHandle handle) const {
    if (isNull(handle)) return nullptr;
    return reinterpret_cast<Item*>(tree.getItemValue(handle));
}

// Compares the exact text, where deleteItem() folds case; of several items with the same name the
// first in tree order is returned.
MapTreePane::Item* MapTreePane::findItem(const std::string& name) const {
    const std::u16string wanted = platform::utf8ToUtf16(name);
    for (Item* item : document.preOrder())
        if (item->name() == wanted) return item;
    return nullptr;
}

void MapTreePane::mirror() {
    if (!tree.getHWND()) return;
    mirroring = true;
    tree.deleteAllItems();
    handles.clear();
    const std::vector<Item*> items = document.preOrder();
    for (Item* item : items) {
        // Relies on a parent coming before its children in `items`; otherwise handles[] would
        // create an empty handle for it here.
        const TreeItemHandle parent = item->parent ? handles[item->parent] : TVI_ROOT;
        // The view item carries the document pointer itself, which itemOf() casts back. Once the
        // document drops an item, the view must be rebuilt before the old handle is looked up
        // again.
        const TreeItemHandle handle = tree.insertItem(utf8(item->name()), parent, TVI_LAST, reinterpret_cast<LPARAM>(item));
        handles[item] = handle;
        tree.setItemStateImage(handle, item->image);
        if (isBadMap(item)) {
            if (TreeItem* shown = tree.getTreeControl()->find(handle)) shown->setForeground(0, QColor(0x6D, 0x6D, 0x6D));
        }
    }
    // A second pass, since a node can open only after its children have been inserted.
    for (Item* item : items)
        if (item->expanded && !item->children.empty()) tree.expand(handles[item], TVE_EXPAND);
    if (Item* selected = document.selected()) tree.selectItem(handles[selected]);
    mirroring = false;
}

bool MapTreePane::loadHierarchy(const std::filesystem::path& path) {
    // Kept even when the file does not exist, so a later save writes to this path.
    hierarchyPath = path;
    unreadFile = false;
    folderRefusal.clear();
    std::error_code code;
    if (!std::filesystem::exists(path, code)) {
        document.clear();
        mirror();
        return false;
    }
    std::string reason;
    if (!document.load(path, &reason)) {
        unreadFile = true;
        showMessage(StringTable::getNarrow("Couldn't read ") + path.string() + ": " + reason);
        mirror();
        return false;
    }
    mirror();
    // The loaded selection opens its map.
    if (document.selected()) onSelectionChanged(tree.getSelectedItem());
    return true;
}

void MapTreePane::refuseFolder(const std::string& reason) {
    hierarchyPath.clear();
    unreadFile = false;
    folderRefusal = reason;
    document.clear();
    mirror();
}

// The refusal is tested first, so nothing is asked or written for a refused folder. With `error`
// given, failure texts go there instead of a message box. A no to the question returns false with
// `error` left empty, which lets a caller tell a declined save from a failed one.
bool MapTreePane::saveHierarchy(std::string* error) {
    if (error) error->clear();
    if (!folderRefusal.empty()) {
        if (error) *error = folderRefusal;
        else showMessage(folderRefusal);
        return false;
    }
    if (unreadFile && !platform::notifier().askYesNo(
                          "Quarnix",
                          replaceAll(StringTable::getNarrow("[file] could not be read. Replace it with the current map list?"),
                                     "[file]", hierarchyPath.string()),
                          platform::NotifyIcon::Question, false))
        return false;
    std::string reason;
    if (!document.save(hierarchyPath, &reason)) {
        // A caller that takes the reason reports it with the other files it could not save. A
        // write's reason names the file already.
        const std::string named = hierarchyPath.string() + ": ";
        const std::string message =
            StringTable::getNarrow("Couldn't save ") + (reason.starts_with(named) ? reason : named + reason);
        if (error) *error = message;
        else showMessage(message);
        return false;
    }
    // The file now holds the current list, so the next save does not ask again.
    unreadFile = false;
    return true;
}

std::vector<std::string> MapTreePane::getMapList() const {
    std::vector<std::string> maps;
    // A map item whose file is missing is left out, and a name held by two items is listed twice.
    for (const Item* item : document.preOrder())
        if (!isFolder(item)) maps.push_back(utf8(item->name()));
    return maps;
}

// The selection decides the place: after a selected map as its sibling, inside a selected folder,
// or inside the root when nothing is selected. With map A selected in folder F, a new map lands in
// F after A. The first item of an empty document is made a folder whatever `folder` says.
MapTreePane::Item* MapTreePane::insertPlaced(std::u16string name, bool folder) {
    Item* selected = document.selected();
    Item* item = nullptr;
    if (document.empty()) item = document.insertAfter(nullptr, std::move(name), true);
    else if (selected && !isFolder(selected)) item = document.insertAfter(selected, std::move(name), folder);
    else item = document.insertInto(selected ? selected : document.root(), std::move(name), folder);
    mirror();
    selectItem(item);
    return item;
}

void MapTreePane::insertItem(const std::string& text, bool folder) { insertPlaced(platform::utf8ToUtf16(text), folder); }

// The listener is told even when the item was selected already, so calling this again asks for the
// map to be opened again.
void MapTreePane::selectItem(Item* item) {
    document.select(item);
    mirror();
    onSelectionChanged(tree.getSelectedItem());
}

bool MapTreePane::selectByName(const std::string& name) {
    Item* item = findItem(name);
    if (!item) return false;
    selectItem(item);
    return true;
}

void MapTreePane::onSelectionChanged(TreeItemHandle handle) {
    // A selection that moves during a rebuild or a drag is no request to open a map, and it must
    // not change the document's selection either.
    if (mirroring || tree.isDragging()) return;
    Item* item = itemOf(handle);
    if (!item) return;
    if (document.selected() != item) document.select(item);
    // A bad map behaves as a folder: it is never opened.
    if (listener) listener->openMap(utf8(item->name()), isFolder(item));
}

bool MapTreePane::isCommandEnabled(int command) const {
    const Item* selected = document.selected();
    switch (command) {
    // The properties dialog works on the map the editor has open, so the entry is enabled only
    // while that map is the selected item.
    case kEdit: return selected && !isFolder(selected) && utf8(selected->name()) == editor.getMapName();
    case kCreateMap:
    case kNewFolder:
    case kOpenLocation: return true;
    case kDelete: return selected && selected->parent;
    // Folders and the root can be exported as well; isBadMap() is false for them.
    case kExportHtml: return selected && !isBadMap(selected);
    default: return false;
    }
}

bool MapTreePane::runCommand(int command) {
    // Tested again here, because callers other than the menu can pass a greyed command.
    if (!isCommandEnabled(command)) return false;
    Item* selected = document.selected();
    switch (command) {
    case kEdit: {
        if (!editor.editMapProperties()) return false;
        // The dialog may have renamed the map, so the item takes the name the editor reports
        // afterwards.
        const std::string name = editor.getMapName();
        document.rename(selected, platform::utf8ToUtf16(name));
        // A plain rebuild instead of selectItem(): the map is open already and needs no second
        // opening.
        mirror();
        if (listener) listener->updateTitle(name);
        return true;
    }
    case kCreateMap:
        if (!editor.createNewMap()) return false;
        insertPlaced(platform::utf8ToUtf16(editor.getMapName()), false);
        return true;
    case kNewFolder: {
        // The folder stands in the tree under its default name before a label is asked for, so a
        // cancelled edit leaves it there as "New folder". A finished edit arrives as
        // TVN_ENDLABELEDIT and goes through renameFolder().
        Item* folder = insertPlaced(platform::utf8ToUtf16(StringTable::getNarrow("New folder")), true);
        if (!newFolderLabel.empty()) {
            renameFolder(folder, newFolderLabel);
        } else {
            tree.editLabel(tree.getSelectedItem());
        }
        return true;
    }
    case kDelete: return deleteItem(selected);
    case kOpenLocation: return platform::notifier().openWithDesktop(editor.getMapFolder().string());
    case kExportHtml:
        if (listener) listener->exportMapAsHtml(utf8(selected->name()), isFolder(selected));
        return true;
    default: return false;
    }
}

bool MapTreePane::deleteItem(Item* item) {
    if (!item) return false;
    if (!item->parent) {
        platform::notifier().showMessage(StringTable::getNarrow("Can't delete the root item."),
                                         StringTable::getNarrow("ルートは削除できません"), platform::NotifyIcon::Warning);
        return false;
    }
    if (!platform::notifier().askYesNo(StringTable::getNarrow("May I delete this map?"),
                                       StringTable::getNarrow("削除してもよろしいですか？"), platform::NotifyIcon::Question,
                                       false))
        return false;
    // The maps of the subtree whose names no item outside it also names.
    const std::vector<Item*> inside = document.preOrder(item);
    const std::set<const Item*> insideSet(inside.begin(), inside.end());
    // Windows takes Map01 and MAP01 for the same file, so names are compared with their case
    // folded. If the subtree holds Map01 and an item elsewhere is called MAP01, the file stays.
    std::set<std::u16string> namedOutside;
    for (const Item* other : document.preOrder())
        if (!insideSet.count(other)) namedOutside.insert(platform::foldCase(other->name()));
    const std::u16string openMap = platform::foldCase(platform::utf8ToUtf16(editor.getMapName()));
    for (const Item* map : inside) {
        // isFolder() is also true for bad names and for maps without a file, so neither reaches
        // deleteMapFiles().
        if (isFolder(map) || namedOutside.count(platform::foldCase(map->name()))) continue;
        // Done before the files go, so the editor is not left holding a map whose files are gone.
        // An empty open name means that there is no map to forget.
        if (!openMap.empty() && platform::foldCase(map->name()) == openMap) editor.forgetMap();
        editor.deleteMapFiles(utf8(map->name()));
    }
    // Read before remove(), after which `item` must not be used. The parent lies outside the
    // removed subtree and takes over the selection.
    Item* parent = item->parent;
    document.remove(item);
    selectItem(parent);
    return true;
}

bool MapTreePane::renameFolder(Item* item, const std::string& text) {
    if (!item || !isFolder(item)) return false;
    std::string label;
    // Beeps once for each of the four characters it drops and keeps the rest: "a<b|c" becomes
    // "abc" with two beeps.
    for (char c : text) {
        if (c == '"' || c == '<' || c == '>' || c == '|') toolkit::beep();
        else label += c;
    }
    if (label.empty()) return false;
    const std::u16string name = platform::utf8ToUtf16(label);
    // Tested before the document is touched, so a refused name leaves both the item and the view
    // as they were.
    if (!fitsHierarchyFile(name)) {
        showMessage(StringTable::getNarrow("This name cannot be stored in the map list."));
        return false;
    }
    document.rename(item, name);
    // In place: the view may be ending this item's label edit.
    if (const auto shown = handles.find(item); shown != handles.end()) tree.setItemText(shown->second, label);
    if (listener) listener->updateTitle(label);
    return true;
}

bool MapTreePane::dropItem(Item* source, Item* target) {
    if (!MapHierarchy::canMove(source, target)) return false;
    // A drop on a folder puts the source inside it, a drop on a map puts it in front of that map.
    // As isFolder() decides, a map item without a file takes the drop as a folder does.
    const bool moved = isFolder(target) ? document.moveInto(source, target) : document.moveBefore(source, target);
    mirror();
    return moved;
}

void MapTreePane::setExpanded(Item* item, bool expanded) {
    if (!item) return;
    if (expanded) document.expand(item);
    else document.collapse(item);
    mirror();
}

void MapTreePane::onItemDropped(TreeItemHandle dragged, TreeItemHandle target) { dropItem(itemOf(dragged), itemOf(target)); }

void MapTreePane::buildContextMenu(toolkit::Menu& menu) const {
    menu.addItem(menuText("Edit", true), kEdit, isCommandEnabled(kEdit));
    // Added without an enabled flag, since isCommandEnabled() is true for this entry whatever is
    // selected; the same holds for New Folder and Open file location.
    menu.addItem(menuText("Create a new map", true), kCreateMap);
    menu.addSeparator();
    menu.addItem(menuText("New Folder", false), kNewFolder);
    menu.addSeparator();
    menu.addItem(menuText("Delete", true), kDelete, isCommandEnabled(kDelete));
    menu.addSeparator();
    menu.addItem(menuText("Open file location", false), kOpenLocation);
    menu.addSeparator();
    menu.addItem(menuText("Export this map as HTML", true), kExportHtml, isCommandEnabled(kExportHtml));
}

void MapTreePane::showContextMenu() {
    // The position is needed twice: in the tree's client coordinates for the hit test and in
    // screen coordinates for the popup.
    const WindowPoint screen = getCursorPos();
    const WindowPoint at = screenToClient(tree.getHWND(), screen);
    const TreeItemHandle handle = tree.hitTest(at.x, at.y).item;
    Item* item = itemOf(handle);
    if (!item) return;
    // The commands act on the document's selection, so the item under the pointer has to become it
    // first. This rebuilds the view, and `handle` is stale afterwards.
    if (document.selected() != item) selectItem(item);
    PopupMenu menu;
    buildContextMenu(menu);
    // With TPM_RETURNCMD the chosen id is returned instead of sent as a message, and 0 means the
    // menu was dismissed, so no command may use the id 0.
    const int chosen = menu.trackPopup(getHWND(), screen.x, screen.y, TPM_RETURNCMD);
    if (chosen != 0) runCommand(chosen);
}

LRESULT MapTreePane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        // Notification structures begin with the common header, so its code is read first to tell
        // whether the tree view's fields are there.
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        const auto* notify = reinterpret_cast<const TreeViewNotify*>(lParam);
        switch (header->code) {
        case TVN_SELCHANGED: onSelectionChanged(notify->itemNew.hItem); return 0;
        case TVN_ITEMEXPANDED:
            // During a rebuild the expansion comes from the document, so writing it back would be
            // pointless.
            if (!mirroring) {
                if (Item* item = itemOf(notify->itemNew.hItem)) {
                    if (notify->action == TVE_EXPAND) document.expand(item);
                    else document.collapse(item);
                    tree.setItemStateImage(notify->itemNew.hItem, item->image);
                }
            }
            return 0;
        case TVN_BEGINDRAG: tree.beginDrag(*notify); return 0;
        // A nonzero answer cancels the edit, so maps cannot be relabelled in place, while folders
        // and the root can.
        case TVN_BEGINLABELEDIT: return isFolder(itemOf(notify->itemNew.hItem)) ? 0 : 1;
        // Null text means the edit was cancelled, and the item keeps its label.
        case TVN_ENDLABELEDIT:
            // The label takes the text only through renameFolder, which mirrors the view itself.
            if (notify->text) renameFolder(itemOf(notify->itemNew.hItem), *notify->text);
            return 0;
        case TVN_DELETEITEM: return 0;  // files are deleted only by the Delete command
        case NM_RCLICK: showContextMenu(); return 0;
        default: break;
        }
    }
    return Component::windowProc(window, message, wParam, lParam);
}

}  // namespace editor
