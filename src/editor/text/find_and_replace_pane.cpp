/*
 * Runs the find and replace dialog for one text editor. Buttons, history lists and the keys
 * forwarded by the text fields all arrive in onCommand, which starts a search or replacement or
 * steps through a history. makeFindInfo gathers the options, the pattern and the editor's
 * selection into one request, the editor carries it out, and report shows a pattern error in the
 * status line. The histories keep the newest entry first and are read from the ini file when the
 * dialog opens and written back when it closes.
 */
#include "editor/text/find_and_replace_pane.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/ini_file.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/menu.h"
#include "toolkit/message_dispatch.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr const char* kSection = "FindReplace";
constexpr int kFindId = 10, kReplaceId = 11, kReplaceAllId = 12, kCloseId = 13, kFindHistoryId = 14,
              kReplaceHistoryId = 15;
constexpr UINT WM_RBUTTONUP_MESSAGE = 0x0205;

std::string label(const char* key) { return StringTable::getNarrow(key); }

}  // namespace

// ---- the fields and lists ----

bool FindAndReplacePane::FindTextField::onKeyDown(WPARAM key, LPARAM keyData) {
    // Enter, Up and Down go to the pane as a command with id 0 and the key as its code; onCommand
    // recognises the field by its window handle.
    if (key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
        sendMessage(getParent(), WM_COMMAND, makeWParam(0, static_cast<int>(key)), reinterpret_cast<LPARAM>(m_hWnd));
        return true;
    }
    return TextEditor::onKeyDown(key, keyData);
}

LRESULT FindAndReplacePane::FindTextField::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        // Tab still moves the focus through the field's own single-line rule.
        return DLGC_WANTALLKEYS;
    }
    return TextEditor::windowProc(window, message, wParam, lParam);
}

LRESULT FindAndReplacePane::FindListComboBox::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONUP_MESSAGE) {
        PopupMenu menu;
        menu.addItem(label("Clear History"), 1, true);
        const WindowPoint at = getCursorPos();
        if (menu.trackPopup(m_hWnd, at.x, at.y, 0) == 1) removeAllItems();
        return 0;
    }
    return ComboBox::windowProc(window, message, wParam, lParam);
}

// Just the horizontal offset and the minimum width are used; the other two arguments are ignored.
void FindAndReplacePane::FindListComboBox::setDropDownRect(int xOffset, int, int minimumWidth, int) {
    dropDownX = xOffset;
    dropDownMinimumWidth = minimumWidth;
}

void FindAndReplacePane::FindListComboBox::adjustDropDownList(HWND list) {
    ComboBox::adjustDropDownList(list);
    if (!list || !m_hWnd) return;
    const QRect combo(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
    QRect rect = list->geometry();
    const int width = std::max(rect.width(), dropDownMinimumWidth);
    // Shifts the list left so that it lies under the text field instead of the narrow combo box.
    // With the combo at 1000, an offset of -256 and a width of 256, it starts at 1000 - 256 + 20 =
    // 764 and ends at 1020, the right edge of the 20 pixel wide combo. It never starts left of 0.
    const int x = std::max(0, std::min(rect.left(), combo.left() + dropDownX + 20));
    list->setGeometry(x, rect.top(), width, rect.height());
}

// ---- the pane ----

FindAndReplacePane::FindAndReplacePane(TextEditor* editor) : editor(editor) {}

FindAndReplacePane::~FindAndReplacePane() = default;

// Puts a backslash before each character with a meaning in a pattern, so `a.b(1)` becomes
// `a\.b\(1\)` and matches literally.
std::u16string FindAndReplacePane::escapeForPattern(std::u16string_view text) {
    static constexpr std::u16string_view kMeta = u"\\^$.|?*+()[]{}/";
    std::u16string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        if (kMeta.find(c) != std::u16string_view::npos) out += u'\\';
        out += c;
    }
    return out;
}

// Creates the controls first, because the steps at the end depend on them: loadHistory fills the
// lists and may change the match case default, and installShortcuts reaches only child windows
// that exist by then.
bool FindAndReplacePane::onInitDialog() {
    HWND window = getHWND();
    createStaticText(window, label("Find waht") + ":", 12, 13, 102, 20);
    findField.createPane(window, 114, 12, 236, 20);
    findHistory.create(window, kFindHistoryId, 350, 12, 20, 160);
    createStaticText(window, label("Replace with") + ":", 12, 37, 102, 20);
    replaceField.createPane(window, 114, 36, 236, 20);
    replaceHistory.create(window, kReplaceHistoryId, 350, 36, 20, 160);
    optionsGroup.create(window, "Options", 12, 60, 359, 64);
    HWND group = optionsGroup.getHWND();
    matchCaseCheck.create(group, label("Match case"), 8, 16, 170, 20);
    regexCheck.create(group, label("Use regular expressions"), 8, 38, 170, 20);
    backwardRadio.create(group, label("Backward"), 180, 16, 68, 20);
    forwardRadio.create(group, label("Forward"), 180, 38, 68, 20);
    matchCaseCheck.setStateAndRepaint(true);
    regexCheck.setStateAndRepaint(true);
    // The check box stays on and cannot be changed, so the field's text is treated as a pattern.
    regexCheck.setEnabled(false);
    forwardRadio.setChecked(true);
    findButton.create(window, kFindId, "Find", 382, 12, 88, 20);
    replaceButton.create(window, kReplaceId, "Replace", 382, 36, 88, 20);
    replaceAllButton.create(window, kReplaceAllId, "Replace All", 382, 60, 88, 20);
    closeButton.create(window, kCloseId, "Close", 382, 84, 88, 20);
    statusLabel = createStaticText(window, "", 12, 130, 463, 20);
    findField.setSingleLineMode();
    replaceField.setSingleLineMode();
    for (FindListComboBox* list : {&findHistory, &replaceHistory}) {
        // Without the tab stop, Tab skips the history lists.
        setWindowStyle(list->getHWND(), getWindowStyle(list->getHWND()) & ~WS_TABSTOP);
        list->setDropDownRect(-256, 0, 256, 330);
    }
    if (editor) {
        // The selected text is meant literally but will be read as a pattern, so it is escaped
        // first.
        findField.setText(std::u16string_view(escapeForPattern(editor->getSelectedText())));
        findField.setSelection(0, -1);
    }
    loadHistory();
    setTitleString(label("Find and Replace"));
    installShortcuts();
    centerOn(487, 170, nullptr);
    return true;
}

namespace {

// Alt+C, Alt+N and Alt+R pressed in the pane's window or any of its children.
class AltKeyFilter : public QObject {
public:
    AltKeyFilter(QObject* parent, std::function<bool(int)> handler) : QObject(parent), handler(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt has to be the only modifier, apart from the keypad flag, which is masked out. Keys
        // the handler does not take return false and go on to the focused control.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return modifiers == Qt::AltModifier && handler(key->key());
    }

private:
    std::function<bool(int)> handler;
};

}  // namespace

void FindAndReplacePane::installShortcuts() {
    HWND window = getHWND();
    // The window is the filter's parent and deletes it, so it needs no member here.
    auto* filter = new AltKeyFilter(window, [this](int key) {
        switch (key) {
        case Qt::Key_C: matchCaseCheck.setStateAndRepaint(!matchCaseCheck.isSelected()); return true;
        case Qt::Key_N: findField.setFocus(); return true;
        case Qt::Key_R: replaceField.setFocus(); return true;
        default: return false;
        }
    });
    window->installEventFilter(filter);
    // Qt sends a key press to the focused widget first, so the filter has to sit on each child and
    // not just on the window.
    for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(filter);
}

// Clears the highlight because it lives in the editor, which stays open after the dialog. The
// history is saved before the base class closes, while the controls can still be read.
bool FindAndReplacePane::onClose() {
    if (editor) editor->clearHighlight();
    saveHistory();
    return Dialog::onClose();
}

void FindAndReplacePane::setStatus(const std::string& text) {
    status = text;
    if (statusLabel) toolkit::setWindowText(statusLabel, text);
}

// Writes only on an error; onCommand has already cleared the message of the command before.
void FindAndReplacePane::report(const text::SearchResult& result) {
    if (result.error) {
        setStatus("Pattern error at " + std::to_string(result.error->offset) + ": " + result.error->message);
    }
}

void FindAndReplacePane::onCommand(HWND control, int id, int code) {
    // find and replace use the editor without checking it and rely on this return.
    if (!editor) return;
    setStatus("");
    if (control == findField.getHWND()) {
        if (code == VK_RETURN) find(findField.getDocumentText());
        else if (code == VK_UP || code == VK_DOWN) historyStep(findField, findHistory, code == VK_UP ? -1 : 1);
        return;
    }
    if (control == replaceField.getHWND()) {
        if (code == VK_RETURN) replace(false);
        else if (code == VK_UP || code == VK_DOWN) historyStep(replaceField, replaceHistory, code == VK_UP ? -1 : 1);
        return;
    }
    switch (id) {
    case kFindId: find(findField.getDocumentText()); break;
    case kReplaceId: replace(false); break;
    case kReplaceAllId: replace(true); break;
    case kCloseId: sendMessage(getHWND(), WM_CLOSE); break;
    case kFindHistoryId:
    case kReplaceHistoryId: {
        FindListComboBox& list = id == kFindHistoryId ? findHistory : replaceHistory;
        FindTextField& field = id == kFindHistoryId ? findField : replaceField;
        // Focus returns to the text field whenever its list closes, with or without a choice.
        if (code == CBN_CLOSEUP) field.setFocus();
        if (code == CBN_SELENDOK) {
            const std::string chosen = list.getItemText(list.getSelectedIndex());
            if (!chosen.empty()) {
                // The chosen entry moves to the front of the history.
                addToHistory(list, chosen, 0);
                field.setText(chosen);
                field.setSelection(0, -1);
            }
        }
        break;
    }
    default: break;
    }
}

// Moves by one entry and does nothing beyond either end: Up from index 0 gives -1, which reads as
// an empty entry. As the newest entry is at 0, Down leads to older ones.
void FindAndReplacePane::historyStep(FindTextField& field, ComboBox& list, int delta) {
    const int i = list.getSelectedIndex() + delta;
    const std::string entry = i >= 0 && i < list.getItemCount() ? list.getItemText(i) : std::string();
    if (entry.empty()) return;
    field.setText(entry);
    list.setSelectedIndex(i);
    field.setSelection(0, -1);
}

text::FindInfo FindAndReplacePane::makeFindInfo() const {
    text::FindInfo info;
    info.setIgnoreCase(!matchCaseCheck.isSelected());
    info.setRegularExpression(regexCheck.isSelected());
    info.setBackward(backwardRadio.isChecked());
    info.text = findField.getDocumentText();
    const text::TextRange selection = editor ? editor->getSelectionRange() : text::TextRange{};
    // A backward search gets the selection reversed: for a selection from 5 to 9 the range runs
    // from 9 to 5, a forward one from 5 to 9.
    if (info.isBackward()) info.setRange(selection.end, selection.start);
    else info.setRange(selection.start, selection.end);
    return info;
}

void FindAndReplacePane::find(const std::u16string& searched) {
    addToHistory(findHistory, toMultiByte(searched), 0);
    findHistory.computeDropDownWidth();
    text::FindInfo info = makeFindInfo();
    info.text = searched;
    // Highlights the matches before searching; findNext removes the highlight again if the pattern
    // turns out to be invalid.
    editor->setHighlight(info);
    findNext();
}

void FindAndReplacePane::findNext() {
    // Builds the request anew, so it follows the current selection, options and field text.
    const text::SearchResult result = editor->find(makeFindInfo());
    report(result);
    if (result.error) editor->clearHighlight();
}

// Records both texts in their histories before the request is built, so they are kept even when
// the pattern is invalid.
void FindAndReplacePane::replace(bool all) {
    addToHistory(findHistory, toMultiByte(findField.getDocumentText()), 0);
    findHistory.computeDropDownWidth();
    addToHistory(replaceHistory, toMultiByte(replaceField.getDocumentText()), 0);
    replaceHistory.computeDropDownWidth();
    const text::FindInfo info = makeFindInfo();
    report(all ? editor->replaceAll(info, replaceField.getDocumentText())
               : editor->replace(info, replaceField.getDocumentText()));
}

// Inserts at index, or appends when it is negative. An entry already present is deleted first, so
// it moves instead of appearing twice. Empty text and text with line breaks or tabs is refused.
void FindAndReplacePane::addToHistory(ComboBox& list, const std::string& entry, int index) {
    if (entry.empty() || entry.find_first_of("\r\n\t") != std::string::npos) return;
    const int existing = list.findStringExact(entry);
    if (existing >= 0) list.deleteItem(existing);
    const int at = index < 0 ? list.addItem(entry) : list.insertItem(entry, index);
    list.setSelectedIndex(at);
    // At most one entry is added per call, so deleting one restores the limit. It is the last one,
    // the oldest when inserting at the front and the new one when appending to a full list.
    if (list.getItemCount() > kMaxHistory) list.deleteItem(kMaxHistory);
}

// The comma separates entries and has no escape, so an entry containing one is left out: `a`,
// `b,c` and `d` are stored as `a,d`.
std::string FindAndReplacePane::joinHistory(ComboBox& list) {
    std::string joined;
    for (int i = 0; i < list.getItemCount(); ++i) {
        const std::string entry = list.getItemText(i);
        if (entry.find(',') != std::string::npos) continue;
        if (!joined.empty()) joined += ',';
        joined += entry;
    }
    return joined;
}

void FindAndReplacePane::loadHistory() {
    // An empty path means nothing is kept between sessions; saveHistory has the same check.
    if (iniPath.empty()) return;
    matchCaseCheck.setStateAndRepaint(platform::getProfileInt(kSection, "CaseSencitive", 1, iniPath) != 0);
    for (auto [key, list] : {std::pair<const char*, ComboBox*>{"FindTexts", &findHistory},
                             std::pair<const char*, ComboBox*>{"ReplaceTexts", &replaceHistory}}) {
        const std::string stored = platform::getProfileString(kSection, key, "", iniPath);
        size_t from = 0;
        // For `a,,b` the pieces start at 0, 2 and 3; the empty one at 2 is skipped and the loop
        // ends when from reaches 5, past the size of 4. Appending with -1 keeps the stored order.
        while (from <= stored.size()) {
            const size_t comma = std::min(stored.find(',', from), stored.size());
            if (comma > from) addToHistory(*list, stored.substr(from, comma - from), -1);
            from = comma + 1;
        }
    }
}

void FindAndReplacePane::saveHistory() {
    if (iniPath.empty()) return;
    // The section and key names must match those in loadHistory letter for letter, or the saved
    // values are not found again.
    platform::writeProfileString(kSection, "CaseSencitive", matchCaseCheck.isSelected() ? "1" : "0", iniPath);
    platform::writeProfileString(kSection, "FindTexts", joinHistory(findHistory), iniPath);
    platform::writeProfileString(kSection, "ReplaceTexts", joinHistory(replaceHistory), iniPath);
}

}  // namespace editor
