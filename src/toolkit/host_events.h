#pragma once
// Turning Qt events into the window's messages, shared by every host widget and by the event
// filter of subclassed windows.
#include "toolkit/messages.h"

class QEvent;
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

}  // namespace toolkit
