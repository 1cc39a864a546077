#pragma once
// Pixel widths of UTF-16 units in one font: a table of 65,536 entries made on demand and
// filled one unit at a time (printable ASCII at once when the font changes), and pair widths
// measured uncached. Fonts are used with kerning off, so a run's painted width is the sum of
// its units' widths.
#include <QFont>
#include <QFontMetrics>

#include <memory>
#include <optional>

namespace editor {

class CharWidthCache {
public:
    static constexpr int kEntries = 65536;

    // Takes a new font: the table is emptied and printable ASCII measured again.
    void setFont(const QFont& font);
    bool hasFont() const { return metrics.has_value(); }
    const QFont& getFont() const { return font; }
    const QFontMetrics* getMetrics() const { return metrics ? &*metrics : nullptr; }

    // Whether the table exists (it is made on the first cached request).
    bool hasTable() const { return table != nullptr; }
    void createTable();
    void clear();

    // The width of one unit: from the table when it holds it, else measured (and stored when
    // the table exists). 0 without a font.
    int getWidth(char16_t unit);
    // The table entry of a unit (0: not measured yet or no table).
    int getEntry(char16_t unit) const { return table ? table[unit] : 0; }
    // The table's 65,536 entries, null before it exists.
    const int* getTable() const { return table.get(); }
    void setEntry(char16_t unit, int width);
    int measure(char16_t unit) const;
    int measurePair(char16_t high, char16_t low) const;

private:
    QFont font;
    std::optional<QFontMetrics> metrics;
    std::unique_ptr<int[]> table;
};

}  // namespace editor
