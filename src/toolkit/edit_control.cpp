/*
 * Provides the edit field as two Qt widgets, one single-line and one multi-line, that behave like
 * a native edit. createEditControl picks the widget, binds it as a window and applies the style
 * bits. Paste gestures and context menu commands do not edit the text directly; they are sent as
 * window messages to the widget, so the field's procedure handles them all in one place. Each
 * paint first fetches the colours from the parent window, and newly entered text is reported to
 * noteEnteredText.
 */
#include "toolkit/edit_control.h"
#include "media/qt_color.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>
#include <limits>
#include <memory>

#include "media/color.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"

namespace toolkit {

// Shift+Insert is tested separately because the platform's paste shortcuts need not include it.
// The modifiers must be exactly Shift, so Ctrl+Shift+Insert does not match this second test.
bool isPasteKey(const QKeyEvent* event) {
    return event->matches(QKeySequence::Paste) ||
           (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}

namespace {

// A paste gesture becomes WM_PASTE to the field's procedure; true when it was one.
bool redirectPaste(QWidget* edit, QKeyEvent* event) {
    if (!isPasteKey(event)) return false;
    sendMessage(edit, WM_PASTE, 0, 0);
    event->accept();
    return true;
}

// The middle button's release pastes the selection clipboard where the platform has one.
bool redirectSelectionPaste(QWidget* edit, QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) return false;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // kPasteSelection in wParam names the selection clipboard as the source; the paste keys send
    // 0. Without such a clipboard the release is still consumed and does nothing.
    if (clipboard && clipboard->supportsSelection()) sendMessage(edit, WM_PASTE, kPasteSelection, 0);
    event->accept();
    return true;
}


bool isEditReadOnly(const QWidget* edit) {
    if (auto* line = qobject_cast<const QLineEdit*>(edit)) return line->isReadOnly();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(edit)) return box->isReadOnly();
    return false;
}

void showContextMenu(QWidget* edit, QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createEditContextMenu(edit));
    if (menu) menu->exec(event->globalPos());
    // Accepted even when no menu was made; an ignored context menu event would travel on to the
    // parent widget.
    event->accept();
}

}  // namespace

EditLine::EditLine(QWidget* parent) : QLineEdit(parent), TextShaping(this) {
    // Code's setText is never limited; user input is held by the field's own rules.
    setMaxLength(std::numeric_limits<int>::max());
    // Dropped text would enter the field without passing through WM_PASTE, so drops are off here
    // and the drag handlers below refuse them as well.
    setAcceptDrops(false);
    setDragEnabled(false);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { noteEnteredText(text); });
    // Later font changes arrive in changeEvent; the font the field starts with has to be taken
    // here.
    followFont();
}

void EditLine::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) followFont();
}

void EditLine::keyPressEvent(QKeyEvent* event) {
    if (!redirectPaste(this, event)) QLineEdit::keyPressEvent(event);
}

void EditLine::mousePressEvent(QMouseEvent* event) {
    // The press is swallowed because the paste belongs to the release, handled in
    // mouseReleaseEvent.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void EditLine::mouseReleaseEvent(QMouseEvent* event) {
    if (!redirectSelectionPaste(this, event)) QLineEdit::mouseReleaseEvent(event);
}

void EditLine::contextMenuEvent(QContextMenuEvent* event) { showContextMenu(this, event); }

void EditLine::paintEvent(QPaintEvent* event) {
    // Runs before the base class paints, so this paint already uses the new colours. A changed
    // palette schedules one more paint, which finds the colours equal and stops there.
    applyControlColors(this);
    QLineEdit::paintEvent(event);
}

void EditLine::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }

void EditLine::dropEvent(QDropEvent* event) { event->ignore(); }

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent), TextShaping(this) {
    setAcceptDrops(false);
    setTabChangesFocus(false);
    // Only what was added is looked at, and nothing once a mark is in: a key in a long text
    // stays cheap.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (added <= 0 || hasMarks()) return;
        QTextCursor range(document());
        range.setPosition(from);
        // characterCount includes the final paragraph mark, which is not a position to select
        // past. For "abc" it is 4, so a reported addition of 4 from 0 is cut to 3; an out-of-range
        // position would leave the cursor unmoved.
        range.setPosition(std::min(from + added, document()->characterCount() - 1), QTextCursor::KeepAnchor);
        noteEnteredText(range.selectedText());
    });
    followFont();
}

void EditBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) followFont();
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    if (!redirectPaste(this, event)) QPlainTextEdit::keyPressEvent(event);
}

// A press inside the selection would start dragging the selected text; as in a native edit it
// places the caret there instead and a move selects from it.
void EditBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier)) {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            const int position = cursorForPosition(event->position().toPoint()).position();
            // Both ends count as inside: with 3 to 7 selected, a press at 7 also drops the
            // selection. The base class then finds no selected text under the pointer to drag.
            if (position >= cursor.selectionStart() && position <= cursor.selectionEnd()) {
                cursor.setPosition(position);
                setTextCursor(cursor);
            }
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!redirectSelectionPaste(this, event)) QPlainTextEdit::mouseReleaseEvent(event);
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) { showContextMenu(this, event); }

void EditBox::paintEvent(QPaintEvent* event) {
    // The viewport filled its background before this paint: a new colour is filled again.
    if (applyControlColors(this)) {
        // The painter lives only in this block, since the base class opens its own on the viewport
        // and a widget takes one active painter at a time.
        QPainter painter(viewport());
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
    }
    QPlainTextEdit::paintEvent(event);
}

// QPlainTextEdit asks this for canPaste and for drags over the text, so both are refused.
bool EditBox::canInsertFromMimeData(const QMimeData*) const { return false; }

// Every paste goes through the field's rules (WM_PASTE), never straight into the document.
void EditBox::insertFromMimeData(const QMimeData*) { sendMessage(this, WM_PASTE, 0, 0); }

// The widget belongs to the parent's client widget. Visibility and enabling are held back from
// bindWindow and applied last, after the edit style is in place.
QWidget* createEditControl(HWND parent, uint32_t style, int id) {
    if (!parent) return nullptr;
    QWidget* client = getClientWidget(parent);
    QWidget* edit = (style & ES_MULTILINE) ? static_cast<QWidget*>(new EditBox(client))
                                           : static_cast<QWidget*>(new EditLine(client));
    bindWindow(edit, nullptr, "EDIT", style & ~(WS_VISIBLE | WS_DISABLED), 0, id);
    applyEditStyle(edit, style);
    if (style & WS_DISABLED) edit->setEnabled(false);
    // The explicit hide matters: a child that was merely not shown yet would appear together with
    // its parent.
    if (style & WS_VISIBLE) edit->show(); else edit->hide();
    return edit;
}

// Each property is set both on and off, so a later call with another style also takes back what an
// earlier one turned on. Single-line or multi-line is fixed by the widget's class and cannot be
// changed here.
void applyEditStyle(QWidget* edit, uint32_t style) {
    const bool readOnly = style & ES_READONLY;
    Qt::Alignment alignment = Qt::AlignLeft;
    // ES_RIGHT wins when both alignment bits are set.
    if (style & ES_RIGHT) alignment = Qt::AlignRight;
    else if (style & ES_CENTER) alignment = Qt::AlignHCenter;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setReadOnly(readOnly);
        line->setAlignment(alignment | Qt::AlignVCenter);
        // Without WS_BORDER a native edit draws no frame (the numeric field's number edit).
        line->setFrame(style & WS_BORDER);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(edit)) {
        box->setReadOnly(readOnly);
        box->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        box->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        // With ES_AUTOHSCROLL long lines run on and scroll sideways; without it they wrap at the
        // widget's width.
        box->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
    edit->setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

// Answers null for a widget that is neither kind of edit. The caller deletes the menu, as
// showContextMenu does. Enabled states are read once, here, so a menu should be made fresh for
// each showing.
QMenu* createEditContextMenu(QWidget* edit) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    auto* box = qobject_cast<QPlainTextEdit*>(edit);
    if (!line && !box) return nullptr;
    const bool readOnly = isEditReadOnly(edit);
    const bool selected = line ? line->hasSelectedText() : box->textCursor().hasSelection();
    const bool canUndo = line ? line->isUndoAvailable() : box->document()->isUndoAvailable();
    const QString text = line ? line->text() : box->toPlainText();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool clipboardHasText = clipboard && !clipboard->text().isEmpty();

    auto* menu = new QMenu(edit);
    auto add = [menu, edit](const char* caption, bool enabled, UINT message, WPARAM wParam, LPARAM lParam) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setEnabled(enabled);
        // Using edit as the context object drops the connection if the edit goes away, so the
        // lambda cannot run with a dead pointer.
        QObject::connect(action, &QAction::triggered, edit,
                         [edit, message, wParam, lParam] { sendMessage(edit, message, wParam, lParam); });
    };
    add("&Undo", canUndo && !readOnly, WM_UNDO, 0, 0);
    menu->addSeparator();
    add("Cu&t", selected && !readOnly, WM_CUT, 0, 0);
    add("&Copy", selected, WM_COPY, 0, 0);
    add("&Paste", clipboardHasText && !readOnly, WM_PASTE, 0, 0);
    add("&Delete", selected && !readOnly, WM_CLEAR, 0, 0);
    menu->addSeparator();
    // EM_SETSEL from 0 to -1 selects the whole text.
    add("Select &All", !text.isEmpty(), EM_SETSEL, 0, static_cast<LPARAM>(-1));
    return menu;
}

// Follows the native colour query: the parent may replace the control's colours before each paint.
// Returns true when the palette changed, which tells EditBox to fill its background again.
bool applyControlColors(QWidget* edit) {
    const WinApiWindow* object = findObject(edit);
    ControlColors colors;
    colors.textColor = object ? object->getForegroundColor() : getSysColor(COLOR_WINDOWTEXT);
    colors.textBackground = object ? object->getBackgroundColor() : getSysColor(COLOR_WINDOW);
    colors.brushColor = colors.textBackground;
    // The parent writes into this copy. Its changes count only if it answers nonzero; otherwise
    // the control keeps its own colours, even if the copy was altered.
    ControlColors offered = colors;
    // As with native edits, a disabled or read-only field asks as a static control, so a parent
    // handling only WM_CTLCOLOREDIT does not affect it.
    const UINT message = (!edit->isEnabled() || isEditReadOnly(edit)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    const HWND parent = getParentWindow(edit);
    if (parent && sendMessage(parent, message, reinterpret_cast<WPARAM>(&offered),
                              reinterpret_cast<LPARAM>(edit)) != 0) {
        colors = offered;
    }
    // The stand-in paints one colour behind its text: the brush (an opaque text background
    // differs from it only where a native edit leaves the text's cell).
    QPalette palette = edit->palette();
    // Only the low 24 bits are colour: 0x02FF8040 is passed on as 0xFF8040.
    const QColor text = toQColor(colors.textColor & 0xFFFFFF);
    const QColor base = toQColor(colors.brushColor & 0xFFFFFF);
    bool changed = false;
    auto set = [&](QPalette::ColorGroup group, QPalette::ColorRole role, const QColor& color) {
        if (palette.color(group, role) == color) return;
        palette.setColor(group, role, color);
        changed = true;
    };
    // The disabled group is left out for text, so a disabled field keeps the palette's own
    // disabled text colour while its background still follows the parent.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) set(group, QPalette::Text, text);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        set(group, QPalette::Base, base);
    }
    // Setting an equal palette again would schedule another paint.
    if (changed) edit->setPalette(palette);
    return changed;
}

}  // namespace toolkit
