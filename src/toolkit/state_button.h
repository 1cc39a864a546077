#pragma once
// StateButton: the clickable base of buttons, check boxes and radio buttons. A small cyclic
// state advanced by each click; a press by the mouse (clicks on release over the control) or by
// the keyboard (Space on release; Enter at once, on a push button only: on a check box or a
// radio button Enter is the dialog's, as the platform's dialog manager has it); each click is
// reported as WM_COMMAND (high word 0xF5) to the parent, then to the action listener, then to
// the change listeners.
#include "toolkit/component.h"

namespace toolkit {

class StateButton : public Component {
public:
    void destroy() override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onKeyDown(WPARAM key, LPARAM lParam) override;
    bool onKeyUp(WPARAM key, LPARAM lParam) override;
    bool onLButtonUp() override;
    bool onLButtonDown(int x, int y) override;
    bool onLButtonDblClk(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    void onMouseLeave() override;
    // End of a press: advances the state and notifies.
    virtual void click(bool byKey);
    // Whether Enter presses it (a push button) or belongs to the dialog (a box or a mark).
    virtual bool pressesOnEnter() const { return true; }

    int getState() const { return state; }
    void setState(int value) { state = value; }
    void setStateAndRepaint(bool on);
    bool isSelected() const { return state == 1; }
    bool isOn() const { return (state & 0xFF) != 0; }
    bool isMouseDown();
    bool isPressed();
    void setPressed(bool byKey);
    void setActionListener(ActionListener* listener) { actionListener = listener; }
    int getStateCount() const { return stateCount; }
    void setStateCount(int count) { stateCount = count > 0 ? count : 1; }

protected:
    void advance();
    // The click's WM_COMMAND to the parent, then the action listener.
    void notifyParentAndAction();
    // Destroy, then a window of the registered class with the style, id and bounds; then the
    // text is localized.
    bool createButtonWindow(HWND parent, uint32_t style, int id, const std::string& text, int x,
                            int y, int width, int height, const std::string& windowText);

    int state = 0;
    int stateCount = 2;
    bool mousePressed = false;
    bool keyPressed = false;
    ActionListener* actionListener = nullptr;
};

// Button-style bits the toolkit reads.
enum : uint32_t {
    BS_AUTOCHECKBOX = 0x3u,
    BS_AUTORADIOBUTTON = 0x9u,
    BS_LEFTTEXT = 0x20u,
};

}  // namespace toolkit
