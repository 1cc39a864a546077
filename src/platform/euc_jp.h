#pragma once
// EUC-JP as a rewrite of CP932, the one mapping of code page 20932 in both directions: a JIS X
// 0208 pair (two bytes 161..254) is the Shift_JIS pair of the same row and cell, 8E b is the
// half-width katakana b, and the characters come from CP932. So every character read can be
// written back as it was. Used through decodeCodePage and encodeCodePage.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A JIS X 0212 triple (8F b c) and any other byte that is not EUC-JP give one U+FFFD each.
std::u16string decodeEucJp(std::string_view bytes);
// Characters without an EUC-JP form become '?', and `unheld` gets the index of each.
std::string encodeEucJp(std::u16string_view text, const std::function<void(size_t)>& unheld);

}  // namespace platform
