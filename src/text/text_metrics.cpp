#include "text/text_metrics.h"

namespace text {

bool isWideUnit(char16_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

int FixedCellMetrics::getCharWidth(char16_t unit) const {
    if (unit == u'\r' || unit == u'\n') return 0;
    if (unit == u'\t') return tabSize * cellWidth;
    return (isWideUnit(unit) ? 2 : 1) * cellWidth;
}

int FixedCellMetrics::getPairWidth(char16_t, char16_t) const { return 2 * cellWidth; }

}  // namespace text
