// The text codec of XML documents: entity names and references, and the second-level decoding
// of stored texts (XMLParser::decodeText / encodeText).
#include "foundation/xml_text_codec.h"

#include <algorithm>

#include "foundation/xml_entities.h"
#include "foundation/xml_parser.h"
#include "platform/utf.h"

namespace {

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

inline bool isCodecDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool isCodecLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

// Appends a code point the reader accepts from a reference: U+0001..U+10FFFF without the
// surrogates. Returns false (nothing appended) for any other value.
bool appendReferenced(std::u16string& out, uint32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    platform::appendCodePoint(out, value);
    return true;
}

// Appends the character(s) of an entity name; false (nothing appended) when it is unknown.
bool appendEntity(std::u16string& out, std::u16string_view name) {
    if (name.size() >= 3 && name[0] == u'#') {
        const bool hex = name[1] == u'x' || name[1] == u'X';
        uint64_t value = 0;
        for (size_t i = hex ? 2 : 1; i < name.size(); ++i) {
            const int digit = hex ? hexValue(name[i]) : (isCodecDigit(name[i]) ? name[i] - u'0' : -1);
            if (digit < 0) break;
            value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
            if (value > 0x10FFFF) return false;  // also stops any overflow
        }
        return appendReferenced(out, static_cast<uint32_t>(value));
    }
    const XmlEntity* begin = kXmlEntities;
    const XmlEntity* end = kXmlEntities + kXmlEntityCount;
    const XmlEntity* it = std::lower_bound(
        begin, end, name, [](const XmlEntity& e, std::u16string_view n) { return e.name < n; });
    if (it == end || it->name != name) return false;
    out.push_back(it->code);
    return true;
}

std::u16string XMLParser::lookupEntity(std::u16string_view name) {
    std::u16string out;
    appendEntity(out, name);
    return out;
}

namespace {

// The reference shape decodeText recognises at `start` (just after an "&"): "#" and decimal
// digits, or letters, then ";", the whole reference ("&" included, ";" excluded) at most 10
// characters. Returns the position after the ";", or 0 when there is none.
size_t referenceEnd(std::u16string_view text, size_t start) {
    size_t j = start;
    if (j < text.size() && text[j] == u'#') {
        ++j;
        while (j < text.size() && isCodecDigit(text[j])) ++j;
    } else {
        while (j < text.size() && isCodecLetter(text[j])) ++j;
    }
    if (j >= text.size() || text[j] != u';' || 1 + (j - start) > 10) return 0;
    return j + 1;
}

}  // namespace

std::u16string XMLParser::decodeText(std::u16string_view text, bool newlineAsSpace) {
    std::u16string out;
    out.reserve(text.size());
    bool afterAmpersand = false;  // the previous entity decoded to "&" and ended just here
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'&' || afterAmpersand) {
            const size_t start = c == u'&' ? i + 1 : i;
            if (const size_t end = referenceEnd(text, start)) {
                if (c != u'&') out.pop_back();  // "&amp;lt;" decodes to "<"
                const std::u16string_view name = text.substr(start, end - 1 - start);
                std::u16string value;
                if (!name.empty() && name[0] == u'#') {
                    uint32_t number = 0;
                    for (char16_t d : name.substr(1)) number = number * 10 + (d - u'0');
                    if (name.size() > 1) appendReferenced(value, number);
                } else {
                    appendEntity(value, name);
                }
                if (value.empty()) value = u"!";
                out += value;
                afterAmpersand = value == u"&";
                i = end;
                continue;
            }
        }
        afterAmpersand = false;
        if (c == u'\\') {
            if (i + 1 < text.size()) {
                const char16_t next = text[i + 1];
                if (next == u'n') out += u"\r\n";
                else if (next == u't') out.push_back(u'\t');
                else if (next != u'r') out.push_back(next);
            }
            i += 2;
        } else if (c == u'\r' || c == u'\n') {
            if (newlineAsSpace) out.push_back(u' ');
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

std::u16string XMLParser::encodeText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'&':
            // Only an "&" that decodeText would read as a reference needs protecting.
            if (referenceEnd(text, i + 1)) out.push_back(u'\\');
            out.push_back(u'&');
            break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                out += u"\\n";
                ++i;
            }
            break;
        case u'\n': out += u"\\n"; break;
        default: out.push_back(c);
        }
    }
    return out;
}
