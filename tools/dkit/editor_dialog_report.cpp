#include "editor_dialog_report.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include "toolkit/handles.h"
#include "toolkit/state_button.h"
#include "toolkit/window_registry.h"

namespace dkit {

namespace {

// Presses the dialog's "Cancel" button; a dialog without one is rejected.
void cancelDialog(QWidget* dialog) {
    for (QWidget* child : toolkit::getChildWindows(dialog)) {
        if (toolkit::getWindowText(child) == "Cancel") {
            if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) {
                button->click(false);
                if (!dialog->isVisible()) return;
            }
        }
    }
    if (auto* qdialog = qobject_cast<QDialog*>(dialog)) qdialog->reject();
}

}  // namespace

CommandDialogCanceller::CommandDialogCanceller() : timer(std::make_unique<QTimer>()) {
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        std::printf("dialog %s cancel\n", modal->windowTitle().toStdString().c_str());
        std::fflush(stdout);
        cancelDialog(modal);
    });
    timer->start();
}

CommandDialogCanceller::~CommandDialogCanceller() = default;

}  // namespace dkit
