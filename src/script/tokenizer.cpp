/*
 * Splits script text into tokens, one per nextToken() call. lex() skips blanks and comments,
 * leaves the token's text in tokenText and returns its type: -1 at the end, 301 for digits, 303
 * for strings, 305 for names that are not reserved, a reserved word's code, or the character's own
 * code. Everything moves through read() and unread(), which share pos, while line is advanced
 * wherever a line break is consumed.
 */
#include "script/tokenizer.h"

#include "script/reserved_words.h"
#include "script/script_chars.h"

namespace {


// The C library's atoi without its undefined overflow: blanks, a sign, digits, modulo 2^32.
int decimalValue(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && isScriptBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned arithmetic wraps instead of overflowing: 4294967297 gives 1. Reading stops at the
    // first non-digit, so "-12x" gives -12, and text without digits gives 0.
    uint32_t value = 0;
    for (; i < text.size() && isScriptDigit(text[i]); ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool isPunctuation(char16_t c) {
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')': case '*':
    case '+': case ',': case '-': case '.': case ':': case ';': case '<': case '=': case '>':
    case '?': case '[': case ']': case '^': case '{': case '|': case '}': case '~':
        return true;
    default:
        return false;
    }
}

}  // namespace

Token::Token(int line, int type, std::u16string text) : line(line), type(type), text(std::move(text)) {
    // this->text is needed: the parameter of the same name has already been moved from.
    if (type == 301) value = decimalValue(this->text);
}

int Token::getIntValue() const {
    if (type == 301 || type == 305) return value;
    return decimalValue(text);
}

Tokenizer::Tokenizer(std::u16string text) : text(std::move(text)) {}

char16_t Tokenizer::read() {
    if (pos < text.size()) return text[pos++];
    // One past the size marks the end, which tells it apart from a zero character in the text. An
    // unread() then returns to the size, and the next read() reports the end again.
    pos = text.size() + 1;
    return 0;
}

void Tokenizer::unread() {
    if (pos > 0) --pos;
}

void Tokenizer::skipWhite() {
    for (;;) {
        const char16_t c = read();
        if (!isScriptBlank(c)) {
            unread();
            return;
        }
        if (c == '\n') ++line;
    }
}

Token Tokenizer::nextToken() {
    tokenText.clear();
    // Runs before the token is built, so line breaks skipped ahead of the token are already
    // counted.
    const int type = lex();
    return Token(line, type, tokenText);
}

void Tokenizer::readString() {
    const size_t startPos = pos;
    const int startLine = line;
    std::u16string result;
    for (;;) {
        const char16_t c = read();
        if (c == 0 && pos > text.size()) {
            // Not closed: keep what was read and go on right after the opening quote.
            pos = startPos;
            line = startLine;
            tokenText = std::move(result);
            return;
        }
        if (c == '"') {
            // Literals separated only by blanks are joined: "ab" "cd" becomes one token with the
            // text abcd.
            skipWhite();
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                continue;
            }
            tokenText = std::move(result);
            return;
        }
        if (c == '\\') {
            const char16_t e = read();
            if (e == 0 && pos > text.size()) {
                // Steps back so that the next read() meets the end again and the unclosed case
                // above handles it.
                unread();
                continue;
            }
            if (e == '\n') ++line;
            appendEscaped(e, result);
            continue;
        }
        if (c == '\n') ++line;
        result += c;
    }
}

int Tokenizer::lex() {
    for (;;) {
        skipWhite();
        const char16_t c = read();
        tokenText.assign(1, c);
        if (c == 0) {
            tokenText.clear();
            return -1;
        }
        if (c == '"') {
            readString();
            return 303;
        }
        if (isPunctuation(c)) return c;
        if (c == '\\') {
            const char16_t next = read();
            if (next) tokenText += next;
            return 92;
        }
        if (c == '/') {
            const char16_t next = read();
            if (next == '/') {
                char16_t d = read();
                while (d != '\n' && d != 0) d = read();
                // Gives the line break back, so that skipWhite() counts it.
                unread();
                continue;
            }
            if (next == '*') {
                for (;;) {
                    char16_t d = read();
                    if (d == 0 && pos > text.size()) return -1;
                    if (d == '\n') ++line;
                    if (d != '*') continue;
                    do d = read(); while (d == '*');
                    if (d == '/') break;
                    if (d == 0 && pos > text.size()) return -1;
                    if (d == '\n') ++line;
                }
                continue;
            }
            unread();
            return 47;
        }
        if (isScriptDigit(c)) {
            for (char16_t d = read(); isScriptDigit(d); d = read()) tokenText += d;
            unread();
            return 301;
        }
        if (isScriptLetter(c)) {
            for (char16_t d = read(); isScriptLetter(d) || isScriptDigit(d); d = read()) tokenText += d;
            unread();
            const int code = lookupReservedWord(std::u16string_view(tokenText));
            return code != -1 ? code : 305;
        }
        // Negative codes keep other characters apart from the positive token types: U+00D7 gives
        // -215.
        if (c > 127) return -static_cast<int>(c);
        return c;
    }
}
