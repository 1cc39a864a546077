#pragma once
// Script string literals and the code lines the editor offers to copy into scripts.
#include <string>
#include <string_view>

// The text as a script string literal: in double quotes, with "\\" before a double quote and a
// backslash, and CR, LF and TAB written "\\r", "\\n", "\\t".
std::u16string scriptStringLiteral(std::u16string_view text);
// `MessageTable.get("NAME")`: the expression that fetches a message-table entry.
std::u16string messageTableCodeLine(std::u16string_view name);
// `novel("NAME");`: the statement that plays a novel script.
std::u16string novelCodeLine(std::u16string_view name);
