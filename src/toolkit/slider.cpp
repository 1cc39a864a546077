#include "toolkit/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/format_string.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/system_colors.h"
#include "toolkit/text_rules.h"

namespace toolkit {

namespace {

int saturate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

int64_t span(int from, int to) { return std::llabs(static_cast<int64_t>(to) - from); }

}  // namespace

Slider::Slider() {
    font.height = 11;
    registerWindowClass("SliderPane", "", 0, IDC_ARROW);
}

Slider::~Slider() = default;

std::string Slider::getName() const {
    return formatNarrowString("The current slider position is %d. The range is from %d to %d.",
                              value, minimum, maximum);
}

void Slider::computeStep() {
    if (pixelRange != 0) step = static_cast<float>(static_cast<double>(span(minimum, maximum)) / pixelRange);
}

void Slider::setValue(int newValue) {
    value = newValue;
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    if (step != 0) thumb.x = saturatingInt(static_cast<double>(span(minimum, value)) / step);
}

void Slider::setRange(int newMinimum, int newMaximum) {
    minimum = newMinimum;
    maximum = newMaximum;
    if (pixelRange < 1) pixelRange = saturate(static_cast<int64_t>(newMaximum) - newMinimum);
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    computeStep();
}

void Slider::setThumbSize(int width, int height) {
    thumb.width = width;
    thumb.height = height;
    pixelRange = saturate(static_cast<int64_t>(track.width) - width);
    if (pixelRange != 0) {
        computeStep();
        setValue(value);
    }
}

int Slider::getPageStep() {
    if (pageSize < 1) pageSize = 5;
    return saturate(span(minimum, maximum) / pageSize);
}

void Slider::moveBy(int delta) {
    setValue(saturate(static_cast<int64_t>(value) + delta));
    notifyChange(value);
    repaint(nullptr, false);
}

void Slider::notifyChange(int newValue) {
    sendMessage(getParent(), WM_HSCROLL,
                makeWParam(static_cast<uint16_t>(getDlgCtrlId(m_hWnd)), static_cast<uint16_t>(newValue)),
                reinterpret_cast<LPARAM>(m_hWnd));
    ChangeEvent event(this, newValue, 0);
    fireChangeEvent(event);
}

LRESULT Slider::forwardSize(WPARAM, LPARAM lParam) {
    const int width = loWord(static_cast<WPARAM>(lParam));
    const int height = hiWord(static_cast<WPARAM>(lParam));
    track = Rect(0, 0, width, height);
    setThumbSize(thumb.width, height);
    return 0;
}

LRESULT Slider::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TBM_GETPOS:
        return value;
    case TBM_GETRANGEMIN:
        return minimum;
    case TBM_GETRANGEMAX:
        return maximum;
    case TBM_SETPOS:
        setValue(static_cast<int>(lParam));
        repaint(nullptr, false);
        return 0;
    case TBM_SETRANGE:
        setRange(static_cast<int16_t>(loWord(static_cast<WPARAM>(lParam))),
                 hiWord(static_cast<WPARAM>(lParam)));
        if (wParam) repaint(nullptr, false);
        return 0;
    case TBM_SETRANGEMIN:
        setRange(static_cast<int>(lParam), maximum);
        if (wParam) repaint(nullptr, false);
        return 0;
    case TBM_SETRANGEMAX:
        setRange(minimum, static_cast<int>(lParam));
        if (wParam) repaint(nullptr, false);
        return 0;
    case TBM_SETTICFREQ:
        return 0;
    case TBM_SETPAGESIZE:
        pageSize = static_cast<int>(lParam);
        return 0;
    case TBM_SETLINESIZE:
        lineSize = static_cast<int>(lParam);
        return 0;
    case TBM_GETLINESIZE:
        return lineSize;
    case TBM_SETTHUMBLENGTH:
        if (static_cast<uint32_t>(getStyle()) & ~0x40u) setThumbLength(static_cast<int>(wParam));
        return 0;
    case TBM_GETTHUMBLENGTH:
        return thumb.width;
    default:
        return Component::windowProc(window, message, wParam, lParam);
    }
}

bool Slider::onLButtonDown(int x, int y) {
    setFocus();
    if (x < track.x || y < track.y || x >= track.x + track.width || y >= track.y + track.height) {
        return false;
    }
    dragging = true;
    if (x >= thumb.x && y >= thumb.y && x < thumb.x + thumb.width && y < thumb.y + thumb.height) {
        dragOffsetX = x - thumb.x;
        dragOffsetY = y - thumb.y;
    } else {
        thumb.x = x - thumb.width / 2;
        thumb.y = 0;
        dragOffsetX = x - thumb.x;
        dragOffsetY = y - thumb.y;
        onMouseMove(x, y);
    }
    return true;
}

bool Slider::onMouseMove(int x, int) {
    if (!dragging) {
        if (!mouseOver) onMouseEnter();
        return true;
    }
    const int64_t left = track.x;
    const int64_t right = static_cast<int64_t>(track.x) + track.width - thumb.width + 1;
    thumb.x = saturate(std::clamp<int64_t>(static_cast<int64_t>(x) - dragOffsetX, left, std::max(left, right)));
    const double derived = static_cast<double>(thumb.x - track.x) * step;
    setValue(saturate(static_cast<int64_t>(minimum) + saturatingInt(derived)));
    notifyChange(value);
    repaint(nullptr, false);
    return true;
}

bool Slider::onLButtonUp() {
    if (dragging) {
        releaseCapture();
        repaint(nullptr, false);
    }
    dragging = false;
    return true;
}

bool Slider::onKeyDown(WPARAM key, LPARAM lParam) {
    if (Component::onKeyDown(key, lParam)) return true;
    if (!isEnabled()) return false;
    const int amount = getKeyState(VK_CONTROL) < 0 ? getPageStep() : lineSize;
    if (key == VK_LEFT || key == VK_UP) moveBy(saturate(-static_cast<int64_t>(amount)));
    if (key == VK_RIGHT || key == VK_DOWN) moveBy(amount);
    return true;
}

bool Slider::onMouseWheel(int, int, int, int notches) {
    moveBy(-notches);
    return true;
}

void Slider::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, w, h);
    const Rect groove(track.x, track.height / 2 - 3, track.width, 6);
    g.setFillColor(0xC8C8C8);
    g.setPen(PenSolid, 1, 0x808080);
    g.drawRoundRect(groove.x, groove.y, groove.width, groove.height, 4, 4);
    g.fillRectAlpha(Rect(groove.x + 1, groove.y, thumb.x, 6), fillColor, 255);
    drawThumb(g);
    if (!isEnabled()) g.grayscale(Rect(0, 0, w, h));
    drawValue(g);
    if (hasFocus()) g.drawFocusRect(Rect(0, 0, w, h));
}

void Slider::drawThumb(Graphics& g) {
    COLORREF pen = 0xC0C0C0;
    COLORREF fill = thumbColor;
    if (mouseOver) {
        pen = 0xFF8264;
        fill = 0xFFFFFF;
    }
    if (dragging) fill = 0xFFD296;
    g.setPen(PenSolid, 1, pen);
    g.setFillColor(fill);
    g.drawRoundRect(thumb.x, thumb.y, thumb.width, thumb.height, thumbCornerRadius, thumbCornerRadius);
    if (!dragging) return;
    // The blue tint: every pixel of the thumb with its blue set to 255.
    Bitmap& surface = g.getImage().getBitmap();
    const int x0 = std::max(thumb.x - g.getOriginX(), 0);
    const int y0 = std::max(thumb.y - g.getOriginY(), 0);
    const int x1 = std::min(thumb.x - g.getOriginX() + thumb.width, surface.getWidth());
    const int y1 = std::min(thumb.y - g.getOriginY() + thumb.height, surface.getHeight());
    uint8_t* bits = surface.getBits();
    if (!bits) return;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) bits[static_cast<ptrdiff_t>(y) * surface.getStride() + x * 4] = 0xFF;
    }
}

void Slider::drawValue(Graphics& g) {
    if (thumb.width < 12) return;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.setTextAlign(TextAlignLeft | TextAlignTop);
    const std::u16string text = toWide(formatNarrowString("%d", value));
    const int x = thumb.x + (thumb.width - g.getStringWidth(text)) / 2;
    const int y = thumb.y + thumb.height / 2 - (std::abs(font.height) - 2) / 2;
    if (!isEnabled()) {
        g.setTextColor(getSysColor(COLOR_BTNHIGHLIGHT));
        g.drawString(text, x + 1, y + 1);
        g.setTextColor(0x646464);
    }
    g.drawString(text, x, y);
}

}  // namespace toolkit
