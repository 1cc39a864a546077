#pragma once
// The rules every text field applies to what enters it, free of widgets so the stand-ins, the
// fuzz target and the tests share them: character classes, the filter, the byte and line
// limits of an insertion, the readings of numbers and the prefix match of the list adapters.
// Texts are UTF-16; limits count CP932 bytes (ASCII and half-width katakana 1, everything else
// 2, a CR LF line break 2), the count the stored records hold.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

// What a user may type into a single-line field without a limit (the classic edit's default).
constexpr size_t kDefaultUserTextLimit = 32767;

// Backslash, slash, colon, asterisk, question mark, double quote, less-than, greater-than,
// vertical bar and every code below 0x20 except backspace.
bool isFileNameUnsafe(char16_t c);
// Double quote, less-than, greater-than and vertical bar.
bool isXmlUnsafe(char16_t c);

struct TextFilter {
    bool fileNameSafe = false;
    bool xmlSafe = false;
    bool multiLine = false;
};

// xmlSafe: xml-unsafe characters become spaces; then fileNameSafe: cut at the first
// file-name-unsafe character; then a single-line text is cut at its first control character.
std::u16string filterText(std::u16string_view text, const TextFilter& filter);

// Per character: U+0000-U+0080 and U+FF61-U+FF9F count 1, every other character 2 (a
// surrogate pair is one character). Equals the CP932 count but for U+F8F0-U+F8F3.
size_t halfWidthLength(std::u16string_view text);

// Text from outside (clipboard, input method): cut at its first NUL; unpaired surrogates
// become U+FFFD.
std::u16string sanitizeInputText(std::u16string_view text);
// CR LF, a lone LF and a lone CR each become CR LF.
std::u16string normalizeLineBreaks(std::u16string_view text);
// 1 plus the number of line feeds.
size_t countLines(std::u16string_view text);

// maxLength - (bytes of the text - bytes of the selection); INT32_MAX when maxLength < 1.
// The selection [selectionStart, selectionEnd) counts UTF-16 units and is clamped to the text.
long long remainingLength(std::u16string_view text, size_t selectionStart, size_t selectionEnd,
                          int maxLength);
// The same with the CP932 bytes of the whole text counted by the caller (a field keeps the
// count until its text changes: a key in a long text then counts only the selection).
long long remainingLength(std::u16string_view text, size_t textBytes, size_t selectionStart,
                          size_t selectionEnd, int maxLength);

struct InsertionLimits {
    int maxLength = -1;        // CP932 bytes; below 1 unlimited
    int maxLines = -1;         // multi-line only; negative unlimited
    bool multiLine = false;
    size_t userTextLimit = 0;  // characters of a limitless field; 0 none
};

struct LimitedInsertion {
    std::u16string text;  // what may replace the selection
    bool refused = false;  // part or all was refused (the caller beeps)
};

// The part of `inserted` that may replace the selection of `text`: cut before the line break
// that would pass maxLines, then to the longest prefix whose bytes fit the remaining length
// (never half a surrogate pair or half a CR LF), then to the user text limit.
LimitedInsertion limitInsertion(std::u16string_view text, size_t selectionStart,
                                size_t selectionEnd, std::u16string_view inserted,
                                const InsertionLimits& limits);
// The same with the CP932 bytes of the whole text counted by the caller.
LimitedInsertion limitInsertion(std::u16string_view text, size_t textBytes, size_t selectionStart,
                                size_t selectionEnd, std::u16string_view inserted,
                                const InsertionLimits& limits);

// Leading blanks, an optional sign and decimal digits, stopping at anything else; saturates at
// the int range; 0 when no digit follows.
int readIntValue(std::string_view text);
// Leading blanks, an optional sign, digits with an optional fraction and exponent; "inf",
// "nan" and hexadecimal forms are no number (nullopt). Never infinite: an overflow gives the
// largest finite value of its sign, an underflow 0.
std::optional<double> readDoubleValue(std::string_view text);
// A double truncated towards zero and saturated at the int range; NaN gives 0.
int saturatingInt(double value);

// Whether `text` holds `prefix` at byte `position`; false when the text from the position is
// shorter than the prefix or the position is past the end. `ignoreCase` folds both sides.
bool startsWith(std::string_view text, size_t position, std::string_view prefix, bool ignoreCase);

}  // namespace toolkit
