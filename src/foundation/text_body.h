#pragma once
// The part of decodeText that finds what to decode, for readers that parse the bytes of an
// ASCII-compatible code page themselves.
#include <string_view>

#include "foundation/text_file.h"
#include "platform/code_page.h"

// What decodeText decodes: the encoding (a byte-order mark's, else the hint, else detected),
// the bytes after the mark (for the byte encodings up to the first 0 byte) and, for a byte
// encoding, the code page it is decoded with.
struct TextBody {
    TextEncoding encoding;
    std::string_view bytes;
    platform::CodePage codePage;
};
TextBody textBody(std::string_view bytes, TextEncoding hint = TextEncoding::Undefined);
