// Text entering a field from arbitrary bytes: a field configuration (filters, multi-line,
// byte and line limits, current text and selection) and a UTF-16 text run through the pure
// rules. The insertion must fit the byte and line limits, hold no refused character, never
// split a surrogate pair, and every number reading must be finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/text_conversion.h"
#include "platform/code_page.h"
#include "toolkit/text_rules.h"

using namespace toolkit;

namespace {

// Reads little-endian pairs, so 0x41 0x00 gives "A". An odd last byte is dropped, and lone
// surrogates can occur.
std::u16string units(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    return text;
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first six bytes are the configuration: flags, two limits, two selection ends and the
    // split point. The rest is text.
    if (size < 6) return 0;
    const TextFilter filter{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
    InsertionLimits limits;
    // Gives -1 .. 254; the byte check below applies only from 1 upwards.
    limits.maxLength = static_cast<int>(data[1]) - 1;
    limits.maxLines = static_cast<int>(data[2] % 8) - 1;
    limits.multiLine = filter.multiLine;
    limits.userTextLimit = filter.multiLine ? 0 : 64;
    // Byte 5 divides the text as a fraction of 256: with 106 bytes and a value of 128 the split is
    // 6 + 100 * 128 / 256 = 56. It cannot pass the end, as the fraction stays below 1.
    const size_t split = 6 + (size - 6) * data[5] / 256;
    const std::u16string current = units(data + 6, split - 6);
    const std::u16string incoming = units(data + split, size - split);

    // Pasted text: sanitized, filtered, normalised, limited.
    std::u16string text = filterText(sanitizeInputText(incoming), filter);
    for (char16_t c : text) {
        if ((filter.fileNameSafe && isFileNameUnsafe(c)) || (!filter.multiLine && c < 0x20)) std::abort();
        if (filter.xmlSafe && isXmlUnsafe(c)) std::abort();
        if (c == 0) std::abort();
    }
    if (filter.multiLine) text = normalizeLineBreaks(text);
    const size_t start = current.empty() ? 0 : data[3] % (current.size() + 1);
    // The end is raised to the start, so a selection is never reversed: 5 and 2 become the empty
    // selection 5 .. 5.
    const size_t end = current.empty() ? 0 : std::max<size_t>(start, data[4] % (current.size() + 1));
    const LimitedInsertion result = limitInsertion(current, start, end, text, limits);
    // Limiting may only cut from the end, so the result must be a prefix of the filtered text.
    if (result.text.size() > text.size() || text.compare(0, result.text.size(), result.text) != 0) std::abort();
    if (!result.text.empty() && isHigh(result.text.back())) std::abort();
    if (result.text.size() < text.size() && isLow(text[result.text.size()]) && !result.text.empty() &&
        isHigh(result.text.back()))
        std::abort();

    std::u16string after = current.substr(0, start) + result.text + current.substr(end);
    if (limits.maxLength >= 1 && !result.text.empty()) {
        // The limit counts code page 932 bytes, not UTF-16 units. A current text already over it
        // leaves no room, hence the clamp to 0.
        const long long before = remainingLength(current, start, end, limits.maxLength);
        if (static_cast<long long>(platform::cp932Length(result.text)) > std::max(before, 0LL)) std::abort();
    }
    if (limits.multiLine && limits.maxLines >= 0 && !result.text.empty()) {
        // A text that already has too many lines may keep its count: 5 lines under a limit of 2
        // allow 5.
        const size_t allowed = std::max<size_t>(countLines(current), static_cast<size_t>(std::max(limits.maxLines, 1)));
        if (countLines(after) > allowed) std::abort();
    }
    if (halfWidthLength(text) < text.size() / 2) std::abort();

    const std::string narrow = toMultiByte(incoming);
    // No value is a valid answer for unreadable text; infinity or NaN is not.
    const std::optional<double> number = readDoubleValue(narrow);
    if (number && !std::isfinite(*number)) std::abort();
    (void)readIntValue(narrow);
    (void)startsWith(narrow, data[3], toMultiByte(current), (data[0] & 8) != 0);
    return 0;
}
