// The window procedure, the editor's commands (100, 101, 1000-1011), the context menu, dropped
// files, the background picture and the edit-control operations that became methods.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <exception>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "foundation/file_logger.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/bitmap.h"
#include "platform/notifier.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT EM_REDO = 0x0454;
// Unlike the multi-line answer, this leaves out DLGC_WANTALLKEYS: a single-line editor asks its
// dialog for arrows, Tab and characters, but not for all keys.
constexpr LRESULT kDialogCodeSingleLine = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;

// The parts of the paint event's region: a scroll's strip and the caret's places are painted
// apart instead of everything between them. The region is the painter's system clip (device
// pixels) brought back to the window; without it, or in many pieces, the bounding rectangle.
QRegion paintParts(HWND window, const QRect& bounds) {
    QPainter* painter = currentPainter(window);
    QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    if (!engine) return bounds;
    const QRegion system = engine->systemClip();
    bool invertible = false;
    const QTransform toWindow = painter->deviceTransform().inverted(&invertible);
    // Only a plain shift is accepted. Under scaling or rotation the mapped rectangles need not
    // match the window's pixels, so the whole bounding rectangle is painted instead.
    if (system.isEmpty() || !invertible || toWindow.type() > QTransform::TxTranslate) return bounds;
    const QRegion parts = toWindow.map(system).intersected(bounds);
    constexpr int kMostParts = 8;
    return parts.isEmpty() || parts.rectCount() > kMostParts ? QRegion(bounds) : parts;
}

}  // namespace

// Turns window messages into calls of the editor's methods. A case that returns ends the handling
// here, while one that breaks, like an unknown message, goes on to BaseWindow, whose result is
// passed back.
LRESULT TextEditor::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed 16-bit halves of lParam. The cast keeps positions left of or
    // above the window negative: 0xFFFF becomes -1, not 65535.
    const int x = static_cast<int16_t>(loWord(static_cast<WPARAM>(lParam)));
    const int y = static_cast<int16_t>(hiWord(static_cast<WPARAM>(lParam)));
    switch (message) {
    // Answering 1 reports the background as already erased, which leaves all drawing to WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        const QRect dirty = getPaintRect(window);
        // An invalid paint rectangle stands for the whole view. The size test after it also stops
        // a view with no area from being painted.
        const QRect bounds = dirty.isValid() ? dirty : QRect(0, 0, viewWidth(), viewHeight());
        if (bounds.width() <= 0 || bounds.height() <= 0) return 0;
        paintWindowParts(window, paintParts(window, bounds));
        return 0;
    }
    case WM_SETFOCUS:
        focused = true;
        onSetFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        focused = false;
        onKillFocus();
        return 0;
    case WM_GETDLGCODE: return isMultiLine() ? static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_HASSETSEL) : kDialogCodeSingleLine;
    case WM_SETTEXT:
        // lParam must point to a NUL-terminated narrow string. The text is read up to its first
        // NUL and copied before setText() sees it.
        setText(std::string(reinterpret_cast<const char*>(lParam)));
        return 1;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(getDocument().getLength());
    case WM_KEYDOWN: return onKeyDown(wParam, lParam) ? 1 : 0;
    case WM_KEYUP:
        onKeyUp(wParam, lParam);
        // The menu key acts on release. It sends a context menu message with a zero lParam, so
        // onRButtonUp() receives the point 0, 0.
        if (wParam == VK_APPS) sendMessage(window, WM_CONTEXTMENU, 0, 0);
        return 1;
    case WM_CHAR: return onChar(wParam, lParam) ? 1 : 0;
    case WM_SYSKEYDOWN:
        // VK_F1 + 9 is F10, so this is Shift+F10, which opens the menu directly. Other system keys
        // break out to the base class.
        if (wParam == VK_F1 + 9 && getKeyState(VK_SHIFT) < 0) {
            showContextMenu();
            return 0;
        }
        break;
    case WM_IME_COMPOSITION:
        // For both IME messages lParam carries the address of a structure owned by the sender,
        // which must stay valid until the call returns. The request's structure is passed as
        // non-const, so the handler can write its answer into it.
        onImeComposition(*reinterpret_cast<const ImeComposition*>(lParam));
        return 1;
    case WM_IME_REQUEST:
        onImeRequest(*reinterpret_cast<ImeQuery*>(lParam));
        return 1;
    case WM_HSCROLL:
        sendCommandNotification(EN_HSCROLL);
        return onHScroll(loWord(wParam));
    case WM_VSCROLL:
        sendCommandNotification(EN_VSCROLL);
        return onVScroll(loWord(wParam));
    case WM_MOUSEMOVE: return onMouseMove(x, y);
    case WM_LBUTTONDOWN:
        // Focus is taken before the press is handled, so the focus handlers have already run when
        // the click starts to change the selection.
        if (focusable) setFocus();
        return onLButtonDown(x, y);
    case WM_LBUTTONUP: return onLButtonUp(x, y);
    case WM_LBUTTONDBLCLK: onLButtonDblClk(x, y); return 0;
    case WM_RBUTTONDOWN:
        if (focusable) setFocus();
        return onRButtonDown(x, y);
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: return onRButtonUp(x, y);
    // The wheel distance is the signed high word of wParam: 0xFF88 means -120, a turn in the
    // opposite direction to 120.
    case WM_MOUSEWHEEL: onMouseWheel(static_cast<int16_t>(hiWord(wParam))); return 0;
    case WM_XBUTTONDOWN: return 0;
    case WM_CUT: cut(); return 0;
    case WM_COPY: return copy();
    case WM_PASTE: return paste();
    case WM_CLEAR: return clear();
    case WM_UNDO: undo(); return 0;
    case EM_REDO: redo(); return 0;
    case EM_SETSEL: setSelection(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_GETSEL: {
        const text::TextRange r = getSelectionRange();
        // The start goes into the low word and the end into the high word, 16 bits each. Code that
        // works with positions above 65535 needs getSelectionRange() instead.
        return static_cast<LRESULT>(makeLParam(r.start & 0xFFFF, r.end & 0xFFFF));
    }
    default: break;
    }
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

// Runs the command whose id is in the low word of wParam. Undo, redo and the clipboard commands
// are sent as messages and so take the same path through windowProc() as requests from outside;
// the others call the editor directly. Unknown ids are ignored.
void TextEditor::forwardCommand(WPARAM wParam, LPARAM) {
    switch (loWord(wParam)) {
    case CMD_UNDO: sendMessage(m_hWnd, WM_UNDO); break;
    case CMD_REDO: sendMessage(m_hWnd, EM_REDO); break;
    case CMD_COPY: sendMessage(m_hWnd, WM_COPY); break;
    case CMD_PASTE: sendMessage(m_hWnd, WM_PASTE); break;
    case CMD_CUT: sendMessage(m_hWnd, WM_CUT); break;
    case CMD_SELECT_ALL: setSelection(0, -1); break;
    case CMD_DELETE: onKeyDown(VK_DELETE, 0); break;
    case CMD_CLEAR_MODIFIED: setModified(false); break;
    case CMD_SAVE: saveForUser(); break;
    case CMD_SAVE_SELECTION: saveSelectionAs(getSelectedText()); break;
    case CMD_PLAIN_QUOTES: plainQuotes(); break;
    case CMD_LARGER_FONT: {
        LogFont next = font;
        // The height may be negative, so the step follows its sign and the size grows either way:
        // -12 becomes -14 and 12 becomes 14.
        next.height = next.height < 0 ? next.height - 2 : next.height + 2;
        setFont(next);
        break;
    }
    case CMD_SMALLER_FONT: {
        LogFont next = font;
        // Steps towards zero only while the magnitude is above 8: -10 becomes -8 and then stays
        // there, so repeated use cannot reach zero or flip the sign.
        if (std::abs(next.height) > 8) next.height = next.height < 0 ? next.height + 2 : next.height - 2;
        setFont(next);
        break;
    }
    default: break;
    }
}

// Swaps curly single and double quotes in the selection for the plain ones. Each is one UTF-16
// unit replaced by another, so the length does not change.
void TextEditor::plainQuotes() {
    std::u16string t = getSelectedText();
    for (char16_t& c : t) {
        if (c == 0x2018 || c == 0x2019) c = u'\'';
        else if (c == 0x201C || c == 0x201D) c = u'"';
    }
    replaceSelection(t, true);
}

// Works out the entries and their enabled state from the selection, the read-only flag, the undo
// state and the clipboard at the moment of the call. A default MenuEntry, with its empty label,
// marks a separator for buildContextMenu().
std::vector<TextEditor::MenuEntry> TextEditor::getContextMenuEntries() const {
    const text::TextRange r = getSelectionRange();
    const bool selected = r.start != r.end;
    const bool writable = !isReadOnly();
    bool clipboardText = false;
    if (QGuiApplication::instance()) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // mimeData() can return null, so the pointer is tested before the clipboard is asked for
        // text.
        clipboardText = data && data->hasText();
    }
    auto entry = [](const char* key, const char* shortcut, int id, bool enabled) {
        return MenuEntry{StringTable::getNarrow(key), shortcut, id, enabled};
    };
    return {entry("&Undo", "Ctrl+Z", CMD_UNDO, canUndo()),
            entry("&Redo", "Ctrl+Y", CMD_REDO, canRedo()),
            MenuEntry{},
            entry("Cu&t", "Ctrl+X", CMD_CUT, selected && writable),
            entry("&Copy", "Ctrl+C", CMD_COPY, selected),
            entry("&Paste", "Ctrl+V", CMD_PASTE, clipboardText && writable),
            entry("&Delete", "Del", CMD_DELETE, selected && writable),
            MenuEntry{},
            entry("Select &All", "Ctrl+A", CMD_SELECT_ALL, getDocument().getLength() != 0)};
}

void TextEditor::buildContextMenu(PopupMenu& menu) {
    for (const MenuEntry& entry : getContextMenuEntries()) {
        if (entry.label.empty()) menu.addSeparator();
        else menu.addItem(entry.label + "\t\t" + entry.shortcut, entry.id, entry.enabled);
    }
}

// Shows the menu at the cursor and hands on the choice. The listener comes in twice: before the
// menu opens, when it is given the menu itself, and after a choice, when returning true from
// onContextMenuCommand() keeps the editor from acting on the id.
void TextEditor::showContextMenu() {
    PopupMenu menu;
    buildContextMenu(menu);
    if (editorListener) editorListener->onContextMenu(this, menu);
    const WindowPoint at = getCursorPos();
    const int id = menu.trackPopup(m_hWnd, at.x, at.y, 0);
    if (id == 0) return;
    if (editorListener && editorListener->onContextMenuCommand(this, id)) return;
    // The command is posted rather than sent, so it is handled after this method has returned and
    // its local menu is gone.
    postMessage(m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

// Takes a drop only if it is a single file and dropping is switched on. The drag state is reset
// first, so a refused drop also leaves the mouse idle. The result is true on every path, whether
// or not something was opened.
bool TextEditor::onFilesDropped(std::vector<std::string>& names) {
    killAutoScrollTimer();
    mouseMode = MouseMode::Idle;
    if (names.size() != 1 || !acceptFiles) return true;
    // A picture becomes the background and the text stays. A path that setBackgroundImage() turns
    // down, including a picture that fails to load, goes on to be opened as text.
    if (setBackgroundImage(names.front())) return true;
    // The question comes up only when both modification tests hold, and any answer but yes keeps
    // the current text.
    if (isModified() && getModifiedState() == 1 &&
        !platform::notifier().askYesNo("Quarnix", StringTable::getNarrow("Discard the changes to this text?"),
                                       platform::NotifyIcon::Question, false)) {
        return true;
    }
    open(toWide(names.front()));
    return true;
}

void TextEditor::acceptDroppedFiles(bool accept) {
    acceptFiles = accept;
    Component::acceptDroppedFiles(accept);
}

// An empty path removes the picture and counts as success. False means that the path holds none of
// the listed extensions or that the image did not load; onFilesDropped() uses this to fall back to
// opening the file.
bool TextEditor::setBackgroundImage(const std::string& path) {
    if (path.empty()) {
        backgroundImage.reset();
        invalidateAll();
        return true;
    }
    bool picture = false;
    for (const char* extension : {".bmp", ".png", ".gif", ".jpg", ".jpeg"}) {
        picture |= path.find(extension) != std::string::npos;
    }
    if (!picture) return false;
    auto image = std::make_unique<Image>();
    try {
        if (!image->load(toWide(path))) return false;
    } catch (const std::exception&) {
        return false;  // a picture that does not load leaves the previous one in place
    }
    image->setColorKeyEnabled(false);
    // The image replaces the old one only here, after loading has succeeded; until then it belongs
    // to the local pointer.
    backgroundImage = std::move(image);
    invalidateAll();
    return true;
}

int TextEditor::lineIndex(int line) const {
    // -1 asks for the line where the selection begins, whichever end the caret is on. Any other
    // line outside the document gives -1 as the result.
    if (line == -1) line = std::min(caret.anchorLine, caret.caretLine);
    if (line < 0 || line >= getDocument().getLineCount()) return -1;
    return getDocument().getLineStart(line);
}

// -1 stands for the start of the selection, and other indexes are clamped to the text. The result
// is the row from getRowOf(), which posFromChar() hands to rowTop(), not the document line that
// lineIndex() takes.
int TextEditor::lineFromChar(int index) const {
    if (index == -1) index = std::min(caret.anchorIndex, caret.caretIndex);
    index = std::clamp(index, 0, getDocument().getLength());
    int line = 0, column = 0;
    getDocument().getLineAndColumn(index, &line, &column);
    return getDocument().getRowOf(line, column);
}

int TextEditor::getLineLength(int index) const {
    // Clamping gives an index before or past the text the length of the first or last line instead
    // of an error.
    index = std::clamp(index, 0, getDocument().getLength());
    return getDocument().getLineLength(getDocument().getLineIndex(index));
}

// A point outside the view has no answer, so the caller must test the optional; hitTest() is asked
// only about points inside.
std::optional<TextEditor::LineColumn> TextEditor::charFromPos(int x, int y) {
    if (x < 0 || y < 0 || x >= viewWidth() || y >= viewHeight()) return std::nullopt;
    const Hit hit = hitTest(x, y);
    return LineColumn{hit.line, hit.column};
}

// Adds up the character widths from the start of the line to the index, and takes the height from
// the character's row. The index is clamped, so one past the end gives the position after the last
// character.
WindowPoint TextEditor::posFromChar(int index) const {
    const text::TextDocument& document = getDocument();
    index = std::clamp(index, 0, document.getLength());
    const int start = document.getLineStartOf(index);
    int x = 0;
    for (int i = start; i < index; ++i) {
        const char16_t c = document.getChar(i);
        // A high surrogate is measured together with the unit after it, and the extra step skips
        // that unit. If the index falls between the two halves, the high one is measured alone, so
        // nothing at or after the index is counted.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < index) {
            x += getPairWidth(c, document.getChar(i + 1));
            ++i;
        } else {
            x += getCharWidth(c);
        }
    }
    return {x, rowTop(lineFromChar(index))};
}

}  // namespace editor
