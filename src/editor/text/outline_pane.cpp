/*
 * Fills a table with the outline rows that the find text yields in an editor's document, and
 * selects a row's span in that editor when the row is clicked. The fields, buttons and history
 * list report through forwardCommand, the table through forwardNotify. refresh fills the row list
 * and the table in the same order, so a table index is also an index into the row list. The editor
 * is borrowed and may be null, so the code that uses it checks first.
 */
#include "editor/text/outline_pane.h"

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

std::string label(const char* key) { return StringTable::getNarrow(key); }

}  // namespace

OutlinePane::OutlinePane(TextEditor* editor) : editor(editor) {
    registerWindowClass("OutlinePane", "", 0, IDC_ARROW);
}

// Destroys the window here, while the controls held by this object still exist.
OutlinePane::~OutlinePane() { destroy(); }

bool OutlinePane::onCreate() {
    HWND self = getHWND();
    findHistory.create(self, 0, 164, 4, 20, 160);
    findHistory.setDropDownRect(-180, 0, 180, 330);
    findField.create(self);
    findField.setSingleLineMode();
    findField.setBounds(4, 4, 160, 20);
    findButton.create(self, label("Find"), 192, 4, 96, 20);
    replaceHistory.create(self, 0, 164, 28, 20, 360);
    replaceHistory.setEnabled(false);
    replaceField.create(self);
    replaceField.setSingleLineMode();
    replaceField.setBounds(4, 28, 160, 20);
    replaceButton.create(self, label("Replace"), 192, 28, 96, 20);
    replaceAllButton.create(self, label("Replace All"), 192, 52, 96, 20);
    clearHistoryButton.create(self, label("Clear History"), 192, 76, 96, 20);
    optionsGroup.create(self, label("Options"), 4, 48, 180, 75);
    ignoreCaseCheck.create(self, label("IgnoreCase"), 8, 60, 100, 20);
    regexCheck.create(self, label("Regular Expressions"), 8, 80, 140, 20);
    // Ticked and then disabled, so the user cannot clear it; makeFindInfo reads the tick and asks
    // for a regular expression search.
    regexCheck.setStateAndRepaint(true);
    regexCheck.setEnabled(false);
    rangeSelectionCheck.create(self, label("Range Selection"), 8, 100, 140, 20);
    if (editor) findField.setText(editor->getSelectedText());
    table.create(self);
    table.setHotTracking(true);
    table.addColumn(label("Line"), 40);
    // The four columns add up to the pane's initial width of 300 less a scroll bar: 40 + 160 + 50
    // + 50.
    table.addColumn(label("Outline"), 160 - getVerticalScrollBarWidth());
    table.addColumn(label("Start"), 50);
    table.addColumn(label("End"), 50);
    localize("Find/Replace");
    setBounds(0, 0, 300, 360);
    return true;
}

LRESULT OutlinePane::forwardSize(WPARAM, LPARAM lParam) {
    const int w = loWord(lParam);
    const int h = hiWord(lParam);
    // A size message can come before onCreate has made the controls; there is nothing to lay out
    // then.
    if (!findField.getHWND()) return 0;
    const int b = findButton.getWidth();
    // Width left for the find field and its 20 wide history button. With w = 300 and b = 96, f is
    // 192: the field spans 4 to 176, the history button starts at 176 and Find at 200.
    const int f = w - b - 4 - 8;
    findField.setBounds(4, 4, std::max(f - 20, 0), 20);
    findHistory.setLocation(4 + f - 20, 4);
    findHistory.setDropDownRect(-f, 0, f, 330);
    findButton.setLocation(w - b - 4, 4);
    replaceField.setBounds(4, 28, std::max(f - 20, 0), 20);
    replaceHistory.setLocation(4 + f - 20, 28);
    replaceButton.setLocation(w - b - 4, 28);
    replaceAllButton.setLocation(w - b - 4, 52);
    clearHistoryButton.setLocation(w - b - 4, 76);
    const int t = 48 + 75 + 8;  // under the options group
    const int s = getVerticalScrollBarWidth();
    table.setColumnWidth(3, 50);
    // The Outline column takes the spare width; 140 is the sum of the other three columns. At w =
    // 300 both values are equal, and a narrower pane keeps the minimum.
    table.setColumnWidth(1, std::max(w - 140 - s, 160 - s));
    table.setBounds(0, t, w, std::max(h - t, 0));
    return 0;
}

void OutlinePane::setEditor(TextEditor* value) {
    editor = value;
    refresh();
}

void OutlinePane::setFindText(const std::string& text) { findField.setText(text); }

// Takes the options, the pattern and the editor's current selection as they are at the moment of
// the call, so each search or replace starts from the present selection.
text::FindInfo OutlinePane::makeFindInfo() const {
    text::FindInfo info;
    info.setIgnoreCase(ignoreCaseCheck.isSelected());
    info.setRegularExpression(regexCheck.isSelected());
    info.text = findField.getDocumentText();
    if (editor) {
        const text::TextRange range = editor->getSelectionBounds();
        info.range = {range.start, range.end};
    }
    return info;
}

// Rebuilds the listing from the current text. Without an editor, or with an empty document or find
// text, it returns before clearing, so the previous rows stay.
void OutlinePane::refresh() {
    if (!editor) return;
    const std::u16string& text = editor->getDocumentText();
    const std::u16string& pattern = findField.getDocumentText();
    if (text.empty() || pattern.empty()) return;
    rows.clear();
    if (table.getHWND()) table.removeAllItems();
    const OutlineListing listing = listOutline(text, pattern, ignoreCaseCheck.isSelected());
    // An error is only reported; the rows that came with it are still taken over.
    if (!listing.error.empty() && errorSink) errorSink(listing.error);
    rows = listing.rows;
    if (!table.getHWND()) return;
    for (const OutlineRow& row : rows) {
        const int r = table.insertRow(toWide(std::to_string(row.line)), -1);
        table.setValueAt(row.outline, r, 1);
        table.setValueAt(std::to_string(row.start), r, 2);
        table.setValueAt(std::to_string(row.end), r, 3);
    }
    table.repaint();
}

void OutlinePane::selectRow(int row) {
    if (!editor) return;
    const OutlineRange range =
        outlineSelection(rows, row, rangeSelectionCheck.isSelected(), static_cast<int>(editor->getDocumentText().size()));
    // A negative bound means there is nothing to select, and the editor is left as it is.
    if (range.start < 0 || range.end < 0) return;
    editor->setFirstVisibleRow(std::max(editor->lineFromChar(range.start) - 2, 0));
    editor->select(range.start, range.end);
}

void OutlinePane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    const HWND from = reinterpret_cast<HWND>(lParam);
    // For the two text fields the high word is compared with virtual key codes, for the history
    // list with combo box notification codes.
    const int key = hiWord(wParam);
    if (from && (from == findField.getHWND() || from == replaceField.getHWND())) {
        if (key == VK_RETURN) {
            if (editor && !findField.getDocumentText().empty()) editor->find(makeFindInfo());
        } else if ((key == VK_UP || key == VK_DOWN) && from == findField.getHWND()) {
            // Up and Down step through the history. Up from entry 0 gives -1, which fails the
            // range check below, so the field keeps its text.
            const int i = findHistory.getSelectedIndex() + (key == VK_UP ? -1 : 1);
            const std::string entry = i >= 0 && i < findHistory.getItemCount() ? findHistory.getItemText(i) : std::string();
            if (!entry.empty()) {
                findField.setText(entry);
                findHistory.setSelectedIndex(i);
                findField.setSelection(0, -1);
            }
        }
        return;
    }
    if (from && from == findButton.getHWND()) {
        FindAndReplacePane::addToHistory(findHistory, toMultiByte(findField.getDocumentText()), 0);
        findHistory.computeDropDownWidth();
        refresh();
    } else if (from && from == replaceButton.getHWND()) {
        if (editor) editor->replace(makeFindInfo(), replaceField.getDocumentText());
    } else if (from && from == replaceAllButton.getHWND()) {
        if (editor) {
            editor->replaceAll(makeFindInfo(), replaceField.getDocumentText());
            // Replacing can shift the offsets stored in the rows, so they are listed again.
            refresh();
        }
    } else if (from && from == clearHistoryButton.getHWND()) {
        const int i = findHistory.findStringExact(toMultiByte(findField.getDocumentText()));
        // The entry found is compared once more, so only one spelled exactly like the find text is
        // deleted, and the field is cleared only then.
        if (i >= 0 && findHistory.getItemText(i) == toMultiByte(findField.getDocumentText())) {
            findHistory.deleteItem(i);
            findField.setText(std::u16string_view());
        }
    } else if (from && from == findHistory.getHWND()) {
        // Closing the list returns the focus to the find field, whether or not an entry was
        // chosen.
        if (key == CBN_CLOSEUP) {
            findField.setFocus();
        } else if (key == CBN_SELENDOK) {
            const std::string chosen = findHistory.getText();
            if (!chosen.empty()) {
                FindAndReplacePane::addToHistory(findHistory, chosen, 0);
                findField.setText(chosen);
                findField.setSelection(0, -1);
            }
        }
    }
}

LRESULT OutlinePane::forwardNotify(WPARAM, LPARAM lParam) {
    if (!editor || !lParam) return 0;
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (header->hwndFrom != table.getHWND()) return 0;
    // A click on the row already selected changes no item, so NM_CLICK is needed to jump to it
    // again.
    if (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK) {
        // A negative state means Ctrl is down; rows can then be picked without moving the editor's
        // selection.
        if (getKeyState(VK_CONTROL) < 0) return 0;
        selectRow(table.getSelectedIndex());
    } else if (header->code == NM_RCLICK) {
        notifyParent(NM_RCLICK);
    }
    return 0;
}

LRESULT OutlinePane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Drops the borrowed editor with the window, so notifications that arrive later do nothing.
    if (message == WM_DESTROY) editor = nullptr;
    if (message == WM_NOTIFY) return forwardNotify(wParam, lParam);
    return Component::windowProc(window, message, wParam, lParam);
}

}  // namespace editor
