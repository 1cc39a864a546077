// Decodes the same bytes with every hint from -1 to 9: no crash, no read past the input, and
// never more UTF-16 code units than input bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so the sanitizers see any read past the end.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    std::copy(data, data + size, bytes.get());
    for (int hint = -1; hint <= 9; ++hint) {
        std::u16string out;
        const int encoding = decodeText(bytes.get(), size, out, hint);
        if (encoding < -1 || encoding > 9 || out.size() > size) {
            std::fprintf(stderr, "hint %d gave encoding %d and %zu units from %zu bytes\n", hint,
                         encoding, out.size(), size);
            std::abort();
        }
    }
    return 0;
}
