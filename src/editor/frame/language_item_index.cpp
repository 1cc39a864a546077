#include "editor/frame/language_item_index.h"

namespace editor {

void LanguageItemIndex::reset() {
    entries.clear();
    slots.clear();
}

// Defined before its callers, so that each is made with the probe in it (a call for each key
// was a tenth of indexing a file).
inline size_t LanguageItemIndex::slotOf(std::u16string_view key, uint32_t hash) const {
    const size_t mask = slots.size() - 1;
    size_t slot = hash & mask;
    while (slots[slot].place != 0 && (slots[slot].hash != hash || entries[slots[slot].place - 1].key != key))
        slot = (slot + 1) & mask;
    return slot;
}

void LanguageItemIndex::finish() {
    // At most half full, so a probe always meets an empty slot.
    size_t size = 16;
    while (size < entries.size() * 2) size *= 2;
    slots.assign(size, Slot{});
    // A key given again leaves its entry out: the ones after it move down to close the gap
    // (only then, as copying an entry onto itself stalls on the store just made).
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        Slot& slot = slots[slotOf(entry.key, entry.hash)];
        if (slot.place != 0) {
            entries[slot.place - 1].item = entry.item;
            continue;
        }
        slot = {entry.hash, static_cast<uint32_t>(kept + 1)};
        if (kept != i) entries[kept] = entry;
        ++kept;
    }
    entries.resize(kept);
}

const Element* LanguageItemIndex::find(std::u16string_view key) const {
    if (slots.empty()) return nullptr;
    const Slot& slot = slots[slotOf(key, hashOf(key))];
    return slot.place != 0 ? entries[slot.place - 1].item : nullptr;
}

}  // namespace editor
