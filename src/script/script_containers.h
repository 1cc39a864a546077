#pragma once
// The script containers: tables ("Object"), arrays ("Array") and dictionaries ("Dictionary").
// The interpreter owns every container a program makes and frees it through its class.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "script/operand_data.h"
#include "script/script_budget.h"

// The element storage of an Array: a growable buffer of values, with the part of the
// std::vector interface the natives use. A value holds no pointer into itself, so its bytes
// may move: the buffer grows with realloc, which moves a large buffer by remapping its pages
// instead of copying them into freshly faulted ones. The buffer's bytes count as script memory
// (script_budget.h), and copying or moving elements is charged to the running script's budget.
template <class V>
class ValueVector {
public:
    using value_type = V;
    using iterator = V*;
    using const_iterator = const V*;

    ValueVector() = default;
    ValueVector(const ValueVector& other) { append(other.begin(), other.end()); }
    ValueVector& operator=(const ValueVector& other) {
        if (this != &other) {
            clear();
            append(other.begin(), other.end());
        }
        return *this;
    }
    ~ValueVector() {
        clear();
        std::free(static_cast<void*>(items));
        releaseScriptMemory(capacity * sizeof(V));
    }

    size_t size() const { return count; }
    // Whether a push_back fits without growing the buffer.
    bool hasRoom() const { return count < capacity; }
    bool empty() const { return count == 0; }
    V* begin() { return items; }
    V* end() { return items + count; }
    const V* begin() const { return items; }
    const V* end() const { return items + count; }
    V& operator[](size_t i) { return items[i]; }
    const V& operator[](size_t i) const { return items[i]; }
    V& back() { return items[count - 1]; }

    void reserve(size_t wanted) {
        if (wanted <= capacity) return;
        chargeScriptWork(count);
        chargeScriptMemory((wanted - capacity) * sizeof(V));
        void* moved = std::realloc(static_cast<void*>(items), wanted * sizeof(V));
        if (!moved) {
            releaseScriptMemory((wanted - capacity) * sizeof(V));
            throw std::bad_alloc();
        }
        items = static_cast<V*>(moved);
        capacity = wanted;
    }
    void push_back(const V& value) {
        if (count == capacity) {
            V copy(value);  // the value may be one of the elements
            grow(count + 1);
            new (items + count) V(std::move(copy));
        } else {
            new (items + count) V(value);
        }
        ++count;
    }
    template <class... A>
    void emplace_back(A&&... args) {
        if (count == capacity) grow(count + 1);
        new (items + count) V(std::forward<A>(args)...);
        ++count;
    }
    void pop_back() { items[--count].~V(); }
    void clear() {
        while (count > 0) pop_back();
    }
    void resize(size_t n, const V& value) {
        while (count > n) pop_back();
        if (n > count) {
            const V copy(value);
            reserve(n);
            chargeScriptWork(n - count);
            while (count < n) new (items + count++) V(copy);
        }
    }
    template <class It>
    void assign(It first, It last) {
        ValueVector copies;
        copies.append(first, last);
        clear();
        std::swap(items, copies.items);
        std::swap(count, copies.count);
        std::swap(capacity, copies.capacity);
    }
    template <class It>
    V* insert(const V* position, It first, It last) {
        const size_t at = static_cast<size_t>(position - items);
        ValueVector copies;
        copies.append(first, last);
        const size_t n = copies.count;
        if (n == 0) return items + at;
        if (count + n > capacity) reserve(std::max(count + n, 2 * capacity));
        chargeScriptWork(count - at);
        std::memmove(static_cast<void*>(items + at + n), static_cast<const void*>(items + at), (count - at) * sizeof(V));
        std::memcpy(static_cast<void*>(items + at), static_cast<const void*>(copies.items), n * sizeof(V));
        copies.count = 0;  // the bytes moved over
        count += n;
        return items + at;
    }
    V* erase(const V* first, const V* last) {
        const size_t from = static_cast<size_t>(first - items);
        const size_t to = static_cast<size_t>(last - items);
        chargeScriptWork(count - from);
        for (size_t i = from; i < to; ++i) items[i].~V();
        std::memmove(static_cast<void*>(items + from), static_cast<const void*>(items + to), (count - to) * sizeof(V));
        count -= to - from;
        return items + from;
    }

private:
    void grow(size_t needed) { reserve(std::max<size_t>({needed, 2 * capacity, 8})); }
    template <class It>
    void append(It first, It last) {
        const size_t n = static_cast<size_t>(std::distance(first, last));
        reserve(count + n);
        chargeScriptWork(n);
        for (; first != last; ++first) new (items + count++) V(*first);
    }

    V* items = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};

// Largest number of elements an Array may hold.
constexpr size_t kMaxArrayLength = 16777216;

// Raised when an Array would grow past kMaxArrayLength.
[[noreturn]] void throwArrayTooLarge();

// Longest String a script can make, in UTF-16 code units (32 MB): a script that keeps
// doubling a text ends with an error long before it exhausts memory.
constexpr size_t kMaxStringLength = 16777216;

// Raised (std::length_error "string is too long") when a text would grow past kMaxStringLength.
[[noreturn]] void throwStringTooLong();

// Appends to a text that becomes a script String, within kMaxStringLength (the copy charged to
// the running script's budget).
inline void appendScriptText(std::u16string& out, std::u16string_view piece) {
    if (piece.size() > kMaxStringLength || out.size() > kMaxStringLength - piece.size()) throwStringTooLong();
    chargeScriptWork(piece.size() + 1);
    out += piece;
}

template <class V>
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Property lines "name = text\r\n" in name order; a table being printed already gives "...".
    virtual std::u16string toString();
    // Calls `visit` for every value the container holds (the collector's marking).
    virtual void visitValues(void (*visit)(const V& value, void* context), void* context) const {
        for (const auto& entry : properties) visit(*entry.second, context);
    }

    // The property of that name, created as int 0 when missing.
    V& getProperty(const std::u16string& name) {
        auto it = properties.find(name);
        if (it == properties.end()) it = properties.emplace(name, std::make_unique<V>()).first;
        return *it->second;
    }
    // The property or null, without creating it.
    const V* findProperty(const std::u16string& name) const {
        auto it = properties.find(name);
        return it == properties.end() ? nullptr : it->second.get();
    }

    std::map<std::u16string, std::unique_ptr<V>> properties;

protected:
    // Set while the container's text is being made, so a cycle prints "..." instead.
    bool printing = false;
    // Containers nested deeper than this print "..." as a cycle does: the text is made by
    // recursion, and a script may nest arrays a hundred thousand levels deep.
    static constexpr int kMaxPrintDepth = 200;
    static int& printDepth() {
        thread_local int depth = 0;
        return depth;
    }
    // Whether this container's text is "..." (a cycle, or too deep).
    bool printsEllipsis() const { return printing || printDepth() >= kMaxPrintDepth; }
    struct PrintGuard {
        explicit PrintGuard(bool& flag) : flag(flag) {
            flag = true;
            ++printDepth();
        }
        ~PrintGuard() {
            flag = false;
            --printDepth();
        }
        bool& flag;
    };
};

template <class V>
class Array : public Object<V> {
public:
    std::u16string toString() override { return join(u", "); }
    void visitValues(void (*visit)(const V& value, void* context), void* context) const override {
        for (const V& v : elements) visit(v, context);
    }

    int32_t length() { return static_cast<int32_t>(elements.size()); }
    std::u16string join(const std::u16string& separator);
    int32_t push(const V& value) {
        if (elements.size() >= kMaxArrayLength) throwArrayTooLarge();
        elements.push_back(value);
        return static_cast<int32_t>(elements.size());
    }
    V pop() {
        if (elements.empty()) return V();
        V result = std::move(elements.back());
        elements.pop_back();
        return result;
    }
    std::u16string toText() { return toString(); }

    ValueVector<V> elements;
};

template <class V>
class Map : public Object<V> {
public:
    std::u16string toString() override;
    void visitValues(void (*visit)(const V& value, void* context), void* context) const override {
        for (const auto& entry : entries) visit(entry.second, context);
    }

    ~Map() override { releaseScriptMemory(held); }

    // A key not there yet is added with the int 0. Each new entry counts as script memory
    // (its key and the tree's node), and a key's comparisons are charged to the budget.
    V get(const std::u16string& key) { return entry(key); }
    void set(const std::u16string& key, const V& value) { entry(key) = value; }
    int32_t size() { return static_cast<int32_t>(entries.size()); }
    std::u16string toText() { return toString(); }

    std::map<std::u16string, V> entries;

private:
    static size_t entryBytes(const std::u16string& key) { return key.size() * sizeof(char16_t) + 96; }
    V& entry(const std::u16string& key) {
        chargeScriptWork(key.size() * 8 + 8);
        auto it = entries.lower_bound(key);
        if (it != entries.end() && it->first == key) return it->second;
        const size_t bytes = entryBytes(key);
        chargeScriptMemory(bytes);
        try {
            it = entries.emplace_hint(it, key, V());
        } catch (...) {
            releaseScriptMemory(bytes);
            throw;
        }
        held += bytes;
        return it->second;
    }
    size_t held = 0;
};

template <class V>
std::u16string Object<V>::toString() {
    if (printsEllipsis()) return u"...";
    PrintGuard guard(printing);
    std::u16string out;
    for (const auto& entry : properties) {
        appendScriptText(out, entry.first);
        appendScriptText(out, u" = ");
        appendScriptText(out, entry.second->toString());
        appendScriptText(out, u"\r\n");
    }
    return out;
}

template <class V>
std::u16string Array<V>::join(const std::u16string& separator) {
    if (this->printsEllipsis()) return u"...";
    typename Object<V>::PrintGuard guard(this->printing);
    std::u16string out;
    for (size_t i = 0; i < elements.size(); ++i) {
        // A String element is appended without an intermediate copy.
        const V& element = elements[i];
        if (element.type == VM_STRING)
            appendScriptText(out, element.stringView());
        else
            appendScriptText(out, element.toString());
        if (i + 1 < elements.size()) appendScriptText(out, separator);
    }
    return out;
}

template <class V>
std::u16string Map<V>::toString() {
    if (this->printsEllipsis()) return u"...";
    typename Object<V>::PrintGuard guard(this->printing);
    std::u16string out = u"{";
    bool first = true;
    for (const auto& entry : entries) {
        if (!first) appendScriptText(out, u", ");
        first = false;
        appendScriptText(out, entry.first);
        appendScriptText(out, u": ");
        appendScriptText(out, entry.second.toString());
    }
    out += u"}";
    return out;
}
