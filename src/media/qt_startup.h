#pragma once
// The media layer's Qt start-up, shared by the command-line tool and both programs: one
// handler for Qt's own messages, and the application object Qt's image readers and fonts need.
class QGuiApplication;

namespace media {

// Qt's debug, info and warning messages go to the log (they are noise to a user: the missing
// XDG_RUNTIME_DIR of a container, for instance); critical and fatal ones stay on stderr.
// Installed once; later calls do nothing.
void installQtMessageHandler();

// The process's QGuiApplication, made on first call (with the message handler installed first),
// on the offscreen platform when there is no display. Null when the application object is
// not a QGuiApplication (a program that made its own of another kind).
QGuiApplication* ensureGuiApplication();

}  // namespace media
