#pragma once
// Reads a fuzz input a byte at a time (0 once it is used up), for targets that turn bytes into
// database texts. Two reads in one expression (the arguments of one call, the operands of + or
// |) run in an order the compiler picks, and gcc and clang pick differently: an input found by
// the clang fuzzer would then mean something else in the gcc replay. So every multi-byte read
// below takes its bytes in separate statements, and texts built from several reads go through
// join, whose braced list runs its elements left to right in every compiler.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class InputBytes {
public:
    InputBytes(const uint8_t* data, size_t size) : data(data), size(size) {}

    uint32_t byte() { return at < size ? data[at++] : 0; }
    int32_t signedByte() { return static_cast<int8_t>(byte()); }
    // Little-endian.
    uint32_t word() {
        const uint32_t low = byte();
        const uint32_t high = byte();
        return low | high << 8;
    }
    int32_t number() {
        const uint32_t low = word();
        const uint32_t high = word();
        return static_cast<int32_t>(low | high << 16);
    }
    bool empty() const { return at >= size; }

    static std::string n(uint32_t value) { return std::to_string(value); }
    static std::string s(int32_t value) { return std::to_string(value); }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

inline std::string join(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) text += part;
    return text;
}
