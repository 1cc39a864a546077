#pragma once
// The pieces of the XML text codec the reader and the writer share: characters of references
// and entity names.
#include <cstdint>
#include <string>
#include <string_view>

// Appends a code point the reader accepts from a reference: U+0001..U+10FFFF without the
// surrogates. Returns false (nothing appended) for any other value.
bool appendReferenced(std::u16string& out, uint32_t value);

// Appends the character(s) of an entity name ("amp", "#65", "#x42"); false (nothing appended)
// when it is unknown.
bool appendEntity(std::u16string& out, std::u16string_view name);
