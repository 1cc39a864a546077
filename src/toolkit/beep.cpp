/*
 * Calls the installed hook when there is one, else rings Qt's bell; without a QApplication and a
 * hook it does nothing.
 */
#include "toolkit/beep.h"

#include <QApplication>

namespace toolkit {

namespace {

std::function<void()>& beepHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void beep() {
    if (beepHook()) {
        beepHook()();
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::beep();
    }
}

void setBeepHook(std::function<void()> hook) { beepHook() = std::move(hook); }

}  // namespace toolkit
