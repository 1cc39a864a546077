// Bytes (pairs of bytes as UTF-16 units) through the packed id list reader: nothing may crash,
// and the writer's text of what was read reads back to the same pairs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/save_id_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const auto pairs = readPackedIdList(text);
    if (readPackedIdList(writePackedIdList(pairs)) != pairs) std::abort();
    return 0;
}
