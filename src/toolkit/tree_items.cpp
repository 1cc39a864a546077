#include "toolkit/tree_items.h"

#include <atomic>

namespace toolkit {

namespace {
// Handles count up from 1 for the whole process, so a handle of a deleted item, of another
// tree or of a destroyed window never finds a later item.
std::atomic<uintptr_t> nextHandle{1};
}  // namespace

TreeItem::TreeItem(const QString& text) : QTreeWidgetItem(kType) {
    setText(0, text);
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
}

TreeItemHandle TreeItemTable::add(TreeItem* item) {
    item->handle = TreeItemHandle(nextHandle.fetch_add(1));
    items.emplace(static_cast<uintptr_t>(item->handle), item);
    return item->handle;
}

TreeItem* TreeItemTable::find(TreeItemHandle handle) const {
    const auto it = items.find(static_cast<uintptr_t>(handle));
    return it == items.end() ? nullptr : it->second;
}

void TreeItemTable::remove(const TreeItem* item) { items.erase(static_cast<uintptr_t>(item->handle)); }

}  // namespace toolkit
