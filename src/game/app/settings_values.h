#pragma once
// The value forms of the settings file: colours "#rrggbb" and the Resolution text.
#include <cstdint>
#include <string>
#include <string_view>

#include "media/color.h"

namespace game::app {

// "#" then hex digits up to the first other character (low 24 bits, 0xRRGGBB) as a COLORREF;
// no "#" or no digit gives black.
COLORREF parseSettingsColor(std::u16string_view text);
// "#%02x%02x%02x" of red, green, blue.
std::u16string formatSettingsColor(COLORREF color);

struct ResolutionText {
    int width = 640;
    int height = 480;
};
// Two parts at "x", each its leading digits (0 when none); anything else 640 x 480.
ResolutionText parseResolutionText(std::u16string_view text);

// "%.1f" in the C locale.
std::u16string formatRatio(double value);
// Leading blanks, sign and digits as the profile reader does.
double parseRatio(std::u16string_view text, double defaultValue);

}  // namespace game::app
