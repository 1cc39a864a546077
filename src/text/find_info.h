#pragma once
// A search request: the text, option bits (1 ignore case, 2 regular expression, 4 backward)
// and the range the search starts from (normally the selection; start may exceed end).
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/regular_expression.h"
#include "text/text_document.h"

namespace text {

class FindInfo {
public:
    static constexpr uint32_t kIgnoreCase = 1;
    static constexpr uint32_t kRegularExpression = 2;
    static constexpr uint32_t kBackward = 4;

    std::u16string text;
    uint32_t options = 0;
    TextRange range;

    void setIgnoreCase(bool on) { setBit(kIgnoreCase, on); }
    void setRegularExpression(bool on) { setBit(kRegularExpression, on); }
    void setBackward(bool on) { setBit(kBackward, on); }
    void setRange(int start, int end) { range = {start, end}; }
    const std::u16string& getText() const { return text; }
    bool hasText() const { return !text.empty(); }
    bool isIgnoreCase() const { return options & kIgnoreCase; }
    bool isRegularExpression() const { return options & kRegularExpression; }
    bool isBackward() const { return options & kBackward; }
    int getRangeStart() const { return range.start; }
    // Whether {a, b} is the range in either order.
    bool isRange(int a, int b) const {
        return (range.start == a && range.end == b) || (range.start == b && range.end == a);
    }
    // The engine flags of a find or replace: multi-line, case as asked, literal unless bit 1.
    unsigned searchFlags() const;

private:
    void setBit(uint32_t bit, bool on) { options = on ? (options | bit) : (options & ~bit); }
};

// The outcome of find, replace and replaceAll: the operation's result, the number of
// replacements, and the error of a pattern that did not compile or hit the step limit.
struct SearchResult {
    bool success = false;
    int replacements = 0;
    std::optional<regex::Error> error;
    explicit operator bool() const { return success; }
};

// Backslash escapes of a replacement text: \n, \r, \t, and any other character itself; a
// trailing backslash is dropped.
std::u16string unescapeReplacement(std::u16string_view source);

}  // namespace text
