#pragma once
// The grid panes' mouse-button state machine: raw presses and releases become down, up, cancel
// and double-click calls. A second button pressed during a drag cancels the first; the cancel
// ends when a button is released (unless both other buttons are still held), and no up
// handler runs after a cancel. Pure: the pane feeds it and does what the answer says.
namespace editor {

enum class MouseButton { Left, Right, Middle };

class MouseButtonHandler {
public:
    virtual ~MouseButtonHandler() = default;
    virtual void onButtonDown(MouseButton button, int x, int y) = 0;
    virtual void onButtonUp(MouseButton button, int x, int y) = 0;
    virtual void onButtonCancel(MouseButton button) = 0;
    virtual void onLeftDoubleClick(int x, int y) = 0;
};

class MouseButtonStateMachine {
public:
    enum State { Idle = 0, LeftHeld = 1, RightHeld = 2, MiddleHeld = 3, Cancelled = 4 };
    // What the pane does with its pointer capture afterwards.
    enum class Capture { Keep, Take, Release, ReleaseAndRepaint };

    State getState() const { return state; }

    Capture press(MouseButton button, int x, int y, MouseButtonHandler& handler) {
        const State held = heldState(button);
        if (state == Cancelled) return Capture::Keep;
        if (state == Idle || state == held) {
            state = held;
            handler.onButtonDown(button, x, y);
            return Capture::Take;
        }
        handler.onButtonCancel(buttonOf(state));
        state = Cancelled;
        return Capture::Keep;
    }

    // `othersHeld`: both other buttons are still down (from the message's key flags).
    Capture release(MouseButton button, int x, int y, bool othersHeld, MouseButtonHandler& handler) {
        if (state == Cancelled) {
            if (othersHeld) return Capture::Keep;
            state = Idle;
            return Capture::ReleaseAndRepaint;
        }
        state = Idle;
        handler.onButtonUp(button, x, y);
        return Capture::Release;
    }

    void doubleClick(MouseButton button, int x, int y, MouseButtonHandler& handler) {
        if (button == MouseButton::Left) handler.onLeftDoubleClick(x, y);
    }

private:
    static State heldState(MouseButton button) {
        switch (button) {
        case MouseButton::Left: return LeftHeld;
        case MouseButton::Right: return RightHeld;
        case MouseButton::Middle: return MiddleHeld;
        }
        return Idle;
    }
    static MouseButton buttonOf(State held) {
        return held == RightHeld ? MouseButton::Right : held == MiddleHeld ? MouseButton::Middle : MouseButton::Left;
    }

    State state = Idle;
};

}  // namespace editor
