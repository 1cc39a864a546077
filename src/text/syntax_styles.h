#pragma once
// Per-character styles of a logical line in three layers: syntax colouring from a keyword
// table (with its special keys "_NUMBER", "_VARIABLE", "//", the double quote, "<!--",
// "http://", "#"+token and backslash+token), then search hits, then the selection.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace text {

// A colour as 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct CharStyle {
    ColorRef textColor = 0;
    ColorRef backColor = 0;
    ColorRef decorationColor = 0;
    int decorationKind = 0;  // 0 plain, 1 keyword table, 2 colour literal (a bar under it)
    bool operator==(const CharStyle&) const = default;
};

struct KeywordStyle {
    ColorRef textColor = 0;
    int style = 0;
};

using KeywordTable = std::map<std::u16string, KeywordStyle, std::less<>>;

// The colours 0-5 of the editor's table: background, text, selection background, selected
// text, search-hit background, search-hit text.
using StyleColors = std::array<ColorRef, 6>;

// The token that begins at `pos` of a line (empty at or past its end).
std::u16string_view nextSyntaxToken(std::u16string_view line, int pos);

// Layer 1: syntax colouring of a line into styles[0 .. line length).
void applySyntaxStyles(const KeywordTable& keywords, std::u16string_view line, CharStyle* styles,
                       const StyleColors& colors);

// Whether a unit is a digit for the tokenizer: ASCII 0-9 and the full-width digits.
bool isSyntaxDigit(char16_t c);

}  // namespace text
