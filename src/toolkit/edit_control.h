#pragma once
// The EDIT stand-ins: a QLineEdit for single-line fields and a QPlainTextEdit for ES_MULTILINE,
// registered with class "EDIT" and bound to their TextArea by subclassWindow. Text the rules
// let through is inserted by the TextArea itself (WM_CHAR); the widgets leave navigation and
// deletion to Qt. Every paste gesture (keys, context menu, middle button) becomes WM_PASTE and
// the context menu's other entries the matching messages; text drops are refused, and a press
// inside the selection starts a new selection instead of dragging the selected text. Before
// each paint a stand-in asks its parent for its colours (WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC while read-only or disabled).
//
// Every change lays the whole text out again, and shaping is most of a layout (a key in a
// field of a thousand characters, a long paste). A face without positioning rules (no GPOS or
// kern table) whose substitutions only compose marks or serve vertical text draws text free
// of combining marks exactly as unshaped, so the stand-ins set QFont::PreferNoShaping on such
// a face until a mark enters their text (scripts that need shaping are shaped by Qt anyway).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringView>
#include <string>

#include "toolkit/messages.h"

class QMenu;

namespace toolkit {

// WM_PASTE's wparam when the text comes from the selection clipboard (the middle button).
constexpr WPARAM kPasteSelection = 1;

// Whether text free of marks draws the same unshaped in the face (its family and style);
// answered from the face's tables once per face.
bool drawsSameUnshaped(const QFont& font);
// Whether the text holds a character that needs shaping in any face: a combining mark (a
// variation selector included) or a zero-width joiner / non-joiner.
bool holdsMarks(QStringView text);

// The stand-ins' choice of shaping: unshaped while the face allows it and no mark entered.
class TextShaping {
public:
    virtual ~TextShaping() = default;
    // Text about to enter the stand-in, so the font changes before the text is laid out;
    // `replacing` when it replaces the whole text (its marks are forgotten). The stand-ins
    // also look at every change after it is made (Qt's own edits, code setting the text).
    void noteEnteringText(QStringView text, bool replacing);
    // Whether the stand-in's font is shaped (PreferNoShaping clear).
    bool isShapingText() const;

protected:
    explicit TextShaping(QWidget* edit) : edit(edit) {}
    // Sets or clears PreferNoShaping on the widget's font as the face and the text allow.
    void followFont();
    // Text that entered: a mark in it brings shaping back.
    void noteEnteredText(QStringView text);

private:
    QWidget* edit;
    bool marks = false;
};

// noteEnteringText on the stand-in; nothing for other widgets.
void noteEnteringText(QWidget* edit, QStringView text, bool replacing);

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
