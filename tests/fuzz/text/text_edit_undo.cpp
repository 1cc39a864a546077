// Random edits of a writable text model with wrapping on: after every step the text read in
// pieces (across the edit gap) and the line index equal a full rebuild, the rows cover every
// line and number up, bookmarks stay sorted and word and sentence results lie in the text; at
// the end undoing everything gives the original text back and redoing everything the final one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/text_boundaries.h"
#include "text/text_model.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int number(int limit) {
        if (limit <= 0) return 0;
        const int low = byte();
        const int high = byte();
        return (low | (high << 8)) % limit;
    }
    // A short text from a small alphabet with line breaks, blanks, a surrogate pair and CJK.
    std::u16string text(size_t maxLength) {
        static const char16_t alphabet[] = u"ab xy_.\r\n\t/<!->#(\u3042\u4E00\uFF11\U00020BB7";
        const size_t length = byte() % (maxLength + 1);
        std::u16string out;
        for (size_t i = 0; i < length; ++i) {
            const uint8_t b = byte();
            if (b >= 0xF0) out += static_cast<char16_t>(0xD800 + (b & 3));  // a lone surrogate
            else out += alphabet[b % (sizeof alphabet / sizeof alphabet[0] - 1)];
        }
        return out;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The reads that leave the gap and the pending line shifts as the last edit left them agree
// with a full rebuild; `whole` then also compares them with the whole text (which closes the
// gap, so only some steps do it) and `viewed` reads one line through a view.
void check(const text::TextModel& model, bool whole, int viewed) {
    const text::TextDocument& d = model.getDocument();
    std::u16string pieced;
    for (int k = 0; k + 1 < d.getEntryCount(); ++k) pieced += d.getLine(k);
    if (static_cast<int>(pieced.size()) != d.getLength()) std::abort();
    for (int p = 0; p < d.getLength(); p += 7)
        if (d.getChar(p) != pieced[static_cast<size_t>(p)]) std::abort();
    text::TextDocument rebuilt;
    rebuilt.setText(pieced);
    if (rebuilt.getEntryCount() != d.getEntryCount()) std::abort();
    for (int k = 0; k < d.getEntryCount(); ++k) {
        if (d.getLineStart(k) != rebuilt.getLineStart(k)) std::abort();
        if (d.getLineIndex(d.getLineStart(k)) != rebuilt.getLineIndex(d.getLineStart(k))) std::abort();
    }
    if (viewed >= 0 && d.getLineCount() > 0) {
        const int line = viewed % d.getLineCount();
        if (d.getView(d.getLineStart(line), d.getLineStart(line + 1)) != d.getLine(line)) std::abort();
    }
    if (whole && d.getText() != pieced) std::abort();
    int expectedRow = 0;
    for (int k = 0; k < d.getEntryCount(); ++k) {
        const text::WrapInfo& w = *d.getWrapInfo(k);
        if (w.start != rebuilt.getLineStart(k)) std::abort();
        if (w.rowCount < 1 || w.rowStarts.size() != static_cast<size_t>(w.rowCount) + 1 || w.rowStarts[0] != 0) std::abort();
        for (size_t r = 1; r < w.rowStarts.size(); ++r)
            if (w.rowStarts[r] < w.rowStarts[r - 1]) std::abort();
        if (w.rowStarts.back() > d.getLineLength(k) && k + 1 < d.getEntryCount()) std::abort();
        if (w.firstRow != expectedRow) std::abort();
        expectedRow += w.rowCount;
    }
    const std::vector<int>& marks = model.getBookmarks().getLines();
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i] < 0 || (i > 0 && marks[i] <= marks[i - 1])) std::abort();
}

void inRange(int value, int length) {
    if (value < 0 || value > length) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    text::TextModel model("");
    const text::FixedCellMetrics cells(1 + in.byte() % 8);
    model.setMetrics(&cells);
    const int width = 1 + in.byte() % 40;
    model.setGeometry(text::LayoutGeometry{width + 1, width, 1, 10});
    model.setWordWrap(true);
    model.setModified(false);
    const std::u16string original = in.text(60);
    model.getDocument().setText(original);
    model.layout(0, 0);
    check(model, true, -1);

    for (int step = 0; step < 64 && in.more(); ++step) {
        const int length = model.getDocument().getLength();
        const int a = in.number(length + 3) - 1, b = in.number(length + 3) - 1;
        switch (in.byte() % 12) {
        case 0: model.replaceRange(in.text(8), text::TextRange{a, a}, true); break;
        case 1: model.replaceRange(u"", text::TextRange{a, b}, true); break;
        case 2: model.replaceRange(in.text(8), text::TextRange{a, b}, true); break;
        case 3: model.setText(in.text(40)); break;
        case 4:
            model.setSyntaxKind(in.byte() % 2 ? 2 : 0);
            model.select(a, b);
            model.toggleComment();
            break;
        case 5: model.toggleBookmark(in.number(model.getDocument().getLineCount() + 2)); break;
        case 6:
        case 7:
        case 8: {
            text::FindInfo info;
            info.text = in.text(4);
            info.options = in.byte() & 7;
            info.setRange(a, b);
            const std::u16string replacement = in.text(4);
            const int which = in.byte() % 3;
            if (which == 0) model.find(info);
            else if (which == 1) model.replace(info, replacement);
            else model.replaceAll(info, replacement);
            break;
        }
        case 9: {
            const std::u16string& t = model.getDocumentText();
            inRange(text::nextWordEnd(t, a, length), length);
            inRange(text::previousWordStart(t, a, length), length);
            inRange(text::findSentenceEnd(t, std::max(a, 0)), length);
            const text::TextRange s = text::sentenceRange(t, a, in.byte() % 2 ? 1 : -1);
            inRange(s.start, length);
            inRange(s.end, length);
            break;
        }
        case 10: model.undo(); break;
        default: model.redo(); break;
        }
        check(model, step % 3 == 2, step % 2 ? step : -1);
    }

    // The final text is the end of the history (an undo may have left a redo tail).
    while (model.canRedo()) model.redo();
    const std::u16string final = model.getDocumentText();
    while (model.canUndo()) model.undo();
    if (model.getDocumentText() != original) std::abort();
    check(model, true, 0);
    while (model.canRedo()) model.redo();
    if (model.getDocumentText() != final) std::abort();
    check(model, true, 0);
    return 0;
}
