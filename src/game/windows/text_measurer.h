#pragma once
// How the in-game windows measure text: every width they compute (menus, labels, titles, line
// wrapping, preferred sizes, centring) goes through the current measurer; drawing always goes
// through Graphics. The default measures with the real fonts; FixedWidthMeasurer gives every
// UTF-16 unit the same width, so tests and dkit get sizes that do not depend on fonts.
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "media/log_font.h"

namespace game {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of a text in a font (the widest line when it holds line breaks).
    virtual int textWidth(std::u16string_view text, const LogFont& font) = 0;
    // Advance of one character as message lines measure it: CR and LF are 0, the ideographic
    // space is measured as U+25A0.
    virtual int charWidth(char16_t c, const LogFont& font) = 0;
};

// Real fonts, through measureStringWidth, with a cache of character widths per font.
class FontTextMeasurer : public TextMeasurer {
public:
    int textWidth(std::u16string_view text, const LogFont& font) override;
    int charWidth(char16_t c, const LogFont& font) override;

private:
    struct FontKey {
        std::u16string face;
        int height;
        int weight;
        bool italic;
        bool operator<(const FontKey& other) const;
    };
    int cachedWidth(char16_t c, const LogFont& font);
    std::mutex mutex;
    std::map<FontKey, std::unordered_map<char16_t, int>> widths;
};

// n pixels per UTF-16 unit; CR and LF 0.
class FixedWidthMeasurer : public TextMeasurer {
public:
    explicit FixedWidthMeasurer(int unitWidth) : unit(unitWidth) {}
    int textWidth(std::u16string_view text, const LogFont& font) override;
    int charWidth(char16_t c, const LogFont& font) override;

private:
    int unit;
};

TextMeasurer& textMeasurer();
// Null restores the font measurer. Returns the previous one.
std::shared_ptr<TextMeasurer> setTextMeasurer(std::shared_ptr<TextMeasurer> measurer);

}  // namespace game
