/*
 * Folds UTF-16 unit by unit and UTF-8 in place on a copy, so no fold changes a string's length.
 */
#include "platform/case_fold.h"

namespace platform {

namespace {
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::u16string foldCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = foldCase(c);
    return out;
}

bool equalsFolded(std::u16string_view a, std::u16string_view b) {
    // Each unit folds to exactly one unit, so texts of different length cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

std::string foldCaseUtf8(std::string_view text) {
    std::string out(text);
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        // Bytes of a multibyte sequence are 0x80 or above, so this test cannot hit them.
        if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + 0x20);
        } else if (b == 0xC3 && i + 1 < n && isContinuation(out[i + 1])) {
            // U+00C0..U+00DE are C3 80..C3 9E; their small forms C3 A0..C3 BE.
            const auto c = static_cast<unsigned char>(out[i + 1]);
            // C3 89 becomes C3 A9; C3 97 is U+00D7, which has no small form.
            if (c <= 0x9E && c != 0x97) out[i + 1] = static_cast<char>(c + 0x20);
            ++i;
        } else if (b == 0xEF && i + 2 < n && static_cast<unsigned char>(out[i + 1]) == 0xBC &&
                   isContinuation(out[i + 2])) {
            // U+FF21..U+FF3A are EF BC A1..EF BC BA; their small forms EF BD 81..EF BD 9A.
            const auto c = static_cast<unsigned char>(out[i + 2]);
            if (c >= 0xA1 && c <= 0xBA) {
                // A1 plus 0x20 would be C1, not a continuation byte, so the second byte takes the
                // carry: +0x40 there and -0x20 in the third.
                out[i + 1] = static_cast<char>(0xBD);
                out[i + 2] = static_cast<char>(c - 0x20);
            }
            i += 2;
        }
    }
    return out;
}

}  // namespace platform
