#pragma once
// Ctrl+Z and Ctrl+Y belong to a text field or text editor that has the focus: the shortcut
// override is accepted there, so the control gets the key and no menu shortcut fires.
#include <QObject>

namespace editor {

class UndoKeyFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace editor
