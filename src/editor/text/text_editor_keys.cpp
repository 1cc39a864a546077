// Keys, typed characters and the input method: caret movement, composing keys, case and code
// transforms, Enter with indentation, block indent, deletion, and input-method commits and
// preedits.
#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#include <algorithm>
#include <cwctype>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"

namespace editor {

using namespace toolkit;

namespace {

// Turns key presses, typed characters and input-method events into edits and caret moves.
// onKeyDown offers the key to the listener, then tries the Ctrl compositions and commands, then
// the plain editing keys. onChar takes the characters and passes them to tryCloseBrace,
// indentBlock or insertTypedUnit. Three pieces of state live between calls: heldKeys for the
// accent keys that are down, pendingHigh for the first half of a surrogate pair, and goalX for the
// pixel column that vertical moves aim at.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// ASCII letters and the underscore: the case change in composeOrTransform touches nothing else, so
// digits and accented letters keep their form.
bool isWordChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool held(int key) { return getKeyState(key) < 0; }

// The composed character of Ctrl with a held accent key, or 0.
char16_t composeCharacter(int key, int virtualKey, bool acute, bool grave, bool ash, bool alt) {
    char16_t ch = 0;
    if (acute) {
        static constexpr std::pair<char, char16_t> table[] = {
            {'A', 0xC1}, {'C', 0x106}, {'E', 0xC9}, {'I', 0xCD}, {'N', 0x143}, {'O', 0xD3}, {'S', 0x15A},
            {'U', 0xDA}, {'Z', 0x179}, {'a', 0xE1}, {'c', 0x107}, {'e', 0xE9}, {'i', 0xED}, {'n', 0x144},
            {'o', 0xF3}, {'s', 0x15B}, {'u', 0xFA}, {'z', 0x17A}};
        for (const auto& [from, to] : table) {
            if (key == from) ch = to;
        }
    }
    if (grave) {
        static constexpr std::pair<char, char16_t> table[] = {{'A', 0xC0}, {'E', 0xC8}, {'I', 0xCC}, {'O', 0xD2},
                                                              {'U', 0xD9}, {'a', 0xE0}, {'e', 0xE8}, {'i', 0xEC},
                                                              {'o', 0xF2}, {'u', 0xF9}};
        for (const auto& [from, to] : table) {
            if (key == from) ch = to;
        }
    }
    if (ash) {
        if (key == 'A') ch = 0xC6;
        if (key == 'a') ch = 0xE6;
    }
    // These compare the raw key code, so Shift makes no difference to the symbol.
    if (alt) {
        if (virtualKey == 'C') ch = 0xA9;
        if (virtualKey == 'R') ch = 0xAE;
        if (virtualKey == 'T') ch = 0x2122;
        if (virtualKey == VK_OEM_PERIOD) ch = 0x2026;
    }
    return ch;
}

// Shifts every character from `low` to U+FDFF by delta, a surrogate pair staying whole and a
// character whose neighbour would be no character (U+D7FF up, U+E000 down) staying as it is.
std::u16string shiftCodes(std::u16string_view text, int delta) {
    std::u16string out(text);
    // Shifting down starts one higher, so that '!' (0x21) may become a space while a space stays
    // and cannot turn into a control character. Tabs and line breaks lie below both limits and are
    // left alone.
    const char32_t low = delta > 0 ? 0x20 : 0x21;
    for (size_t i = 0; i < out.size(); ++i) {
        const char16_t c = out[i];
        if (isHighSurrogate(c) && i + 1 < out.size() && isLowSurrogate(out[i + 1])) {
            // Together with the loop's own step this passes both halves, so neither is shifted
            // alone.
            ++i;
            continue;
        }
        if (c < low || c > 0xFDFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        const char32_t next = static_cast<char32_t>(static_cast<int>(c) + delta);
        // U+D7FF plus 1 would be 0xD800 and U+E000 minus 1 would be 0xDFFF, both surrogates, so
        // the character is kept. One unit is written for one unit read, and the caller relies on
        // the length staying the same.
        if (next >= 0xD800 && next <= 0xDFFF) continue;
        out[i] = static_cast<char16_t>(next);
    }
    return out;
}

}  // namespace

std::u16string TextEditor::lineEndString() const {
    switch (getDocument().getLineEndings().dominant) {
    case 1: return u"\r";
    case 2: return u"\n";
    // Any value other than 1 or 2 ends up as CR LF.
    default: return u"\r\n";
    }
}

// Called with Ctrl down on an editable text. It sets `done` when it has changed the text;
// otherwise `done` keeps its value and onKeyDown goes on to its own commands.
void TextEditor::composeOrTransform(int vk, text::TextRange selection, bool& done) {
    const bool shift = held(VK_SHIFT);
    // The virtual code of a letter key is its ASCII capital, so without Shift it has to be lowered
    // before the accent tables can match a small letter.
    const int key = shift ? vk : std::tolower(vk);
    const char16_t ch = composeCharacter(key, vk, isHeld('7'), isHeld(VK_OEM_3), isHeld('6'), held(VK_MENU));
    if (ch != 0) {
        // Composition comes before the transforms: with '7' held, Ctrl+U inserts U+00FA and does
        // not change the case of the selection.
        replaceSelection(std::u16string(1, ch), true);
        done = true;
        return;
    }
    // With nothing selected there is nothing to transform, and the key goes back to onKeyDown
    // unhandled.
    if ((vk != 'U' && vk != VK_OEM_PLUS && vk != VK_OEM_MINUS) || selection.start == selection.end) return;
    std::u16string t = getSelectedText();
    if (vk == 'U') {
        for (char16_t& c : t) {
            if (isWordChar(c)) c = static_cast<char16_t>(shift ? std::towupper(c) : std::towlower(c));
        }
    } else {
        t = shiftCodes(t, vk == VK_OEM_PLUS ? 1 : -1);
    }
    replaceSelection(t, true);
    // Selects the changed text again, so that the same key can be pressed repeatedly, for example
    // to shift the codes by several steps.
    select(selection.start, selection.start + static_cast<int>(t.size()));
    done = true;
}

bool TextEditor::onKeyDown(WPARAM key, LPARAM keyData) {
    const int vk = static_cast<int>(key);
    // Recorded before the listener is asked, so an accent key counts as held even when the
    // listener consumes the press. onKeyUp and onKillFocus take it out again.
    if (vk == '7' || vk == '6' || vk == VK_OEM_3) heldKeys.insert(vk);
    if (editorListener && editorListener->onKeyDown(this, vk, static_cast<int>(keyData))) return true;
    const text::TextRange selection = getSelectionRange();
    const bool ctrl = held(VK_CONTROL);
    const bool shift = held(VK_SHIFT);
    if (ctrl && !isReadOnly()) {
        bool done = false;
        // Runs before the command switch, so a composed letter wins over the command on the same
        // key: with '7' held, Ctrl+C inserts an accented c and does not copy.
        composeOrTransform(vk, selection, done);
        if (done) return true;
    }
    if (ctrl) {
        switch (vk) {
        case 'X':
            // When the first call returns 1, the caret's line is selected and the call repeated,
            // so the command then works on that line. Ctrl+C below follows the same pattern.
            if (cut() == 1 && !isReadOnly()) {
                selectLine(caret.caretLine);
                cut();
            }
            return true;
        case 'A': setSelection(0, -1); return true;
        case 'C':
            if (copy() == 1) {
                selectLine(caret.caretLine);
                copy();
            }
            return true;
        case 'V': paste(); return true;
        case 'Y': redo(); return true;
        case 'Z':
            if (shift) redo();
            else undo();
            return true;
        case VK_OEM_2:
            // The comment command edits: a read-only text stays as it is.
            if (!isReadOnly()) toggleComment();
            return true;
        default: break;
        }
    }
    // Ctrl combinations that the switch above does not know arrive here as well. That is how
    // Ctrl+Backspace and Ctrl+Delete reach the word variants, and Ctrl with an arrow reaches
    // moveCaretByKey, which reads Ctrl itself.
    switch (vk) {
    case VK_BACK:
        if (!isReadOnly()) deleteBackward(ctrl);
        break;
    case VK_TAB:
        if (!isMultiLine()) moveFocus(!shift, m_hWnd);
        break;
    case VK_RETURN:
        if (!isReadOnly() && isMultiLine()) insertNewLine();
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: moveCaretByKey(vk); break;
    case VK_DELETE:
        if (isReadOnly()) break;
        if (shift) cut();
        else if (selection.start != selection.end) deleteBackward(false);
        else deleteForward(ctrl);
        break;
    case VK_APPS: showContextMenu(); break;
    // Function key codes are consecutive, so this is F10; Shift+F10 is the usual keyboard way to a
    // context menu.
    case VK_F1 + 9:
        if (shift) showContextMenu();
        break;
    default: break;
    }
    return true;
}

bool TextEditor::onKeyUp(WPARAM key, LPARAM) {
    heldKeys.erase(static_cast<int>(key));
    return true;
}

// Removes the selection, or with none the word or character before the caret. Both cases only
// widen the range here and share the one replaceRange at the end.
void TextEditor::deleteBackward(bool word) {
    text::TextRange r = getSelectionRange();
    // An end of 0 means an empty selection at the start of the text, so below this point an empty
    // range has a character before it.
    if (r.end == 0) {
        beep();
        return;
    }
    const text::TextDocument& document = getDocument();
    if (r.start == r.end) {
        if (word) {
            const std::u16string& all = getDocumentText();
            // The break position found to the left becomes the start of the range, while the end
            // stays at the caret.
            r.start = wordBreakProc(all, r.start, static_cast<int>(all.size()), 4);
        } else {
            --r.start;
            // Stepping back onto a low surrogate takes its high half too, so no half pair is left
            // behind.
            if (r.start > 0 && isLowSurrogate(document.getChar(r.start)) && isHighSurrogate(document.getChar(r.start - 1)))
                --r.start;
            // CR LF goes as one. In "a\r\n" with the caret at 3, start drops to 2, finds the LF
            // with a CR before it, and drops to 1.
            if (r.start > 0 && document.getChar(r.start) == u'\n' && document.getChar(r.start - 1) == u'\r') --r.start;
        }
        // Must come before the replacement, while the characters are still in the document to be
        // viewed.
        readerHook(document.getView(r.start, r.end));
    }
    replaceRange(u"", r, true);
}

// The counterpart of deleteBackward for the text after the caret. At the end of the text it
// returns without a beep.
void TextEditor::deleteForward(bool word) {
    const text::TextDocument& document = getDocument();
    const int length = document.getLength();
    text::TextRange r = getSelectionRange();
    if (r.end >= length) return;
    if (word) {
        r.end = wordBreakProc(getDocumentText(), r.end, length, 5);
    } else {
        ++r.end;
        // `end` is already one past the first character, so the tests look at end - 1 and end.
        // After a CR LF the unit at end - 1 is the LF, so the surrogate test below cannot widen
        // the range again.
        if (r.end < length && document.getChar(r.end - 1) == u'\r' && document.getChar(r.end) == u'\n') ++r.end;
        if (r.end < length && isHighSurrogate(document.getChar(r.end - 1)) && isLowSurrogate(document.getChar(r.end)))
            ++r.end;
    }
    replaceRange(u"", r, true);
}

// Builds the line break and the indentation as one string and inserts them in a single edit,
// replacing any selection.
void TextEditor::insertNewLine() {
    const text::TextRange r = getSelectionRange();
    const text::TextDocument& document = getDocument();
    std::u16string s = lineEndString();
    int lineStart = r.start;
    while (lineStart > 0 && !isBreak(document.getChar(lineStart - 1))) --lineStart;
    // Copies the leading blanks up to the caret and no further. With the caret after the first tab
    // of "\t\tx", one tab is copied and the other moves down with the text, so the new line has
    // two tabs again.
    for (int i = lineStart; i < r.start; ++i) {
        const char16_t c = document.getChar(i);
        if (c != u'\t' && c != u' ') break;
        s += c;
    }
    // After an opening brace the new line goes one level deeper: Enter at the end of "\tif {"
    // gives a line break and two tabs.
    if (r.start == r.end && r.start > 0 && document.getChar(r.start - 1) == u'{') s += u'\t';
    replaceSelection(s, true);
}

// Works out the new caret index in `pos` for the key, then sets the selection once at the end.
// With Shift the old anchor stays and the selection grows or shrinks; without it the anchor joins
// the caret.
void TextEditor::moveCaretByKey(int vk) {
    const text::TextDocument& document = getDocument();
    const int length = document.getLength();
    if (length == 0) return;
    const text::TextRange selection = getSelectionRange();
    if (selection.start != selection.end) invalidateRange(selection.start, selection.end);
    const bool ctrl = held(VK_CONTROL);
    const bool shift = held(VK_SHIFT);
    const int a = caret.anchorIndex;
    const int c = caret.caretIndex;
    int anchor = a;
    // The anchor is parked on the caret while the new position is found. The real one is kept in
    // `a`, since the branches that call setCaretFromPoint also work on the live caret fields.
    caret.anchorIndex = c;
    caret.anchorLine = caret.caretLine;
    caret.anchorColumn = caret.caretColumn;
    const int y = caretY;
    int pos = c;
    // Moves along a line set a new goalX. Vertical moves leave it alone, so the caret returns to
    // its old column after passing a shorter line.
    bool updateGoal = true;
    switch (vk) {
    case VK_LEFT:
        // At the start of the text pos stays as it is, but the code after the switch still runs,
        // so a selection collapses even when the caret cannot move.
        if (pos <= 0) break;
        if (ctrl) {
            pos = wordBreakProc(getDocumentText(), pos, length, 4);
        } else {
            --pos;
            // The same steps as in deleteBackward: the caret must not stop inside a surrogate pair
            // or between CR and LF.
            if (pos > 0 && isLowSurrogate(document.getChar(pos)) && isHighSurrogate(document.getChar(pos - 1))) --pos;
            if (pos > 0 && document.getChar(pos) == u'\n' && document.getChar(pos - 1) == u'\r') --pos;
        }
        break;
    case VK_RIGHT:
        if (pos >= length) break;
        if (ctrl) {
            pos = wordBreakProc(getDocumentText(), pos, length, 5);
        } else {
            // Guards the look at pos + 1; the last character has no neighbour to pair with.
            if (pos < length - 1) {
                if (isHighSurrogate(document.getChar(pos)) && isLowSurrogate(document.getChar(pos + 1))) ++pos;
                else if (document.getChar(pos) == u'\r' && document.getChar(pos + 1) == u'\n') ++pos;
            }
            ++pos;
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        const bool up = vk == VK_UP;
        if (ctrl && shift) {
            const text::TextRange r = text::sentenceRange(getDocumentText(), c, up ? -1 : 1);
            if (r.end < length) pos = up ? r.start : r.end;
            break;
        }
        if (ctrl) {
            // This branch makes its own selection and returns early, so the parked anchor has to
            // be put back by hand.
            caret.anchorIndex = a;
            caret.caretIndex = c;
            if (up) {
                // selectCurrentSentence looks from the selection's start and selectNextSentence
                // from its end, so the selection is collapsed to the matching side first.
                select(selection.start, selection.start);
                selectCurrentSentence();
            } else {
                select(selection.end, selection.end);
                selectNextSentence();
            }
            scrollCaretLineToQuarter();
            return;
        }
        // Hit-tests one row above or below the saved caret height. This moves the live caret, and
        // its index is then read back into pos.
        setCaretFromPoint(goalX, up ? y - getRowHeight() : y + getRowHeight());
        pos = caret.caretIndex;
        updateGoal = false;
        break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        const int n = scroll.pageRows;
        // The page is scrolled in parts. With 23 rows the step is max(2, 23 / 5) = 4: five scrolls
        // of 4 rows, then three of 1, make 23. glideStep is reset to 0 once the loops are through.
        const int step = std::max(2, n / 5);
        const int direction = vk == VK_PRIOR ? -1 : 1;
        glideStep = step;
        for (int i = 0; i < n / step; ++i) {
            scrollBy(0, direction * step);
            update();
        }
        for (int i = 0; i < n % step; ++i) {
            scrollBy(0, direction);
            update();
        }
        glideStep = 0;
        updateScrollBars();
        // In the middle of the text the caret keeps its height in the view. At either end it goes
        // to the outermost row instead, so that repeated paging reaches the first or last row.
        if (scroll.topRow == 0) setCaretFromPoint(goalX, 0);
        else if (scroll.topRow >= scroll.maxTopRow) setCaretFromPoint(goalX, viewHeight());
        else setCaretFromPoint(goalX, y);
        pos = caret.caretIndex;
        updateGoal = false;
        break;
    }
    case VK_HOME:
        if (ctrl) {
            pos = 0;
        } else {
            // Home looks for a line break and not for the edge of a wrapped row, so in a wrapped
            // line it goes to the start of the whole line. End works the same way.
            int i = pos - 1;
            while (i >= 0 && !isBreak(document.getChar(i))) --i;
            pos = i + 1;
        }
        break;
    case VK_END:
        if (ctrl) {
            pos = length;
        } else {
            while (pos < length && !isBreak(document.getChar(pos))) ++pos;
        }
        break;
    default: break;
    }
    if (!shift) {
        if (vk == VK_HOME || vk == VK_END || vk == VK_LEFT || vk == VK_RIGHT) {
            // Passes on the text the caret moved over. The new position may lie on either side of
            // the old start, hence the ordering.
            const int from = std::min(selection.start, pos);
            const int to = std::max(selection.start, pos);
            readerHook(document.getView(from, to));
        }
        anchor = pos;
    }
    setSelection(anchor, pos);
    // Must follow setSelection, so that caretX belongs to the new position.
    if (updateGoal) goalX = caretX;
}

bool TextEditor::onChar(WPARAM character, LPARAM keyData) {
    const char16_t ch = static_cast<char16_t>(character);
    // With Ctrl down the key belongs to the commands in onKeyDown, and its character must not be
    // typed as well.
    if (isReadOnly() || held(VK_CONTROL)) return true;
    // Keys send control characters too (Enter, Backspace, Escape, X11's Delete): only the tab
    // and the line break are ever text, and the line break comes from Enter's key-down.
    if ((ch < 0x20 && ch != u'\t') || ch == 0x7F) return true;
    if (ch == u'\t') {
        if (!isMultiLine()) {
            moveFocus(!held(VK_SHIFT), m_hWnd);
            return true;
        }
        const text::TextRange r = getSelectionRange();
        if (r.start == r.end) {
            replaceSelection(u"\t", true);
            return true;
        }
        indentBlock(held(VK_SHIFT));
        return false;
    }
    // On a line of blanks the brace replaces a tab; in the other cases tryCloseBrace returns
    // false, having changed nothing, and the brace is typed normally.
    if (ch == u'}' && tryCloseBrace()) return true;
    (void)keyData;
    insertTypedUnit(ch);
    return true;
}

// Characters beyond U+FFFF arrive as two units. The high half waits in pendingHigh and goes in
// with the low half as one edit: 0xD83D followed by 0xDE00 is inserted as a single pair.
void TextEditor::insertTypedUnit(char16_t unit) {
    if (isHighSurrogate(unit)) {
        // A second high half means the first will get no partner, so that one is inserted alone
        // and the new one waits.
        if (pendingHigh) replaceSelection(std::u16string(1, pendingHigh), true);
        pendingHigh = unit;
        return;
    }
    if (pendingHigh) {
        const char16_t high = pendingHigh;
        pendingHigh = 0;
        if (isLowSurrogate(unit)) {
            const char16_t pair[2] = {high, unit};
            replaceSelection(std::u16string_view(pair, 2), true);
            return;
        }
        // The unit that followed is no low half: the waiting one goes in first, which keeps the
        // typing order.
        replaceSelection(std::u16string(1, high), true);
    }
    replaceSelection(std::u16string(1, unit), true);
}

void TextEditor::indentBlock(bool outdent) {
    // Widens the selection to whole lines, leaving out the last line break so that the line after
    // the block gets no tab.
    selectLines(caret.anchorLine, caret.caretLine, false);
    const int length = getDocument().getLength();
    const text::TextRange range{caret.anchorIndex, std::min(caret.caretIndex, length)};
    std::u16string block = getDocument().getText(range);
    std::u16string result;
    result.reserve(block.size() + 16);
    // The TAB goes in or out after every kind of line break (CR, LF, CR LF as one).
    size_t i = 0;
    // Runs at the start of a line. Outdenting skips one tab of the source if there is one;
    // indenting writes one to the result, on empty lines too.
    auto lineStart = [&] {
        if (outdent) {
            if (i < block.size() && block[i] == u'\t') ++i;
        } else {
            result += u'\t';
        }
    };
    lineStart();
    while (i < block.size()) {
        const char16_t c = block[i++];
        result += c;
        // Takes the LF along with its CR, so lineStart runs once per break: "a\r\nb" becomes
        // "\ta\r\n\tb".
        if (c == u'\r' && i < block.size() && block[i] == u'\n') result += block[i++];
        if (c == u'\r' || c == u'\n') lineStart();
    }
    replaceRange(result, range, true);
    // The block stays selected at its new length, so the next Tab or Shift+Tab works on the same
    // lines.
    select(range.start, range.start + static_cast<int>(result.size()));
}

// Moves a closing brace out by one level when it is typed on a line of blanks: "\t\t" becomes
// "\t}". It needs an empty selection and at least one tab in the line.
bool TextEditor::tryCloseBrace() {
    const text::TextRange r = getSelectionRange();
    if (r.start != r.end) return false;
    const text::TextDocument& document = getDocument();
    int start = r.start;
    while (start > 0 && !isBreak(document.getChar(start - 1))) --start;
    int end = start;
    bool tab = false;
    while (end < document.getLength() && !isBreak(document.getChar(end))) {
        const char16_t c = document.getChar(end);
        // The whole line is examined, including the part after the caret, so any other character
        // there ends the attempt.
        if (c != u'\t' && c != u' ') return false;
        tab |= c == u'\t';
        ++end;
    }
    if (!tab) return false;
    std::u16string line = document.getText(text::TextRange{start, end});
    // `tab` is true here, so find is sure to succeed.
    line.erase(line.find(u'\t'), 1);
    line += u'}';
    replaceRange(line, {start, end}, true);
    return true;
}

// Applies the committed text first and stores the new preedit afterwards. The preedit is kept
// beside the document and is not written into it.
void TextEditor::onImeComposition(const ImeComposition& composition) {
    // A replacement length with an empty commit is still an edit: it deletes text.
    if (!composition.commit.empty() || composition.replacementLength != 0) {
        if (isReadOnly()) {
            if (!composition.commit.empty()) beep();
        } else if (composition.replacementLength != 0 || composition.replacementStart != 0) {
            const text::TextDocument& document = getDocument();
            const int lineStart = document.getLineStart(caret.caretLine);
            int lineEnd = lineStart;
            while (lineEnd < document.getLength() && !isBreak(document.getChar(lineEnd))) ++lineEnd;
            // The offset counts from the caret, and both ends are held within the caret's line.
            // For a line from 10 to 20, caret 12, offset -5 and length 4, `from` is raised from 7
            // to 10 and `to` becomes 14.
            const int from = std::clamp(caret.caretIndex + composition.replacementStart, lineStart, lineEnd);
            const int to = std::clamp(from + std::max(0, composition.replacementLength), from, lineEnd);
            replaceRange(composition.commit, {from, to}, true);
        } else {
            replaceSelection(composition.commit, true);
        }
    }
    preedit = composition.preedit;
    preeditCursor = composition.preeditCursor;
    invalidateRange(caret.caretIndex, caret.caretIndex + 1);
    if (QWidget* client = viewportOf(m_hWnd)) client->update(0, caretY, viewWidth(), getRowHeight());
}

// Answers the input method in terms of the caret's line alone: text, cursor, anchor and selection
// all count from the start of that line and so agree with one another.
void TextEditor::onImeRequest(ImeQuery& query) {
    switch (query.query) {
    case Qt::ImEnabled: query.answer = !isReadOnly(); break;
    case Qt::ImCursorRectangle: query.answer = QRect(caretX, caretY, 2, lineHeight - fontDescent + 2); break;
    case Qt::ImFont: query.answer = widths.getFont(); break;
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImCurrentSelection: {
        const text::TextDocument& document = getDocument();
        const int start = document.getLineStart(caret.caretLine);
        // Drops the line break, so the positions below cannot lie behind it.
        std::u16string line = document.getLine(caret.caretLine);
        while (!line.empty() && isBreak(line.back())) line.pop_back();
        const int length = static_cast<int>(line.size());
        const int cursor = std::clamp(caret.caretIndex - start, 0, length);
        // An anchor on another line is pulled to the nearer end of this one. With the line
        // starting at 100, the caret at 108 and the anchor at 90, cursor is 8 and anchor 0, so the
        // selection reported is the first 8 units.
        const int anchor = std::clamp(caret.anchorIndex - start, 0, length);
        if (query.query == Qt::ImSurroundingText) query.answer = QString::fromStdU16String(line);
        else if (query.query == Qt::ImCursorPosition) query.answer = cursor;
        else if (query.query == Qt::ImAnchorPosition) query.answer = anchor;
        else {
            const int from = std::min(cursor, anchor);
            query.answer = QString::fromStdU16String(line.substr(static_cast<size_t>(from),
                                                                 static_cast<size_t>(std::abs(cursor - anchor))));
        }
        break;
    }
    default: break;
    }
}

}  // namespace editor
