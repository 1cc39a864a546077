/*
 * Keeps a document's text in a gap buffer beside a table of line starts that ends with a sentinel
 * at the text length. Loading a whole text rebuilds the table; replace redoes just the entries
 * that the edit touches and leaves the later ones short by pendingShift, from index shiftFrom on.
 * Starts are therefore read through startOf or settledEntry, not straight from the entries. Const
 * readers may also move or close the gap, so a view or reference into the buffer does not outlast
 * such a call. numberRows gives the entries the row numbers that row lookups rely on.
 */
#include "text/text_document.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_writer.h"

namespace text {

// The last element of rowStarts closes the line, so a column equal to it belongs to the row
// before. With {0, 10, 20, 25}, column 12 gives row 1, column 20 row 2 and column 25 also row 2; a
// column past 25 gives rowCount.
int WrapInfo::getRowOf(int column) const {
    const int n = static_cast<int>(rowStarts.size());
    for (int i = 0; i < n; ++i) {
        if (rowStarts[i] > column) return std::max(0, i - 1);
        if (rowStarts[i] == column) return i == n - 1 ? std::max(0, i - 1) : i;
    }
    return rowCount;
}

size_t firstLineBreak(const char16_t* d, size_t from, size_t n) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(static_cast<short>(u'\r'));
    const __m128i lf = _mm_set1_epi16(static_cast<short>(u'\n'));
    for (; from + 8 <= n; from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + from));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf)));
        // The mask holds two bits per unit, hence the halving: a match in unit 3 sets bits 6 and
        // 7, and 6 / 2 is 3.
        if (found != 0) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
    }
#endif
    for (; from < n; ++from)
        if (isLineBreak(d[from])) return from;
    return n;
}

namespace {

#if defined(__SSE2__)
// The sum of the eight 16-bit lanes (each at most 32767).
size_t laneSum(__m128i counts) {
    // The multiply by 1 adds neighbouring lanes as signed 16-bit values into four 32-bit sums,
    // which is why a lane must stay within 32767.
    alignas(16) int32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(counts, _mm_set1_epi16(1)));
    return static_cast<size_t>(sums[0]) + static_cast<size_t>(sums[1]) + static_cast<size_t>(sums[2]) +
           static_cast<size_t>(sums[3]);
}
#endif

// At least the number of line ends in d[0, n) and at most twice it (a text of only lone CRs
// and LFs), and exact for a text with one kind of line end: the larger of the counts of CR
// and LF units, eight units a step where SSE2 is there. The line table of a large text is
// sized once from it, not grown through copies of itself.
size_t lineEndEstimate(const char16_t* d, size_t n) {
    size_t cr = 0, lf = 0, i = 0;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi16(static_cast<short>(u'\r'));
    const __m128i lfs = _mm_set1_epi16(static_cast<short>(u'\n'));
    // Each lane counts its matches (a match compares as -1, subtracted), summed every
    // kBlock steps before a lane could pass the 32767 the sum reads.
    constexpr size_t kBlock = 4096;
    while (i + 8 <= n) {
        __m128i crCounts = _mm_setzero_si128();
        __m128i lfCounts = _mm_setzero_si128();
        for (size_t steps = 0; steps < kBlock && i + 8 <= n; ++steps, i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            crCounts = _mm_sub_epi16(crCounts, _mm_cmpeq_epi16(units, crs));
            lfCounts = _mm_sub_epi16(lfCounts, _mm_cmpeq_epi16(units, lfs));
        }
        cr += laneSum(crCounts);
        lf += laneSum(lfCounts);
    }
#endif
    for (; i < n; ++i) {
        cr += d[i] == u'\r';
        lf += d[i] == u'\n';
    }
    return std::max(cr, lf);
}

LineEndings lineEndingsOf(int loneCr, int loneLf, int pairs) {
    LineEndings endings;
    // Bits 1, 2 and 4 stand for lone CR, lone LF and the pair. A tie, or a text without breaks,
    // gets dominant 4: three CRs and three LFs give mask 3, which getLineEndingName turns into
    // "CR_LF".
    endings.mask = (loneCr ? 1 : 0) | (loneLf ? 2 : 0) | (pairs ? 4 : 0);
    if (loneCr > loneLf && loneCr > pairs)
        endings.dominant = 1;
    else if (loneLf > loneCr && loneLf > pairs)
        endings.dominant = 2;
    else
        endings.dominant = 4;
    return endings;
}

}  // namespace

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
    // The text goes into a local string first, so a failed read leaves the document as it was. The
    // size limit keeps offsets and the length within int.
    if (code == TextEncoding::Undefined || read.size() > (size_t{1} << 31) - 2) return false;
    assignFile(std::move(read), code, path);
    return true;
}

bool TextDocument::save(const std::u16string& path) {
    if (!writeTextFile(std::filesystem::path(toMultiByte(path)), getText(), encoding)) return false;
    fileName = path;
    return true;
}

void TextDocument::clear() {
    buffer.clear();
    // The gap fields must be reset before rebuildIndex, whose closeGap would otherwise work with a
    // gap that the emptied buffer no longer has.
    gapStart = gapLength = 0;
    rebuildIndex();
}

void TextDocument::setText(std::u16string_view newText) {
    buffer.assign(newText);
    gapStart = buffer.size();
    gapLength = 0;
    rebuildIndex();
}

void TextDocument::assignFile(std::u16string&& newText, TextEncoding newEncoding, std::u16string path) {
    buffer = std::move(newText);
    gapStart = buffer.size();
    gapLength = 0;
    encoding = newEncoding;
    fileName = std::move(path);
    rebuildIndex();
}

const std::u16string& TextDocument::getText() const {
    closeGap();
    return buffer;
}

// Slides just the units between the old and new gap positions across the gap. With "abcd" and a
// gap of 3 at 1, moving it to 3 brings b and c from buffer indexes 4 and 5 to 1 and 2. Without a
// gap, only gapStart changes.
void TextDocument::moveGap(size_t position) const {
    if (gapLength != 0 && position != gapStart) {
        char16_t* d = buffer.data();
        if (position < gapStart)
            std::memmove(d + position + gapLength, d + position, (gapStart - position) * sizeof(char16_t));
        else
            std::memmove(d + gapStart, d + gapStart + gapLength, (position - gapStart) * sizeof(char16_t));
    }
    gapStart = position;
}

void TextDocument::closeGap() const {
    if (gapLength == 0) return;
    moveGap(buffer.size() - gapLength);
    buffer.resize(gapStart);
    gapLength = 0;
}

void TextDocument::rebuildIndex() {
    // With the gap closed, buffer indexes equal text positions, which the scan below relies on.
    closeGap();
    lines.clear();
    shiftFrom = 0;
    pendingShift = 0;
    rowBreaks = RowBreaks();
    const std::u16string& text = buffer;
    lines.reserve(lineEndEstimate(text.data(), text.size()) + 2);
    size_t lineStart = 0;
    int loneCr = 0, loneLf = 0, pairs = 0;
    const size_t n = text.size();
    const char16_t* d = text.data();
    for (size_t i = firstLineBreak(d, 0, n); i < n; i = firstLineBreak(d, i + 1, n)) {
        if (d[i] == u'\r') {
            if (i + 1 < n && d[i + 1] == u'\n') {
                ++pairs;
                ++i;
            } else {
                ++loneCr;
            }
        } else {
            ++loneLf;
        }
        lines.emplace_back(static_cast<int>(lineStart));
        lineStart = i + 1;
    }
    // The last line gets an entry even when it is empty, followed by the sentinel: "ab" and a line
    // feed give 0, 3 and 3, an empty text 0 and 0.
    lines.emplace_back(static_cast<int>(lineStart));
    lines.emplace_back(static_cast<int>(n));
    lineEndings = lineEndingsOf(loneCr, loneLf, pairs);
}

// replace does not update lineEndings, so this counts the whole text again; the line table is left
// alone.
void TextDocument::recountLineEndings() {
    const std::u16string text = getText();
    int loneCr = 0, loneLf = 0, pairs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++pairs;
                ++i;
            } else {
                ++loneCr;
            }
        } else if (text[i] == u'\n') {
            ++loneLf;
        }
    }
    lineEndings = lineEndingsOf(loneCr, loneLf, pairs);
}

// Whether a line starts at `position` (1 .. length) in a full scan of the text.
bool TextDocument::isLineStartAt(size_t position) const {
    const char16_t before = unitAt(position - 1);
    if (before == u'\n') return true;
    return before == u'\r' && (position == static_cast<size_t>(getLength()) || unitAt(position) != u'\n');
}

// Binary search in [first, last) for the first start greater than position, or last if there is
// none. It reads through startOf, so the pending shift need not be applied first.
size_t TextDocument::firstEntryAbove(size_t first, size_t last, int position) const {
    while (first < last) {
        const size_t middle = first + (last - first) / 2;
        if (startOf(middle) <= position)
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

// Applies the pending shift to the entries up to and including this one, so the caller may read
// start directly from the result. A line outside the table throws from at().
WrapInfo& TextDocument::settledEntry(int line) const {
    WrapInfo& entry = lines.at(static_cast<size_t>(line));
    const size_t through = static_cast<size_t>(line) + 1;
    if (pendingShift != 0 && through > shiftFrom) {
        for (size_t i = shiftFrom; i < through; ++i) lines[i].start += pendingShift;
        shiftFrom = through;
        if (shiftFrom == lines.size()) pendingShift = 0;
    }
    return entry;
}

// Makes the entries before `entry` exact and leaves the shift pending from `entry` on.
void TextDocument::moveShiftTo(size_t entry) {
    if (pendingShift != 0) {
        for (size_t i = shiftFrom; i < entry; ++i) lines[i].start += pendingShift;
        // Moving back takes the shift out again, so the whole tail shares one pending amount. The
        // cost follows the distance between edits, not the size of the table.
        for (size_t i = entry; i < shiftFrom; ++i) lines[i].start -= pendingShift;
    }
    shiftFrom = entry;
}

void TextDocument::replace(TextRange range, std::u16string_view newText) {
    // A view into this document's own text would move under the edit.
    if (!newText.empty() && newText.data() >= buffer.data() && newText.data() < buffer.data() + buffer.size()) {
        const std::u16string copy(newText);
        replace(range, copy);
        return;
    }
    // The range must satisfy 0 <= start <= end <= length; it is not checked here.
    const size_t a = static_cast<size_t>(range.start);
    const size_t b = static_cast<size_t>(range.end);
    const size_t e = a + newText.size();
    const int delta = static_cast<int>(static_cast<long>(newText.size()) - static_cast<long>(b - a));

    // Line starts at old positions a .. b depend on edited units (a start depends on the unit
    // before it and the one at it); every other start keeps its status and moves by delta,
    // which stays pending for the entries after the edit. Entry 0 (at 0) and the sentinel are
    // kept; the sentinel moves with the text's end.
    const size_t sentinel = lines.size() - 1;
    // The entries with a <= start <= b go. With starts 0, 3, 6 and an edit of [3, 4), first is 1
    // and last is 2; the start at 3 is found again below if it still holds.
    const size_t first = firstEntryAbove(1, sentinel, static_cast<int>(a) - 1);
    const size_t last = firstEntryAbove(first, sentinel, static_cast<int>(b));
    // This has to come before the erase, while first still matches the old table; afterwards delta
    // can be added once for the whole tail, sentinel included.
    moveShiftTo(first);
    lines.erase(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(last));
    pendingShift += delta;

    moveGap(a);
    // Widening the gap over the replaced units deletes them without moving any text.
    gapLength += b - a;
    if (gapLength < newText.size()) {
        const size_t length = buffer.size() - gapLength;
        // The spare room is a sixteenth of the text, held between 1024 and 1048576 units, so a run
        // of small insertions does not enlarge the buffer each time.
        const size_t spare = std::max<size_t>(1024, std::min<size_t>(length / 16, size_t{1} << 20));
        const size_t grow = newText.size() - gapLength + spare;
        buffer.insert(gapStart + gapLength, grow, u'\0');
        gapLength += grow;
    }
    std::copy(newText.begin(), newText.end(), buffer.begin() + static_cast<long>(a));
    gapStart = e;
    gapLength -= newText.size();

    std::vector<WrapInfo> added;
    // Both ends are tested, since an edit can change breaks at its edges: "x" inserted between CR
    // and LF makes the CR a lone one, and a line now starts at a. The gap fields must already
    // describe the new text.
    for (size_t p = std::max<size_t>(a, 1); p <= e && p <= static_cast<size_t>(getLength()); ++p)
        if (isLineStartAt(p)) added.emplace_back(static_cast<int>(p));
    if (!added.empty())
        lines.insert(lines.begin() + static_cast<long>(first), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    // The new entries hold exact positions, so the shift stays pending only after them.
    shiftFrom = first + added.size();
    if (pendingShift == 0) shiftFrom = lines.size();

    // Entries first .. first + added (the one after the new ones included) no longer follow
    // from the entry before them; a recorded range moves with the entries it names.
    const int removed = static_cast<int>(last - first);
    const int count = static_cast<int>(added.size());
    if (removed == 0 && count == 0) return;
    const int firstIndex = static_cast<int>(first);
    // Maps an old entry index to the new table. With firstIndex 5, two removed and three added, 9
    // becomes 10, while 6 becomes 5 as a lower bound and 8 as an upper one.
    const auto moved = [&](int entry, bool upper) {
        if (entry >= firstIndex + removed) return entry + count - removed;
        if (entry >= firstIndex) return upper ? firstIndex + count : firstIndex;
        return entry;
    };
    if (rowBreaks.first <= rowBreaks.last) {
        rowBreaks.first = std::min(moved(rowBreaks.first, false), firstIndex);
        rowBreaks.last = std::max(moved(rowBreaks.last, true), firstIndex + count);
    } else {
        rowBreaks = RowBreaks{firstIndex, firstIndex + count};
    }
}

std::u16string TextDocument::getText(TextRange range) const {
    const int length = getLength();
    if (range.start < 0 || range.start >= length || range.end <= range.start) return {};
    const size_t from = static_cast<size_t>(range.start);
    const size_t to = static_cast<size_t>(std::min(range.end, length));
    std::u16string out;
    out.reserve(to - from);
    // Copies the parts on either side of the gap without moving it. With a gap of 10 at 4, range 2
    // to 6 takes indexes 2 and 3, then 14 and 15.
    if (from < gapStart) out.append(buffer, from, std::min(to, gapStart) - from);
    if (to > gapStart) {
        const size_t after = std::max(from, gapStart);
        out.append(buffer, after + gapLength, to - after);
    }
    return out;
}

std::u16string_view TextDocument::getView(int start, int end) const {
    const size_t length = static_cast<size_t>(getLength());
    const size_t from = std::min(static_cast<size_t>(std::max(start, 0)), length);
    const size_t to = std::clamp(static_cast<size_t>(std::max(end, 0)), from, length);
    // A view must be contiguous, so a gap inside the range moves to the nearer end: for 2 to 20
    // with the gap at 5, it goes to 2. That shifts text under earlier views.
    if (from < gapStart && gapStart < to) moveGap(gapStart - from < to - gapStart ? from : to);
    const size_t at = from < gapStart || from == to ? from : from + gapLength;
    return std::u16string_view(buffer.data() + at, to - from);
}

char16_t TextDocument::getChar(int position) const {
    if (position < 0 || position >= getLength()) return 0;
    return unitAt(static_cast<size_t>(position));
}

std::u16string TextDocument::getLine(int line) const {
    if (line < 0 || line + 1 >= getEntryCount() || getLength() == 0) return {};
    return getText(TextRange{startOf(static_cast<size_t>(line)), startOf(static_cast<size_t>(line) + 1)});
}

// Returns the full byte length without the terminator, even if out is null or too small, so a
// caller can measure first. An empty result returns 0 and leaves out untouched.
int TextDocument::copyLine(int line, char* out, int size) const {
    const std::u16string wide = getLine(line);
    if (wide.empty()) return 0;
    const std::string narrow = toMultiByte(wide);
    if (out && size > 0) {
        const size_t count = std::min(static_cast<size_t>(size) - 1, narrow.size());
        std::memcpy(out, narrow.data(), count);
        out[count] = '\0';
    }
    return static_cast<int>(narrow.size());
}

int TextDocument::getLineIndex(int key, bool byRow) const {
    if (lines.empty()) return 0;
    int index;
    if (byRow) {
        // Needs firstRow in ascending order, as numberRows leaves it.
        auto it = std::upper_bound(lines.begin(), lines.end(), key,
                                   [](int value, const WrapInfo& w) { return value < w.firstRow; });
        index = static_cast<int>(it - lines.begin()) - 1;
    } else {
        index = static_cast<int>(firstEntryAbove(0, lines.size(), key)) - 1;
        if (index >= getEntryCount() - 1 && getEntryCount() >= 2) index = getEntryCount() - 2;
    }
    return std::max(index, 0);
}

int TextDocument::getLineStart(int line) const {
    // The sentinel index is accepted here and yields the text length; getLineLength refuses it
    // because no start follows.
    if (line < 0 || line >= getEntryCount()) return -1;
    return startOf(static_cast<size_t>(line));
}

int TextDocument::getLineStartOf(int position) const { return getLineStart(getLineIndex(position)); }

int TextDocument::getLineLength(int line) const {
    if (line < 0 || line + 1 >= getEntryCount()) return 0;
    return startOf(static_cast<size_t>(line) + 1) - startOf(static_cast<size_t>(line));
}

void TextDocument::getLineAndColumn(int position, int* line, int* column) const {
    const int index = getLineIndex(position);
    if (line) *line = index;
    if (column && index < getEntryCount()) *column = position - startOf(static_cast<size_t>(index));
}

int TextDocument::getRowOf(int line, int column) const {
    if (lines.empty() || line < 0 || line >= getEntryCount()) return 0;
    // Row fields do not depend on the pending shift, so the entry can be read directly.
    const WrapInfo& w = lines[static_cast<size_t>(line)];
    return w.firstRow + w.getRowOf(column);
}

int TextDocument::numberRows(int from, int row, int stopAfter) {
    const size_t n = lines.size();
    for (size_t k = static_cast<size_t>(std::max(from, 0)); k < n; ++k) {
        WrapInfo& w = lines[k];
        // Past stopAfter, an entry that already has the expected row shows that the numbering
        // after it still holds, so the total comes from the last entry. A negative stopAfter
        // renumbers to the end.
        if (stopAfter >= 0 && static_cast<int>(k) > stopAfter && w.firstRow == row)
            return lines[n - 1].firstRow + lines[n - 1].rowCount;
        w.firstRow = row;
        row += w.rowCount;
    }
    return row;
}

// The qualified name reaches the free function, which this member would otherwise hide.
std::string TextDocument::getEncodingName() const { return ::getEncodingName(encoding); }

std::string TextDocument::getLineEndingName() const { return toMultiByte(text::getLineEndingName(lineEndings)); }

}  // namespace text
