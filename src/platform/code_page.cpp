#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <utility>

#include "platform/euc_jp.h"
#include "platform/utf.h"

namespace platform {

namespace {

const char* iconvName(CodePage codePage) {
    switch (codePage) {
    case CodePage::Ansi:
    case CodePage::ShiftJis: return "CP932";
    case CodePage::Big5: return "CP950";
    case CodePage::EucJp: return "EUC-JP";  // named for isSupportedCodePage; see euc_jp.h
    case CodePage::Iso2022Jp: return "ISO-2022-JP";
    default: return nullptr;
    }
}

bool isCp932(CodePage codePage) {
    return codePage == CodePage::Ansi || codePage == CodePage::ShiftJis;
}

// One iconv handle per thread, code page and direction, opened on first use and reset before
// each conversion. Opening a handle costs far more than converting a short name.
class HandleCache {
public:
    ~HandleCache() {
        for (auto& [key, cd] : handles)
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    iconv_t get(CodePage codePage, bool toUnicode) {
        const auto key = std::make_pair(codePage, toUnicode);
        // glibc's reset does not return an ISO-2022-JP decoder to its initial state after an
        // invalid or cut escape sequence (the next text would be read in the old mode), so a
        // stateful code page gets a new handle for every conversion.
        if (codePage == CodePage::Iso2022Jp) {
            if (auto old = handles.find(key); old != handles.end()) {
                if (old->second != reinterpret_cast<iconv_t>(-1)) iconv_close(old->second);
                handles.erase(old);
            }
            last = {{static_cast<CodePage>(~0u), false}, nullptr};
        }
        if (last.first == key && last.second) return last.second;
        auto it = handles.find(key);
        if (it == handles.end()) {
            const char* name = iconvName(codePage);
            iconv_t cd = toUnicode ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
            it = handles.emplace(key, cd).first;
        }
        if (it->second == reinterpret_cast<iconv_t>(-1)) return nullptr;
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        last = {key, it->second};
        return it->second;
    }

private:
    std::map<std::pair<CodePage, bool>, iconv_t> handles;
    std::pair<std::pair<CodePage, bool>, iconv_t> last{{static_cast<CodePage>(~0u), false}, nullptr};
};

thread_local HandleCache handleCache;

// The single CP932 bytes that the Windows code page maps but glibc's table rejects.
char16_t cp932SingleByteGap(unsigned char b) {
    switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
    }
}

int cp932GapByte(char16_t c) {
    switch (c) {
    case 0x0080: return 0x80;
    case 0xF8F0: return 0xA0;
    case 0xF8F1: return 0xFD;
    case 0xF8F2: return 0xFE;
    case 0xF8F3: return 0xFF;
    default: return -1;
    }
}

// Characters that iconv encodes to a byte sequence which decodes to another character (a
// best-fit mapping). They count as characters the code page cannot hold.
bool isOneWay(CodePage codePage, char16_t c) {
    static constexpr char16_t cp932[] = {0x00A2, 0x00A3, 0x00A5, 0x00AC, 0x2014,
                                         0x2016, 0x203E, 0x2212, 0x301C};
    static constexpr char16_t eucJp[] = {0x00A5, 0x203E};
    if (isCp932(codePage)) {
        for (char16_t x : cp932)
            if (x == c) return true;
    } else if (codePage == CodePage::EucJp) {
        for (char16_t x : eucJp)
            if (x == c) return true;
    }
    return false;
}

bool isAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isAscii(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= 0x80) return false;
    return true;
}

// ISO-2022-JP uses escape sequences, so even ASCII input is not copied byte for byte.
bool asciiIsIdentity(CodePage codePage) { return codePage != CodePage::Iso2022Jp; }

std::optional<std::string> encodeWithIconv(std::u16string_view text, CodePage codePage,
                                           const std::function<void(size_t)>& unheld);

}  // namespace

bool isSupportedCodePage(CodePage codePage) {
    return codePage == CodePage::Utf8 || iconvName(codePage) != nullptr;
}

std::optional<std::u16string> decodeCodePage(std::string_view bytes, CodePage codePage) {
    if (codePage == CodePage::Utf8) return utf8ToUtf16(bytes);
    if (codePage == CodePage::EucJp) return decodeEucJp(bytes);
    if (!iconvName(codePage)) return std::nullopt;
    if (asciiIsIdentity(codePage) && isAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
    iconv_t cd = handleCache.get(codePage, true);
    if (!cd) return std::nullopt;

    std::u16string out(bytes.size() + 1, u'\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = reinterpret_cast<char*>(out.data());
    size_t dstLeft = out.size() * sizeof(char16_t);
    const auto produced = [&] { return (out.size() * sizeof(char16_t) - dstLeft) / sizeof(char16_t); };
    const auto put = [&](char16_t c) {
        // Every input byte yields at most one code unit, so there is always room.
        *reinterpret_cast<char16_t*>(dst) = c;
        dst += sizeof(char16_t);
        dstLeft -= sizeof(char16_t);
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {  // not expected; grow and go on
            const size_t done = produced();
            out.resize(out.size() * 2);
            dst = reinterpret_cast<char*>(out.data() + done);
            dstLeft = (out.size() - done) * sizeof(char16_t);
            continue;
        }
        // An invalid or incomplete sequence: one replacement for the byte, then go on.
        const unsigned char b = static_cast<unsigned char>(*in);
        const char16_t gap = isCp932(codePage) ? cp932SingleByteGap(b) : 0;
        put(gap ? gap : u'\uFFFD');
        ++in;
        --inLeft;
    }
    out.resize(produced());
    return out;
}

std::optional<std::string> encodeCodePage(std::u16string_view text, CodePage codePage, bool* lossy,
                                          size_t* firstUnheld) {
    bool lost = false;
    size_t first = text.size();
    const auto unheld = [&](size_t index) {
        lost = true;
        first = std::min(first, index);
    };
    std::optional<std::string> out;
    if (codePage == CodePage::Utf8) {
        out = utf16ToUtf8(text);
        for (size_t i = 0; i < text.size() && !lost; ++i) {
            const char16_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) { ++i; continue; }
            if (c >= 0xD800 && c <= 0xDFFF) unheld(i);
        }
    } else if (codePage == CodePage::EucJp) {
        out = encodeEucJp(text, unheld);
    } else if (iconvName(codePage)) {
        out = encodeWithIconv(text, codePage, unheld);
    }
    if (lossy) *lossy = lost;
    if (firstUnheld) *firstUnheld = first;
    return out;
}

namespace {

std::optional<std::string> encodeWithIconv(std::u16string_view text, CodePage codePage,
                                           const std::function<void(size_t)>& unheld) {
    if (asciiIsIdentity(codePage) && isAscii(text)) return std::string(text.begin(), text.end());
    iconv_t cd = handleCache.get(codePage, false);
    if (!cd) return std::nullopt;

    std::u16string withoutOneWay;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0xA0 || !isOneWay(codePage, text[i])) continue;
        if (withoutOneWay.empty()) withoutOneWay.assign(text);
        withoutOneWay[i] = u'?';
        unheld(i);
    }
    if (!withoutOneWay.empty()) text = withoutOneWay;

    std::string out(text.size() * 2 + 16, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(char16_t);
    char* dst = out.data();
    size_t dstLeft = out.size();
    const auto grow = [&] {
        const size_t done = out.size() - dstLeft;
        out.resize(out.size() * 2);
        dst = out.data() + done;
        dstLeft = out.size() - done;
    };
    const auto put = [&](char c) {
        if (dstLeft == 0) grow();
        *dst++ = c;
        --dstLeft;
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) { grow(); continue; }
        // A character the code page cannot hold (or a lone surrogate): one '?' per character.
        const char16_t c = *reinterpret_cast<const char16_t*>(in);
        size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && inLeft >= 4) {
            const char16_t next = *reinterpret_cast<const char16_t*>(in + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) units = 2;
        }
        const int gap = isCp932(codePage) ? cp932GapByte(c) : -1;
        if (gap >= 0) {
            put(static_cast<char>(gap));
        } else {
            // Back to the initial shift state before the plain '?' (ISO-2022-JP).
            while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1) && errno == E2BIG)
                grow();
            put('?');
            unheld(static_cast<size_t>(reinterpret_cast<const char16_t*>(in) - text.data()));
        }
        in += units * sizeof(char16_t);
        inLeft -= units * sizeof(char16_t);
    }
    while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1) && errno == E2BIG)
        grow();
    out.resize(out.size() - dstLeft);
    return out;
}

size_t cp932CharLength(char16_t c) {
    if (c < 0x80) return 1;
    if (c >= 0xFF61 && c <= 0xFF9F) return 1;
    if (cp932GapByte(c) >= 0) return 1;
    return 2;
}
}  // namespace

size_t cp932Length(std::u16string_view text) {
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;  // a pair is one (unmappable) character
        bytes += cp932CharLength(c);
    }
    return bytes;
}

std::u16string cp932Prefix(std::u16string_view text, size_t maxBytes) {
    size_t bytes = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            units = 2;
        const size_t len = cp932CharLength(c);
        if (bytes + len > maxBytes) break;
        bytes += len;
        i += units;
    }
    return std::u16string(text.substr(0, i));
}

}  // namespace platform
