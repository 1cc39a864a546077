#pragma once
// DialogHost: the QDialog of toolkit dialogs, property sheets and (embedded) property pages.
// QDialog's own Enter / Esc handling is off; the toolkit's dialog keys (dialog_keys.h) decide.
#include <QDialog>

namespace toolkit {

class DialogHost : public QDialog {
public:
    // owner: the owning window (a page's sheet when embedded).
    DialogHost(QWidget* owner, bool embedded);
    bool isEmbedded() const { return embedded; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool embedded;
};

// The nearest DialogHost holding widget (the widget itself included), or null.
DialogHost* findDialogHost(QWidget* widget);

}  // namespace toolkit
