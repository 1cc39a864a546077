/*
 * Runs a text edit on a Qt line edit or plain text edit while its callers and parent speak in
 * window messages and notification codes. Reads go through a snapshot of the widget's text that is
 * filled on demand and dropped at each change. Typed characters pass from windowProc through
 * handleChar and onChar to insertUserText, where pasted text joins them; that applies the limits
 * and ends in replaceSelection. Program text enters through setText, which filters but sets no
 * length limit, or insertText, which applies the limits. The widget exists only after createEdit,
 * and settings made earlier are stored and applied there.
 */
#include "toolkit/text_area.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <set>
#include <utility>

#include "foundation/text_conversion.h"
#include "media/log_font.h"
#include "platform/code_page.h"
#include "toolkit/beep.h"
#include "toolkit/decimal_point_edit.h"
#include "toolkit/edit_control.h"
#include "toolkit/focus_walk.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// The edits that take a decimal point (few: kept beside the class, not in every object).
std::set<const TextArea*>& decimalPointEdits() {
    // Built on first use, so it is ready even for an edit set up during static initialisation.
    static std::set<const TextArea*> edits;
    return edits;
}

constexpr uint32_t kTextAreaStyle = 0x548100C4u;
constexpr uint32_t kTextFieldStyle = 0x54810080u;

// The cast gives null for a null window as well as for the other kind of widget, so the if chains
// below also cover an edit without a window.
QLineEdit* lineOf(HWND window) { return qobject_cast<QLineEdit*>(window); }
QPlainTextEdit* boxOf(HWND window) { return qobject_cast<QPlainTextEdit*>(window); }

// The widget's text (line breaks as LF) from CR LF text.
QString toWidgetText(std::u16string_view text) {
    std::u16string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        plain += text[i];
    }
    return QString::fromStdU16String(plain);
}

// A document position (a line break 1) as a text position (a line break 2), and back.
int toTextPosition(const QString& plain, int position) {
    // In "ab", break, "cd" the document position 3, before the c, has one break to its left and
    // becomes text position 4.
    return position + static_cast<int>(QStringView(plain).left(position).count(u'\n'));
}
// Walks the text, adding 2 for a break and 1 for anything else, until the position falls inside a
// character. In "ab", break, "cd" position 4 gives 3; position 3, in the middle of the break,
// gives 2, the place before it. A position past the end gives the size.
int toDocumentPosition(const QString& plain, int position) {
    int text = 0;
    for (int i = 0; i < plain.size(); ++i) {
        const int width = plain[i] == u'\n' ? 2 : 1;
        if (text + width > position) return i;
        text += width;
    }
    return static_cast<int>(plain.size());
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TextArea::TextArea() {
    foregroundColor = getSysColor(COLOR_WINDOWTEXT);
    setBackgroundColor(0xFFFFFF);
}

TextArea::~TextArea() {
    TextArea::destroy();
    // Without this, a later edit at the same address would inherit the permission.
    decimalPointEdits().erase(this);
}

// Matters only for an edit with ES_NUMBER: insertUserText asks for it nowhere else.
void setDecimalPointAllowed(TextArea& edit, bool allowed) {
    if (allowed) decimalPointEdits().insert(&edit);
    else decimalPointEdits().erase(&edit);
}

bool isDecimalPointAllowed(const TextArea& edit) { return decimalPointEdits().count(&edit) != 0; }

void TextArea::destroy() {
    snapshot.reset();
    givenText.reset();
    BaseWindow::destroy();
}

int TextArea::getEditStyle() const { return static_cast<int>(kTextAreaStyle); }

bool TextArea::isMultiLine() const {
    // Before the window exists the style answers; afterwards the kind of widget does.
    return m_hWnd ? boxOf(m_hWnd) != nullptr : (static_cast<uint32_t>(getEditStyle()) & ES_MULTILINE) != 0;
}

// May be called again: the old window is destroyed first. On failure it returns false and the edit
// has no window.
bool TextArea::createEdit(HWND parent, int id, uint32_t style) {
    destroy();
    // A multi-line area wants every key (Enter is a new line, Tab a tab) and says it is an
    // edit, so that a page that sends Tab for Enter leaves it its Enter; a one-line field keeps
    // its own answer (a TextField's wants tab, arrows and characters), so that Enter reaches
    // its dialog.
    if (style & ES_MULTILINE) dialogCode = DLGC_WANTALLKEYS | DLGC_HASSETSEL;
    if (readOnly) style |= ES_READONLY;
    QWidget* edit = createEditControl(parent, style, id);
    if (!edit) return false;
    subclassWindow(edit);
    edit->setFont(toQFont(LogFont{}));
    // A read before the window existed may have left an empty snapshot, which would otherwise pass
    // for the new widget's text.
    snapshot.reset();
    // The kept text goes before anyone hears of the change.
    if (auto* line = lineOf(edit)) {
        // Qt runs slots in the order they were connected, so this one must stay ahead of
        // notifyChange, whose receivers may read the text. While setText is at work, settingText
        // keeps the slot from dropping the text that was just stored.
        QObject::connect(line, &QLineEdit::textChanged, line, [this] {
            snapshot.reset();
            if (!settingText) givenText.reset();
        });
        QObject::connect(line, &QLineEdit::textChanged, line, [this] { notifyChange(); });
    } else if (auto* box = boxOf(edit)) {
        // The document sends contentsChange before the widget's textChanged, so the parent never
        // reads an old snapshot.
        QObject::connect(box->document(), &QTextDocument::contentsChange, box, [this] { snapshot.reset(); });
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [this] { notifyChange(); });
    }
    // The hint and the background colour may have been set before there was a widget to take them.
    setHintText(hintText);
    setBackgroundColor(backgroundColor);
    onCreate();
    return true;
}

bool TextArea::create(HWND parent) { return createEdit(parent, 0, static_cast<uint32_t>(getEditStyle())); }

bool TextArea::createPane(HWND parent, int x, int y, int width, int height) {
    if (!create(parent)) return false;
    setBounds(x, y, width, height);
    return true;
}

void TextArea::notifyChange() {
    if (!m_hWnd) return;
    const int id = getDlgCtrlId(m_hWnd);
    const LPARAM self = reinterpret_cast<LPARAM>(m_hWnd);
    sendMessage(getParent(), WM_COMMAND, makeWParam(id, EN_UPDATE), self);
    // The handler of EN_UPDATE may have destroyed this window, so it is tested again before
    // EN_CHANGE.
    if (m_hWnd) sendMessage(getParent(), WM_COMMAND, makeWParam(id, EN_CHANGE), self);
}

// The first layer of the snapshot; the other two are built from it. The reference holds only until
// the snapshot is next reset, so copy the text before changing the widget.
const QString& TextArea::plainText() const {
    if (!m_hWnd) snapshot.reset();  // the widget went with its window
    if (!snapshot) {
        snapshot.emplace();
        if (auto* line = lineOf(m_hWnd)) snapshot->plain = line->text();
        else if (auto* box = boxOf(m_hWnd)) snapshot->plain = box->toPlainText();
    }
    return snapshot->plain;
}

const std::u16string& TextArea::wideText() const {
    const QString& plain = plainText();
    // The call to plainText above must come first: it makes sure that there is a snapshot to write
    // to.
    if (!snapshot->wide) {
        const std::u16string_view units(reinterpret_cast<const char16_t*>(plain.utf16()),
                                        static_cast<size_t>(plain.size()));
        snapshot->wide = boxOf(m_hWnd) ? normalizeLineBreaks(units) : std::u16string(units);
    }
    return *snapshot->wide;
}

// The length in code page 932 bytes, which is what the length limits are measured against: a Latin
// letter counts 1, a full-width kana 2. It is worked out once per snapshot.
size_t TextArea::textBytes() const {
    const std::u16string& wide = wideText();
    if (!snapshot->bytes) snapshot->bytes = platform::cp932Length(wide);
    return *snapshot->bytes;
}

// A one-line field may hold more than it shows: givenText is the text as set, with the characters
// the widget could not take. Selections and limits work on the shown text, from wideText.
std::u16string TextArea::getWideText() const { return givenText ? *givenText : wideText(); }

std::string TextArea::getName() const { return toMultiByte(getWideText()); }

TextFilter TextArea::currentFilter() const { return {fileNameSafe, xmlSafe, isMultiLine()}; }

void TextArea::setText(const std::string& text) {
    const std::u16string given = toWide(text);
    const std::u16string filtered = filterText(given, currentFilter());
    noteEnteringText(m_hWnd, QStringView(filtered), true);
    if (auto* line = lineOf(m_hWnd)) {
        // Kept before the widget's change is heard of, so the parent's EN_UPDATE reads it.
        TextFilter keeping = currentFilter();
        keeping.multiLine = true;  // the file-name and XML rules without the control cut
        std::u16string kept = filterText(given, keeping);
        // Must be dropped here: the textChanged slot leaves it alone during setText, and Qt sends
        // no signal at all when the shown text stays the same. A new one is stored only if the
        // filter for one line took something away.
        givenText.reset();
        if (kept != filtered) givenText = std::move(kept);
        // The old value is put back, not false, because a parent may call setText again from its
        // change handler; the outer call is then still marked as setting.
        const bool outer = std::exchange(settingText, true);
        line->setText(QString::fromStdU16String(filtered));
        settingText = outer;
    } else if (auto* box = boxOf(m_hWnd)) {
        box->setPlainText(toWidgetText(normalizeLineBreaks(filtered)));
    }
}

// The stand-in takes the colours at its next paint (applyControlColors).
void TextArea::setBackgroundColor(COLORREF color) {
    BaseWindow::setBackgroundColor(color);
    if (m_hWnd) m_hWnd->update();
}

void TextArea::setForegroundColor(COLORREF color) {
    BaseWindow::setForegroundColor(color);
    if (m_hWnd) m_hWnd->update();
}

void TextArea::setHintText(const std::string& text) {
    hintText = text;
    QPalette palette;
    if (m_hWnd) {
        palette = m_hWnd->palette();
        palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
        m_hWnd->setPalette(palette);
    }
    // Qt reads the hint as UTF-8, whereas setText converts its text with toWide.
    if (auto* line = lineOf(m_hWnd)) line->setPlaceholderText(QString::fromStdString(text));
    if (auto* box = boxOf(m_hWnd)) box->setPlaceholderText(QString::fromStdString(text));
}

int TextArea::getTextLength() const {
    // Measures the same text that getWideText returns, so the two agree when givenText is set.
    return givenText ? static_cast<int>(platform::cp932Length(*givenText)) : static_cast<int>(textBytes());
}

int TextArea::getLineCount() const { return static_cast<int>(countLines(wideText())); }

int TextArea::getIntValue() const { return readIntValue(getName()); }

int TextArea::getSelectionStart() const {
    // Qt answers -1 for the start when nothing is selected, so the cursor position stands for an
    // empty selection.
    if (auto* line = lineOf(m_hWnd)) return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    if (auto* box = boxOf(m_hWnd)) return toTextPosition(plainText(), box->textCursor().selectionStart());
    return 0;
}

int TextArea::getSelectionEnd() const {
    if (auto* line = lineOf(m_hWnd)) {
        return line->hasSelectedText() ? line->selectionEnd() : line->cursorPosition();
    }
    if (auto* box = boxOf(m_hWnd)) return toTextPosition(plainText(), box->textCursor().selectionEnd());
    return 0;
}

// Positions count a line break as 2, as in wideText. A negative end means the end of the text, and
// values out of range are clamped: in a line of 5 characters, (2, 99) selects 3 characters from
// position 2.
void TextArea::setSelection(int start, int end) {
    if (auto* line = lineOf(m_hWnd)) {
        const int size = static_cast<int>(line->text().size());
        if (end < 0 || end > size) end = size;
        start = std::clamp(start, 0, size);
        line->setSelection(start, end - start);
    } else if (auto* box = boxOf(m_hWnd)) {
        const QString plain = plainText();
        QTextCursor cursor = box->textCursor();
        const int last = static_cast<int>(plain.size());
        cursor.setPosition(std::clamp(toDocumentPosition(plain, std::max(start, 0)), 0, last));
        // The first setPosition places both anchor and cursor; KeepAnchor then moves the cursor
        // alone, which makes the selection.
        cursor.setPosition(end < 0 ? last : std::clamp(toDocumentPosition(plain, end), 0, last),
                           QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
}

void TextArea::selectAll() { setSelection(0, -1); }

long long TextArea::getRemainingLength() const {
    // Only a limit from setMaxLength counts here. The one from setLimitText is applied later, when
    // text is inserted.
    const int limit = lengthMode == 1 ? maxLength : -1;
    // With no limit the text is neither read nor measured, which would otherwise happen at every
    // typed character.
    if (limit < 1) return remainingLength(std::u16string_view(), 0, 0, limit);
    return remainingLength(wideText(), textBytes(), static_cast<size_t>(getSelectionStart()),
                           static_cast<size_t>(getSelectionEnd()), limit);
}

// Sets both limits, so that a later setMaxLength(0) leaves no older control limit in force.
void TextArea::setMaxLength(int length) {
    maxLength = length;
    lengthMode = 1;
    controlLimit = length;
}

// Takes effect only while maxLength is below 1: after setMaxLength(10), a limit of 5 set here
// changes nothing.
void TextArea::setLimitText(int length) { controlLimit = length; }

void TextArea::setReadOnly(bool value) {
    readOnly = value;
    if (!m_hWnd) return;
    uint32_t style = getWindowStyle(m_hWnd);
    // The bit has to be cleared here, since applyStyle can add ES_READONLY but never takes it
    // away.
    style = value ? (style | ES_READONLY) : (style & ~ES_READONLY);
    setWindowStyle(m_hWnd, style);
    applyStyle();
}

void TextArea::applyStyle() {
    if (!m_hWnd) return;
    uint32_t style = getWindowStyle(m_hWnd);
    if (readOnly) style |= ES_READONLY;
    applyEditStyle(m_hWnd, style);
}

void TextArea::replaceSelection(const std::u16string& text) {
    // Empty text leaves the selection alone, so an insertion of which nothing is left does not
    // delete what was selected. Otherwise Qt's insert calls replace the selection.
    if (text.empty()) return;
    noteEnteringText(m_hWnd, QStringView(text), false);
    if (auto* line = lineOf(m_hWnd)) {
        line->insert(QString::fromStdU16String(text));
    } else if (auto* box = boxOf(m_hWnd)) {
        box->textCursor().insertText(toWidgetText(text));
    }
}

void TextArea::insertText(const std::string& text) { insertText(toWide(text)); }

// Insertion by the program, and for the Enter and Tab keys of a multi-line area. It does not look
// at readOnly; onKeyDown does so before it calls this.
void TextArea::insertText(const std::u16string& text) {
    if (!m_hWnd) return;
    std::u16string inserted = isMultiLine() ? normalizeLineBreaks(text) : text;
    InsertionLimits limits;
    // The same length limit as typing: the field's own, else the control's (EM_LIMITTEXT).
    limits.maxLength = maxLength >= 1 ? maxLength : controlLimit;
    limits.maxLines = maxLines;
    limits.multiLine = isMultiLine();
    const LimitedInsertion result =
        limitInsertion(wideText(), limits.maxLength >= 1 ? textBytes() : 0, static_cast<size_t>(getSelectionStart()),
                       static_cast<size_t>(getSelectionEnd()), inserted, limits);
    if (result.refused) beep();
    replaceSelection(result.text);
}

// The one way in for typed and pasted text. The order matters: cleaning, then the digit rule, then
// line breaks, so that the limits are measured on the text that will really go in. Pass filtered
// as true when the text has already been through sanitizeInputText.
void TextArea::insertUserText(std::u16string text, bool filtered) {
    if (!m_hWnd || readOnly) return;
    bool refused = false;
    if (!filtered) text = sanitizeInputText(text);
    if (getWindowStyle(m_hWnd) & ES_NUMBER) {
        const size_t before = text.size();
        // One decimal point may stand in the whole text, when the edit takes one.
        const size_t point = wideText().find(u'.');
        // A point inside the selection is about to be replaced and does not count: in "1.5" with
        // only the point selected, a new point may be typed.
        const bool pointKept = point != std::u16string::npos && (point < static_cast<size_t>(getSelectionStart()) ||
                                                               point >= static_cast<size_t>(getSelectionEnd()));
        // Starting out as taken makes an edit that allows no point drop them all.
        bool pointTaken = !isDecimalPointAllowed(*this) || pointKept;
        // Pasting "1.2.3" into an empty edit that takes a point leaves "1.23" and beeps. The flag
        // is captured by reference because the algorithm may copy the predicate.
        std::erase_if(text, [&pointTaken](char16_t c) {
            if (c == u'.' && !pointTaken) {
                pointTaken = true;
                return false;
            }
            return !isDigit(c);
        });
        refused = text.size() != before;
    }
    if (isMultiLine()) text = normalizeLineBreaks(text);
    InsertionLimits limits;
    limits.maxLength = maxLength >= 1 ? maxLength : controlLimit;
    limits.maxLines = maxLines;
    limits.multiLine = isMultiLine();
    // A further cap for one-line fields that applies to the user's text; insertText does not set
    // it.
    limits.userTextLimit = isMultiLine() ? 0 : kDefaultUserTextLimit;
    const LimitedInsertion result =
        limitInsertion(wideText(), limits.maxLength >= 1 ? textBytes() : 0, static_cast<size_t>(getSelectionStart()),
                       static_cast<size_t>(getSelectionEnd()), text, limits);
    if (result.refused || refused) beep();
    replaceSelection(result.text);
}

void TextArea::paste(bool fromSelection) {
    if (readOnly || !m_hWnd) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Selection is the text last marked with the mouse on systems that have such a second
    // clipboard, as X11 does.
    const QClipboard::Mode mode = fromSelection ? QClipboard::Selection : QClipboard::Clipboard;
    std::u16string text = sanitizeInputText(clipboard ? clipboard->text(mode).toStdU16String() : std::u16string());
    // Pasted text is always filtered, whatever the field's filters: names become file names.
    text = filterText(text, currentFilter());
    insertUserText(std::move(text), true);
}

bool TextArea::onDoubleClick(int, int) { return false; }

bool TextArea::onKeyDown(WPARAM key, LPARAM) {
    // Comes before the read-only test, so the text of a read-only edit can still be selected for
    // copying.
    if (getKeyState(VK_CONTROL) < 0 && key == 'A') {
        selectAll();
        return true;
    }
    if (auto it = keyTranslation.find(static_cast<int>(key)); it != keyTranslation.end()) {
        key = static_cast<WPARAM>(it->second);
    }
    // Tab moves on from a one-line field, also when a sheet page sends it for Enter (no
    // character follows then); the typed Tab's character is swallowed in onChar.
    if (!isMultiLine() && key == VK_TAB) {
        moveFocusFrom(getKeyState(VK_SHIFT) >= 0, m_hWnd);
        return true;
    }
    // Comes after the Tab test, so the user can still leave a read-only field with the keyboard.
    if (readOnly) return true;
    if (!isMultiLine()) return key == VK_RETURN;
    if (key == VK_TAB) {
        insertText(std::u16string(u"\t"));
        // The same key press also sends a WM_CHAR; the flag makes handleChar drop it, or the tab
        // would go in twice.
        tabInserted = true;
        return true;
    }
    if (key == VK_RETURN) {
        // A negative maxLines means no limit. With a limit of 3 and 3 lines present, Enter is
        // swallowed without a beep.
        if (maxLines >= 0 && getLineCount() >= maxLines) return true;
        insertText(lineSeparator);
        return true;
    }
    return false;
}

// Returns true to swallow the character. Enter is dropped for both kinds of edit, because
// onKeyDown has already dealt with it.
bool TextArea::onChar(WPARAM ch, LPARAM) {
    if (auto it = keyTranslation.find(static_cast<int>(ch)); it != keyTranslation.end()) {
        ch = static_cast<WPARAM>(it->second);
    }
    if (ch == 13) return true;
    if (!isMultiLine() && ch == 9) return true;
    // Comes before the read-only and length tests, so control shortcuts still reach the widget.
    if (getKeyState(VK_CONTROL) < 0) return false;
    if (readOnly) return true;
    const auto c = static_cast<char16_t>(ch);
    // Backspace is let through, or a full field could not be shortened with it.
    if (c != 8 && getRemainingLength() < 1) {
        beep();
        return true;
    }
    if ((fileNameSafe && isFileNameUnsafe(c)) || (xmlSafe && isXmlUnsafe(c))) {
        beep();
        return true;
    }
    return false;
}

LRESULT TextArea::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Zero means that this edit has no answer of its own and the base class gives one.
        if (dialogCode != 0) return dialogCode;
        break;
    case WM_LBUTTONDBLCLK:
        if (onDoubleClick(loWord(static_cast<WPARAM>(lParam)), hiWord(static_cast<WPARAM>(lParam)))) return 0;
        break;
    case WM_KEYDOWN:
        if (onKeyDown(wParam, lParam)) return 0;
        break;
    case WM_CHAR:
        return handleChar(window, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The parent is told first; the message then still goes on to the base class.
        sendMessage(getParent(), WM_COMMAND,
                    makeWParam(getDlgCtrlId(m_hWnd), message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS),
                    reinterpret_cast<LPARAM>(m_hWnd));
        break;
    case WM_COPY:
        if (auto* line = lineOf(m_hWnd)) line->copy();
        if (auto* box = boxOf(m_hWnd)) box->copy();
        return 0;
    case WM_CUT:
        // Tested here because this message, like undo and clear below, changes the widget directly
        // and does not pass through insertUserText.
        if (readOnly) return 0;
        if (auto* line = lineOf(m_hWnd)) line->cut();
        if (auto* box = boxOf(m_hWnd)) box->cut();
        return 0;
    case WM_UNDO:
        if (readOnly) return 0;
        if (auto* line = lineOf(m_hWnd)) line->undo();
        if (auto* box = boxOf(m_hWnd)) box->undo();
        return 0;
    case WM_CLEAR:
        if (readOnly) return 0;
        // Only the selection goes (Qt's del would take the next character without one).
        if (auto* line = lineOf(m_hWnd); line && line->hasSelectedText()) line->del();
        if (auto* box = boxOf(m_hWnd)) box->textCursor().removeSelectedText();
        return 0;
    case WM_PASTE:
        paste(wParam == kPasteSelection);
        return 0;
    case EM_SETSEL:
        setSelection(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    default:
        break;
    }
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

LRESULT TextArea::handleChar(HWND window, WPARAM wParam, LPARAM lParam) {
    const auto unit = static_cast<char16_t>(wParam);
    // Ctrl+C, X, V, Z as their control codes: the clipboard messages (a read-only field still
    // copies: its key-downs are swallowed, but the characters come).
    switch (unit) {
    case 3: return windowProc(window, WM_COPY, 0, 0);
    case 0x18: return windowProc(window, WM_CUT, 0, 0);
    case 0x16: return windowProc(window, WM_PASTE, 0, 0);
    case 0x1A: return windowProc(window, WM_UNDO, 0, 0);
    default: break;
    }
    // Drops one tab character, the one that belongs to the key press onKeyDown has already
    // handled.
    if (unit == u'\t' && tabInserted) {
        tabInserted = false;
        return 0;
    }
    if (onChar(wParam, lParam)) return 0;
    // Control characters (Backspace, Delete) and shortcuts stay with the widget.
    if (unit < 0x20 || unit == 0x7F || getKeyState(VK_CONTROL) < 0) {
        return BaseWindow::windowProc(window, WM_CHAR, wParam, lParam);
    }
    // A character beyond U+FFFF arrives as two messages: U+1F600 comes as 0xD83D, then 0xDE00. The
    // first half is held back so that both go in together and the limits see the whole pair.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHighSurrogate = unit;
        return 0;
    }
    std::u16string text;
    if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHighSurrogate) text += pendingHighSurrogate;
    // Cleared for any other character too, so a first half whose partner never came is dropped and
    // cannot join a later one.
    pendingHighSurrogate = 0;
    text += unit;
    insertUserText(std::move(text), false);
    return 0;
}

// Stays in force because createEdit replaces dialogCode only for a multi-line style.
TextField::TextField() { dialogCode = 0x83; }

TextField::~TextField() = default;

int TextField::getEditStyle() const {
    return static_cast<int>(kTextFieldStyle | (readOnly ? ES_READONLY : 0u));
}

void TextField::setStyle(int style) {
    // A number field is always right-aligned, whether or not the caller asked for it.
    if (static_cast<uint32_t>(style) & ES_NUMBER) style |= static_cast<int>(ES_RIGHT);
    WinApiWindow::setStyle(style);
    // Passes the style on to the widget; without a window it does nothing.
    applyStyle();
}

SecondLanguageTextField::~SecondLanguageTextField() = default;

}  // namespace toolkit
