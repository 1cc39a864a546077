#pragma once
// Which texts the encoding codes can hold, and the bytes a text file is saved as. The check,
// the writer and the message share one converter (platform::encodeCodePage), so what the check
// passes is written exactly.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text_file.h"

namespace text {

// Whether the text survives a save in the encoding code. `firstUnheld`, when given, gets the
// index of the first character that cannot be held (-1 when all can). An empty text always
// passes; -1, 1 and 2 hold everything; 3 and 4 refuse lone surrogates; 5, 6, 7, 9 and 0 check
// their code page strictly (best-fit characters count as not held); 8 checks the ANSI page.
bool canEncode(std::u16string_view text, TextEncoding encoding, int* firstUnheld = nullptr);

// The bytes of a text file in an encoding (its byte-order mark included); false for Binary and
// unknown codes.
bool encodeTextFile(std::u16string_view text, TextEncoding encoding, std::string& bytes);

// "U+20BB7 at line 1, column 1" for the character at an index (lines and columns from 1).
std::string describeCharacterAt(std::u16string_view text, int index);

// An encoding from a number or a name as getEncodingName spells it (any case); nullopt when
// it names none.
std::optional<TextEncoding> parseEncoding(std::string_view name);

}  // namespace text
