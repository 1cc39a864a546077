#pragma once
// The text store of an editor: the UTF-16 text, the index of where each line starts (one
// WrapInfo per line plus a sentinel at the text length), the file name, the encoding code and
// the line-ending statistics. The index always equals a full rescan of the text; only the
// statistics wait for the next full rebuild (open, clear, setText).
//
// The text is kept with a gap at the last edit, so typing in the middle of a large text moves
// no more than the units between two edits. The line starts after the last edit are shifted
// lazily: a line's start is brought up to date when someone asks for its WrapInfo.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_file.h"
#include "text/row_starts.h"

namespace text {

// Positions are UTF-16 unit indexes. The ends are not ordered by the type.
struct TextRange {
    int start = 0;
    int end = 0;
    bool operator==(const TextRange&) const = default;
};

// Display rows of one logical line: rowStarts holds the offset of each row's first character
// from the line start, then the offset of the line's end.
struct WrapInfo {
    int start = 0;
    int firstRow = 0;
    int rowCount = 0;
    RowStarts rowStarts;

    WrapInfo() = default;
    explicit WrapInfo(int lineStart) : start(lineStart) {}
    // The row that holds a column; rowCount for a column beyond the line end.
    int getRowOf(int column) const;
};

// mask: bit 0 lone CR, bit 1 lone LF, bit 2 CR LF; dominant: 1 CR, 2 LF, 4 CR LF.
struct LineEndings {
    int mask = 0;
    int dominant = 4;
};

// "CR", "LF", "CRLF", or the kinds present joined by "_" ("CR_LF_CRLF").
std::u16string getLineEndingName(LineEndings endings);

inline bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The first position from `from` on that holds CR or LF, or n. Eight units a step where SSE2 is
// there: opening a large file is mostly this search (a TAB or another control unit does not
// stop it).
size_t firstLineBreak(const char16_t* d, size_t from, size_t n);

class TextDocument {
public:
    TextDocument();
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    // Reads a file with the text reader (hint Undefined detects); false, and nothing changed, when it
    // cannot be read. The model's open adds the reasons and the whole-file check.
    bool open(const std::u16string& path, TextEncoding hint = TextEncoding::Undefined);
    // Writes the text in the document's encoding by atomic save; on success the path becomes
    // the file name.
    bool save(const std::u16string& path);
    void clear();
    // Replaces the whole text and rebuilds the index and the statistics.
    void setText(std::u16string_view newText);
    // Takes over a decoded file's text, encoding and name (the file reading is the model's).
    void assignFile(std::u16string&& newText, TextEncoding newEncoding, std::u16string path);
    // Replaces the units of a range already clamped to the text and updates the index.
    void replace(TextRange range, std::u16string_view newText);

    // The whole text as one string. This closes the gap, which moves every unit after it: the
    // paths that run on every key read through getText(range), getView and getChar instead.
    const std::u16string& getText() const;
    // A copy of the units of a range (empty for a range outside the text); leaves the gap.
    std::u16string getText(TextRange range) const;
    // The units start .. end (clamped to the text) in one piece: the gap moves out of the range
    // to its nearer end when it lies inside. Valid until the next edit, getText() or a view of an
    // overlapping range.
    std::u16string_view getView(int start, int end) const;
    int getLength() const { return static_cast<int>(buffer.size() - gapLength); }
    char16_t getChar(int position) const;
    // The line with its break; empty for a missing line.
    std::u16string getLine(int line) const;
    // The line as UTF-8, break included: copies at most size - 1 bytes and a NUL into out
    // (when it is not null) and returns the full length.
    int copyLine(int line, char* out, int size) const;

    // The line of a position (the text length is on the last line), or of a display row.
    int getLineIndex(int key, bool byRow) const;
    int getLineIndex(int position) const { return getLineIndex(position, false); }
    int getLineCount() const { return lines.empty() ? 0 : static_cast<int>(lines.size()) - 1; }
    int getLineStart(int line) const;
    int getLineStartOf(int position) const;
    int getLineLength(int line) const;
    void getLineAndColumn(int position, int* line, int* column) const;
    // Throws std::out_of_range for a line past the sentinel. Valid until the next edit.
    WrapInfo* getWrapInfo(int line) { return &settledEntry(line); }
    const WrapInfo* getWrapInfo(int line) const { return &settledEntry(line); }
    // Entries including the sentinel.
    int getEntryCount() const { return static_cast<int>(lines.size()); }
    int getRowOf(int line, int column) const;
    // Numbers the rows of the entries from `from` on, the first at `row`, and returns the row
    // after the last entry. With `stopAfter` >= 0 it stops at the first entry past that one whose
    // number is already right (every later one then follows from it).
    int numberRows(int from, int row, int stopAfter);
    // The entries whose firstRow may not follow from the entry before them (lines were added or
    // removed there since the last layout): first > last when every entry follows. The layout
    // stops renumbering at an entry past this range whose firstRow is already right.
    struct RowBreaks {
        int first = INT_MAX;
        int last = -1;
    };
    RowBreaks getRowBreaks() const { return rowBreaks; }
    void setRowBreaks(RowBreaks breaks) { rowBreaks = breaks; }

    TextEncoding getEncoding() const { return encoding; }
    void setEncoding(TextEncoding code) { encoding = code; }
    std::u16string getFileName() const { return fileName; }
    void setFileName(std::u16string name) { fileName = std::move(name); }
    LineEndings getLineEndings() const { return lineEndings; }
    // Counts the line ends of the whole text again (a text set as a whole has its own; edits
    // through replace keep the counts).
    void recountLineEndings();
    std::string getEncodingName() const;
    std::string getLineEndingName() const;

private:
    void rebuildIndex();
    bool isLineStartAt(size_t position) const;
    char16_t unitAt(size_t position) const {
        return buffer[position < gapStart ? position : position + gapLength];
    }
    void moveGap(size_t position) const;
    void closeGap() const;
    // The start of an entry with the pending shift counted in.
    int startOf(size_t entry) const { return lines[entry].start + (entry >= shiftFrom ? pendingShift : 0); }
    // The index of the first entry in first .. last whose start is above a position.
    size_t firstEntryAbove(size_t first, size_t last, int position) const;
    WrapInfo& settledEntry(int line) const;
    void moveShiftTo(size_t entry);

    // The text before the gap, the gap (gapLength units of no meaning) and the text after it.
    mutable std::u16string buffer;
    mutable size_t gapStart = 0;
    mutable size_t gapLength = 0;
    // Entries from shiftFrom on lack pendingShift in their start.
    mutable std::vector<WrapInfo> lines;
    mutable size_t shiftFrom = 0;
    mutable int pendingShift = 0;
    RowBreaks rowBreaks;
    LineEndings lineEndings;
    TextEncoding encoding = TextEncoding::Unicode;
    std::u16string fileName = u"Untitled.txt";
};

// The interface name the editor's Parts use.
using ITextDocument = TextDocument;

}  // namespace text
