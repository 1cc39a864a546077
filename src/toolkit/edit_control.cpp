#include "toolkit/edit_control.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <limits>

#include "toolkit/base_window.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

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

}  // namespace

EditLine::EditLine(QWidget* parent) : QLineEdit(parent) {
    // Code's setText is never limited; user input is held by the field's own rules.
    setMaxLength(std::numeric_limits<int>::max());
    setAcceptDrops(false);
    setDragEnabled(false);
}

void EditLine::keyPressEvent(QKeyEvent* event) {
    if (!redirectPaste(this, event)) QLineEdit::keyPressEvent(event);
}

void EditLine::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }

void EditLine::dropEvent(QDropEvent* event) { event->ignore(); }

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent) {
    setAcceptDrops(false);
    setTabChangesFocus(false);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    if (!redirectPaste(this, event)) QPlainTextEdit::keyPressEvent(event);
}

bool EditBox::canInsertFromMimeData(const QMimeData*) const { return false; }

// Every paste goes through the field's rules (WM_PASTE), never straight into the document.
void EditBox::insertFromMimeData(const QMimeData*) { sendMessage(this, WM_PASTE, 0, 0); }

QWidget* createEditControl(HWND parent, uint32_t style, int id) {
    if (!parent) return nullptr;
    QWidget* client = getClientWidget(parent);
    QWidget* edit = (style & ES_MULTILINE) ? static_cast<QWidget*>(new EditBox(client))
                                           : static_cast<QWidget*>(new EditLine(client));
    bindWindow(edit, nullptr, "EDIT", style & ~(WS_VISIBLE | WS_DISABLED), 0, id);
    applyEditStyle(edit, style);
    if (style & WS_DISABLED) edit->setEnabled(false);
    if (style & WS_VISIBLE) edit->show();
    return edit;
}

void applyEditStyle(QWidget* edit, uint32_t style) {
    const bool readOnly = style & ES_READONLY;
    Qt::Alignment alignment = Qt::AlignLeft;
    if (style & ES_RIGHT) alignment = Qt::AlignRight;
    else if (style & ES_CENTER) alignment = Qt::AlignHCenter;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setReadOnly(readOnly);
        line->setAlignment(alignment | Qt::AlignVCenter);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(edit)) {
        box->setReadOnly(readOnly);
        box->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        box->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        box->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
    edit->setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

}  // namespace toolkit
