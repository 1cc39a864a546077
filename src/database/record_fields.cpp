/*
 * Decodes fixed-size CP932 fields and cuts texts to a byte limit.
 */
#include "database/record_fields.h"

std::u16string readDatText(std::span<const uint8_t> record, size_t offset, size_t size) {
    const auto* begin = reinterpret_cast<const char*>(record.data() + offset);
    const std::string_view field(begin, size);
    const size_t end = field.find('\0');
    return platform::decodeCodePage(field.substr(0, end), platform::CodePage::ShiftJis).value_or(u"");
}

std::u16string limitText(std::u16string_view text, size_t maxBytes) {
    // A UTF-16 unit takes at most two CP932 bytes, so 3 units fit in 6 without encoding.
    if (maxBytes == 0 || text.size() * 2 <= maxBytes) return std::u16string(text);
    return platform::cp932Prefix(text, maxBytes);
}
