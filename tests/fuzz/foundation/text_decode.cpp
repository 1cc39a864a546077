// Decodes the same bytes with every hint from -1 to 9: no crash, no read past the input, never
// more UTF-16 code units than input bytes, and decoding in small pieces gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so the sanitizers see any read past the end.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    std::copy(data, data + size, bytes.get());
    const std::string_view view(reinterpret_cast<const char*>(bytes.get()), size);
    const size_t pieceBytes = 1 + (size ? data[0] % 16 : 0);
    for (int hint = -1; hint <= 9; ++hint) {
        std::u16string out;
        const TextEncoding encoding = decodeText(bytes.get(), size, out, static_cast<TextEncoding>(hint));
        const int number = encodingNumber(encoding);
        if (number < -1 || number > 9 || out.size() > size) {
            std::fprintf(stderr, "hint %d gave encoding %d and %zu units from %zu bytes\n", hint, number,
                         out.size(), size);
            std::abort();
        }
        std::u16string pieces;
        const TextEncoding piecewise = decodeTextInPieces(
            view,
            [&pieces](std::u16string_view piece) {
                pieces += piece;
                return true;
            },
            static_cast<TextEncoding>(hint), pieceBytes);
        if (piecewise != encoding || pieces != out) {
            std::fprintf(stderr, "hint %d: pieces of %zu bytes decode differently\n", hint, pieceBytes);
            std::abort();
        }
    }
    return 0;
}
