#pragma once
// The EDIT stand-ins: a QLineEdit for single-line fields and a QPlainTextEdit for ES_MULTILINE,
// registered with class "EDIT" and bound to their TextArea by subclassWindow. Text the rules
// let through is inserted by the TextArea itself (WM_CHAR); the widgets leave navigation and
// deletion to Qt, send WM_PASTE for every paste gesture and refuse text drops.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "toolkit/messages.h"

namespace toolkit {

class EditLine : public QLineEdit {
public:
    explicit EditLine(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class EditBox : public QPlainTextEdit {
public:
    explicit EditBox(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// Makes the stand-in of the style (ES_MULTILINE: EditBox) inside parent, with a record of
// class "EDIT"; null without a parent.
QWidget* createEditControl(HWND parent, uint32_t style, int id);
// Applies ES_READONLY, ES_RIGHT / ES_CENTER and the scroll bars of the style to the widget.
void applyEditStyle(QWidget* edit, uint32_t style);
// Whether the key event is a paste gesture (Ctrl+V, Shift+Insert).
bool isPasteKey(const QKeyEvent* event);

}  // namespace toolkit
