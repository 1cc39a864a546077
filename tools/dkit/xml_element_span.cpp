/*
 * Finds the first element of a given name in XML text and returns its offsets, without building a
 * tree. findElementSpan() goes from one "<" to the next and lets the helpers jump over comments,
 * CDATA, processing instructions and declarations, so that markup inside them does not count. Text
 * that ends inside a construct or before the element closes gives no result.
 */
#include "xml_element_span.h"

namespace xml_element_span {

namespace {

constexpr size_t npos = std::u16string_view::npos;

// Past the first `terminator` at or after `from`; npos when there is none.
size_t skipPast(std::u16string_view text, size_t from, std::u16string_view terminator) {
    const size_t at = text.find(terminator, from);
    return at == npos ? npos : at + terminator.size();
}

// Past the ">" that closes a tag or declaration starting at `from`: quoted values are stepped
// over, and so are "[...]" blocks (the internal subset of a document type declaration).
size_t skipTag(std::u16string_view text, size_t from) {
    // Holds the quote that is open, so the other kind and any ">" within are plain text, as in
    // a="it's > 1".
    char16_t quote = 0;
    int brackets = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            ++brackets;
        } else if (c == u']') {
            --brackets;
        } else if (c == u'>' && brackets <= 0) {
            return i + 1;
        }
    }
    return npos;
}

bool endsName(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'/' || c == u'>'; }

}  // namespace

}  // namespace xml_element_span

std::optional<XmlElementSpan> findElementSpan(std::u16string_view text, std::u16string_view tag) {
    using namespace xml_element_span;
    size_t pos = 0;
    // Closing tags are matched by depth, not by name. For "b" in <a><b><b/></b></a>, the outer b
    // is found at depth 1, the empty one changes nothing, and </b> returns to 1 and ends the span.
    int depth = 0;
    std::optional<XmlElementSpan> found;
    int foundDepth = 0;
    while ((pos = text.find(u'<', pos)) != npos) {
        const std::u16string_view rest = text.substr(pos);
        size_t next = npos;
        if (rest.starts_with(u"<!--")) {
            next = skipPast(text, pos + 4, u"-->");
        } else if (rest.starts_with(u"<![CDATA[")) {
            next = skipPast(text, pos + 9, u"]]>");
        } else if (rest.starts_with(u"<?")) {
            next = skipPast(text, pos + 2, u"?>");
        } else if (rest.starts_with(u"<!")) {
            next = skipTag(text, pos + 2);
        } else if (rest.starts_with(u"</")) {
            next = skipTag(text, pos + 2);
            if (next == npos) return std::nullopt;
            --depth;
            if (found && depth == foundDepth) {
                found->end = next;
                return found;
            }
        } else {
            size_t nameEnd = pos + 1;
            while (nameEnd < text.size() && !endsName(text[nameEnd])) ++nameEnd;
            next = skipTag(text, nameEnd);
            if (next == npos) return std::nullopt;
            // `next` is just past the ">", so two back is the character before it.
            const bool empty = text[next - 2] == u'/';
            if (!found && text.substr(pos + 1, nameEnd - pos - 1) == tag) {
                if (empty) return XmlElementSpan{pos, next};
                found = XmlElementSpan{pos, npos};
                foundDepth = depth;
            }
            if (!empty) ++depth;
        }
        if (next == npos) return std::nullopt;
        pos = next;
    }
    return std::nullopt;
}
