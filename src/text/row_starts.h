#pragma once
// The row starts of one line (see WrapInfo): a list of ints that keeps up to two in place, the
// one row most lines have, and goes to the heap only for a line that wraps. Laying out a large
// text sets the rows of every line: as a vector, each line of a fresh text took an allocation
// of its own, and throwing the text away as many frees.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace text {

class RowStarts {
public:
    using value_type = int;
    using size_type = size_t;
    using iterator = int*;
    using const_iterator = const int*;

    RowStarts() = default;
    RowStarts(std::initializer_list<int> values) { append(values.begin(), values.end()); }
    RowStarts(const RowStarts& other) { append(other.begin(), other.end()); }
    RowStarts(RowStarts&& other) noexcept { take(other); }
    RowStarts& operator=(const RowStarts& other) {
        if (this != &other) {
            count = 0;
            append(other.begin(), other.end());
        }
        return *this;
    }
    RowStarts& operator=(RowStarts&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    RowStarts& operator=(std::initializer_list<int> values) {
        count = 0;
        append(values.begin(), values.end());
        return *this;
    }
    ~RowStarts() { release(); }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    int& operator[](size_t i) { return data()[i]; }
    const int& operator[](size_t i) const { return data()[i]; }
    const int& back() const { return data()[count - 1]; }
    int* begin() { return data(); }
    int* end() { return data() + count; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + count; }

    // Keeps the room it has.
    void clear() { count = 0; }
    void reserve(size_t wanted) {
        if (wanted > capacity) grow(wanted);
    }
    void push_back(int value) {
        if (count == capacity) grow(capacity * 2);
        data()[count++] = value;
    }

    friend bool operator==(const RowStarts& a, const RowStarts& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const RowStarts& a, const std::vector<int>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr uint32_t kInPlace = 2;

    int* data() { return heap ? heap : inPlace; }
    const int* data() const { return heap ? heap : inPlace; }
    void append(const int* from, const int* to) {
        reserve(count + static_cast<size_t>(to - from));
        std::copy(from, to, data() + count);
        count += static_cast<uint32_t>(to - from);
    }
    void grow(size_t wanted) {
        int* next = new int[wanted];
        std::copy(data(), data() + count, next);
        delete[] heap;
        heap = next;
        capacity = static_cast<uint32_t>(wanted);
    }
    void release() {
        delete[] heap;
        heap = nullptr;
        capacity = kInPlace;
        count = 0;
    }
    void take(RowStarts& other) {
        count = other.count;
        if (other.heap) {
            heap = other.heap;
            capacity = other.capacity;
            other.heap = nullptr;
            other.capacity = kInPlace;
        } else {
            std::copy(other.inPlace, other.inPlace + other.count, inPlace);
        }
        other.count = 0;
    }

    int* heap = nullptr;
    uint32_t count = 0;
    uint32_t capacity = kInPlace;
    int inPlace[kInPlace] = {};
};

}  // namespace text
