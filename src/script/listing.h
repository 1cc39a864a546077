#pragma once
// The text listing of a compiled program, one instruction per line:
// "<index> <NAME> <b>", then " a=<a>" and " mode=<mode>" when not 0, then "  ; " and the text
// the operand stands for (string-table text, number, or name-table text).
#include <string>

class Compiler;

std::string formatListing(const Compiler& compiler);
