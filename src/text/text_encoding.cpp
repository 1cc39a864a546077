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

uint32_t checkCodePage(int encoding) {
    switch (encoding) {
    case kEncodingAnsi:
    case kEncodingShiftJis: return platform::kCodePageShiftJis;  // what the writer uses
    case kEncodingUtf8:
    case kEncodingUtf8Bom: return platform::kCodePageUtf8;
    case kEncodingBig5: return platform::kCodePageBig5;
    case kEncodingEucJp: return platform::kCodePageEucJp;
    case kEncodingIso2022Jp: return platform::kCodePageIso2022Jp;
    default: return RuntimeSettings::getInstance().getCodePage();
    }
}

}  // namespace

bool canEncode(std::u16string_view text, int encoding, int* firstUnheld) {
    if (firstUnheld) *firstUnheld = -1;
    if (text.empty() || encoding == kEncodingUndefined || encoding == kEncodingUnicode ||
        encoding == kEncodingUtf16Be)
        return true;
    bool lossy = false;
    size_t first = text.size();
    if (!platform::encodeCodePage(text, checkCodePage(encoding), &lossy, &first)) {
        if (firstUnheld) *firstUnheld = 0;
        return false;
    }
    if (lossy && firstUnheld) *firstUnheld = static_cast<int>(first);
    return !lossy;
}

bool encodeTextFile(std::u16string_view text, int encoding, std::string& bytes) {
    bytes.clear();
    if (encoding == kEncodingBinary) return false;
    writeByteOrderMark(bytes, encoding);
    return writeWideText(bytes, text, encoding);
}

std::string describeCharacterAt(std::u16string_view text, int index) {
    if (index < 0 || index >= static_cast<int>(text.size())) return "a character";
    const size_t i = static_cast<size_t>(index);
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    int line = 1;
    size_t lineStart = 0;
    for (size_t k = 0; k < i; ++k) {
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

int parseEncoding(std::string_view name) {
    int code = 0;
    const auto result = std::from_chars(name.data(), name.data() + name.size(), code);
    if (result.ec == std::errc() && result.ptr == name.data() + name.size())
        return code >= -1 && code <= 9 ? code : -2;
    for (int candidate = -1; candidate <= 9; ++candidate) {
        const std::string_view known = getEncodingName(candidate);
        if (known.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < known.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(known[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return candidate;
    }
    return -2;
}

}  // namespace text
