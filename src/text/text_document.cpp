#include "text/text_document.h"

#include <algorithm>
#include <cstring>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_writer.h"

namespace text {

int WrapInfo::getRowOf(int column) const {
    const int n = static_cast<int>(rowStarts.size());
    for (int i = 0; i < n; ++i) {
        if (rowStarts[i] > column) return std::max(0, i - 1);
        if (rowStarts[i] == column) return i == n - 1 ? std::max(0, i - 1) : i;
    }
    return rowCount;
}

std::u16string getLineEndingName(LineEndings endings) {
    if (endings.mask == endings.dominant) {
        if (endings.mask == 1) return u"CR";
        if (endings.mask == 2) return u"LF";
        return u"CRLF";
    }
    std::u16string name;
    if (endings.mask & 1) name += u"_CR";
    if (endings.mask & 2) name += u"_LF";
    if (endings.mask & 4) name += u"_CRLF";
    return name.empty() ? u"CRLF" : name.substr(1);
}

TextDocument::TextDocument() { rebuildIndex(); }

bool TextDocument::open(const std::u16string& path, TextEncoding hint) {
    std::u16string read;
    const TextEncoding code = readTextFile(path, read, hint);
    if (code == TextEncoding::Undefined || read.size() > (size_t{1} << 31) - 2) return false;
    assignFile(std::move(read), code, path);
    return true;
}

bool TextDocument::save(const std::u16string& path) {
    if (!writeTextFile(std::filesystem::path(toMultiByte(path)), text, encoding)) return false;
    fileName = path;
    return true;
}

void TextDocument::clear() {
    text.clear();
    rebuildIndex();
}

void TextDocument::setText(std::u16string_view newText) {
    text.assign(newText);
    rebuildIndex();
}

void TextDocument::assignFile(std::u16string&& newText, TextEncoding newEncoding, std::u16string path) {
    text = std::move(newText);
    encoding = newEncoding;
    fileName = std::move(path);
    rebuildIndex();
}

void TextDocument::rebuildIndex() {
    lines.clear();
    lines.reserve(text.size() / 100 + 2);
    size_t lineStart = 0;
    int loneCr = 0, loneLf = 0, pairs = 0;
    const size_t n = text.size();
    const char16_t* d = text.data();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = d[i];
        if (c > u'\r') continue;
        if (c == u'\r') {
            if (i + 1 < n && d[i + 1] == u'\n') {
                ++pairs;
                ++i;
            } else {
                ++loneCr;
            }
        } else if (c == u'\n') {
            ++loneLf;
        } else {
            continue;
        }
        lines.emplace_back(static_cast<int>(lineStart));
        lineStart = i + 1;
    }
    lines.emplace_back(static_cast<int>(lineStart));
    lines.emplace_back(static_cast<int>(n));
    lineEndings.mask = (loneCr ? 1 : 0) | (loneLf ? 2 : 0) | (pairs ? 4 : 0);
    if (loneCr > loneLf && loneCr > pairs)
        lineEndings.dominant = 1;
    else if (loneLf > loneCr && loneLf > pairs)
        lineEndings.dominant = 2;
    else
        lineEndings.dominant = 4;
}

// Whether a line starts at `position` (1 .. length) in a full scan of the text.
bool TextDocument::isLineStartAt(size_t position) const {
    const char16_t before = text[position - 1];
    if (before == u'\n') return true;
    return before == u'\r' && (position == text.size() || text[position] != u'\n');
}

void TextDocument::replace(TextRange range, std::u16string_view newText) {
    const size_t a = static_cast<size_t>(range.start);
    const size_t b = static_cast<size_t>(range.end);
    text.replace(a, b - a, newText);
    const size_t e = a + newText.size();
    const long delta = static_cast<long>(newText.size()) - static_cast<long>(b - a);

    // Line starts at old positions a .. b depend on edited units (a start depends on the unit
    // before it and the one at it); every other start keeps its status and moves by delta.
    // Entry 0 (at 0) and the sentinel are kept; the sentinel is set again below.
    const auto starts = [](const WrapInfo& w, int value) { return w.start < value; };
    auto first = std::lower_bound(lines.begin() + 1, lines.end() - 1, static_cast<int>(a), starts);
    auto last = std::upper_bound(lines.begin() + 1, lines.end() - 1, static_cast<int>(b),
                                 [](int value, const WrapInfo& w) { return value < w.start; });
    first = lines.erase(first, last);
    for (auto it = first; it != lines.end() - 1; ++it) it->start = static_cast<int>(it->start + delta);
    lines.back().start = static_cast<int>(text.size());

    std::vector<WrapInfo> added;
    for (size_t p = std::max<size_t>(a, 1); p <= e && p <= text.size(); ++p)
        if (isLineStartAt(p)) added.emplace_back(static_cast<int>(p));
    if (!added.empty())
        lines.insert(first, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

std::u16string TextDocument::getText(TextRange range) const {
    if (range.start < 0 || range.start >= getLength() || range.end <= range.start) return {};
    return text.substr(static_cast<size_t>(range.start),
                       static_cast<size_t>(std::min(range.end, getLength()) - range.start));
}

char16_t TextDocument::getChar(int position) const {
    if (position < 0 || position >= getLength()) return 0;
    return text[static_cast<size_t>(position)];
}

std::u16string TextDocument::getLine(int line) const {
    if (line < 0 || line + 1 >= getEntryCount() || text.empty()) return {};
    const int start = lines[static_cast<size_t>(line)].start;
    const int end = lines[static_cast<size_t>(line) + 1].start;
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

int TextDocument::copyLine(int line, char* buffer, int size) const {
    const std::u16string wide = getLine(line);
    if (wide.empty()) return 0;
    const std::string narrow = toMultiByte(wide);
    if (buffer && size > 0) {
        const size_t count = std::min(static_cast<size_t>(size) - 1, narrow.size());
        std::memcpy(buffer, narrow.data(), count);
        buffer[count] = '\0';
    }
    return static_cast<int>(narrow.size());
}

int TextDocument::getLineIndex(int key, bool byRow) const {
    if (lines.empty()) return 0;
    int index;
    if (byRow) {
        auto it = std::upper_bound(lines.begin(), lines.end(), key,
                                   [](int value, const WrapInfo& w) { return value < w.firstRow; });
        index = static_cast<int>(it - lines.begin()) - 1;
    } else {
        auto it = std::upper_bound(lines.begin(), lines.end(), key,
                                   [](int value, const WrapInfo& w) { return value < w.start; });
        index = static_cast<int>(it - lines.begin()) - 1;
        if (index >= getEntryCount() - 1 && getEntryCount() >= 2) index = getEntryCount() - 2;
    }
    return std::max(index, 0);
}

int TextDocument::getLineStart(int line) const {
    if (line < 0 || line >= getEntryCount()) return -1;
    return lines[static_cast<size_t>(line)].start;
}

int TextDocument::getLineStartOf(int position) const { return getLineStart(getLineIndex(position)); }

int TextDocument::getLineLength(int line) const {
    if (line < 0 || line + 1 >= getEntryCount()) return 0;
    return lines[static_cast<size_t>(line) + 1].start - lines[static_cast<size_t>(line)].start;
}

void TextDocument::getLineAndColumn(int position, int* line, int* column) const {
    const int index = getLineIndex(position);
    if (line) *line = index;
    if (column && index < getEntryCount()) *column = position - lines[static_cast<size_t>(index)].start;
}

int TextDocument::getRowOf(int line, int column) const {
    if (lines.empty() || line < 0 || line >= getEntryCount()) return 0;
    const WrapInfo& w = lines[static_cast<size_t>(line)];
    return w.firstRow + w.getRowOf(column);
}

std::string TextDocument::getEncodingName() const { return ::getEncodingName(encoding); }

std::string TextDocument::getLineEndingName() const { return toMultiByte(text::getLineEndingName(lineEndings)); }

}  // namespace text
