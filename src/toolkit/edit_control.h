#pragma once
// The EDIT stand-ins: a QLineEdit for single-line fields and a QPlainTextEdit for ES_MULTILINE,
// registered with class "EDIT" and bound to their TextArea by subclassWindow. Text the rules
// let through is inserted by the TextArea itself (WM_CHAR); the widgets leave navigation and
// deletion to Qt. Every paste gesture (keys, context menu, middle button) becomes WM_PASTE and
// the context menu's other entries the matching messages; text drops are refused, and a press
// inside the selection starts a new selection instead of dragging the selected text. Before
// each paint a stand-in asks its parent for its colours (WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC while read-only or disabled).
// Their fonts follow the text's need of shaping (text_shaping.h).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "toolkit/messages.h"
#include "toolkit/text_shaping.h"

class QMenu;

namespace toolkit {

// WM_PASTE's wparam when the text comes from the selection clipboard (the middle button).
constexpr WPARAM kPasteSelection = 1;

class EditLine : public QLineEdit, public TextShaping {
public:
    explicit EditLine(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class EditBox : public QPlainTextEdit, public TextShaping {
public:
    explicit EditBox(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Makes the stand-in of the style (ES_MULTILINE: EditBox) inside parent, with a record of
// class "EDIT"; null without a parent.
QWidget* createEditControl(HWND parent, uint32_t style, int id);
// Applies ES_READONLY, ES_RIGHT / ES_CENTER, WS_BORDER (single-line) and the scroll bars of
// the style to the widget.
void applyEditStyle(QWidget* edit, uint32_t style);
// Whether the key event is a paste gesture (Ctrl+V, Shift+Insert).
bool isPasteKey(const QKeyEvent* event);
// The stand-in's context menu (owned by the caller): Undo, Cut, Copy, Paste, Delete and
// Select All send WM_UNDO, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and EM_SETSEL 0, -1 to the
// edit's procedure, so the field's rules decide; null for other widgets.
QMenu* createEditContextMenu(QWidget* edit);
// The colours of the coming paint: the bound object's own (its foreground and background),
// or, when the parent answers WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC non-zero, the record as the
// parent changed it. The widget's palette follows them; true when it changed.
bool applyControlColors(QWidget* edit);

}  // namespace toolkit
