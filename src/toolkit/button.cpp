/*
 * Draws a push button's face and caption into the surface that paint is given. With an image or in
 * a subclass, paint draws afresh through the virtual face and text methods. A plain Button instead
 * keeps the finished pixels with a key of the state they were drawn from, and copies them while
 * that key still matches. The create overloads end in the longest one.
 */
#include "toolkit/button.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "foundation/text_conversion.h"
#include "toolkit/font_manager.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

constexpr uint32_t kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

}  // namespace

Button::Button() {
    registerWindowClass("ButtonPane", "", 0, IDC_ARROW);
    setForegroundColor(getSysColor(COLOR_BTNTEXT));
    setBackgroundColor(0xE6E6E6);
    // If the font is not found, the font the base set up stays and just its weight changes below.
    if (const LogFont* face = FontManager::getInstance().findFont(std::u16string(u"Comic Sans MS"))) {
        font = *face;
        font.height = 15;
    }
    font.weight = 600;
}

Button::~Button() = default;

bool Button::create(HWND parent) { return create(parent, 0, "", 0, 0, 0, 0); }

bool Button::create(HWND parent, int id) { return create(parent, id, "", 0, 0, 0, 0); }

bool Button::create(HWND parent, const std::string& text, int x, int y, int width, int height) {
    return create(parent, 0, text, x, y, width, height);
}

bool Button::create(HWND parent, int id, const std::string& text, int x, int y, int width,
                    int height) {
    return createButtonWindow(parent, kButtonStyle, id, text, x, y, width, height, text);
}

void Button::applyTheme() {
    Component::applyTheme();
    setBackgroundColor(0x2E2E2E);
    setForegroundColor(0x000000);
    for (HWND child : getChildWindows(m_hWnd)) sendMessage(child, WM_THEME, 0, 0);
}

void Button::paint(Graphics& g) {
    // Subclasses may draw from state of their own: only a plain Button reuses its last face.
    if (image.isLoaded() || typeid(*this) != typeid(Button)) {
        if (image.isLoaded()) drawImageFace(g); else drawFace(g);
        drawText(g);
        return;
    }
    Bitmap& surface = g.getImage().getBitmap();
    // Whatever drawFace or drawText reads from the button belongs in this key; a new input left
    // out of it would let a repaint copy stale pixels.
    const FaceKey key{getWidth(), getHeight(), isPressed(), mouseOver, hasFocus(), isEnabled(),
                      backgroundColor, foregroundColor, cornerRadius, getName(), font};
    // The whole buffer counts, row padding included: a stride of 320 and 24 rows give 7680 bytes.
    // An empty surface gives 0, which rules out both the copy and the store.
    const size_t bytes = surface.isEmpty() ? 0 : static_cast<size_t>(surface.getStride()) * surface.getHeight();
    // The byte count is compared as well as the key because memcpy writes that many bytes into the
    // surface; equal width and height alone would not prove an equal stride.
    if (cachedKey && *cachedKey == key && cachedFace.size() == bytes && bytes > 0 &&
        surface.getWidth() == key.width && surface.getHeight() == key.height) {
        std::memcpy(surface.getBits(), cachedFace.data(), bytes);
        return;
    }
    drawFace(g);
    drawText(g);
    if (bytes == 0) return;
    // Pixels and key are replaced together, after the drawing is complete, so the key describes
    // what cachedFace holds.
    cachedFace.assign(surface.getBits(), surface.getBits() + bytes);
    cachedKey = key;
}

void Button::drawFace(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFillColor(backgroundColor);
    // The full rectangle gets the background first; the rounded face is drawn over it.
    g.fillRect(0, 0, w, h);
    g.setFillColor(0xFFFFFF);
    const int r = faceRadius(w);
    // Pressed wins over hovered, and white remains when neither holds.
    if (isPressed()) {
        g.setFillColor(0xF0D296);
    } else if (mouseOver) {
        g.setFillColor(0xFFE6AA);
    }
    // Focus takes two outlines: on an 80 x 24 face with radius 12, the outer one is 80 x 24 and
    // the inner one, a pixel in on each side, is 78 x 22 with radius 10.
    if (hasFocus()) {
        g.setPen(PenSolid, 2, 0xFFD790);
        g.drawRoundRect(0, 0, w, h, r, r);
        g.setPen(PenSolid, 1, 0xA87854);
        g.drawRoundRect(1, 1, w - 2, h - 2, r - 2, r - 2);
    } else {
        g.setPen(PenSolid, 1, 0xAA9680);
        g.drawRoundRect(0, 0, w, h, r, r);
    }
    // The bands overlap, so the shade builds up: rows 9 to 11 are covered by the last three. Their
    // rows are fixed and do not scale with the height.
    g.fillRectAlpha(Rect(3, 0, w - 6, 3), 0, 4);
    g.fillRectAlpha(Rect(2, 3, w - 4, 5), 0, 8);
    g.fillRectAlpha(Rect(2, 5, w - 4, 8), 0, 12);
    g.fillRectAlpha(Rect(1, 9, w - 2, 3), 0, 16);
    g.fillRectAlpha(Rect(2, 9, w - 4, 7), 0, 16);
}

void Button::drawImageFace(Graphics& g) {
    // A held mouse button decides before hover and focus do. Held with the pointer outside, the
    // button shows the frame at row 48, the same as when focused.
    int frameTop = 0;
    if (isMouseDown() && mouseOver) frameTop = 32;
    else if (isMouseDown()) frameTop = 48;
    else if (mouseOver) frameTop = 16;
    else if (hasFocus()) frameTop = 48;
    drawNineSlice(g, image, Rect(0, 0, getWidth(), getHeight()), Rect(0, frameTop, 64, 16));
}

void Button::drawText(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFont(font);
    g.setTextColor(foregroundColor);
    g.setBackgroundMode(Transparent);
    const std::u16string caption = toWide(getName());
    if (caption.empty()) return;
    int x = w / 2 + 1;
    // The absolute value is needed because a font height may be negative (a character height). A
    // 24-pixel button with height 15 gives y = 4.
    int y = (h - std::abs(font.height)) / 2;
    if (isPressed()) {
        ++x;
        ++y;
    }
    g.setTextAlign(TextAlignCenter);
    // The grey conversion covers the face and the highlight copy drawn so far; the caption itself
    // follows in the grey text colour, one pixel up and left of the highlight.
    if (!isEnabled()) {
        g.setTextColor(getSysColor(COLOR_BTNHIGHLIGHT));
        g.drawString(caption, x + 1, y + 1);
        g.setTextColor(getSysColor(COLOR_GRAYTEXT));
        g.grayscale(Rect(0, 0, w, h));
    }
    g.drawString(caption, x, y);
}

void drawNineSlice(Graphics& g, Image& image, const Rect& d, const Rect& s) {
    // Too narrow for two 16-pixel edges: a width of 20 takes the first 10 and the last 10 columns
    // of the frame, so both borders survive and the middle is dropped.
    if (d.width < 33) {
        const int half = d.width / 2;
        g.drawImage(image, Rect(d.x, d.y, half, d.height), Rect(s.x, s.y, half, s.height));
        g.drawImage(image, Rect(d.x + half, d.y, half, d.height),
                    Rect(s.x + s.width - half, s.y, half, s.height));
        return;
    }
    // The source columns below are 0, 16 and 48, counted from the image's left edge and not from
    // s.x, so a frame has to start at column 0. For a 100 x 24 destination the 32 x 8 centre is
    // stretched to 68 x 16.
    const int edge = s.height;  // 16
    g.drawImage(image, Rect(d.x + 16, d.y + 4, d.width - 32, d.height - 8), Rect(edge, s.y + 4, 2 * edge, 8));
    g.drawImage(image, Rect(d.x + 16, d.y, d.width - 32, 4), Rect(edge, s.y, 2 * edge, 4));
    g.drawImage(image, Rect(d.x + 16, d.y + d.height - 4, d.width - 32, 4),
                Rect(edge, s.y + s.height - 4, 2 * edge, 4));
    for (const auto& [sourceX, destinationX] : {std::pair{0, d.x}, {48, d.x + d.width - 16}}) {
        g.drawImage(image, Rect(destinationX, d.y + 4, 16, d.height - 8), Rect(sourceX, s.y + 4, edge, 8));
        g.drawImage(image, Rect(destinationX, d.y, 16, 4), Rect(sourceX, s.y, edge, 4));
        g.drawImage(image, Rect(destinationX, d.y + d.height - 4, 16, 4),
                    Rect(sourceX, s.y + s.height - 4, edge, 4));
    }
}

}  // namespace toolkit
