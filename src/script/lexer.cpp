// The compiler's lexer: one token per call, read from the current source, switching back to
// the including source when an included one ends.
#include <charconv>

#include "script/compiler.h"
#include "script/parser_glue.h"
#include "script/reserved_words.h"
#include "script/script_chars.h"
#include "script_parser.h"

namespace {

constexpr int kEndOfInput = -1;

int hexDigit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Takes the longest run of hex digits from start and lets its length pick the layout. Three digits
// are doubled, as 0xF * 17 = 0xFF, so f80 gives 0xFF8800. With eight, the last pair moves to the
// top byte, so 11223344 gives 0x44112233. Any other length is the plain number, of which the low
// 32 bits remain. With no digits the result is empty and value is 0.
std::u16string readHexColorDigits(std::u16string_view text, size_t start, uint32_t& value) {
    size_t end = start;
    uint32_t plain = 0;
    while (end < text.size() && hexDigit(text[end]) >= 0) {
        plain = plain * 16u + static_cast<uint32_t>(hexDigit(text[end]));
        ++end;
    }
    const size_t count = end - start;
    if (count == 3) {
        value = 0;
        for (size_t i = 0; i < 3; ++i) value = (value << 8) | static_cast<uint32_t>(hexDigit(text[start + i]) * 17);
    } else if (count == 8) {
        value = (plain >> 8) | (plain << 24);
    } else {
        value = plain;
    }
    // substr throws when its start lies beyond the text, hence the clamp.
    return std::u16string(text.substr(start < text.size() ? start : text.size(), count));
}

// Returns 0 at the end of the text. A zero character inside the text looks the same to callers,
// which take it as the end too.
char16_t Compiler::readChar() {
    const int size = static_cast<int>(text.size());
    if (pos < size) return text[static_cast<size_t>(pos++)];
    // At the end the position stays one past the text, so stepping back returns to the end.
    pos = size + 1;
    return 0;
}

void Compiler::unreadChar() {
    if (pos > 0) --pos;
}

void Compiler::skipBlanks() {
    for (;;) {
        const char16_t c = readChar();
        if (!isScriptBlank(c)) {
            unreadChar();
            return;
        }
        if (c == '\n') ++line;
    }
}

// Leaves the position on the first character that is neither blank nor comment. False means a
// block comment was still open when the text ended.
bool Compiler::skipBlanksAndComments() {
    for (;;) {
        skipBlanks();
        // A comment needs two characters, so a '/' that ends the text is left to be read as an
        // operator.
        if (pos + 1 >= static_cast<int>(text.size()) || text[static_cast<size_t>(pos)] != '/')
            return true;
        const char16_t next = text[static_cast<size_t>(pos) + 1];
        if (next == '/') {
            pos += 2;
            // The newline stays unread, so that skipBlanks on the next round counts it.
            while (pos < static_cast<int>(text.size()) && text[static_cast<size_t>(pos)] != '\n' &&
                   text[static_cast<size_t>(pos)] != 0)
                ++pos;
        } else if (next == '*') {
            pos += 2;
            for (;;) {
                const char16_t c = readChar();
                if (c == 0) return false;
                if (c == '\n') ++line;
                if (c == '*') {
                    char16_t d = readChar();
                    while (d == '*') d = readChar();
                    if (d == '/') break;
                    if (d == 0) return false;
                    if (d == '\n') ++line;
                }
            }
        } else {
            return true;
        }
    }
}

// Changes only the index and the text. The caller has to set pos and line to match, as endOfSource
// does from the saved values.
void Compiler::makeCurrent(int index) {
    current = index;
    text = sources[static_cast<size_t>(index)].text;
}

// Marks the current source finished and resumes the nearest lower one that is not. With source 2
// ending, 1 finished and 0 still open, reading goes on in 0 at its saved position and line. False
// means no source is left.
bool Compiler::endOfSource() {
    if (current >= 0 && current < static_cast<int>(sources.size()))
        sources[static_cast<size_t>(current)].finished = true;
    while (current >= 0 && sources[static_cast<size_t>(current)].finished) --current;
    if (current < 0) {
        text = {};
        pos = 0;
        return false;
    }
    makeCurrent(current);
    pos = sources[static_cast<size_t>(current)].savedPos;
    line = sources[static_cast<size_t>(current)].savedLine;
    return true;
}

// The line override follows setParseError so that the given line is the one that stays. Callers
// pass it when the fault began earlier than the line reached by now, as with an unclosed string.
int Compiler::lexFailure(std::u16string message, int atLine) {
    setParseError(std::move(message));
    if (atLine >= 0) parseErrorLine = atLine;
    return SCRIPTYYerror;
}

// Reads on from just after the opening quote and appends to result. Neighbouring literals with
// only blanks between them are joined, so "ab" "cd" gives abcd. False means the text ended before
// a closing quote.
bool Compiler::readStringLiteral(std::u16string& result) {
    for (;;) {
        const char16_t c = readChar();
        if (c == 0) return false;
        if (c == '"') {
            skipBlanks();
            if (pos < static_cast<int>(text.size()) && text[static_cast<size_t>(pos)] == '"') {
                ++pos;
                continue;
            }
            return true;
        }
        if (c == '\\') {
            const char16_t e = readChar();
            if (e == 0) return false;
            if (e == '\n') ++line;
            appendEscaped(e, result);
            continue;
        }
        // A raw newline is allowed inside a literal: it is counted and kept in the result.
        if (c == '\n') ++line;
        result += c;
    }
}

int Compiler::scanNumber(char16_t first, SCRIPTYYSTYPE* value) {
    uint32_t integer = 0;
    digitBuffer.clear();
    char16_t c;
    if (first == '0') {
        c = readChar();
        if (c == 'x' || c == 'X') {
            for (c = readChar(); hexDigit(c) >= 0; c = readChar())
                integer = integer * 16u + static_cast<uint32_t>(hexDigit(c));
            // The hex value is rewritten in decimal because a '.' may follow, and the fraction is
            // parsed from decimal text: 0x1F.5 becomes "31.5".
            const std::string hex = std::to_string(integer);
            digitBuffer.append(hex);
        } else {
            digitBuffer.push_back('0');
        }
    } else {
        for (c = first; isScriptDigit(c); c = readChar()) {
            integer = integer * 10u + static_cast<uint32_t>(c - '0');
            digitBuffer.push_back(static_cast<char>(c));
        }
    }
    // The dot alone makes it a T_NUMBER, even with no digits after it: "2." gives 2.0.
    if (c == '.') {
        digitBuffer.push_back('.');
        for (c = readChar(); isScriptDigit(c); c = readChar()) digitBuffer.push_back(static_cast<char>(c));
        unreadChar();
        double number = 0;
        std::from_chars(digitBuffer.data(), digitBuffer.data() + digitBuffer.size(), number);
        value->node = makeLiteralNode(output.addNumber(number), NODE_NUMBER);
        return T_NUMBER;
    }
    unreadChar();
    value->node = makeLiteralNode(static_cast<int32_t>(integer), NODE_INT);
    return T_INT;
}

// Reads the whole word first and looks it up afterwards, so a reserved word at the start of a
// longer name does not match. Codes 297, 298 and 306 become literal nodes, -1 a symbol node, and
// other codes go to the parser as they are, with value untouched.
int Compiler::scanIdentifier(char16_t first, SCRIPTYYSTYPE* value) {
    wordBuffer.clear();
    char16_t c = first;
    do {
        wordBuffer += static_cast<char>(c);
        c = readChar();
    } while (isScriptLetter(c) || isScriptDigit(c));
    unreadChar();
    const int code = lookupReservedWord(std::string_view(wordBuffer));
    switch (code) {
    case 297: value->node = makeLiteralNode(1, NODE_BOOL); return T_BOOL;
    case 298: value->node = makeLiteralNode(0, NODE_BOOL); return T_BOOL;
    case 306: value->node = makeLiteralNode(0, NODE_NULL); return T_NULL;
    case -1: {
        AST* node = makeSymbolNode(wordBuffer);
        value->node = node;
        return T_IDENTIFIER;
    }
    default: return code;
    }
}

// Called with the '#' already read. Tries a colour first, then an include directive; the two
// cannot clash, as the i of include is no hex digit. Returns 0 when an include has switched the
// source and there is no token to hand over.
int Compiler::scanHash(SCRIPTYYSTYPE* value) {
    const int hashPos = pos - 1;
    uint32_t colour = 0;
    const std::u16string digits = readHexColorDigits(text, static_cast<size_t>(pos), colour);
    if (!digits.empty()) {
        pos += static_cast<int>(digits.size());
        value->node = makeLiteralNode(static_cast<int32_t>(colour), NODE_INT);
        return T_INT;
    }
    // Taken before skipping, since blanks and comments after the '#' may run over several lines.
    const int hashLine = line;
    if (!skipBlanksAndComments()) return lexFailure(u"'#' is bad char", hashLine);
    wordBuffer.clear();
    for (char16_t c = readChar(); isScriptLetter(c) || isScriptDigit(c); c = readChar()) wordBuffer += static_cast<char>(c);
    unreadChar();
    if (wordBuffer != "include") return lexFailure(u"'#' is bad char");
    skipBlanks();
    if (readChar() != '"') return lexFailure(u"'#' is bad char");
    const int quoteLine = line;
    std::u16string name;
    if (!readStringLiteral(name)) return lexFailure(u"string literal is not closed", quoteLine);
    // By now the string and the blanks after it have been read, so the position in the including
    // source is already past the directive.
    if (!includeScript(name, {})) {
        pos = hashPos;
        return lexFailure(u"Couldn't open this file: " + name, hashLine);
    }
    return 0;  // continue in the included source
}

// Returns a token code and fills value->node for literals and identifiers or value->op for
// operators. Operators are matched by reading one character ahead and stepping back when it does
// not belong.
int Compiler::nextToken(SCRIPTYYSTYPE* value) {
    // Checked on each call, so once the flag is set no further token reaches the parser.
    if (tooDeep) return lexFailure(u"expression is nested too deeply");
    for (;;) {
        if (!skipBlanksAndComments()) return kEndOfInput;
        const char16_t c = readChar();
        char16_t n;
        switch (c) {
        case 0:
            // A finished include is no token: the loop starts over in the source that resumes.
            if (endOfSource()) continue;
            return kEndOfInput;
        case '!':
            if (readChar() == '=') { value->op = NODE_NE; return T_RELOP; }
            unreadChar();
            return '!';
        case '"': {
            const int quoteLine = line;
            std::u16string literal;
            if (!readStringLiteral(literal)) return lexFailure(u"string literal is not closed", quoteLine);
            value->node = makeLiteralNode(parsing ? output.requestLiteral(literal) : output.stringIndex(literal), NODE_STRING);
            return T_STRING;
        }
        case '#': {
            const int token = scanHash(value);
            if (token == 0) continue;
            return token;
        }
        case '%': case '*': case '/':
            // A '/' that opens a comment was skipped before, so this one divides. The operator is
            // set before looking ahead because both outcomes need it: *= is T_ASSIGNOP with
            // NODE_MUL.
            value->op = c == '%' ? NODE_MOD : c == '*' ? NODE_MUL : NODE_DIV;
            if (readChar() == '=') return T_ASSIGNOP;
            unreadChar();
            return T_MULOP;
        case '&':
            // Holds for & and &=; only && replaces it.
            value->op = NODE_BITAND;
            n = readChar();
            if (n == '=') return T_ASSIGNOP;
            if (n == '&') { value->op = NODE_LAND; return T_ANDAND; }
            unreadChar();
            return T_BITAND;
        case '|':
            value->op = NODE_BITOR;
            n = readChar();
            if (n == '=') return T_ASSIGNOP;
            if (n == '|') { value->op = NODE_LOR; return T_OROR; }
            unreadChar();
            return T_BITOR;
        case '^':
            value->op = NODE_BITXOR;
            if (readChar() == '=') return T_ASSIGNOP;
            unreadChar();
            return T_BITXOR;
        case '+': case '-':
            value->op = c == '+' ? NODE_ADD : NODE_SUB;
            n = readChar();
            if (n == c) return c == '+' ? T_INC : T_DEC;
            if (n == '=') return T_ASSIGNOP;
            unreadChar();
            return T_ADDOP;
        case '<': case '>':
            n = readChar();
            if (n == '=') { value->op = c == '<' ? NODE_LE : NODE_GE; return T_RELOP; }
            // Shifts have no assignment form: <<= comes out as T_SHL followed by '='.
            if (n == c) {
                value->op = c == '<' ? NODE_SHL : NODE_SHR;
                return c == '<' ? T_SHL : T_SHR;
            }
            unreadChar();
            value->op = c == '<' ? NODE_LT : NODE_GT;
            return T_RELOP;
        case '=':
            if (readChar() == '=') { value->op = NODE_EQ; return T_RELOP; }
            unreadChar();
            return '=';
        case '\'': {
            // The constant is the character's code, so 'A' gives 65. Beyond the four escapes
            // below, an escaped character stands for itself.
            char16_t ch = readChar();
            if (ch == '\\') {
                ch = readChar();
                switch (ch) {
                case 'f': ch = 12; break;
                case 'n': ch = 10; break;
                case 'r': ch = 13; break;
                case 't': ch = 9; break;
                default: break;
                }
            } else if (ch == '\n') {
                ++line;
            }
            // The closing quote is taken unchecked.
            if (readChar() == '\n') ++line;
            value->node = makeLiteralNode(ch, NODE_INT);
            return T_INT;
        }
        case '(': case ')': case ',': case '.': case ':': case ';': case '?': case '[': case ']':
        case '{': case '}':
            // These characters serve as their own token codes.
            return c;
        default:
            if (isScriptDigit(c)) return scanNumber(c, value);
            if (isScriptLetter(c)) return scanIdentifier(c, value);
            std::u16string shown;
            // A surrogate pair is shown whole and a lone half as U+FFFD, so the message never
            // holds half a character.
            if (c >= 0xD800 && c <= 0xDBFF && pos < static_cast<int>(text.size()) &&
                text[static_cast<size_t>(pos)] >= 0xDC00 && text[static_cast<size_t>(pos)] <= 0xDFFF) {
                shown += c;
                shown += text[static_cast<size_t>(pos)];
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                shown = u"\uFFFD";
            } else {
                shown += c;
            }
            return lexFailure(u"'" + shown + u"' is bad char");
        }
    }
}

int scriptyylex(SCRIPTYYSTYPE* value, Compiler* compiler) { return compiler->nextToken(value); }
