#pragma once
// The reserved words shared by the compiler's lexer and the editor's tokenizer.
#include <string>
#include <string_view>
#include <vector>

struct ReservedWord {
    std::string_view text;
    int code;
};

// The 40 entries in table order, "EOF" and "IDENT" included.
std::vector<std::string> getReservedWords();
// The table is constant; kept as a name for callers that initialise the script library.
void initReservedWordTable();
// The word's code, or -1 (also for "EOF").
int lookupReservedWord(std::string_view word);
// The same for UTF-16 text.
int lookupReservedWord(std::u16string_view word);
