#include "editor_dialog_report.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "toolkit/handles.h"
#include "toolkit/state_button.h"
#include "toolkit/window_registry.h"

namespace dkit {

namespace {

void reportCancel(QWidget* dialog) {
    std::printf("dialog %s cancel\n", dialog->windowTitle().toStdString().c_str());
    std::fflush(stdout);
}

// Presses the dialog's "Cancel" button; a dialog without one is rejected. A modeless dialog
// goes with its window as it closes.
void cancelDialog(QWidget* dialog) {
    const QPointer<QWidget> alive(dialog);
    for (QWidget* child : toolkit::getChildWindows(dialog)) {
        if (toolkit::getWindowText(child) == "Cancel") {
            if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) {
                button->click(false);
                if (!alive || !alive->isVisible()) return;
            }
        }
    }
    if (auto* qdialog = qobject_cast<QDialog*>(alive.data())) qdialog->reject();
}

}  // namespace

CommandDialogCanceller::CommandDialogCanceller() : timer(std::make_unique<QTimer>()) {
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        reportCancel(modal);
        cancelDialog(modal);
    });
    timer->start();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) shownBefore.emplace_back(top);
    }
}

CommandDialogCanceller::~CommandDialogCanceller() {
    timer->stop();
    // Cancelling one window may destroy others: each is looked at only while it lives.
    std::vector<QPointer<QWidget>> tops;
    for (QWidget* top : QApplication::topLevelWidgets()) tops.emplace_back(top);
    for (const QPointer<QWidget>& top : tops) {
        if (!top || !top->isVisible() || !qobject_cast<QDialog*>(top.data())) continue;
        const auto same = [&top](const QPointer<QWidget>& before) { return before.data() == top.data(); };
        if (std::any_of(shownBefore.begin(), shownBefore.end(), same)) continue;
        reportCancel(top);
        cancelDialog(top);
    }
}

}  // namespace dkit
