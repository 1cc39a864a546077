#pragma once
// While alive, each modal dialog that opens is reported as "dialog TITLE cancel" and closed
// with its Cancel button (dkit editor run: the dialogs a menu command opens).
#include <memory>

class QTimer;

namespace dkit {

class CommandDialogCanceller {
public:
    CommandDialogCanceller();
    ~CommandDialogCanceller();

private:
    std::unique_ptr<QTimer> timer;
};

}  // namespace dkit
