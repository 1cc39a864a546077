#pragma once
// The packed id lists of the save file ("idData"): pairs KEY:VALUE joined by ",", read in one
// pass. A digit extends the current number (saturating at the 32-bit limits); "-" directly
// before a number's first digit makes it negative; ":" makes the number the key; "," and the
// end of the text store the pair (the last character stores it even when it is ":"); a pair
// without ":" has the key -1; a later pair replaces an earlier one; other characters are
// skipped. The writer writes the pairs in ascending key order in signed decimal.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/field_formats.h"

std::map<int32_t, int32_t> readPackedIdList(std::u16string_view text);
std::u16string writePackedIdList(const std::map<int32_t, int32_t>& pairs);

// The standard decimal reading of a piece: leading blanks, a sign, digits up to the first other
// character (none: 0), saturated at the 32-bit limits.
int32_t readSaturatedDecimal(std::u16string_view text);

// The text split at a separator, keeping empty pieces (an empty text gives one empty piece).
std::vector<std::u16string_view> splitPieces(std::u16string_view text, char16_t separator);
