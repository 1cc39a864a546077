/*
 * Sorts ASCII characters into classes with a table built at compile time, which the digit, space
 * and case functions read through classOf. A character has at most one class, so they can compare
 * with == instead of masking bits.
 */
#include "foundation/char_helpers.h"

#include <array>
#include <cstdint>

namespace {

enum : uint8_t { kDigit = 1, kSpace = 2, kUpper = 4, kLower = 8 };

constexpr std::array<uint8_t, 128> makeClasses() {
    std::array<uint8_t, 128> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = kDigit;
    for (int c = 9; c <= 13; ++c) table[c] = kSpace;
    table[' '] = kSpace;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kUpper;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kLower;
    return table;
}

constexpr std::array<uint8_t, 128> kClasses = makeClasses();

// The range is tested before indexing, so -1 or a negative char gets class 0 and reads nothing
// outside the table.
uint8_t classOf(int c) { return c >= 0 && c < 128 ? kClasses[static_cast<unsigned>(c)] : 0; }

}  // namespace

bool isDigit(int c) { return classOf(c) == kDigit; }
bool isSpace(int c) { return classOf(c) == kSpace; }
int toUpper(int c) { return classOf(c) == kLower ? c - 'a' + 'A' : c; }
int toLower(int c) { return classOf(c) == kUpper ? c - 'A' + 'a' : c; }
bool isBlank(int c) { return c == ' ' || c == '\t'; }
