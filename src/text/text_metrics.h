#pragma once
// Character widths in pixels, as the layout asks for them. The editor widget answers from its
// font's width cache; tests and dkit use fixed cells.
#include <cstdint>
#include <string_view>

namespace text {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // One UTF-16 unit (CR and LF are 0 wide; TAB is the tab advance).
    virtual int getCharWidth(char16_t unit) const = 0;
    // A surrogate pair measured as one character.
    virtual int getPairWidth(char16_t high, char16_t low) const = 0;
    // The widths of the units summed, a high surrogate and the unit after it measured as a pair
    // (as the layout measures a row). A metrics with a table overrides it to read the table in
    // one loop: the layout asks it for every line.
    virtual int getRunWidth(std::u16string_view units) const;
};

// One cell per unit; two for East Asian wide and full-width units and for a surrogate pair;
// none for CR and LF; the tab size for TAB.
class FixedCellMetrics : public TextMetrics {
public:
    explicit FixedCellMetrics(int tabSize = 4, int cellWidth = 1) : tabSize(tabSize), cellWidth(cellWidth) {}
    int getCharWidth(char16_t unit) const override;
    int getPairWidth(char16_t high, char16_t low) const override;
    int getTabSize() const { return tabSize; }
    int getCellWidth() const { return cellWidth; }

private:
    int tabSize;
    int cellWidth;
};

// Whether a unit takes two cells.
bool isWideUnit(char16_t unit);

}  // namespace text
