#pragma once
// The items of a language file by key. The keys are views of the file's document (no string
// is made per item); the items are kept in file order and found through an open addressing
// table of 8-byte slots (the key's hash and its item's place), which stays small enough for
// the cache while a file is indexed. A key given twice keeps the item given last.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class Element;

namespace editor {

class LanguageItemIndex {
public:
    // Empties the index (keeping its room for the next file's keys).
    void reset();
    // Adds an item under its key. The items are found once `finish` has run: the table is
    // built in one pass after the walk of the document, so the walk reads only the document
    // and the table's probes do not wait behind it.
    void add(std::u16string_view key, const Element* item) { entries.push_back({key, item, hashOf(key)}); }
    // Makes the keys added since `reset` findable; a key given twice keeps the item given
    // last, in the place of the first.
    void finish();
    const Element* find(std::u16string_view key) const;
    size_t size() const { return entries.size(); }
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Entry& entry : entries) visit(entry.key, entry.item);
    }

private:
    struct Entry {
        std::u16string_view key;
        const Element* item = nullptr;
        uint32_t hash = 0;
    };
    struct Slot {
        uint32_t hash = 0;
        uint32_t place = 0;  // the entry's index + 1; 0 for an empty slot
    };
    // Here with `add`, so that both are made part of the caller's walk of the document (a call
    // of each for every item was a good part of indexing a file).
    static uint32_t hashOf(std::u16string_view key);
    // The slot holding the key, or the empty one where it belongs.
    size_t slotOf(std::u16string_view key, uint32_t hash) const;

    std::vector<Entry> entries;
    std::vector<Slot> slots;
};

inline uint32_t LanguageItemIndex::hashOf(std::u16string_view key) {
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
        // The last one to three units read by copies of fixed sizes, which become plain loads
        // (a copy of a size known only when running is a call).
        uint64_t word = 0;
        if (left & 2) {
            uint32_t pair;
            std::memcpy(&pair, at, sizeof pair);
            word = pair;
        }
        if (left & 1) word |= uint64_t(uint16_t(at[left - 1])) << (16 * (left - 1));
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    }
    // The multiplications carry only upwards: keys that differ in a digit or two would share
    // their low bits, so the high bits are mixed into them.
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 29;
    return static_cast<uint32_t>(hash);
}

}  // namespace editor
