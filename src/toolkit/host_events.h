#pragma once
// Turning Qt events into the window's messages, shared by every host widget and by the event
// filter of subclassed windows.
#include <QtCore/qnamespace.h>

#include <string>
#include <vector>

#include "toolkit/messages.h"

class QEvent;
class QMimeData;
class QMouseEvent;
class QVariant;
class QWidget;

namespace toolkit {

enum class HostKind {
    Own,         // a toolkit host: the toolkit paints and consumes input
    Subclassed,  // a standard control: messages first, then the control's own handling
};

// window: the toolkit window; client: the widget that receives the event (the window itself,
// or a scroll host's viewport). True when the event was consumed.
bool translateEvent(HWND window, QWidget* client, QEvent* event, HostKind kind);

// Asks the window's procedure for an input-method property (WM_IME_REQUEST); false when the
// window does not answer it, so the widget answers as before.
bool queryInputMethod(HWND window, Qt::InputMethodQuery query, QVariant& answer);

// The MK_ flags of the current pointer and modifier state.
int currentMouseKeyFlags();
// The MK_ flags of buttons and modifiers.
int mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The message of a mouse event and its wParam (the event's MK_ flags; an X button's number in
// the high word); false for a button without a message. doubleClicks: the window's class takes
// double clicks (CS_DBLCLKS), else a double click is a second press.
bool mouseMessageOf(const QMouseEvent& mouse, bool doubleClicks, UINT& message, WPARAM& wParam);

// The local file names of dragged or dropped data, whole, UTF-8; a name that is not valid
// UTF-8 is skipped with a log line, and other URLs are left out.
std::vector<std::string> localFiles(const QMimeData* data);

}  // namespace toolkit
