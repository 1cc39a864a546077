/*
 * Supplies and sums character widths: getRunWidth walks a run and asks the two virtual width
 * methods, which FixedCellMetrics answers in multiples of one cell.
 */
#include "text/text_metrics.h"

namespace text {

bool isWideUnit(char16_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

int TextMetrics::getRunWidth(std::u16string_view units) const {
    int width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        // Whatever unit follows a high surrogate is taken as its partner, as in the layout; one
        // that ends the run is measured alone.
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size()) {
            width += getPairWidth(units[i], units[i + 1]);
            ++i;
        } else {
            width += getCharWidth(units[i]);
        }
    }
    return width;
}

int FixedCellMetrics::getCharWidth(char16_t unit) const {
    if (unit == u'\r' || unit == u'\n') return 0;
    if (unit == u'\t') return tabSize * cellWidth;
    return (isWideUnit(unit) ? 2 : 1) * cellWidth;
}

int FixedCellMetrics::getPairWidth(char16_t, char16_t) const { return 2 * cellWidth; }

}  // namespace text
