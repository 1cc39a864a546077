#pragma once
// The pointer position, mouse buttons and modifier keys of the latest input or drag event the
// application delivered (an application event filter installed by toolkit::start), so that
// offscreen runs driven by synthetic events read exact positions. The same filter tracks the
// Tab key: down from its press until its release.
class QObject;

namespace toolkit {

struct PointerState {
    bool known = false;
    int x = 0;  // screen coordinates
    int y = 0;
    int buttons = 0;    // Qt::MouseButtons
    int modifiers = 0;  // Qt::KeyboardModifiers
    bool tabDown = false;
};

PointerState getPointerState();
void installPointerFilter(QObject* application);

}  // namespace toolkit
