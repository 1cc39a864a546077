#pragma once
// The items of a language file by key. The keys are views of the file's document (no string
// is made per item); the items are kept in file order and found through an open addressing
// table of 8-byte slots (the key's hash and its item's place), which stays small enough for
// the cache while a file is indexed. A key given twice keeps the item given last.
#include <cstddef>
#include <cstdint>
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
    void add(std::u16string_view key, const Element* item);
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
    static uint32_t hashOf(std::u16string_view key);
    // The slot holding the key, or the empty one where it belongs.
    size_t slotOf(std::u16string_view key, uint32_t hash) const;

    std::vector<Entry> entries;
    std::vector<Slot> slots;
};

}  // namespace editor
