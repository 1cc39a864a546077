#pragma once
// Colour texts of project files: "#" followed by hexadecimal digits red, green, blue.
#include <string>
#include <string_view>

#include "media/color.h"

// "#rrggbb" → COLORREF (red in the low byte). Shorter than 2 characters or without "#": 0.
// Letters count as their lower-case code − 87, anything else as its code − 48; the value
// accumulates in unsigned 32-bit arithmetic, then the lowest and the third byte are swapped.
COLORREF parseColorCode(std::u16string_view text);
// COLORREF → "#rrggbb" (lower-case digits).
std::u16string formatColorCode(COLORREF color);
