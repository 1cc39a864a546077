/*
 * Routes Qt's messages into the program's log or stderr and creates the single application object
 * on demand. ensureGuiApplication installs the handler before it constructs anything, so messages
 * from Qt's own start-up already pass through handleQtMessage.
 */
#include "media/qt_startup.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "foundation/file_logger.h"

namespace media {

namespace {

void handleQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg: FileLogger::getInstance().info(u"Qt: " + message.toStdU16String()); break;
    case QtWarningMsg: logWarningLine(u"Qt: " + message.toStdU16String()); break;
    case QtCriticalMsg:
    case QtFatalMsg:
        std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        break;
    }
}

}  // namespace

void installQtMessageHandler() {
    static std::once_flag once;
    std::call_once(once, [] { qInstallMessageHandler(handleQtMessage); });
}

QGuiApplication* ensureGuiApplication() {
    // QGuiApplication keeps references to argc and argv for its whole life, so all three are
    // static.
    static int argc = 1;
    static char name[] = "kit";
    static char* argv[] = {name, nullptr};
    installQtMessageHandler();
    if (!QCoreApplication::instance()) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Constructed only when no application object exists yet, since Qt allows one per process.
        static QGuiApplication application(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

}  // namespace media
