/*
 * Tells whether a text survives a save in an encoding, produces the bytes of that save, and words
 * the message about a character that does not fit. canEncode reports a UTF-16 unit index, the same
 * kind describeCharacterAt takes, so the result of one can feed the other. parseEncoding goes the
 * other way, from user input to an encoding code, and tries a number before the names.
 */
#include "text/text_encoding.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "foundation/runtime_settings.h"
#include "foundation/text_file.h"
#include "foundation/xml_writer.h"
#include "platform/code_page.h"

namespace text {

namespace {

platform::CodePage checkCodePage(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Ansi:
    case TextEncoding::ShiftJis: return platform::CodePage::ShiftJis;  // what the writer uses
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return platform::CodePage::Utf8;
    case TextEncoding::Big5: return platform::CodePage::Big5;
    case TextEncoding::EucJp: return platform::CodePage::EucJp;
    case TextEncoding::Iso2022Jp: return platform::CodePage::Iso2022Jp;
    default: return static_cast<platform::CodePage>(RuntimeSettings::getInstance().getCodePage());
    }
}

}  // namespace

bool canEncode(std::u16string_view text, TextEncoding encoding, int* firstUnheld) {
    if (firstUnheld) *firstUnheld = -1;
    if (text.empty() || encoding == TextEncoding::Undefined || encoding == TextEncoding::Unicode ||
        encoding == TextEncoding::Utf16Be)
        return true;
    bool lossy = false;
    size_t first = text.size();
    // A false return is a conversion that failed as a whole: no unit can be singled out, so index
    // 0 is reported. A lossy conversion returns true and names the first unit it could not hold.
    if (!platform::encodeCodePage(text, checkCodePage(encoding), &lossy, &first)) {
        if (firstUnheld) *firstUnheld = 0;
        return false;
    }
    if (lossy && firstUnheld) *firstUnheld = static_cast<int>(first);
    return !lossy;
}

bool encodeTextFile(std::u16string_view text, TextEncoding encoding, std::string& bytes) {
    bytes.clear();
    // bytes is already empty here, so a refused Binary leaves nothing of an earlier call behind.
    if (encoding == TextEncoding::Binary) return false;
    writeByteOrderMark(bytes, encoding);
    return writeWideText(bytes, text, encoding);
}

std::string describeCharacterAt(std::u16string_view text, int index) {
    if (index < 0 || index >= static_cast<int>(text.size())) return "a character";
    const size_t i = static_cast<size_t>(index);
    char32_t c = text[i];
    // Joins a surrogate pair: D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7. A lone
    // half keeps its own value.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    int line = 1;
    size_t lineStart = 0;
    for (size_t k = 0; k < i; ++k) {
        // CR LF counts once, at its LF, so the LF still belongs to the line it ends. Columns count
        // units: a pair earlier in the line adds two.
        if (text[k] == u'\n' || (text[k] == u'\r' && !(k + 1 < text.size() && text[k + 1] == u'\n'))) {
            ++line;
            lineStart = k + 1;
        }
    }
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "U+%04X at line %d, column %zu", static_cast<unsigned>(c), line,
                  i - lineStart + 1);
    return buffer;
}

std::optional<TextEncoding> parseEncoding(std::string_view name) {
    int code = 0;
    const auto result = std::from_chars(name.data(), name.data() + name.size(), code);
    // The number must use up the whole name: "10" ends here as out of range, while "8x" goes on to
    // the names.
    if (result.ec == std::errc() && result.ptr == name.data() + name.size()) {
        if (code < -1 || code > 9) return std::nullopt;
        return static_cast<TextEncoding>(code);
    }
    for (int number = -1; number <= 9; ++number) {
        const auto candidate = static_cast<TextEncoding>(number);
        const std::string_view known = getEncodingName(candidate);
        if (known.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < known.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(known[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return candidate;
    }
    return std::nullopt;
}

}  // namespace text
