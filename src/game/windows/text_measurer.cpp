/*
 * Measures text line by line from single-character widths, through one replaceable measurer.
 * FontTextMeasurer asks measureStringWidth for a character it has not met in that font and keeps
 * the answer under a mutex; FixedWidthMeasurer counts units. Both share widestLine for whole
 * texts.
 */
#include "game/windows/text_measurer.h"

#include <algorithm>
#include <tuple>

#include "game/windows/current_instance.h"
#include "media/graphics.h"

namespace game {

namespace {

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Width of the widest line, each line the sum of its characters' widths.
template <class CharWidth>
int widestLine(std::u16string_view text, CharWidth charWidth) {
    // With 8 per character, "ab\ncde" gives lines of 16 and 24, so 24. CR LF ends a line twice,
    // the second one empty, which cannot change the maximum.
    int widest = 0;
    int line = 0;
    for (char16_t c : text) {
        if (isLineBreak(c)) {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += charWidth(c);
        }
    }
    // The last line has no break to close it, so it is compared here.
    return std::max(widest, line);
}

CurrentInstance<TextMeasurer, FontTextMeasurer>& currentMeasurer() {
    static auto* instance = new CurrentInstance<TextMeasurer, FontTextMeasurer>;
    return *instance;
}

}  // namespace

// Orders by all four fields, so fonts that differ only in italic, for example, get separate width
// tables.
bool FontTextMeasurer::FontKey::operator<(const FontKey& other) const {
    return std::tie(face, height, weight, italic) < std::tie(other.face, other.height, other.weight, other.italic);
}

int FontTextMeasurer::cachedWidth(char16_t c, const LogFont& font) {
    // The lock covers lookup, measuring and insertion, so no other thread can change the table in
    // between.
    std::lock_guard lock(mutex);
    auto& table = widths[FontKey{font.face, font.height, font.weight, font.italic}];
    const auto found = table.find(c);
    if (found != table.end()) return found->second;
    const int width = measureStringWidth(std::u16string_view(&c, 1), font);
    table.emplace(c, width);
    return width;
}

int FontTextMeasurer::textWidth(std::u16string_view text, const LogFont& font) {
    if (text.empty()) return 0;
    // Tabs and combined glyphs measure differently as a whole; only plain texts use the cache.
    if (text.find(u'\t') != std::u16string_view::npos) return measureStringWidth(text, font);
    return widestLine(text, [&](char16_t c) { return cachedWidth(c, font); });
}

int FontTextMeasurer::charWidth(char16_t c, const LogFont& font) {
    if (isLineBreak(c)) return 0;
    // Substituted here only: textWidth measures U+3000 as itself.
    return cachedWidth(c == u'\u3000' ? u'\u25A0' : c, font);
}

int FixedWidthMeasurer::textWidth(std::u16string_view text, const LogFont&) {
    return widestLine(text, [&](char16_t) { return unit; });
}

int FixedWidthMeasurer::charWidth(char16_t c, const LogFont&) { return isLineBreak(c) ? 0 : unit; }

TextMeasurer& textMeasurer() { return currentMeasurer().get(); }

std::shared_ptr<TextMeasurer> setTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    return currentMeasurer().set(std::move(measurer));
}

}  // namespace game
