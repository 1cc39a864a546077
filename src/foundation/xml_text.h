#pragma once
// The strings of the XML tree: names, attribute values and the texts of text and CDATA nodes.
// A parsed document keeps its whole decoded text in one block (`XmlTextStore`) that every node
// of the document shares, and the node's strings are views into it; a string set later through
// the element's methods is a copy of its own. So reading a document costs no allocation per
// name or value, and setting one never touches text another node sees.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct XmlAttribute;

// One parsed document's text: the decoded document (names and values without references are
// views into it) and blocks holding the values whose references were decoded. Filled only
// while the document is parsed; its nodes then only read it, from any thread.
class XmlTextStore {
public:
    std::u16string text;

    // A lasting copy of `value` (a value whose references were decoded).
    std::u16string_view keep(std::u16string_view value);
    // The attribute list of the tag being read is built where it is kept, at the list cursor:
    // `listSpace` is that room; `growList` moves the `count` items there into a new room with
    // space for more and answers it; `keepList` keeps the `count` items at the cursor for an
    // element (their strings must be views into this store) and the room after them is the
    // next list's. Items are views only, so they are never destroyed.
    struct ListSpace {
        XmlAttribute* items;
        size_t room;
    };
    ListSpace listSpace() const { return {reinterpret_cast<XmlAttribute*>(listCursor), listRoom}; }
    ListSpace growList(size_t count);
    const XmlAttribute* keepList(size_t count);
    // Where the next attribute list goes; `rewindLists` gives the room of every list kept since
    // back, when the elements holding them are gone (a streamed record).
    struct ListMark {
        size_t blocks;
        std::byte* cursor;
        size_t room;
    };
    ListMark listMark() const { return {listBlocks.size(), listCursor, listRoom}; }
    void rewindLists(const ListMark& mark) {
        if (mark.blocks != listBlocks.size()) return;  // a new block began: keep it
        listCursor = mark.cursor;
        listRoom = mark.room;
    }

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks;
    char16_t* cursor = nullptr;
    size_t room = 0;
    // Attribute lists: views only, so they need no destructor.
    std::vector<std::unique_ptr<std::byte[]>> listBlocks;
    std::byte* listCursor = nullptr;
    size_t listRoom = 0;
    size_t nextListBlock = 64;
};

// A string of the tree: a view into the text of its node's store, or a copy of its own (up to
// eight units inside the object, longer ones on the heap). Converts to std::u16string_view;
// 4 G units at most.
class XmlText {
public:
    XmlText() noexcept = default;
    XmlText(std::u16string_view value) {
        if (!value.empty()) assign(value);
    }
    XmlText(const std::u16string& value) : XmlText(std::u16string_view(value)) {}
    XmlText(const char16_t* value) : XmlText(std::u16string_view(value)) {}
    XmlText(const XmlText& other) : length(other.length), capacity(other.capacity) {
        u = other.u;
        if (capacity > kLocal) {
            capacity = 0;
            u.ptr = nullptr;
            length = 0;
            assign(other.view());
        }
    }
    XmlText(XmlText&& other) noexcept : length(other.length), capacity(other.capacity) {
        u = other.u;
        other.forget();
    }
    XmlText& operator=(const XmlText& other) {
        if (this != &other) {
            if (other.capacity > kLocal) {
                assign(other.view());
            } else {
                release();
                u = other.u;
                length = other.length;
                capacity = other.capacity;
            }
        }
        return *this;
    }
    XmlText& operator=(XmlText&& other) noexcept {
        if (this != &other) {
            release();
            u = other.u;
            length = other.length;
            capacity = other.capacity;
            other.forget();
        }
        return *this;
    }
    ~XmlText() { release(); }

    // A view of text that someone else keeps alive for as long as this string lives (the
    // store of the node holding it).
    static XmlText borrow(std::u16string_view value) noexcept {
        XmlText t;
        t.u.ptr = value.data();
        t.length = static_cast<uint32_t>(value.size());
        return t;
    }

    // `borrow` in place: this string becomes a view of `value`. The reader sets its nodes'
    // strings so: assigning a temporary instead reads back as one sixteen-byte load what was
    // just stored in two parts, which the processor cannot forward from its store buffer.
    void setBorrowed(std::u16string_view value) noexcept {
        release();
        u.ptr = value.data();
        length = static_cast<uint32_t>(value.size());
        capacity = 0;
    }

    // Makes this string a copy of its own holding `value` (which may overlap it).
    void assign(std::u16string_view value);
    void clear() noexcept {
        release();
        forget();
    }

    const char16_t* data() const noexcept { return capacity == kLocal ? u.local : u.ptr; }
    std::u16string_view view() const noexcept { return {data(), length}; }
    operator std::u16string_view() const noexcept { return view(); }
    std::u16string str() const { return std::u16string(view()); }
    size_t size() const noexcept { return length; }
    bool empty() const noexcept { return length == 0; }
    char16_t operator[](size_t i) const noexcept { return data()[i]; }
    // Whether it is a copy of its own (not a view into a store).
    bool isOwned() const noexcept { return capacity != 0; }

    friend bool operator==(const XmlText& a, std::u16string_view b) noexcept { return a.view() == b; }
    friend auto operator<=>(const XmlText& a, const XmlText& b) noexcept { return a.view() <=> b.view(); }
    friend std::u16string operator+(std::u16string left, const XmlText& right) {
        return std::move(left.append(right.view()));
    }
    friend std::u16string operator+(const XmlText& left, std::u16string_view right) {
        std::u16string out;
        out.reserve(left.size() + right.size());
        return std::move(out.append(left.view()).append(right));
    }

private:
    // `capacity`: 0 for a view, kLocal for units inside the object, else the heap block's size.
    static constexpr uint32_t kLocalUnits = 8;
    static constexpr uint32_t kLocal = 1;
    static_assert(kLocalUnits > kLocal);

    void forget() noexcept {
        u = Units{};
        length = 0;
        capacity = 0;
    }
    void release() noexcept {
        if (capacity > kLocal) delete[] const_cast<char16_t*>(u.ptr);
        capacity = 0;
    }

    union Units {
        char16_t local[kLocalUnits];
        const char16_t* ptr;
    } u{};
    uint32_t length = 0;
    uint32_t capacity = 0;
};
