#include "foundation/xml_writer.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_text_codec.h"
#include "platform/atomic_save.h"
#include "platform/code_page.h"
#include "platform/notifier.h"
#include "platform/utf.h"

namespace {

// Characters that escaping may change: & < > " ' LF CR.
constexpr bool mayNeedEscape(char16_t c) {
    return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || c == u'\n' ||
           c == u'\r';
}

struct EscapeTable {
    bool special[128] = {};
    constexpr EscapeTable() {
        for (char16_t c = 0; c < 128; ++c) special[c] = mayNeedEscape(c);
    }
};
constexpr EscapeTable kEscape;

void appendDecimal(std::u16string& out, uint32_t value) {
    char16_t digits[12];
    char16_t* end = digits + 12;
    char16_t* p = end;
    do {
        *--p = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value);
    out.append(p, static_cast<size_t>(end - p));
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at p (a surrogate pair counts as one); `units` receives its length.
char32_t codePointAt(const char16_t* p, const char16_t* end, size_t& units) {
    if (isHigh(*p) && p + 1 < end && isLow(p[1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(*p) - 0xD800) << 10) + (p[1] - 0xDC00);
    }
    units = 1;
    return *p;
}

// Appends text of names, CDATA and the declaration: characters the filter rejects become "?".
void appendRaw(std::u16string& out, std::u16string_view text, XmlCharFilter* filter) {
    if (!filter) {
        out.append(text);
        return;
    }
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t units = 1;
        const char32_t cp = codePointAt(text.data() + i, text.data() + text.size(), units);
        if (filter->canHold(cp)) {
            out.append(text.substr(i, units));
        } else {
            out.push_back(u'?');
            filter->lose(cp);
        }
        i += units;
    }
}

void indent(std::u16string& out, int depth) { out.append(static_cast<size_t>(depth), u'\t'); }

bool endsWithIndent(std::u16string_view text, int depth) {
    if (text.size() < static_cast<size_t>(depth)) return false;
    for (size_t i = text.size() - static_cast<size_t>(depth); i < text.size(); ++i)
        if (text[i] != u'\t') return false;
    return true;
}

bool startsWithLineEnd(std::u16string_view text) {
    return text.size() >= 2 && text[0] == u'\r' && text[1] == u'\n';
}

void appendStartTagText(std::u16string& out, const Element& e, XmlCharFilter* filter);

// The start tag (or the text or CDATA node); the first character the filter loses is recorded
// with the element it stands in.
void appendStartTag(std::u16string& out, const Element& e, XmlCharFilter* filter) {
    const bool wasLossy = filter && filter->lossy;
    appendStartTagText(out, e, filter);
    if (filter && filter->lossy && !wasLossy) {
        const Element* owner = (e.isTextNode() || e.isCData()) && e.getParent() ? e.getParent() : &e;
        filter->lostIn = owner->name16();
    }
}

void appendStartTagText(std::u16string& out, const Element& e, XmlCharFilter* filter) {
    if (e.isTextNode()) {
        appendEscapedXml(out, e.getNodeText(), false, 0, filter);
        return;
    }
    if (e.isCData()) {
        out.append(u"<![CDATA[");
        appendRaw(out, e.getNodeText(), filter);
        out.append(u"]]>");
        return;
    }
    out.push_back(u'<');
    appendRaw(out, e.name16(), filter);
    for (const XmlAttribute& a : e.getAttributes()) {
        out.push_back(u' ');
        appendRaw(out, a.name, filter);
        out.append(u"=\"");
        appendEscapedXml(out, a.value, true, 2, filter);
        out.push_back(u'"');
    }
    out.append(e.isShortEmptyTag() ? std::u16string_view(u" />") : std::u16string_view(u">"));
}

void appendEndTag(std::u16string& out, const Element& e, XmlCharFilter* filter) {
    out.append(u"</");
    appendRaw(out, e.name16(), filter);
    out.push_back(u'>');
}

// Writes a child that is not a text node: indentation (unless the text before it already ends
// with it), start tag, and for an element with content its opening of the content.
// Returns true when the caller must descend into the element's children.
bool openChild(std::u16string& out, const Element& c, int depth, XmlCharFilter* filter) {
    const Element* prev = c.getPreviousSibling();
    if (!(prev && prev->isTextNode() && endsWithIndent(prev->getNodeText(), depth)))
        indent(out, depth);
    appendStartTag(out, c, filter);
    if (c.isCData() || c.isShortEmptyTag()) return false;
    if (!c.hasChildren()) {
        appendEndTag(out, c, filter);
        return false;
    }
    if (!c.getFirstChild()->isTextNode()) out.append(u"\r\n");
    return true;
}

// Closes the content of an element whose children were written.
void closeContent(std::u16string& out, const Element& e, int depth, XmlCharFilter* filter) {
    if (!e.getFirstChild()->isTextNode()) {
        const Element* last = e.getLastChild();
        if (!(last->isTextNode() && endsWithIndent(last->getNodeText(), depth))) indent(out, depth);
    }
    appendEndTag(out, e, filter);
}

// The line end written after a non-text child, unless the text that follows starts with one
// (so that reading the output back and writing it again gives the same bytes).
void afterChild(std::u16string& out, const Element& c) {
    const Element* next = c.getNextSibling();
    if (!(next && next->isTextNode() && startsWithLineEnd(next->getNodeText())))
        out.append(u"\r\n");
}

}  // namespace

void appendEscapedXml(std::u16string& out, std::u16string_view text, bool newlineEscapes,
                      int mode, XmlCharFilter* filter) {
    const char16_t* p = text.data();
    const char16_t* end = p + text.size();
    while (p < end) {
        const char16_t* run = p;
        if (filter) {
            while (p < end && (*p < 128 ? !kEscape.special[*p] : false)) ++p;
        } else {
            while (p < end && (*p >= 128 || !kEscape.special[*p])) ++p;
        }
        out.append(run, static_cast<size_t>(p - run));
        if (p == end) break;
        const char16_t c = *p;
        if (c >= 128) {
            // Only with a filter: a character the target may not hold.
            size_t units = 1;
            const char32_t cp = codePointAt(p, end, units);
            if (filter->canHold(cp)) {
                out.append(p, units);
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                // A lone surrogate has no reference the reader accepts.
                out.push_back(u'?');
                filter->lose(cp);
            } else {
                out.append(u"&#");
                appendDecimal(out, static_cast<uint32_t>(cp));
                out.push_back(u';');
            }
            p += units;
            continue;
        }
        switch (c) {
        case u'&': out.append(u"&amp;"); break;
        case u'<': out.append(u"&lt;"); break;
        case u'>': out.append(u"&gt;"); break;
        case u'"': out.append(u"&quot;"); break;
        case u'\'':
            if (mode == 2)
                out.push_back(u'\'');
            else
                out.append(u"&apos;");
            break;
        case u'\n':
            if (!newlineEscapes)
                out.push_back(c);
            else if (p + 1 != end)
                out.append(u"\\n");
            break;
        case u'\r':
            if (!newlineEscapes) out.push_back(c);
            break;
        default: out.push_back(c); break;
        }
        ++p;
    }
}

std::u16string escapeXml(std::u16string_view text, bool newlineEscapes, int mode) {
    std::u16string out;
    out.reserve(text.size());
    appendEscapedXml(out, text, newlineEscapes, mode, nullptr);
    return out;
}

void appendElementXml(std::u16string& out, const Element& element, XmlCharFilter* filter) {
    if (element.isTextNode()) {
        appendStartTag(out, element, filter);
        return;
    }
    const int baseDepth = element.getDepth();
    indent(out, baseDepth);
    appendStartTag(out, element, filter);
    if (element.isCData() || element.isShortEmptyTag()) return;
    if (!element.hasChildren()) {
        appendEndTag(out, element, filter);
        return;
    }
    if (!element.getFirstChild()->isTextNode()) out.append(u"\r\n");

    // Iterative walk over the subtree: `node` is the child being written, `depth` its depth.
    const Element* node = element.getFirstChild();
    int depth = baseDepth + 1;
    while (node) {
        if (node->isTextNode()) {
            appendStartTag(out, *node, filter);
        } else if (openChild(out, *node, depth, filter)) {
            node = node->getFirstChild();
            ++depth;
            continue;
        } else {
            afterChild(out, *node);
        }
        // Move on: next sibling, or close finished parents.
        while (!node->getNextSibling()) {
            const Element* parent = node->getParent();
            --depth;
            closeContent(out, *parent, depth, filter);
            if (parent == &element) return;
            afterChild(out, *parent);
            node = parent;
        }
        node = node->getNextSibling();
    }
}

std::u16string Element::writeStartTag() const {
    std::u16string out;
    appendStartTag(out, *this, nullptr);
    return out;
}

std::u16string Element::writeElement() const {
    // Room for the start tag as it stands (escapes aside) and a little more, so the text of a
    // record with dozens of attributes is not copied at each doubling.
    size_t estimate = 2 * name16().size() + 16;
    for (const XmlAttribute& a : getAttributes()) estimate += a.name.size() + a.value.size() + 4;
    std::u16string out;
    out.reserve(estimate);
    appendElementXml(out, *this, nullptr);
    return out;
}

void writeByteOrderMark(std::string& out, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Undefined:
    case TextEncoding::Unicode: out.append("\xFF\xFE"); break;
    case TextEncoding::Utf16Be: out.append("\xFE\xFF"); break;
    case TextEncoding::Utf8Bom: out.append("\xEF\xBB\xBF"); break;
    default: break;
    }
}

namespace {

void appendUtf16(std::string& out, std::u16string_view text, bool bigEndian) {
    const bool swap = bigEndian == (std::endian::native == std::endian::little);
    if (!swap) {
        // Appended as they are: a resize first would fill the whole text's bytes with zeros once
        // more (a fifth of saving a large list).
        out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return;
    }
    const size_t start = out.size();
    out.resize(start + text.size() * 2);
    char* dst = out.data() + start;
    for (char16_t c : text) {
        *dst++ = static_cast<char>(c >> 8);
        *dst++ = static_cast<char>(c & 0xFF);
    }
}

bool appendCodePage(std::string& out, std::u16string_view text, platform::CodePage codePage) {
    std::optional<std::string> bytes = platform::encodeCodePage(text, codePage);
    if (!bytes) return false;
    out += *bytes;
    return true;
}

}  // namespace

bool writeWideText(std::string& out, std::u16string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Undefined:
    case TextEncoding::Unicode: appendUtf16(out, text, false); return true;
    case TextEncoding::Utf16Be: appendUtf16(out, text, true); return true;
    case TextEncoding::Ansi:
    case TextEncoding::ShiftJis: return text.empty() || appendCodePage(out, text, platform::CodePage::ShiftJis);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: out += platform::utf16ToUtf8(text); return true;
    case TextEncoding::Big5: return text.empty() || appendCodePage(out, text, platform::CodePage::Big5);
    case TextEncoding::EucJp: return text.empty() || appendCodePage(out, text, platform::CodePage::EucJp);
    case TextEncoding::Iso2022Jp: return text.empty() || appendCodePage(out, text, platform::CodePage::Iso2022Jp);
    default: return false;
    }
}

bool writeTextFile(const std::filesystem::path& path, std::u16string_view text, TextEncoding encoding) {
    std::string bytes;
    writeByteOrderMark(bytes, encoding);
    if (!writeWideText(bytes, text, encoding)) return false;
    if (auto error = platform::saveFileAtomically(path, bytes)) {
        platform::warn(*error);
        return false;
    }
    return true;
}

// ---- Writing a whole document (XMLParser) --------------------------------------------------

namespace {

constexpr const char* kWriterTitle = "Quarnix";

// Characters a code page holds: those that come back unchanged when encoded and read again
// the way the reader reads that encoding.
class CodePageFilter : public XmlCharFilter {
public:
    CodePageFilter(platform::CodePage codePage, TextEncoding textEncoding) : codePage(codePage), textEncoding(textEncoding) {}
    bool canHold(char32_t cp) override {
        auto [it, inserted] = cache.try_emplace(cp, false);
        if (inserted) {
            std::u16string one;
            if (cp >= 0xD800 && cp <= 0xDFFF) return false;
            appendReferenced(one, static_cast<uint32_t>(cp));
            bool lost = false;
            const std::optional<std::string> bytes = platform::encodeCodePage(one, codePage, &lost);
            if (bytes && !lost) {
                std::u16string back;
                ::decodeText(*bytes, back, textEncoding);
                it->second = back == one;
            }
        }
        return it->second;
    }

private:
    platform::CodePage codePage;
    TextEncoding textEncoding;
    std::unordered_map<char32_t, bool> cache;
};

}  // namespace

TextEncoding XMLParser::getSaveEncoding() const {
    XmlEncoding declared = declaredEncoding;
    if (declaration.find(u"Shift_JIS") != std::u16string::npos)
        declared = XmlEncoding::ShiftJis;
    else if (declaration.find(u"UTF-8") != std::u16string::npos)
        declared = XmlEncoding::Utf8;
    return toTextEncoding(declared, true);
}

namespace {

std::unique_ptr<CodePageFilter> filterFor(TextEncoding encoding) {
    if (encoding == TextEncoding::ShiftJis || encoding == TextEncoding::Ansi)
        return std::make_unique<CodePageFilter>(platform::CodePage::ShiftJis, encoding);
    if (encoding == TextEncoding::EucJp) return std::make_unique<CodePageFilter>(platform::CodePage::EucJp, encoding);
    return nullptr;
}

// The declaration (or "head"), a line end and the tree as text, after `first` units (a
// byte-order mark the text is written with, or none).
std::u16string documentText(const Element& root, std::u16string_view head, XmlCharFilter* filter,
                            std::u16string_view first = {}) {
    std::u16string text;
    text.reserve(1 << 16);
    text += first;
    if (filter) {
        // The declaration holds no references; characters the target cannot hold become "?".
        for (char16_t c : head) {
            const bool held = c < 0x80 || filter->canHold(c);
            text.push_back(held ? c : u'?');
            if (!held) filter->lose(c);
        }
    } else {
        text += head;
    }
    text += u"\r\n";
    appendElementXml(text, root, filter);
    return text;
}

// Whether the document text's own bytes, after a byte-order mark unit, are the file in the encoding.
bool savesTextAsIs(TextEncoding encoding) {
    return std::endian::native == std::endian::little &&
           (encoding == TextEncoding::Unicode || encoding == TextEncoding::Undefined);
}

// The declaration (or "head"), a line end and the tree, in the encoding with its byte-order mark.
std::optional<std::string> encodeDocument(const Element& root, std::u16string_view head, TextEncoding encoding,
                                          XmlCharFilter* filter) {
    const std::u16string text = documentText(root, head, filter);
    std::string bytes;
    bytes.reserve(text.size() * 2 + 3);
    writeByteOrderMark(bytes, encoding);
    if (!writeWideText(bytes, text, encoding)) return std::nullopt;
    return bytes;
}

constexpr std::u16string_view kUtf16Declaration = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// The declaration with its encoding's value replaced by UTF-16.
std::u16string utf16Declaration(std::u16string_view declaration) {
    const size_t name = declaration.find(u"encoding");
    const size_t open = name == std::u16string_view::npos ? name : declaration.find_first_of(u"\"'", name);
    const size_t close = open == std::u16string_view::npos ? open : declaration.find(declaration[open], open + 1);
    if (close == std::u16string_view::npos) return std::u16string(kUtf16Declaration);
    std::u16string out(declaration.substr(0, open + 1));
    out += u"UTF-16";
    out += declaration.substr(close);
    return out;
}

std::string describeCodePoint(char32_t cp) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
    std::u16string one;
    if (cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF)) appendReferenced(one, static_cast<uint32_t>(cp));
    return one.empty() ? number : std::string(number) + " \"" + toMultiByte(one) + "\"";
}

}  // namespace

std::optional<std::string> XMLParser::writeDocument(bool* lossy) const {
    if (!root) return std::nullopt;
    const TextEncoding encoding = getSaveEncoding();
    std::unique_ptr<CodePageFilter> filter = filterFor(encoding);
    std::optional<std::string> bytes =
        encodeDocument(*root, declaration.empty() ? kUtf16Declaration : std::u16string_view(declaration), encoding, filter.get());
    if (lossy) *lossy = filter && filter->lossy;
    return bytes;
}

bool XMLParser::saveAs(const std::filesystem::path& target, XmlLossPolicy policy) {
    if (!root) {
        platform::notifier().showMessage(
            kWriterTitle,
            "XMLParser.saveAs() is called, but mRootElement is null so couldn't save xml "
            "file.\nIt may be a kind of bag.",
            platform::NotifyIcon::Warning);
        return false;
    }
    const TextEncoding encoding = getSaveEncoding();
    std::unique_ptr<CodePageFilter> filter = filterFor(encoding);
    const std::u16string_view head = declaration.empty() ? kUtf16Declaration : std::u16string_view(declaration);
    const auto write = [&target](std::string_view bytes) {
        if (auto error = platform::saveFileAtomically(target, bytes)) {
            platform::warn(*error);
            return false;
        }
        return true;
    };
    if (!filter && savesTextAsIs(encoding)) {
        // Little-endian UTF-16 is the text's own bytes: written from the text, without a copy.
        const std::u16string text = documentText(*root, head, nullptr, u"\uFEFF");
        return write(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)));
    }
    std::optional<std::string> bytes = encodeDocument(*root, head, encoding, filter.get());
    if (bytes && filter && filter->lossy) {
        if (policy == XmlLossPolicy::Refuse) {
            // Writing "?" in its place would lose the author's text and may leave a file that
            // no longer loads (a "?" in a name): the old file stays as it was.
            const std::string where = filter->lostIn.empty() ? "the declaration" : "element <" + toMultiByte(filter->lostIn) + ">";
            platform::notifier().showMessage(
                kWriterTitle,
                "The file " + target.string() + " was not saved: the character " + describeCodePoint(filter->firstLost) +
                    " in " + where + " cannot be stored in the document's encoding.",
                platform::NotifyIcon::Warning);
            return false;
        }
        bytes = encodeDocument(*root, utf16Declaration(head), TextEncoding::Unicode, nullptr);
    }
    return bytes && write(*bytes);
}

bool XMLParser::save() { return saveAs(path); }
