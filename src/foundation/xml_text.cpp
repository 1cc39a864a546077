#include "foundation/xml_text.h"

#include "foundation/xml_element.h"

#include <algorithm>
#include <new>

std::u16string_view XmlTextStore::keep(std::u16string_view value) {
    if (value.empty()) return {};
    if (value.size() > room) {
        // Blocks of 4 K units; a longer value gets a block of its own size.
        const size_t size = std::max<size_t>(value.size(), 4096);
        blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        cursor = blocks.back().get();
        room = size;
    }
    char16_t* at = cursor;
    std::memcpy(at, value.data(), value.size() * sizeof(char16_t));
    cursor += value.size();
    room -= value.size();
    return {at, value.size()};
}

void XmlText::assign(std::u16string_view value) {
    const auto size = static_cast<uint32_t>(value.size());
    if (size == 0) {
        release();
        u = Units{};
        length = 0;
        capacity = kLocal;
        return;
    }
    // Units of its own with room (inside the object or on the heap): the value may overlap them.
    if (capacity == kLocal && size <= kLocalUnits) {
        std::memmove(u.local, value.data(), size * sizeof(char16_t));
        length = size;
        return;
    }
    if (capacity > kLocal && capacity >= size) {
        std::memmove(const_cast<char16_t*>(u.ptr), value.data(), size * sizeof(char16_t));
        length = size;
        return;
    }
    if (size <= kLocalUnits) {
        // From a view or a heap block (which it may lie in) into the object.
        char16_t units[kLocalUnits];
        std::memcpy(units, value.data(), size * sizeof(char16_t));
        release();
        std::memcpy(u.local, units, size * sizeof(char16_t));
        length = size;
        capacity = kLocal;
        return;
    }
    auto* fresh = new char16_t[size];
    std::memcpy(fresh, value.data(), size * sizeof(char16_t));
    release();
    u.ptr = fresh;
    length = size;
    capacity = size;
}

XmlTextStore::ListSpace XmlTextStore::growList(size_t count) {
    // Blocks grow from 64 attributes to 4 K, so a small document takes little room; a longer
    // list gets twice its length, so a tag with any number of attributes moves them a few times.
    const size_t items = std::max(count * 2, nextListBlock);
    nextListBlock = std::min<size_t>(nextListBlock * 2, 4096);
    listBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(items * sizeof(XmlAttribute)));
    auto* from = reinterpret_cast<const XmlAttribute*>(listCursor);
    auto* to = reinterpret_cast<XmlAttribute*>(listBlocks.back().get());
    for (size_t i = 0; i < count; ++i)
        new (to + i) XmlAttribute{XmlText::borrow(from[i].name), XmlText::borrow(from[i].value)};
    listCursor = listBlocks.back().get();
    listRoom = items;
    return listSpace();
}

const XmlAttribute* XmlTextStore::keepList(size_t count) {
    if (count == 0) return nullptr;
    auto* list = reinterpret_cast<const XmlAttribute*>(listCursor);
    listCursor += count * sizeof(XmlAttribute);
    listRoom -= count;
    return list;
}
