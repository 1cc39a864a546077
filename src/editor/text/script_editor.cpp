/*
 * Adds code completion to the text editor. Ctrl+Space asks for a completion at the caret, which
 * either inserts a name at once or opens the list below the caret. While the list is open, Enter,
 * Escape and the arrow keys act on it and other keys go on to the editor; a typed letter also
 * posts WM_USER, which asks again. Enter and a click on the list both end in insertCompletion. The
 * caret's anchor index ties the list to its place: once the anchor differs, the list closes.
 */
#include "editor/text/script_editor.h"

#include <QApplication>
#include <QWidget>
#include <filesystem>

#include "editor/text/completion.h"
#include "foundation/text_conversion.h"
#include "platform/path_resolver.h"
#include "platform/program_location.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

// One path shared by all editors. onCreate reads it, so a change reaches only editors created
// afterwards.
std::string& referencePathOverride() {
    static std::string path;
    return path;
}

bool isCompletionLetter(WPARAM key, bool shift) {
    if (key >= 'A' && key <= 'Z') return true;
    return key == 0xBD && shift;  // "_" on the minus key
}

// isAncestorOf holds only within one window, so a pop-up needs a test of its own; a null widget is
// contained in nothing.
bool contains(QWidget* outer, QWidget* inner) { return outer && inner && (outer == inner || outer->isAncestorOf(inner)); }

}  // namespace

void ScriptEditor::setReferencePath(const std::string& path) { referencePathOverride() = path; }

// The override wins and is returned without a check that the file exists. Next comes the project
// found from the current directory, then the program's own directory. The error_code overloads
// make an unreadable path count as not found instead of throwing.
std::string ScriptEditor::findReferencePath() {
    if (!referencePathOverride().empty()) return referencePathOverride();
    std::error_code error;
    platform::PathResolver project(std::filesystem::current_path(error));
    if (auto found = project.resolve(std::string_view("Resources/BuiltinClass.xml")))
        if (std::filesystem::is_regular_file(found.path(), error)) return found.path().string();
    const std::filesystem::path beside =
        std::filesystem::path(platform::getApplicationDirectory()) / "Resources" / "BuiltinClass.xml";
    if (std::filesystem::is_regular_file(beside, error)) return beside.string();
    return {};
}

ScriptEditor::ScriptEditor() { codeSupplement.setOwnerListener(this); }

ScriptEditor::~ScriptEditor() {
    // The pop-up goes first, while the editor's window still exists.
    codeSupplement.destroy();
    destroy();
}

bool ScriptEditor::onCreate() {
    const bool result = TextEditor::onCreate();
    // The pane is given the top-level window around the editor, not the editor's own widget.
    codeSupplement.create(getHWND()->window());
    const std::string reference = findReferencePath();
    if (!reference.empty()) codeSupplement.loadReference(reference);
    codeSupplement.setVisible(false);
    setShowLineNumbers(true);
    setShowTabMarks(true);
    setShowFullWidthSpaceMark(true);
    setEscapeOnPaste(true);
    applyScriptEditorStyle(*this);
    return result;
}

LRESULT ScriptEditor::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER && lParam == 0) {
        openCompletion();
        return 0;
    }
    return TextEditor::windowProc(window, message, wParam, lParam);
}

bool ScriptEditor::onKeyDown(WPARAM key, LPARAM keyData) {
    const bool ctrl = getKeyState(VK_CONTROL) < 0;
    const bool shift = getKeyState(VK_SHIFT) < 0;
    if (codeSupplement.isVisible()) {
        switch (key) {
        case VK_RETURN: {
            // The name is copied before close, and an empty one falls through to the base class.
            const std::string name = codeSupplement.getSelectedIndex() >= 0 ? codeSupplement.getSelectedItemText()
                                                                             : std::string();
            codeSupplement.close();
            if (name.empty()) break;  // nothing chosen: Enter makes its new line
            insertCompletion(name);
            return true;
        }
        case VK_ESCAPE: codeSupplement.close(); return true;
        case VK_UP: codeSupplement.moveSelection(-1); return true;
        case VK_DOWN: codeSupplement.moveSelection(1); return true;
        // Left and Right move by five entries and are consumed, so the caret stays at the anchor.
        case VK_LEFT: codeSupplement.moveSelection(-5); return true;
        case VK_RIGHT: codeSupplement.moveSelection(5); return true;
        default:
            // Posted, not called, so the request runs after this key press has been handled and
            // not on the text before it. Ctrl combinations such as Ctrl+C ask for nothing.
            if (isCompletionLetter(key, shift) && !ctrl) postMessage(getHWND(), WM_USER, 0, 0);
            break;
        }
    } else if (key == VK_SPACE && ctrl) {
        // With a selection openCompletion returns false, and the key goes on to the base class.
        if (openCompletion()) return true;
    }
    return TextEditor::onKeyDown(key, keyData);
}

bool ScriptEditor::onKillFocus() {
    if (codeSupplement.isVisible()) {
        QWidget* focused = QApplication::focusWidget();
        // Focus moving to the list or its hint keeps the list open, and so does a null focus
        // widget, as when another application becomes active.
        if (focused && !contains(getHWND(), focused) && !contains(codeSupplement.getHWND(), focused) &&
            !contains(codeSupplement.getHintPopup().getHWND(), focused))
            codeSupplement.close();
    }
    return TextEditor::onKillFocus();
}

bool ScriptEditor::onLButtonDown(int x, int y) {
    // The base class moves the caret first; the check needs the new anchor.
    const bool result = TextEditor::onLButtonDown(x, y);
    checkCompletionAnchor();
    return result;
}

void ScriptEditor::selectionChanged(const text::SelectionChange& change) {
    TextEditor::selectionChanged(change);
    checkCompletionAnchor();
}

void ScriptEditor::checkCompletionAnchor() {
    if (codeSupplement.isVisible() && getCaret().anchorIndex != codeSupplement.getAnchorIndex())
        codeSupplement.close();
}

bool ScriptEditor::openCompletion() {
    CompletionContext context;
    const text::TextDocument& document = getDocument();
    context.lineAt = [&document](int line) { return document.getLine(line); };
    // An empty document still counts as one line.
    context.lineCount = std::max(document.getLineCount(), 1);
    context.header = scriptHeader;
    context.line = getCaret().caretLine;
    context.column = getCaret().caretColumn;
    context.selectionEmpty = getSelectedText().empty();
    if (!context.selectionEmpty) return false;
    const CompletionResult result = requestCompletion(context);
    switch (result.action) {
    // True although nothing is shown: the request was handled, so Ctrl+Space is not passed on.
    case CompletionAction::Nothing: return true;
    case CompletionAction::Insert:
        codeSupplement.close();
        insertCompletion(result.insertName);
        return true;
    case CompletionAction::List: break;
    }
    codeSupplement.setCandidates(result.candidates, result.receiver, result.prefix, getCaret().anchorIndex);
    const QPoint origin = getHWND()->mapToGlobal(QPoint(0, 0));
    // One line height below the caret: origin y 200, caret y 32 and line height 16 place the list
    // at 248.
    codeSupplement.placeAt(origin.x() + getCaretX(), origin.y() + getCaretY() + getFontLineHeight());
    codeSupplement.setVisible(true);
    return true;
}

void ScriptEditor::insertCompletion(const std::string& name) {
    if (name.empty()) return;
    const int line = getCaret().caretLine;
    const int column = getCaret().caretColumn;
    const int position = getCaret().caretIndex;
    const ColumnRange range = completionRange(getDocument().getLine(line), column);
    // The range is in columns of the line; position - column is the line's start. With the caret
    // at index 57, column 7, a range of 4 to 9 replaces 54 to 59.
    replaceRange(toWide(name), {position + range.start - column, position + range.end - column}, true);
}

void ScriptEditor::onListClicked(const std::string& name) {
    insertCompletion(name);
    codeSupplement.close();
}

}  // namespace editor
