/*
 * Polls for the active modal dialog with a 5 ms timer while a CommandDialogCanceller lives, prints
 * its title and cancels it. The destructor stops the polling, then treats dialogs still showing
 * the same way unless the constructor saw them. Each line is printed and flushed before the dialog
 * closes.
 */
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

// Presses the dialog's "Cancel" button; a dialog without one is rejected.
void cancelDialog(QWidget* dialog) {
    for (QWidget* child : toolkit::getChildWindows(dialog)) {
        if (toolkit::getWindowText(child) == "Cancel") {
            if (auto* button = dynamic_cast<toolkit::StateButton*>(toolkit::findObject(child))) {
                button->click(false);
                // A click that left the dialog up does not count; the search goes on and ends in
                // reject().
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
        reportCancel(modal);
        cancelDialog(modal);
    });
    timer->start();
    // The destructor spares these windows. A QPointer turns null when its window dies, so a later
    // dialog at the same address cannot match it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) shownBefore.emplace_back(top);
    }
}

CommandDialogCanceller::~CommandDialogCanceller() {
    timer->stop();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !qobject_cast<QDialog*>(top)) continue;
        if (std::find(shownBefore.begin(), shownBefore.end(), top) != shownBefore.end()) continue;
        reportCancel(top);
        cancelDialog(top);
    }
}

}  // namespace dkit
