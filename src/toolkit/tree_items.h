#pragma once
// The tree's items and the table that finds them by handle. An item keeps its text (column 0
// of the Qt item), its pointer-sized value, its image index (drawn from the image list), its
// state image index (0: none; n draws picture n of the state list) and its handle.
#include <QTreeWidgetItem>
#include <cstdint>
#include <unordered_map>

#include "toolkit/tree_notify.h"

namespace toolkit {

class TreeItem : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 18;
    explicit TreeItem(const QString& text);

    TreeItemHandle handle{};
    LPARAM value = 0;
    int image = 0;
    int stateImage = 0;
};

class TreeItemTable {
public:
    // Gives the item a new handle (never one given before in this process) and enters it.
    TreeItemHandle add(TreeItem* item);
    // The item of the handle; null for a null, reserved, stale or foreign handle.
    TreeItem* find(TreeItemHandle handle) const;
    void remove(const TreeItem* item);
    size_t size() const { return items.size(); }
    void clear() { items.clear(); }

private:
    std::unordered_map<uintptr_t, TreeItem*> items;
};

// The item as a TreeItem (every item of a tree is one); null for null.
inline TreeItem* asTreeItem(QTreeWidgetItem* item) {
    return item && item->type() == TreeItem::kType ? static_cast<TreeItem*>(item) : nullptr;
}

// The notify form of an item: its handle and value (null item: both 0).
inline TreeViewItem describe(const TreeItem* item) {
    return item ? TreeViewItem{item->handle, item->value} : TreeViewItem{};
}

}  // namespace toolkit
