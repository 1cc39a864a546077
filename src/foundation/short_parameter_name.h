#pragma once
// The short names of the parameters, beside getParameterName (field_formats.h).
#include <string>

// Short name of parameter i: 0..5 "STR", "INT", "PIE", "VIT", "AGI", "LUK" looked up in the
// string table, 6..9 "HP", "MP", "A.C.", "LV" as they stand; any other i an empty text.
std::u16string getShortParameterName(int i);
