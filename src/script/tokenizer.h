#pragma once
// A light scanner for colouring script text and reading simple calls without compiling. It
// never fails: every character yields some token.
#include <cstdint>
#include <string>

struct Token {
    int line = 0;
    // 301 number, 303 string, 305 identifier, a reserved word's code, a character code (minus
    // the code for units above 127), or -1 at the end.
    int type = -1;
    // For numbers the decimal value of the text (wrapping at 32 bits), else 0.
    int value = 0;
    std::u16string text;
    std::u16string text2;

    Token() = default;
    Token(int line, int type, std::u16string text);

    bool isNumber() const { return type == 301; }
    bool isString() const { return type == 303; }
    bool isIdentifier() const { return type == 305; }
    int getIntValue() const;
};

class Tokenizer {
public:
    explicit Tokenizer(std::u16string text);

    bool hasMore() const { return pos < text.size(); }
    Token nextToken();
    int lex();

private:
    char16_t read();
    void unread();
    void skipWhite();
    void readString();

    std::u16string text;
    std::u16string tokenText;
    int line = 1;
    size_t pos = 0;
};
