/*
 * Carries out edits, selection changes and undo on a TextDocument and tells one optional listener
 * about them. Edits from typing, setText, comment toggling and history replay end in replaceRange,
 * which records the edit, changes the document, lays out the touched lines, moves bookmarks, asks
 * for repaints and sets the caret, in that order. Caret changes go through setSelection, which
 * clamps both ends and keeps them off the middle of a surrogate pair. The applyingHistory and
 * selecting flags are raised only around a nested call, to tell the inner method who is calling.
 */
#include "text/text_model.h"

#include <algorithm>

namespace text {

namespace {
// Whether position p falls between the two halves of a surrogate pair of the text.
bool splitsSurrogatePair(const TextDocument& document, int p) {
    // Neither end of the text can split a pair, and getChar below needs a unit on both sides of p.
    if (p <= 0 || p >= document.getLength()) return false;
    const char16_t before = document.getChar(p - 1);
    const char16_t at = document.getChar(p);
    return before >= 0xD800 && before <= 0xDBFF && at >= 0xDC00 && at <= 0xDFFF;
}
}  // namespace

TextModel::TextModel(std::string bookmarkFile) : bookmarks(std::move(bookmarkFile)) {}

TextModel::~TextModel() = default;

// Without metrics nothing is measured and layoutInfo keeps its last values. The listener hears of
// a layout only once the client area has a width.
bool TextModel::layout(int firstLine, int lastLine) {
    if (!metrics) return false;
    const LayoutResult result = layoutLines(document, *metrics, geometry, wordWrap, firstLine, lastLine);
    layoutInfo = result.info;
    if (geometry.clientWidth > 0 && listener) listener->layoutChanged(layoutInfo);
    return result.rowCountChanged;
}

float TextModel::getSpaceWidth(int line, int row) const {
    if (!metrics) return 0.0f;
    return text::getSpaceWidth(document, *metrics, geometry.textAreaWidth, justify, line, row);
}

void TextModel::notifyRepaint(const RepaintArea& area) {
    if (listener) listener->repaintNeeded(area);
}

bool TextModel::replaceRange(std::u16string_view text, TextRange range, bool undoable) {
    const int length = document.getLength();
    const int start = std::clamp(range.start, 0, length);
    const int end = std::clamp(range.end, start, length);
    const int oldLines = document.getLineCount();
    const int oldRows = layoutInfo.totalRows;

    // This block must run before document.replace: the event stores the text about to be removed
    // and the caret as it was before the edit.
    if (!readOnly && undoable) {
        setModified(true);
        // The saved state lies ahead, among undone edits (saved at 5, undone to 3), and a new edit
        // branches away from it, so -1 marks it as out of reach.
        if (history.getIndex() < history.getSavedIndex()) history.setSavedIndex(-1);
        const bool insertion = start == end;
        history.add(EditEvent(insertion ? 0 : 1, start, caret.caretIndex, std::u16string(text),
                              insertion ? std::u16string() : document.getText(TextRange{start, end})));
    } else if (!applyingHistory) {
        // The history no longer describes this text; the saved state is reachable only when
        // the text counts as unmodified.
        const bool wasModified = isModified();
        history.clear();
        history.setSavedIndex(wasModified ? -1 : 0);
    }

    document.replace(TextRange{start, end}, text);
    const int newLines = document.getLineCount();
    const int inserted = static_cast<int>(text.size());
    if (listener) listener->textReplaced(TextChange{start, end - start, inserted, oldLines, newLines});

    const int firstLine = document.getLineIndex(start);
    layout(firstLine, document.getLineIndex(start + inserted) + 2);

    if (newLines != oldLines) {
        const int lineStart = document.getLineStart(firstLine);
        const int from = (start == lineStart && newLines > oldLines) ? firstLine : firstLine + 1;
        shiftBookmarks(from, newLines - oldLines);
    }
    if (layoutInfo.totalRows == oldRows)
        notifyRepaint(RepaintArea{false, start, end + inserted});
    else
        notifyRepaint(RepaintArea{true, 0, 0});
    if (length == 0 || document.getLength() == 0) notifyRepaint(RepaintArea{true, 0, 0});

    // The caret goes behind the new text before textChanged is sent, so a listener reads a caret
    // that fits the new text.
    select(start + inserted, start + inserted);
    if (listener) listener->textChanged();
    return true;
}

void TextModel::shiftBookmarks(int line, int delta) {
    if (bookmarks.shiftBookmarks(line, delta) && listener) listener->bookmarksChanged();
}

void TextModel::toggleBookmark(int line) {
    if (line < 0) return;
    bookmarks.toggle(line);
    if (listener) listener->bookmarksChanged();
}

// A negative length counts as 0 and makes this a plain insertion.
void TextModel::replaceAt(int position, int length, std::u16string_view text, bool undoable) {
    replaceRange(text, TextRange{position, position + std::max(length, 0)}, undoable);
}

void TextModel::replaceSelection(std::u16string_view text, bool undoable) {
    replaceRange(text, getSelectionRange(), undoable);
}

void TextModel::applyHistoryEdit(int position, int length, const std::u16string& text) {
    // The replay is not undoable, and without this flag replaceRange would clear the very history
    // that is being replayed.
    applyingHistory = true;
    replaceAt(position, length, text, false);
    applyingHistory = false;
}

void TextModel::setText(std::u16string_view text) {
    const TextRange whole{0, document.getLength()};
    if (multiLine) {
        replaceRange(text, whole, true);
    } else {
        std::u16string filtered(text);
        filterSingleLineText(filtered);
        replaceRange(filtered, whole, true);
    }
    // A text set as a whole brings its own line ends: an LF script is an LF document, so its
    // line ends are not marked as strangers and Enter adds LF.
    document.recountLineEndings();
    // replaceRange left the caret at the end of the new text; a text set as a whole starts at the
    // top.
    select(0, 0);
}

void TextModel::clearAll() {
    if (readOnly) return;
    // -1 is clamped to the text length, so this selects everything.
    setSelection(0, -1);
    replaceSelection(u"", true);
}

void TextModel::filterSingleLineText(std::u16string& text) const {
    if (multiLine) return;
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; });
}

bool TextModel::undo() {
    if (readOnly) return false;
    const int position = history.undo(*this);
    // A negative position means there is no place to put the caret, and it stays where it is.
    if (position >= 0) select(position, position);
    setModified(history.isModified());
    return true;
}

bool TextModel::redo() {
    if (readOnly) return false;
    if (history.redo(*this) >= 0) setModified(history.isModified());
    return true;
}

void TextModel::setModified(bool value) {
    const int8_t state = value ? 1 : 0;
    if (modified == state) return;
    modified = state;
    if (listener) listener->modifiedChanged(value);
}

void TextModel::setReadOnly(bool value) {
    if (readOnly == value) return;
    readOnly = value;
    if (listener) listener->readOnlyChanged(value);
}

void TextModel::setSelection(int anchor, int caretPosition) {
    const auto clampPosition = [&](int p) {
        const int length = document.getLength();
        // A negative position means the end of the text, just as one past the end does.
        return (p < 0 || p > length) ? length : p;
    };
    anchor = clampPosition(anchor);
    caretPosition = clampPosition(caretPosition);
    // No end lies inside a character: a selection grows to hold a split pair whole, and a caret
    // goes before it. Edits can join two lone halves around the caret (a pasted high half before
    // a low one, a deletion between them), and callers may name any unit.
    const int lower = std::min(anchor, caretPosition);
    // With a pair at 4 and 5, the selection 2 .. 5 grows to 2 .. 6, and 5 .. 8 to 4 .. 8. A bare
    // caret at 5 has both ends equal to lower, so both step back to 4 and it stays empty.
    if (splitsSurrogatePair(document, anchor)) anchor += (anchor == lower) ? -1 : 1;
    if (splitsSurrogatePair(document, caretPosition)) caretPosition += (caretPosition == lower) ? -1 : 1;
    // Read before caret is overwritten: the old range needs a repaint to lose its highlight, the
    // new one to gain it.
    const TextRange oldRange = getSelectionRange();
    const TextRange newRange{std::min(anchor, caretPosition), std::max(anchor, caretPosition)};
    notifyRepaint(RepaintArea{false, oldRange.start, oldRange.end});
    notifyRepaint(RepaintArea{false, newRange.start, newRange.end});
    caret.anchorIndex = anchor;
    document.getLineAndColumn(anchor, &caret.anchorLine, &caret.anchorColumn);
    caret.caretIndex = caretPosition;
    if (caretPosition == anchor) {
        caret.caretLine = caret.anchorLine;
        caret.caretColumn = caret.anchorColumn;
    } else {
        document.getLineAndColumn(caretPosition, &caret.caretLine, &caret.caretColumn);
    }
    if (listener) listener->selectionChanged(SelectionChange{oldRange, newRange, selecting});
}

void TextModel::select(int start, int end) {
    selecting = true;
    setSelection(start, end);
    selecting = false;
}

TextRange TextModel::getSelectionRange() const {
    return {std::min(caret.anchorIndex, caret.caretIndex), std::max(caret.anchorIndex, caret.caretIndex)};
}

std::u16string TextModel::getSelectedText() const { return document.getText(getSelectionRange()); }

void TextModel::selectLines() {
    const TextRange range = getSelectionRange();
    const int start = document.getLineStartOf(range.start);
    // An end at column 0 takes in that whole line: in "ab\ncd" the selection 1 .. 3 becomes 0 ..
    // 5. The last line's break stays outside.
    int end = std::max(document.getLineStartOf(range.end), 0);
    const int length = document.getLength();
    while (end < length && !isLineBreak(document.getChar(end))) ++end;
    select(std::max(start, 0), end);
}

// Widens the selection to whole lines, decides once for all of them whether to add or remove
// markers, and swaps in the result as a single edit.
void TextModel::toggleComment() {
    selectLines();
    const TextRange range = getSelectionRange();
    const std::u16string selected = document.getText(range);
    if (selected.empty()) return;
    const std::u16string_view open = syntaxKind == 2 ? u"<!--" : u"//";
    const std::u16string_view close = syntaxKind == 2 ? u"-->" : u"";

    // Line starts and ends within the selection (a CR LF is one break).
    struct Line {
        size_t start, end, next;
    };
    std::vector<Line> lines;
    // "a\r\nb" gives {0, 1, 3} and {3, 4, 4}; the line that reaches the end of the selection has
    // no break and ends the loop.
    for (size_t i = 0;;) {
        size_t e = i;
        while (e < selected.size() && !isLineBreak(selected[e])) ++e;
        size_t next = e;
        if (next < selected.size()) next += (selected[next] == u'\r' && next + 1 < selected.size() && selected[next + 1] == u'\n') ? 2 : 1;
        lines.push_back({i, e, next});
        if (e >= selected.size()) break;
        i = next;
    }
    const auto firstVisible = [&](const Line& line) {
        size_t p = line.start;
        while (p < line.end && selected[p] <= u' ') ++p;
        return p;
    };
    // One non-blank line without the marker is enough to comment them all. Lines already marked
    // then get a second marker, so the next toggle takes off one layer and restores the mix. Blank
    // lines have no say; if there are only blank ones, they are commented.
    bool comment = true;
    for (const Line& line : lines) {
        const size_t p = firstVisible(line);
        if (p == line.end) continue;
        if (std::u16string_view(selected).substr(p, open.size()) != open) {
            comment = true;
            break;
        }
        comment = false;
    }

    std::u16string out;
    out.reserve(selected.size() + lines.size() * (open.size() + close.size()));
    for (const Line& line : lines) {
        std::u16string_view body(selected.data() + line.start, line.end - line.start);
        if (comment) {
            out += open;
            out += body;
            out += close;
        } else {
            const size_t p = firstVisible(line) - line.start;
            // The marker may follow an indent, which is kept: "  //a" becomes "  a". A blank line
            // has nothing at p and passes through unchanged.
            if (body.substr(p, open.size()) == open) {
                out += body.substr(0, p);
                body = body.substr(p + open.size());
                if (!close.empty() && body.size() >= close.size() && body.substr(body.size() - close.size()) == close)
                    body = body.substr(0, body.size() - close.size());
            }
            out += body;
        }
        // Each line's own break is copied as it was, so mixed line ends survive the toggle.
        out.append(selected, line.end, line.next - line.end);
    }
    replaceSelection(out, true);
    // Selects the rewritten lines again, so a second toggle works on the same ones.
    select(range.start, range.start + static_cast<int>(out.size()));
}

void TextModel::resetForNewText() {
    caret = CaretState();
    history.clear();
}

std::u16string replaceAllIn(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    std::u16string out(text);
    // An empty search text would match at every position and the loop would never end.
    if (from.empty()) return out;
    size_t position = 0;
    while ((position = out.find(from, position)) != std::u16string::npos) {
        out.replace(position, from.size(), to);
        // Going on behind the inserted text keeps it from being searched again: replacing "a" by
        // "aa" would otherwise never finish.
        position += to.size();
    }
    return out;
}

int lineStartIn(std::u16string_view text, int position) {
    if (text.empty() || position < 0) return 0;
    // The search includes the unit at position: in "ab\ncd" position 1 gives 0, while 2, the break
    // itself, gives 3, as 4 does. A position past the end starts at the last unit.
    int p = std::min(position, static_cast<int>(text.size()) - 1);
    for (; p >= 0; --p)
        if (isLineBreak(text[static_cast<size_t>(p)])) return p + 1;
    return 0;
}

}  // namespace text
