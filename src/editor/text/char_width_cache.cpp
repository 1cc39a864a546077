/*
 * Measures how far one UTF-16 unit advances in the current font and keeps the result in a table
 * indexed by the unit, with 0 standing for "not measured yet".
 */
#include "editor/text/char_width_cache.h"

#include <QString>

namespace editor {

void CharWidthCache::setFont(const QFont& newFont) {
    font = newFont;
    font.setKerning(false);
    metrics.emplace(font);
    // Old entries belong to the previous font, so they go before ASCII is measured again.
    if (table) {
        clear();
        for (char16_t unit = 0x20; unit <= 0x7E; ++unit) table[unit] = measure(unit);
    }
}

void CharWidthCache::createTable() {
    if (table) return;
    table = std::make_unique<int[]>(kEntries);
    if (metrics) {
        for (char16_t unit = 0x20; unit <= 0x7E; ++unit) table[unit] = measure(unit);
    }
}

void CharWidthCache::clear() {
    if (table) std::fill(table.get(), table.get() + kEntries, 0);
}

int CharWidthCache::getWidth(char16_t unit) {
    // A unit whose real width is 0 looks unmeasured, so it is measured on each call.
    if (table && table[unit] != 0) return table[unit];
    const int width = measure(unit);
    if (table) table[unit] = width;
    return width;
}

void CharWidthCache::setEntry(char16_t unit, int width) {
    if (table) table[unit] = width;
}

int CharWidthCache::measure(char16_t unit) const {
    if (!metrics) return 0;
    return metrics->horizontalAdvance(QString(QChar(unit)));
}

int CharWidthCache::measurePair(char16_t high, char16_t low) const {
    if (!metrics) return 0;
    const QChar pair[2] = {QChar(high), QChar(low)};
    return metrics->horizontalAdvance(QString(pair, 2));
}

}  // namespace editor
