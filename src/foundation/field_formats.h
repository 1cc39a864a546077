#pragma once
// Text forms of the small fields that database records store as attributes: decimal numbers,
// comma-separated number lists, the six ability bytes and dice triples. Record texts are
// UTF-16; every reader here accepts any text (no number reads 0) and never writes past the
// array it is given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dice.h"

// Decimal value of a text: leading blanks, an optional sign, then digits up to the first
// non-digit; no digits give 0; values beyond the 32-bit range saturate.
int32_t readDecimal(std::u16string_view text);

// Appends the decimal form of a number.
void appendDecimal(std::u16string& out, int64_t value);
std::u16string decimalText(int64_t value);

// A text split at every ","; an empty text has no item.
class CsvParser {
public:
    explicit CsvParser(std::u16string_view text);
    size_t size() const { return items.size(); }
    std::u16string_view get(size_t i) const { return i < items.size() ? std::u16string_view(items[i]) : std::u16string_view(); }
    // The decimal value of item i (0 for an item that is no number or out of range).
    int32_t getInt(size_t i) const { return readDecimal(get(i)); }

private:
    std::vector<std::u16string> items;
};

// Splits at every occurrence of the separator; an empty text gives one empty piece, an empty
// separator the whole text.
std::vector<std::string> splitToStringVector(std::string_view text, std::string_view separator);

// Number lists: element i (i below both the number of items and maxCount) becomes item i read
// as a decimal and truncated to the element's width; later elements keep their values. An
// absent or empty text sets nothing.
void parseByteList(std::u16string_view text, uint8_t* array, size_t maxCount);
void parseByteList(std::u16string_view text, int8_t* array, size_t maxCount);
void parseWordList(std::u16string_view text, uint16_t* array, size_t maxCount);
void parseIntList(std::u16string_view text, uint32_t* array, size_t maxCount);
void parseIntList(std::u16string_view text, int32_t* array, size_t maxCount);

// The values as decimals joined by "," (no spaces, no trailing comma).
std::u16string joinByteList(const uint8_t* array, size_t n);
std::u16string joinWordList(const uint16_t* array, size_t n);
std::u16string joinIntList(const uint32_t* array, size_t n);
std::u16string joinIntList(const int32_t* array, size_t n);
// The same texts appended to out (a record's text is written in one buffer).
void appendJoinedList(std::u16string& out, const uint8_t* array, size_t n);
void appendJoinedList(std::u16string& out, const int8_t* array, size_t n);
void appendJoinedList(std::u16string& out, const uint16_t* array, size_t n);
void appendJoinedList(std::u16string& out, const uint32_t* array, size_t n);
void appendJoinedList(std::u16string& out, const int32_t* array, size_t n);

// Text form of dice: "%d,%d,%d" of number, sides and bonus.
std::u16string formatByteTriple(const Dice& dice);
// Up to three ","-separated decimals (missing ones 0), each clamped to 0..255.
Dice parseIntTriple(std::u16string_view text);

// Characters have six abilities: strength, I.Q., piety, vitality, agility, luck.
constexpr int kAbilityCount = 6;

// The six ability bytes as signed decimals joined by ",".
std::u16string abilitiesToString(const int8_t* abilities);

// Ability byte i (0..5); 0 for any other i.
int getAbilityAt(const int8_t* abilities, int i);
// n - 1 for n in 1..10, else -1.
int parameterIndex(int n);
// The ability at parameterIndex(n) when that is 0..5, else 0.
int getAbilityByParameter(const int8_t* abilities, int n);
// Display name of parameter i: 0..5 the six ability names (the string table's built-in texts
// 21..26), 6 "HP", 7 "MP", 8 "A.C.", 9 the string table's "Level"; any other i an empty text.
std::u16string getParameterName(int i);
// Name of ability change n: 0 the string table's "No change", 7 "HP", 8 "MP", 9 "A.C.",
// 10 "Level" (not looked up); any other n getParameterName(n - 1).
std::u16string getChangeParameterName(int n);
