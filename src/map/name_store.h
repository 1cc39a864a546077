#pragma once
// UTF-16 texts kept together in blocks: a text stays where it was put until the store is
// cleared, so views of it stay valid while more are added, and thousands of short names cost a
// few allocations. A text never spans two blocks; a block is 32 KB unless a text needs more
// (small enough that the allocator reuses freed blocks rather than mapping fresh pages).
// Replaced texts are not reused: their room comes back when the store is cleared.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NameStore {
public:
    // Room for `units` code units at the end of the store: write a text there, then keep() it.
    char16_t* room(size_t units) {
        if (static_cast<size_t>(limit - next) < units) grow(units);
        return next;
    }
    // The first `units` of the room as a kept text.
    std::u16string_view keep(size_t units) {
        const std::u16string_view text(next, units);
        next += units;
        return text;
    }
    std::u16string_view add(std::u16string_view text) {
        std::char_traits<char16_t>::copy(room(text.size()), text.data(), text.size());
        return keep(text.size());
    }
    void clear() {
        blocks.clear();
        next = limit = nullptr;
    }

private:
    void grow(size_t units) {
        const size_t size = std::max(units, kBlockUnits);
        blocks.emplace_back(new char16_t[size]);  // not zeroed: only kept texts are read
        next = blocks.back().get();
        limit = next + size;
    }

    std::vector<std::unique_ptr<char16_t[]>> blocks;
    static constexpr size_t kBlockUnits = 16384;
    char16_t* next = nullptr;
    char16_t* limit = nullptr;
};
