#pragma once
// Turning the XML tree back into text, and writing text files in one of the text encodings
// (-1 or 1 UTF-16LE, 2 UTF-16BE, 0 and 5 CP932, 3 and 4 UTF-8, 6 Big5, 7 EUC-JP,
// 9 ISO-2022-JP). Layout of the text form: attributes in the order they were first set, one TAB
// of indentation per level, CR LF line ends, " />" for short empty tags.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/text_file.h"

class Element;

// Escapes "&" (always), "<", ">", '"' and "'" (kept in mode 2). With `newlineEscapes` a LF
// becomes backslash + "n" (dropped when it is the very last character) and a CR is dropped.
std::u16string escapeXml(std::u16string_view text, bool newlineEscapes, int mode);

// Decides, while a document is written for a code page, which characters the target can hold.
// Characters it cannot hold become numeric references "&#N;" in text nodes and attribute
// values, and "?" everywhere else (names, CDATA); `lossy` then records that something was lost,
// `firstLost` the first such character and `lostIn` the element it stood in.
class XmlCharFilter {
public:
    virtual ~XmlCharFilter() = default;
    virtual bool canHold(char32_t codePoint) = 0;
    void lose(char32_t codePoint) {
        if (!lossy) firstLost = codePoint;
        lossy = true;
    }
    bool lossy = false;
    char32_t firstLost = 0;
    std::u16string lostIn;
};

// The text form of an element and its subtree, appended to `out`, indented by the element's
// depth in its tree. `filter` may be null (every character can be held).
void appendElementXml(std::u16string& out, const Element& element, XmlCharFilter* filter);
// Escaped text (text nodes: newlineEscapes off, mode 0; attribute values: on, mode 2) with the
// filter applied.
void appendEscapedXml(std::u16string& out, std::u16string_view text, bool newlineEscapes,
                      int mode, XmlCharFilter* filter);

// Appends the byte-order mark of an encoding: FF FE for -1 and 1, FE FF for 2, EF BB BF for 4,
// nothing otherwise.
void writeByteOrderMark(std::string& out, TextEncoding encoding);
// Appends the text in the encoding (no byte-order mark). An empty text appends nothing and
// succeeds; encoding 8 and unknown encodings append nothing and return false.
bool writeWideText(std::string& out, std::u16string_view text, TextEncoding encoding);
// Byte-order mark and text, written by atomic save: on any failure the old file stays as it
// was and the result is false.
bool writeTextFile(const std::filesystem::path& path, std::u16string_view text, TextEncoding encoding);
