#pragma once
// Small services many parts of both programs call: the path and file helpers
// (path_utilities.h), splitting and replacing text, a lenient integer parser, and the folding of
// full-width characters to ASCII.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/path_utilities.h"

// The pieces between occurrences of the separator, empty pieces included; an empty text gives
// no piece, an empty separator the whole text as one piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::vector<std::u16string> split(std::u16string_view text, std::u16string_view separator);

// Every occurrence of search replaced, scanning left to right without overlap; an empty search
// leaves the text unchanged.
std::string replaceAll(std::string_view text, std::string_view search, std::string_view replacement);
std::u16string replaceAllWide(std::u16string_view text, std::u16string_view search,
                              std::u16string_view replacement);

// Never fails: "0x" and "0b" prefixes (on texts of three or more characters) select base 16
// and 2, a leading '-' negates, letters a-f count in every base, any other character counts as
// 0, and the value wraps at 32 bits ("0x80000000" gives -2147483648).
int32_t parseInteger(std::string_view text);

// The number at the start of a text (after blanks and a '+'), with '.' as decimal point
// whatever the locale; false when the text starts with none or it is not finite.
bool parseLeadingNumber(std::string_view text, double& value);

// Full-width digits, letters, the ideographic space and the full-width punctuation of code
// page 932 replaced by their ASCII forms; every other character kept.
std::u16string toHalfWidth(std::u16string_view text);
// A-Z lowered; every other character kept.
std::u16string toLowerAscii(std::u16string_view text);
// The space, digits, letters and ASCII punctuation replaced by their full-width forms (the
// space by U+3000, '"' by U+201D, '\'' by U+2019); every other character kept.
std::u16string toFullWidth(std::u16string_view text);
// The same outside the brackets only: text between open and close (nesting counted, the
// brackets themselves kept), such as a "[key]" reference, stays as it is.
std::u16string toFullWidth(std::u16string_view text, char16_t open, char16_t close);
// The display width of a text in half-width cells: 1 for ASCII and half-width katakana, 2 for
// every other character (a surrogate pair counts once). For the characters of code page 932
// this is their byte count there, so table columns line up as they did in narrow text.
int halfWidthLength(std::u16string_view text);
