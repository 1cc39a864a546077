#pragma once
// Turning Qt events into the window's messages, shared by every host widget and by the event
// filter of subclassed windows.
#include <string>
#include <vector>

#include "toolkit/messages.h"

class QEvent;
class QMimeData;
class QWidget;

namespace toolkit {

enum class HostKind {
    Own,         // a toolkit host: the toolkit paints and consumes input
    Subclassed,  // a standard control: messages first, then the control's own handling
};

// window: the toolkit window; client: the widget that receives the event (the window itself,
// or a scroll host's viewport). True when the event was consumed.
bool translateEvent(HWND window, QWidget* client, QEvent* event, HostKind kind);

// The MK_ flags of the current pointer and modifier state.
int currentMouseKeyFlags();

// The local file names of dragged or dropped data, whole, UTF-8; a name that is not valid
// UTF-8 is skipped with a log line, and other URLs are left out.
std::vector<std::string> localFiles(const QMimeData* data);

}  // namespace toolkit
