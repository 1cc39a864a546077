#include "editor/frame/hierarchy_tree_pane.h"

#include <QColor>

#include "foundation/text_file.h"
#include "toolkit/handles.h"
#include "toolkit/menu.h"

namespace editor {

using namespace toolkit;

bool HierarchyTreePane::create(HWND parent) {
    if (!Component::create(parent) || !tree.create(getHWND())) return false;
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
    std::u16string text;
    if (readTextFile(file, text) == TextEncoding::Undefined || text.empty()) return false;
    if (!text.empty() && text[0] == u'\uFEFF') text.erase(0, 1);
    std::vector<HierarchyItem> parsed = parseHierarchy(text);
    if (parsed.empty()) return false;
    items = std::move(parsed);
    show();
    return true;
}

void HierarchyTreePane::insertItem(const std::string& text, bool folder) {
    if (items.empty()) {
        items.push_back({text, -1, folder ? 0x2000u : 0x1000u, {}, false});
    } else {
        items.push_back({text, 0, folder ? 0x2000u : 0x1000u, {}, isUnsafeMapName(text)});
        items[0].children.push_back(static_cast<int>(items.size()) - 1);
    }
    show();
}

void HierarchyTreePane::show() {
    if (!tree.getHWND()) return;
    tree.deleteAllItems();
    handles.assign(items.size(), TreeItemHandle{});
    for (size_t i = 0; i < items.size(); ++i) {
        const HierarchyItem& item = items[i];
        const TreeItemHandle parent = item.parent < 0 ? TVI_ROOT : handles[static_cast<size_t>(item.parent)];
        handles[i] = tree.insertItem(item.text, parent, TVI_LAST, static_cast<LPARAM>(i));
        // A name that could leave the map folder is shown greyed; it is never opened.
        if (item.unsafe) {
            if (TreeItem* shown = tree.getTreeControl()->find(handles[i])) shown->setForeground(0, QColor(0x6D, 0x6D, 0x6D));
        }
    }
    // Expansion and selection come from the lines already read.
    for (size_t i = 0; i < items.size(); ++i) {
        if ((items[i].state & 0x20) && !items[i].children.empty()) tree.expand(handles[i], TVE_EXPAND);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].state & 0x2) tree.selectItem(handles[i]);
    }
}

bool HierarchyTreePane::saveHierarchy(std::string*) { return true; }

std::string HierarchyTreePane::writeHierarchy() const { return editor::writeHierarchy(items); }

bool HierarchyTreePane::isFolder(int index) const {
    if (index <= 0 || static_cast<size_t>(index) >= items.size()) return true;
    const HierarchyItem& item = items[static_cast<size_t>(index)];
    if (item.state & 0x2000) return true;
    std::error_code error;
    return !std::filesystem::is_regular_file(path.parent_path() / (item.text + ".map"), error);
}

std::vector<std::string> HierarchyTreePane::getMapList() const {
    std::vector<std::string> maps;
    for (size_t i = 1; i < items.size(); ++i) {
        if (!items[i].unsafe && !isFolder(static_cast<int>(i))) maps.push_back(items[i].text);
    }
    return maps;
}

bool HierarchyTreePane::selectByName(const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text != name) continue;
        if (i < handles.size() && tree.getSelectedItem() != handles[i]) {
            tree.selectItem(handles[i]);
        } else {
            selectionChanged(i < handles.size() ? handles[i] : TreeItemHandle{});
        }
        return true;
    }
    return false;
}

void HierarchyTreePane::selectionChanged(TreeItemHandle item) {
    if (!listener || item == TreeItemHandle{}) return;
    const auto index = static_cast<int>(tree.getItemValue(item));
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    const HierarchyItem& chosen = items[static_cast<size_t>(index)];
    if (chosen.unsafe) return;
    listener->openMap(chosen.text, isFolder(index));
}

void HierarchyTreePane::showContextMenu() {
    const TreeItemHandle item = tree.getSelectedItem();
    if (!listener || item == TreeItemHandle{}) return;
    const auto index = static_cast<int>(tree.getItemValue(item));
    if (index < 0 || static_cast<size_t>(index) >= items.size() || items[static_cast<size_t>(index)].unsafe) return;
    // Maps and folders alike: a folder exports its maps.
    PopupMenu menu;
    menu.addItem("Export this map as HTML...", kExportMapAsHtml);
    const WindowPoint at = getCursorPos();
    if (menu.trackPopup(getHWND(), at.x, at.y, TPM_RETURNCMD) == kExportMapAsHtml) {
        listener->exportMapAsHtml(items[static_cast<size_t>(index)].text, isFolder(index));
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
