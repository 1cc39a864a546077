/*
 * Converts between text and 32-bit integers for the save file's id lists, and splits text into
 * pieces. Both number readers feed digits into an Accumulator, which saturates instead of
 * overflowing and applies the sign only when the value is taken. The list reader resets its key
 * and number after each stored pair, so nothing carries over to the next one.
 */
#include "database/save_id_list.h"

#include <limits>

#include "foundation/field_formats.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A number being read: its magnitude saturates just past the 32-bit range, so the sign can be
// applied afterwards.
struct Accumulator {
    int64_t magnitude = 0;
    bool negative = false;
    bool hasDigits = false;

    void add(char16_t digit) {
        magnitude = magnitude * 10 + (digit - u'0');
        // Capping at 2147483648, the magnitude of kMin, after each digit keeps the next
        // multiplication far inside 64 bits however long the digit run is.
        if (magnitude > kMax + 1) magnitude = kMax + 1;
        hasDigits = true;
    }
    int32_t value() const {
        const int64_t signedValue = negative ? -magnitude : magnitude;
        // The positive side still needs clamping: a capped 2147483648 becomes 2147483647, while
        // its negation is exactly kMin.
        return static_cast<int32_t>(signedValue < kMin ? kMin : signedValue > kMax ? kMax : signedValue);
    }
};

}  // namespace

std::map<int32_t, int32_t> readPackedIdList(std::u16string_view text) {
    std::map<int32_t, int32_t> pairs;
    int32_t key = -1;
    Accumulator number;
    const size_t last = text.empty() ? 0 : text.size() - 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool atEnd = i == last;
        if (isDigit(c)) {
            number.add(c);
        } else if (c == u'-') {
            // A minus after a digit is skipped without ending the number, so "5-3" reads as 53.
            if (!number.hasDigits && i + 1 < text.size() && isDigit(text[i + 1])) number.negative = true;
        } else if (c == u':' && !atEnd) {
            key = number.value();
            number = {};
            continue;
        }
        // A final digit has already been added above, so it counts before the pair is stored.
        // "3:10,7" gives 3 -> 10 and -1 -> 7.
        if (c == u',' || atEnd) {
            pairs[key] = number.value();
            key = -1;
            number = {};
        }
    }
    return pairs;
}

std::u16string writePackedIdList(const std::map<int32_t, int32_t>& pairs) {
    std::u16string text;
    text.reserve(pairs.size() * 8);
    for (const auto& [key, value] : pairs) {
        if (!text.empty()) text += u',';
        appendDecimal(text, key);
        text += u':';
        appendDecimal(text, value);
    }
    return text;
}

int32_t readSaturatedDecimal(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    Accumulator number;
    // Unlike the list reader, this one also accepts a plus sign. A sign without digits gives 0.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) number.negative = text[i++] == u'-';
    while (i < text.size() && isDigit(text[i])) number.add(text[i++]);
    return number.value();
}

std::vector<std::u16string_view> splitPieces(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos) {
            // After a trailing separator start equals the text size, which substr allows, so "a,"
            // gives "a" and an empty piece. The pieces are views into the caller's characters and
            // must not outlive them.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
