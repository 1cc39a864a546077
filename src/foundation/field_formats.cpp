/*
 * Converts the number fields of records between values and text, and names the character
 * parameters. Reading a list goes through forEachItem, which cuts the text at commas, and
 * readDecimal, which turns a piece into a number; writing one goes through appendList, which fills
 * a single buffer. The public list functions are typed entries to these templates. Parameters have
 * two numberings, an index from 0 and a number from 1, and parameterIndex turns the second into
 * the first.
 */
#include "foundation/field_formats.h"
#include "foundation/short_parameter_name.h"

#include <limits>
#include <type_traits>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// Calls visit(index, item) for each ","-separated item, at most maxCount of them.
template <class Visit>
void forEachItem(std::u16string_view text, size_t maxCount, Visit visit) {
    // Without this an empty text would count as one empty item, and parseList would set element 0
    // to 0.
    if (text.empty()) return;
    size_t index = 0;
    size_t start = 0;
    while (index < maxCount) {
        const size_t comma = text.find(u',', start);
        const size_t end = comma == std::u16string_view::npos ? text.size() : comma;
        visit(index++, text.substr(start, end - start));
        // The test follows the visit so that the last item is not lost. After a trailing comma
        // start equals the text's size, so "1,2," visits a third, empty item.
        if (comma == std::u16string_view::npos) break;
        start = comma + 1;
    }
}

// Truncation to the element's width is the unsigned conversion (well defined, no overflow).
template <class T>
void parseList(std::u16string_view text, T* array, size_t maxCount) {
    forEachItem(text, maxCount, [array](size_t i, std::u16string_view item) {
        // In a uint8_t list 300 is stored as 44 and -1 as 255.
        array[i] = static_cast<T>(static_cast<uint32_t>(readDecimal(item)));
    });
}

// The decimal of value written forward from p; returns the end. Room: 20 characters.
char16_t* writeDecimal(char16_t* p, int64_t value) {
    if (value < 0) *p++ = u'-';
    // Negated as unsigned, because the magnitude of INT64_MIN does not fit in int64_t.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char16_t digits[20];
    char16_t* d = digits + 20;
    // The body runs once even for 0, which must give one digit.
    do {
        *--d = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (d < digits + 20) *p++ = *d++;
    return p;
}

// The decimals of 0..255, for byte lists.
struct ByteDecimals {
    char16_t digits[256][3] = {};
    uint8_t length[256] = {};
    constexpr ByteDecimals() {
        for (int v = 0; v < 256; ++v) {
            const int n = v >= 100 ? 3 : v >= 10 ? 2 : 1;
            length[v] = static_cast<uint8_t>(n);
            // Filled from the last digit back: 205 has n = 3 and puts 5 at index 2, 0 at 1 and 2
            // at 0.
            for (int i = n - 1, rest = v; i >= 0; --i, rest /= 10) digits[v][i] = static_cast<char16_t>(u'0' + rest % 10);
        }
    }
};
constexpr ByteDecimals kByteDecimals;

// Lists are long (a class holds lists of a hundred numbers): the items are written straight
// into room sized for the longest, without a string append per item.
template <class T>
void appendList(std::u16string& out, const T* array, size_t n) {
    // The longest item of the type ("-128", "-32768", "-2147483648") and its comma.
    constexpr size_t kItem = sizeof(T) == 1 ? 5 : sizeof(T) == 2 ? 7 : 12;
    static_assert(sizeof(T) <= 4);
    const size_t start = out.size();
    // Grows to the worst case first and is cut back at the end: the bytes 7, 20, 255 reserve 15
    // characters and use the 8 of "7,20,255".
    out.resize(start + n * kItem);
    // Taken after the resize, which may move the buffer.
    char16_t* const first = out.data() + start;
    char16_t* p = first;
    for (size_t i = 0; i < n; ++i) {
        if (i) *p++ = u',';
        // The table has no negative numbers, so int8_t takes the general path with the wider
        // types.
        if constexpr (std::is_same_v<T, uint8_t>) {
            const uint8_t v = array[i];
            for (uint8_t k = 0; k < kByteDecimals.length[v]; ++k) *p++ = kByteDecimals.digits[v][k];
        } else {
            p = writeDecimal(p, static_cast<int64_t>(array[i]));
        }
    }
    out.resize(start + static_cast<size_t>(p - first));
}

template <class T>
std::u16string joinList(const T* array, size_t n) {
    std::u16string out;
    appendList(out, array, n);
    return out;
}

}  // namespace

int32_t readDecimal(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    // One more than INT32_MAX, so that "-2147483648" is read exactly; without the minus sign the
    // final clamp brings it down to 2147483647.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // With the cap at every step the product never exceeds 21474836489, however many digits
        // follow.
        if (value > limit) value = limit;  // saturate; keeps the arithmetic bounded
    }
    if (negative) value = -value;
    return static_cast<int32_t>(clampValue<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void appendDecimal(std::u16string& out, int64_t value) {
    // Digits from the right end of the buffer, then one append (lists of numbers are written
    // through here digit by digit otherwise).
    char16_t buffer[24];
    char16_t* const end = buffer + 24;
    char16_t* p = end;
    // The unsigned negation again covers INT64_MIN, whose 19 digits and sign fit the 24
    // characters.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    // The sign goes in last because the buffer is filled backwards: -205 is stored as 5, 0, 2,
    // then the minus.
    if (value < 0) *--p = u'-';
    out.append(p, static_cast<size_t>(end - p));
}

std::u16string decimalText(int64_t value) {
    std::u16string out;
    appendDecimal(out, value);
    return out;
}

// Items are copied into strings of their own, so the parser does not depend on the text
// afterwards; the views get() returns last only as long as these items.
CsvParser::CsvParser(std::u16string_view text) {
    forEachItem(text, std::numeric_limits<size_t>::max(),
                [this](size_t, std::u16string_view item) { items.emplace_back(item); });
}

std::vector<std::string> splitToStringVector(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator is found at start itself and would never move it on, so the loop below
    // would not end.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The rest after the last separator is a piece even when empty: "a,b," split at "," gives "a",
    // "b" and "".
    pieces.emplace_back(text.substr(start));
    return pieces;
}

void parseByteList(std::u16string_view text, uint8_t* array, size_t maxCount) { parseList(text, array, maxCount); }
void parseByteList(std::u16string_view text, int8_t* array, size_t maxCount) { parseList(text, array, maxCount); }
void parseWordList(std::u16string_view text, uint16_t* array, size_t maxCount) { parseList(text, array, maxCount); }
void parseIntList(std::u16string_view text, uint32_t* array, size_t maxCount) { parseList(text, array, maxCount); }
void parseIntList(std::u16string_view text, int32_t* array, size_t maxCount) { parseList(text, array, maxCount); }

void appendJoinedList(std::u16string& out, const uint8_t* array, size_t n) { appendList(out, array, n); }
void appendJoinedList(std::u16string& out, const int8_t* array, size_t n) { appendList(out, array, n); }
void appendJoinedList(std::u16string& out, const uint16_t* array, size_t n) { appendList(out, array, n); }
void appendJoinedList(std::u16string& out, const uint32_t* array, size_t n) { appendList(out, array, n); }
void appendJoinedList(std::u16string& out, const int32_t* array, size_t n) { appendList(out, array, n); }

std::u16string joinByteList(const uint8_t* array, size_t n) { return joinList(array, n); }
std::u16string joinWordList(const uint16_t* array, size_t n) { return joinList(array, n); }
std::u16string joinIntList(const uint32_t* array, size_t n) { return joinList(array, n); }
std::u16string joinIntList(const int32_t* array, size_t n) { return joinList(array, n); }

std::u16string formatByteTriple(const Dice& dice) {
    const uint8_t bytes[3] = {dice.number, dice.sides, dice.bonus};
    return joinList(bytes, 3);
}

Dice parseIntTriple(std::u16string_view text) {
    // Zeros stand for missing items, and the Dice constructor clamps: "12,300" becomes 12, 255, 0.
    int32_t values[3] = {0, 0, 0};
    forEachItem(text, 3, [&values](size_t i, std::u16string_view item) { values[i] = readDecimal(item); });
    return Dice(values[0], values[1], values[2]);
}

std::u16string abilitiesToString(const int8_t* abilities) { return joinList(abilities, kAbilityCount); }

int getAbilityAt(const int8_t* abilities, int i) {
    return i >= 0 && i < kAbilityCount ? abilities[i] : 0;
}

int parameterIndex(int n) { return n >= 1 && n <= 10 ? n - 1 : -1; }

// No check is needed here: n = 11 gives index -1 and n = 7 gives index 6, and getAbilityAt answers
// 0 for both.
int getAbilityByParameter(const int8_t* abilities, int n) {
    return getAbilityAt(abilities, parameterIndex(n));
}

std::u16string getParameterName(int i) {
    constexpr unsigned kFirstAbilityText = 21;
    // The built-in text is fetched by number and then handed to getCopy as the text to look up; i
    // = 2 uses number 23.
    if (i >= 0 && i < kAbilityCount) return StringTable::getCopy(toWide(StringTable::getDefaultText(kFirstAbilityText + unsigned(i))));
    switch (i) {
    case 6: return u"HP";
    case 7: return u"MP";
    case 8: return u"A.C.";
    case 9: return StringTable::getCopy(u"Level");
    default: return {};
    }
}

std::u16string getShortParameterName(int i) {
    // The order must follow the parameter indexes, with the six abilities first, since those alone
    // go through the string table.
    static constexpr const char16_t* kNames[] = {u"STR", u"INT", u"PIE", u"VIT", u"AGI", u"LUK",
                                                 u"HP",  u"MP",  u"A.C.", u"LV"};
    if (i < 0 || i >= 10) return {};
    return i < kAbilityCount ? StringTable::getCopy(kNames[i]) : std::u16string(kNames[i]);
}

std::u16string getChangeParameterName(int n) {
    switch (n) {
    case 0: return StringTable::getCopy(u"No change");
    case 7: return u"HP";
    case 8: return u"MP";
    case 9: return u"A.C.";
    // Cannot be left to the default branch: getParameterName(9) looks "Level" up in the string
    // table, while this name stays fixed.
    case 10: return u"Level";
    // Changes count from 1, so n = 1 names ability 0, and n = 11 reaches index 10 and gives an
    // empty text.
    default: return getParameterName(n - 1);
    }
}
