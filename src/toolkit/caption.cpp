/*
 * Draws a title strip and runs the small toggle button inside it. onCreate makes that button as a
 * child window, and each size change places it again. Its click arrives in forwardCommand, which
 * records the new state and then tells the strip's parent.
 */
#include "toolkit/caption.h"

#include "toolkit/handles.h"

namespace toolkit {

Caption::CloseButton::~CloseButton() = default;

void Caption::CloseButton::paint(Graphics& g) {
    Button::paint(g);
    const int w = getWidth();
    const int h = getHeight();
    auto square = [&g](const Rect& r) {
        g.fillRectAlpha(r, 0xFAFAFA, 190);
        g.drawDoubleFrame(r, 1, 0xA06464, 0x505050);
    };
    if (getState() == 0) {
        square(Rect(4, 4, w - 8, h - 8));
        return;
    }
    // At 20 x 20 the two squares are 8 x 8, at (8, 4) and (4, 6); the second is drawn last and
    // covers part of the first.
    const int sw = (w - 8) / 2 + 2;
    const int sh = (h - 8) / 2 + 2;
    square(Rect(w / 2 - 2, 4, sw, sh));
    square(Rect(4, h / 2 - 4, sw, sh));
}

Caption::Caption() { setCornerRadius(4); }

Caption::~Caption() = default;

bool Caption::onCreate() {
    closeButton.create(m_hWnd, kButtonId);
    return true;
}

void Caption::placeButton() {
    // There is nothing to place until onCreate has made the button.
    if (!closeButton.getHWND()) return;
    const int x = buttonAlignment == 1 ? getWidth() - kButtonSize : 0;
    closeButton.setBounds(x, 0, kButtonSize, kButtonSize);
}

LRESULT Caption::forwardSize(WPARAM wParam, LPARAM lParam) {
    placeButton();
    return Button::forwardSize(wParam, lParam);
}

void Caption::forwardCommand(WPARAM, LPARAM) {
    // Stored before the message goes out, since the parent reads isButtonOn while handling it.
    buttonOn = closeButton.getState() == 1;
    sendMessage(getParent(), WM_COMMAND, kButtonId, 0);
}

void Caption::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    const bool latched = getState() != 0;
    if (image.isLoaded()) {
        // Latched shows the pressed frame; otherwise the frames follow the button's states.
        if (latched) {
            drawNineSlice(g, image, Rect(0, 0, w, h), Rect(0, 32, image.getWidth(), 16));
        } else {
            drawImageFace(g);
        }
        return;
    }
    Button::paint(g);
    // The tint goes over the finished face, caption text included.
    if (latched) g.fillRectAlpha(Rect(0, 0, w, h), 0xF0D296, 200);
}

}  // namespace toolkit
