#include "editor/frame/language_item_index.h"

namespace editor {

uint32_t LanguageItemIndex::hashOf(std::u16string_view key) {
    uint32_t hash = 2166136261u;
    for (const char16_t c : key) hash = (hash ^ c) * 16777619u;
    // The multiplications carry only upwards: keys that differ in a digit or two would share
    // their low bits, so the high bits are mixed into them.
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    return hash ^ (hash >> 16);
}

void LanguageItemIndex::makeSlots(size_t keys) {
    // At most half full, so a probe always meets an empty slot.
    size_t size = 16;
    while (size < keys * 2) size *= 2;
    slots.assign(size, Slot{});
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t hash = hashOf(entries[i].key);
        slots[slotOf(entries[i].key, hash)] = {hash, static_cast<uint32_t>(i + 1)};
    }
}

void LanguageItemIndex::reset(size_t expected) {
    entries.clear();
    entries.reserve(expected);
    makeSlots(expected);
}

size_t LanguageItemIndex::slotOf(std::u16string_view key, uint32_t hash) const {
    const size_t mask = slots.size() - 1;
    size_t slot = hash & mask;
    while (slots[slot].place != 0 && (slots[slot].hash != hash || entries[slots[slot].place - 1].key != key))
        slot = (slot + 1) & mask;
    return slot;
}

void LanguageItemIndex::assign(std::u16string_view key, const Element* item) {
    if ((entries.size() + 1) * 2 > slots.size()) makeSlots(2 * entries.size() + 1);
    const uint32_t hash = hashOf(key);
    Slot& slot = slots[slotOf(key, hash)];
    if (slot.place != 0) {
        entries[slot.place - 1].item = item;
        return;
    }
    entries.push_back({key, item});
    slot = {hash, static_cast<uint32_t>(entries.size())};
}

const Element* LanguageItemIndex::find(std::u16string_view key) const {
    if (slots.empty()) return nullptr;
    const Slot& slot = slots[slotOf(key, hashOf(key))];
    return slot.place != 0 ? entries[slot.place - 1].item : nullptr;
}

}  // namespace editor
