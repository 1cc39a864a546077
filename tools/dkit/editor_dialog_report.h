#pragma once
// While alive, each modal dialog that opens is reported as "dialog TITLE cancel" and closed
// with its Cancel button (dkit editor run: the dialogs a menu command opens); when it goes, so
// is each modeless dialog that opened meanwhile and is still shown.
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

class QTimer;

namespace dkit {

class CommandDialogCanceller {
public:
    CommandDialogCanceller();
    ~CommandDialogCanceller();

private:
    std::unique_ptr<QTimer> timer;
    std::vector<QPointer<QWidget>> shownBefore;
};

}  // namespace dkit
