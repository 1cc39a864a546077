/*
 * Translates search options into engine flags and decodes backslash escapes in replacement text.
 */
#include "text/find_info.h"

namespace text {

unsigned FindInfo::searchFlags() const {
    unsigned flags = regex::kMultiline;
    if (isIgnoreCase()) flags |= regex::kCaseless;
    if (!isRegularExpression()) flags |= regex::kLiteral;
    return flags;
}

std::u16string unescapeReplacement(std::u16string_view source) {
    std::u16string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != u'\\') {
            out += source[i];
            continue;
        }
        // Consumes the escaped unit together with its backslash, so two backslashes followed by n
        // give one backslash and the letter n, not a line break.
        if (++i == source.size()) break;
        switch (source[i]) {
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        default: out += source[i]; break;
        }
    }
    return out;
}

}  // namespace text
