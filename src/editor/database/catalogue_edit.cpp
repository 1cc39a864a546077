/*
 * Edits the entry lists of a resource catalogue and can put back the state it had at construction.
 * Moving, removing and setting options all go through one helper, which copies a list's entries
 * into a vector, lets the caller change that vector and refills the list from it. The starting
 * state is an element tree plus the enemy-image scale; restoring and looking for edits handle
 * these two separately.
 */
#include "editor/database/catalogue_edit.h"

#include <algorithm>
#include <functional>

namespace editor {

namespace {

// The dynamic type decides which copy is made. A type with extra fields needs its own test here,
// otherwise the last return would reduce it to a plain entry.
std::unique_ptr<ResourceItem> copyOf(const ResourceItem& item) {
    if (const auto* image = dynamic_cast<const ImageResourceItem*>(&item)) {
        return std::make_unique<ImageResourceItem>(image->getId(), image->getPath(), image->getMovementType(),
                                                   image->getScalingType());
    }
    if (dynamic_cast<const TextureResourceItem*>(&item)) return std::make_unique<TextureResourceItem>(item.getId(), item.getPath());
    return std::make_unique<ResourceItem>(item.getId(), item.getPath());
}

// The list has no operations to take entries out: it is refilled with copies in the new order
// (every number is free again after the clear, so each entry keeps its own).
void rebuild(ResourceItemList& list, const std::function<void(std::vector<std::unique_ptr<ResourceItem>>&)>& change) {
    std::vector<std::unique_ptr<ResourceItem>> items;
    items.reserve(static_cast<size_t>(list.getCount()));
    for (int i = 0; i < list.getCount(); ++i) items.push_back(copyOf(*list.get(i)));
    change(items);
    list.clear();
    for (auto& item : items) list.add(std::move(item));
}

}  // namespace

// The snapshot is taken here, so changes made earlier belong to the baseline. Only a reference is
// held: the catalogue must outlive this object.
CatalogueEdit::CatalogueEdit(GameResourceManager& catalogue)
    : catalogue(catalogue), kept(catalogue.toXmlElement()), keptScale(catalogue.getScale(ResourceEnemyImage)) {}

CatalogueEdit::~CatalogueEdit() = default;

bool CatalogueEdit::move(int kind, int from, int to) {
    ResourceItemList& list = catalogue.getList(kind);
    if (from < 0 || to < 0 || from == to || from >= list.getCount()) return false;
    rebuild(list, [&](auto& items) {
        auto item = std::move(items[static_cast<size_t>(from)]);
        items.erase(items.begin() + from);
        // The moved entry is already out, so it ends at index to in either direction. With A B C
        // D, from 0 and to 2, B C D remains and the insert gives B C A D; a to of 9 is cut to 3
        // and appends.
        const size_t at = std::min(static_cast<size_t>(to), items.size());
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    });
    return true;
}

void CatalogueEdit::remove(int kind, std::vector<int> rows) {
    ResourceItemList& list = catalogue.getList(kind);
    // Duplicates must go, or the second erase would hit a neighbour; rows outside the list would
    // make the erase undefined. With four entries, {3, 1, 3, 9} becomes {1, 3}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [&](int row) { return row < 0 || row >= list.getCount(); });
    if (rows.empty()) return;
    rebuild(list, [&](auto& items) {
        // Erasing from the highest row down keeps the lower row numbers valid.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) items.erase(items.begin() + *row);
    });
}

bool CatalogueEdit::hasOptions(int kind, int row) {
    return kind == ResourceBackground && dynamic_cast<ImageResourceItem*>(catalogue.getList(kind).get(row)) != nullptr;
}

bool CatalogueEdit::setOptions(int kind, int row, bool flip, bool aspect) {
    if (!hasOptions(kind, row)) return false;
    rebuild(catalogue.getList(kind), [&](auto& items) {
        auto& item = items[static_cast<size_t>(row)];
        // The new entry is built from the old one's id and path before the assignment destroys it.
        item = std::make_unique<ImageResourceItem>(item->getId(), item->getPath(), flip ? 1 : 0, aspect ? 1 : 0);
    });
    return true;
}

void CatalogueEdit::restore() {
    catalogue.readDocument(kept.get());
    catalogue.setScale(ResourceEnemyImage, keptScale);
}

bool CatalogueEdit::hasEdits() const {
    // The cheap scale test comes first; only when it matches are both trees written out and
    // compared as text.
    return catalogue.getScale(ResourceEnemyImage) != keptScale ||
           catalogue.toXmlElement()->writeElement() != kept->writeElement();
}

}  // namespace editor
