#include "editor/frame/language_item_index.h"

#include <cstring>

namespace editor {

uint32_t LanguageItemIndex::hashOf(std::u16string_view key) {
    // Four characters a step: one multiplication per eight bytes instead of one per character
    // (a key is a short phrase, and hashing it was a good part of indexing a file).
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.size();
    const char16_t* at = key.data();
    size_t left = key.size();
    for (; left >= 4; left -= 4, at += 4) {
        uint64_t word;
        std::memcpy(&word, at, sizeof word);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, at, left * sizeof(char16_t));
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    }
    // The multiplications carry only upwards: keys that differ in a digit or two would share
    // their low bits, so the high bits are mixed into them.
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 29;
    return static_cast<uint32_t>(hash);
}

void LanguageItemIndex::reset() {
    entries.clear();
    slots.clear();
}

void LanguageItemIndex::add(std::u16string_view key, const Element* item) { entries.push_back({key, item, hashOf(key)}); }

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

size_t LanguageItemIndex::slotOf(std::u16string_view key, uint32_t hash) const {
    const size_t mask = slots.size() - 1;
    size_t slot = hash & mask;
    while (slots[slot].place != 0 && (slots[slot].hash != hash || entries[slots[slot].place - 1].key != key))
        slot = (slot + 1) & mask;
    return slot;
}

const Element* LanguageItemIndex::find(std::u16string_view key) const {
    if (slots.empty()) return nullptr;
    const Slot& slot = slots[slotOf(key, hashOf(key))];
    return slot.place != 0 ? entries[slot.place - 1].item : nullptr;
}

}  // namespace editor
