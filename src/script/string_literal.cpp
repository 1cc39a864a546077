/*
 * Quotes and escapes text for scripts and wraps names into code lines, so that a name holding
 * quotes or line breaks stays inside its literal.
 */
#include "script/string_literal.h"

std::u16string scriptStringLiteral(std::u16string_view text) {
    std::u16string out;
    // The two extra units are the quotes; each escape adds another, so the string may still grow.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const char16_t c : text) {
        switch (c) {
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

std::u16string messageTableCodeLine(std::u16string_view name) {
    return u"MessageTable.get(" + scriptStringLiteral(name) + u")";
}

std::u16string novelCodeLine(std::u16string_view name) { return u"novel(" + scriptStringLiteral(name) + u");"; }
