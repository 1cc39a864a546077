/*
 * Extracts a line number, and for compiler errors a file name, from one line of output. The strict
 * compiler form is tried first, and the first pair of parentheses serves as the fallback.
 */
#include "editor/text/error_line.h"

#include <climits>

namespace editor {
namespace {

std::optional<int> decimalLine(std::u16string_view digits) {
    // Ten digits cover INT_MAX and cannot overflow the long long; 2147483648 passes here but fails
    // the range check below.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    long long value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value < 1 || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// `E<digits> "<file>"(<line>):` after "Error: "; false when the line is not of that form.
bool parseCompilerForm(std::u16string_view text, ErrorLine& out) {
    constexpr std::u16string_view lead = u"Error: E";
    if (text.substr(0, lead.size()) != lead) return false;
    size_t i = lead.size();
    const size_t digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    if (i == digits || text.substr(i, 2) != u" \"") return false;
    i += 2;
    // Searching for the quote and parenthesis together lets the file name itself contain
    // parentheses.
    const size_t close = text.find(u"\"(", i);
    if (close == std::u16string_view::npos) return false;
    const size_t end = text.find(u"):", close + 2);
    if (end == std::u16string_view::npos) return false;
    out.namesFile = true;
    out.file = std::u16string(text.substr(i, close - i));
    // A bad number leaves line empty but the form still counts, so parseErrorLine does not try the
    // fallback.
    out.line = decimalLine(text.substr(close + 2, end - close - 2));
    return true;
}

}  // namespace

ErrorLine parseErrorLine(std::u16string_view text) {
    ErrorLine result;
    if (parseCompilerForm(text, result)) return result;
    const size_t open = text.find(u'(');
    if (open == std::u16string_view::npos) return result;
    const size_t close = text.find(u')', open + 1);
    if (close == std::u16string_view::npos) return result;
    // `failed (12)` gives 12, while `call(x) (12)` gives none because only the first pair is read.
    result.line = decimalLine(text.substr(open + 1, close - open - 1));
    return result;
}

}  // namespace editor
