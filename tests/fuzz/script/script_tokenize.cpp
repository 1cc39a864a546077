// The editor tokenizer over arbitrary UTF-16 code units: it never fails and always ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    Tokenizer tokenizer(text);
    size_t tokens = 0;
    while (tokenizer.hasMore()) {
        tokenizer.nextToken();
        if (++tokens > text.size() + 1) __builtin_trap();
    }
    return 0;
}
