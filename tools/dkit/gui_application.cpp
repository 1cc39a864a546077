/*
 * Creates the Qt GUI application unless one exists, offscreen when the environment names no
 * display or platform.
 */
#include <QGuiApplication>

#include <cstdlib>

#include "dkit_commands.h"

namespace dkit {

void ensureGuiApplication() {
    // Qt keeps references to argc and argv, so they must outlive the application.
    static int argc = 1;
    static char name[] = "dkit";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

}  // namespace dkit
