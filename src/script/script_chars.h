#pragma once
// Character rules shared by the compiler's lexer and the editor tokenizer. Only ASCII letters,
// digits and blanks count; code units above 127 are none of them.
#include <string>

inline bool isScriptBlank(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }
inline bool isScriptDigit(char16_t c) { return c >= '0' && c <= '9'; }
inline bool isScriptLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Appends what a backslash followed by `c` stands for inside a string literal: "\n", "\t" and
// "\f" their controls, "\r" nothing, "\!", "\." and "\^" themselves with the backslash, any
// other character itself.
inline void appendEscaped(char16_t c, std::u16string& out) {
    switch (c) {
    case 'n': out += u'\n'; break;
    case 't': out += u'\t'; break;
    case 'f': out += u'\f'; break;
    case 'r': break;
    case '!': case '.': case '^':
        out += u'\\';
        out += c;
        break;
    default: out += c;
    }
}
