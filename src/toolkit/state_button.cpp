#include "toolkit/state_button.h"

#include "toolkit/key_table.h"

namespace toolkit {

void StateButton::destroy() {
    Component::destroy();
    mousePressed = false;
    keyPressed = false;
}

LRESULT StateButton::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Escape is the dialog's (Cancel), and so is Enter on a control it does not press (the
    // default button); every other key is the control's.
    if (message == WM_GETDLGCODE) {
        const bool dialogKey = wParam == VK_ESCAPE || (wParam == VK_RETURN && !pressesOnEnter());
        return dialogKey ? DLGC_WANTTAB : DLGC_WANTTAB | DLGC_WANTALLKEYS;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

bool StateButton::onKeyDown(WPARAM key, LPARAM lParam) {
    if (Component::onKeyDown(key, lParam)) return true;
    if (isMouseDown() || keyPressed) return false;
    if (key == VK_RETURN && pressesOnEnter()) {
        click(true);
        return true;
    }
    if (key == VK_SPACE) {
        setPressed(true);
        setCapture(m_hWnd);
        return true;
    }
    return false;
}

bool StateButton::onKeyUp(WPARAM key, LPARAM) {
    if (key != VK_SPACE) return false;
    if (keyPressed) {
        click(true);
        releaseCapture();
    }
    return true;
}

bool StateButton::onLButtonUp() {
    if (mousePressed && updateMouseOver()) {
        setCursor(m_hWnd, IDC_HAND);
        click(false);
    }
    mousePressed = false;
    return true;
}

bool StateButton::onLButtonDown(int, int) {
    setCursor(m_hWnd, IDC_HAND);
    setPressed(false);
    keyPressed = false;
    return true;
}

bool StateButton::onLButtonDblClk(int x, int y) {
    setCursor(m_hWnd, IDC_HAND);
    return onLButtonDown(x, y);
}

bool StateButton::onMouseMove(int, int) {
    isMouseDown();
    const bool wasOver = mouseOver;
    if (mousePressed) {
        updateMouseOver();
        setCursor(m_hWnd, mouseOver ? IDC_HAND : IDC_NO);
        if (mouseOver != wasOver) repaint(nullptr, false);
    } else {
        if (!mouseOver) onMouseEnter();
        setCursor(m_hWnd, IDC_HAND);
    }
    return true;
}

void StateButton::onMouseLeave() {
    Component::onMouseLeave();
    isMouseDown();
}

void StateButton::click(bool byKey) {
    if (byKey) keyPressed = false; else mousePressed = false;
    advance();
}

void StateButton::setStateAndRepaint(bool on) {
    setState(on ? 1 : 0);
    repaint(nullptr, false);
}

bool StateButton::isMouseDown() {
    if (getKeyState(VK_LBUTTON) >= 0) mousePressed = false;
    return mousePressed;
}

bool StateButton::isPressed() { return keyPressed || (isMouseDown() && mouseOver); }

void StateButton::setPressed(bool byKey) {
    if (byKey) keyPressed = true; else mousePressed = true;
    repaint(nullptr, false);
}

void StateButton::advance() {
    state = (state + 1) % stateCount;
    repaint(nullptr, false);
    notifyParentAndAction();
    ChangeEvent change(this, 0, 0);
    fireChangeEvent(change);
}

void StateButton::notifyParentAndAction() {
    sendMessage(getParent(), WM_COMMAND, makeWParam(getDlgCtrlId(m_hWnd), BN_CLICKED_CODE),
                reinterpret_cast<LPARAM>(m_hWnd));
    if (actionListener) {
        ActionEvent action(this, 0, 0);
        actionListener->actionPerformed(action);
    }
}

bool StateButton::createButtonWindow(HWND parent, uint32_t style, int id, const std::string& text,
                                     int x, int y, int width, int height,
                                     const std::string& windowText) {
    destroy();
    if (!createHostWindow(parent, style, x, y, width, height, windowText, id)) return false;
    localize(text);
    return true;
}

}  // namespace toolkit
