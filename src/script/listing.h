#pragma once
// The text listing of a compiled program, one instruction per line:
// "<index> <NAME> <b>", then " a=<a>" and " mode=<mode>" when not 0, then "  ; " and the text
// the operand stands for (string-table text, number, or name-table text).
#include <string>
#include <string_view>

class Compiler;

std::string formatListing(const Compiler& compiler);

// UTF-8 text in double quotes, with backslash escapes for quote, backslash, CR, LF and TAB.
std::string quoteText(std::u16string_view text);
