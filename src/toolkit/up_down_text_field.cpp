/*
 * Keeps a number as text: currentText, or the edit's own text while that is empty, is parsed when
 * the value is asked for. Arrows, keys, wheel and drag pass through setValue, which clamps,
 * formats and shows the number. Typing comes the other way, as EN_CHANGE from the edit, and is
 * announced to the parent. Range and step decide the format and the edit's width, so a new range
 * also lays the field out again. The layout flag, 1 for a caption beside the number and 2 for one
 * above it, steers sizing, hit tests and painting.
 */
#include "toolkit/up_down_text_field.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/format_string.h"
#include "foundation/text_conversion.h"
#include "toolkit/focus_walk.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/system_colors.h"
#include "toolkit/text_rules.h"

namespace toolkit {

namespace {

constexpr uint32_t kFieldStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr uint32_t kNumberEditStyle = 0x50012082u;
constexpr int kArrowWidth = 13;
constexpr int kEditHeight = 13;
constexpr COLORREF kFrameColor = 0xFAAA96;
constexpr COLORREF kArrowCover = 0xFFC896;
constexpr COLORREF kArrowShadow = 0x696969;
constexpr COLORREF kArrowPressedFrame = 0x808080;
constexpr COLORREF kDisabledBackground = 0xF0F0F0;
// The caption band above the number: one line, and this much more for each further line.
constexpr int kCaptionBand = 18;
constexpr int kCaptionLineHeight = 16;

// The caption in lines no wider than width, broken at spaces (a word wider than width stands on
// a line of its own).
std::vector<std::u16string> wrapCaption(const std::u16string& caption, const LogFont& font, int width) {
    std::vector<std::u16string> lines;
    std::u16string line;
    size_t start = 0;
    // The test includes size() itself so that an empty caption still passes through once; after
    // the last word start becomes size() + 1 and the loop ends.
    while (start <= caption.size()) {
        size_t end = caption.find(u' ', start);
        if (end == std::u16string::npos) end = caption.size();
        const std::u16string word = caption.substr(start, end - start);
        const std::u16string joined = line.empty() ? word : line + u' ' + word;
        // A line that is still empty takes its word unmeasured, which is how an overlong word gets
        // a line of its own instead of leaving an empty one before it.
        if (!line.empty() && measureStringWidth(joined, font) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        start = end + 1;
    }
    // An empty caption yields one empty line, so the result has at least one entry and fitLayout
    // can subtract 1 from its size.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

void frameRect(Graphics& g, const Rect& r, COLORREF color) {
    if (r.width <= 0 || r.height <= 0) return;
    g.setFillColor(color);
    g.fillRect(r.x, r.y, r.width, 1);
    g.fillRect(r.x, r.y + r.height - 1, r.width, 1);
    g.fillRect(r.x, r.y, 1, r.height);
    g.fillRect(r.x + r.width - 1, r.y, 1, r.height);
}

// One half of the arrow column: a raised button (flat when pressed) with a filled triangle.
void drawArrowButton(Graphics& g, const Rect& r, bool up, bool pressed, bool enabled) {
    if (r.width <= 0 || r.height <= 0) return;
    g.setFillColor(getSysColor(COLOR_BTNFACE));
    g.fillRect(r);
    if (pressed) {
        frameRect(g, r, kArrowPressedFrame);
    } else {
        g.setFillColor(getSysColor(COLOR_BTNHIGHLIGHT));
        g.fillRect(r.x, r.y, r.width, 1);
        g.fillRect(r.x, r.y, 1, r.height);
        g.setFillColor(kArrowShadow);
        g.fillRect(r.x, r.y + r.height - 1, r.width, 1);
        g.fillRect(r.x + r.width - 1, r.y, 1, r.height);
    }
    // A pressed arrow moves one pixel right and down with its button.
    const float shift = pressed ? 1.0f : 0.0f;
    const float cx = static_cast<float>(r.x) + static_cast<float>(r.width) / 2.0f + shift;
    const float cy = static_cast<float>(r.y) + static_cast<float>(r.height) / 2.0f + shift;
    // A quarter of the shorter side, at least one pixel: a 13 by 9 button gives 2.25, so the
    // triangle is 4.5 wide and its tip lies 1.125 from the centre.
    const float half = std::max(1.0f, std::min(static_cast<float>(r.width), static_cast<float>(r.height)) / 4.0f);
    const float tip = up ? cy - half / 2 : cy + half / 2;
    const float base = up ? cy + half / 2 : cy - half / 2;
    fillTriangle(g, Vertex{cx, tip, 0}, Vertex{cx - half, base, 0}, Vertex{cx + half, base, 0},
                 getSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

}  // namespace

UpDownTextField::InnerTextField::~InnerTextField() = default;

bool UpDownTextField::InnerTextField::onKeyDown(WPARAM key, LPARAM lParam) {
    // The field sees the key first, so Up and Down have already stepped the value and Enter has
    // already confirmed it when the edit gets its turn. The answer is ignored.
    sendMessage(getParent(), WM_KEYDOWN, key, lParam);
    // Tab, also the one a sheet page sends for Enter (no Tab key is down then), leaves the
    // whole field: the walk starts at the field, not at the edit inside it.
    if (key == VK_TAB) {
        moveFocusFrom(getKeyState(VK_SHIFT) >= 0, getParent());
        return true;
    }
    const bool handled = TextField::onKeyDown(key, lParam);
    // The single-line widget ignores Up and Down; left unhandled they would reach the field a
    // second time through the widget parent chain.
    return handled || key == VK_UP || key == VK_DOWN;
}

UpDownTextField::UpDownTextField() : labelBackground(getSysColor(COLOR_BTNFACE)) {
    registerWindowClass("UpDownTextField", "", 0, IDC_ARROW);
    foregroundColor = 0x000009;
    backgroundColor = 0xFFFFFF;
}

UpDownTextField::~UpDownTextField() = default;

void UpDownTextField::setEnabled(bool enable) {
    Component::setEnabled(enable);
    inner.setEnabled(enable);
}

void UpDownTextField::setBackgroundColor(COLORREF color) {
    inner.setBackgroundColor(color);
    Component::setBackgroundColor(color);
}

bool UpDownTextField::create(HWND parent) {
    // Drops a window from an earlier call, so create can be repeated on the same object.
    destroy();
    return createHostWindow(parent, kFieldStyle, 0, 0, 100, 20);
}

bool UpDownTextField::createPane(HWND parent, int x, int y, int width, int height) {
    if (!create(parent)) return false;
    setBounds(x, y, width, height);
    return true;
}

bool UpDownTextField::onCreate() {
    inner.createEdit(m_hWnd, 0, kNumberEditStyle);
    inner.setText(formatNarrowString("%d", 0));
    // The field takes over the edit's background, so the area painted around the number matches
    // the edit.
    setBackgroundColor(inner.getBackgroundColor());
    return true;
}

std::string UpDownTextField::getName() const { return currentText; }

void UpDownTextField::localize(const std::string& key) { Component::localize(key.empty() ? " " : key); }

void UpDownTextField::setBounds(int x, int y, int width, int height) {
    Component::setBounds(x, y, width, height);
    // Places the edit at once, without relying on a size message to do it.
    onSize(width, height);
}

LRESULT UpDownTextField::forwardSize(WPARAM, LPARAM lParam) {
    onSize(loWord(static_cast<WPARAM>(lParam)), hiWord(static_cast<WPARAM>(lParam)));
    return 0;
}

void UpDownTextField::applyRange(double newMinimum, double newMaximum) {
    minimum = newMinimum;
    maximum = newMaximum;
    // Both limits must be stored before this, because getValue and setValue clamp against them;
    // the layout comes last, since computeTextWidth reads them too.
    revalidate();
    forwardSize(0, makeLParam(getWidth(), getHeight()));
}

void UpDownTextField::setRange(int newMinimum, int newMaximum) { applyRange(newMinimum, newMaximum); }

void UpDownTextField::setRange(float newMinimum, float newMaximum) { applyRange(newMinimum, newMaximum); }

void UpDownTextField::setValue(double value) {
    // Comparisons with NaN are all false, so it would pass through every clamp below.
    if (std::isnan(value)) value = minimum;
    // Without this a rounding remainder such as -0.000004 would be shown as "-0.0" with one
    // decimal.
    if (value >= -0.00001 && value < 0) value = 0;
    if (value <= minimum) value = minimum;
    // The upper limit allows for rounding: with a maximum of 100, 100.0005 passes and 100.001 or
    // more becomes 100. As this clamp runs last, the maximum wins if the limits are reversed.
    if (value - maximum >= 0.001) value = maximum;
    std::string text;
    if (!(blankAtMinimum && value <= minimum)) {
        text = step < 1.0f ? formatNarrowString("%.1f", value) : formatNarrowString("%d", saturatingInt(value));
    }
    if (text != currentText) {
        // Stored before the edit is told: if setText raises EN_CHANGE, onEditChange finds the same
        // text, and a nested setValue with an equal result stops at the comparison above.
        currentText = text;
        inner.setText(text);
    }
    if (hasFocus()) inner.selectAll();
}

double UpDownTextField::getValue() const {
    const double typed = readTypedValue();
    if (std::isnan(typed)) return minimum;
    return std::min(std::max(typed, minimum), maximum);
}

int UpDownTextField::getIntValue() const {
    const double typed = readTypedValue();
    // A number inside the range is read from its text as an integer directly; one outside it, or
    // NaN, which fails both tests, goes through getValue and comes back clamped.
    if (typed >= minimum && typed <= maximum) {
        if (!currentText.empty()) return readIntValue(currentText);
        const std::string shown = inner.getName();
        if (!shown.empty()) return readIntValue(shown);
        return saturatingInt(minimum);
    }
    return saturatingInt(getValue());
}

int UpDownTextField::computeTextWidth() const {
    const int digitWidth = measureStringWidth(u"9", font);
    // One less than the digits of the maximum: 100 and 255 both give 2, so with 7-pixel digits the
    // width is 2 * 7 + 8 = 22. A maximum below 1 skips the logarithm, which has no finite result
    // for zero or less.
    const int digits = maximum >= 1.0 ? static_cast<int>(std::trunc(std::log10(maximum))) : 0;
    int width = digits * digitWidth + 8;
    if (minimum < 0) width += measureStringWidth(u"-", font);
    if (step < 1.0f) width += measureStringWidth(u".0", font);
    return width;
}

void UpDownTextField::fitLayout() {
    const std::u16string caption = toWide(getText());
    const int captionWidth = measureStringWidth(caption, font);
    // Side by side still fits, so the layout stays as it is. With a number 22 wide and a caption
    // 50 wide, the field needs 95 pixels.
    if (getWidth() >= computeTextWidth() + captionWidth + 23) return;
    // Above the number, in as many lines as the field's width needs.
    const int lines = static_cast<int>(wrapCaption(caption, font, getWidth()).size());
    // Three lines give 18 + 16 * 2 = 50, which puts the edit at y 54 and makes the field 68 high.
    // Both labelBand and layout are set before setSize because onSize reads them.
    labelBand = kCaptionBand + kCaptionLineHeight * (lines - 1);
    layout = 2;
    inner.setBounds(1, labelBand + 4, getWidth() - 15, kEditHeight);
    setSize(getWidth(), labelBand + 18);
}

void UpDownTextField::onSize(int width, int height) {
    if (layout == 2) {
        inner.setBounds(1, labelBand + 4, width - 15, kEditHeight);
    } else {
        const int textWidth = computeTextWidth();
        // The edit is set against the arrow column with two pixels between: at 100 by 20 with a
        // number 22 wide it starts at x 63, y 4.
        inner.setBounds(width - 15 - textWidth, (height - kEditHeight) / 2 + 1, textWidth, kEditHeight);
    }
    repaint(nullptr, false);
}

Rect UpDownTextField::getArrowColumn() const {
    const int height = getHeight();
    if (layout == 2) return {getWidth() - kArrowWidth, labelBand, kArrowWidth, 18};
    // Rounded down to an even height so that both arrows are equally tall: a field 21 high gets a
    // column of 20, ten for each arrow.
    return {getWidth() - kArrowWidth, 0, kArrowWidth, (height / 2) * 2};
}

void UpDownTextField::forwardCommand(WPARAM wParam, LPARAM lParam) {
    // Only notifications of the own edit count; the first test keeps a null lParam from matching
    // an edit that does not exist yet.
    if (!inner.getHWND() || reinterpret_cast<HWND>(lParam) != inner.getHWND()) return;
    if (hiWord(wParam) == EN_CHANGE) onEditChange();
    if (hiWord(wParam) == EN_KILLFOCUS) commitTyping();
}

namespace {

// More digits only take a number further from zero, so a typed number already past the
// maximum (or a negative one below the minimum) cannot come back into the range.
bool outOfReach(double typed, double minimum, double maximum) {
    // In a range of 4 to 100, 2 is still within reach, while 250 and -1 are not.
    return (typed >= 0 && typed > maximum) || (typed < 0 && typed < minimum);
}

}  // namespace

void UpDownTextField::commitTyping() {
    const double typed = readTypedValue();
    // A number already in the range keeps its text exactly as typed, without being reformatted.
    if (typed >= minimum && typed <= maximum) return;
    revalidate();
}

double UpDownTextField::readTypedValue() const {
    // Text that cannot be read counts as 0, which the callers then hold against the range: in 4 to
    // 100 it ends up as 4.
    if (!currentText.empty()) return readDoubleValue(currentText).value_or(0.0);
    const std::string shown = inner.getName();
    if (!shown.empty()) return readDoubleValue(shown).value_or(0.0);
    return minimum;
}

void UpDownTextField::onEditChange() {
    const std::string shown = inner.getName();
    // Emptying the edit keeps the previous text, so after "20" is deleted getValue still answers
    // 20.
    if (!shown.empty()) currentText = shown;
    // A number on its way into the range (the "2" of "20" in 4 to 100) stays as typed; it is
    // read as the nearest value of the range until the field is left or confirmed.
    if (outOfReach(readTypedValue(), minimum, maximum)) revalidate();
    if (!m_hWnd) return;
    fireEvent(NM_CHAR, 0);
    const int id = getDlgCtrlId(m_hWnd);
    const LPARAM self = reinterpret_cast<LPARAM>(m_hWnd);
    sendMessage(getParent(), WM_COMMAND, makeWParam(id, EN_CHANGE), self);
    // Only the low 16 bits of the value fit beside the id: -1 travels as 65535 and 70000 as 4464.
    // getIntValue gives the whole number.
    sendMessage(getParent(), WM_VSCROLL, makeWParam(id, static_cast<uint16_t>(getIntValue())), self);
}

LRESULT UpDownTextField::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLOREDIT && wParam != 0 && inner.getHWND() &&
        reinterpret_cast<HWND>(lParam) == inner.getHWND()) {
        // The sender passes its colour record by pointer in wParam; it is filled in place, and the
        // 1 tells it that the colours were set.
        auto* colors = reinterpret_cast<ControlColors*>(wParam);
        colors->textColor = foregroundColor;
        colors->textBackground = backgroundColor;
        colors->backgroundMode = TRANSPARENT_MODE;
        colors->brushColor = inner.getBackgroundColor();
        return 1;
    }
    return Component::windowProc(window, message, wParam, lParam);
}

void UpDownTextField::postScroll() {
    // Posted, not sent, so the parent handles it after the current mouse message; the value is the
    // one at the time of posting.
    postMessage(getParent(), WM_VSCROLL,
                makeWParam(getDlgCtrlId(m_hWnd), static_cast<uint16_t>(getIntValue())),
                reinterpret_cast<LPARAM>(m_hWnd));
}

// Starts from the clamped value: with "2" typed in a range of 4 to 100, one step up gives 5.
void UpDownTextField::stepBy(double units) { setValue(getValue() + units * step); }

bool UpDownTextField::onKeyDown(WPARAM key, LPARAM) {
    const bool control = getKeyState(VK_CONTROL) < 0;
    if (key == VK_UP || key == VK_DOWN) {
        const double span = std::fabs(std::trunc(minimum - maximum));
        // Control steps by a tenth of the range, counted in steps: 0 to 250 gives 25 units, which
        // at a step of 0.5 moves the value by 12.5.
        const int units = control ? saturatingInt(span) / 10 : 1;
        stepBy(key == VK_UP ? units : -static_cast<double>(units));
    } else if (control && key == 'A') {
        inner.selectAll();
    } else if (key == VK_RETURN) {
        commitTyping();
    }
    return true;
}

bool UpDownTextField::onKeyUp(WPARAM, LPARAM) {
    upState = 0;
    downState = 0;
    const Rect column = getArrowColumn();
    repaint(&column, false);
    return true;
}

bool UpDownTextField::onLButtonDown(int x, int y) {
    upState = 0;
    downState = 0;
    // A click into the field beside its number (its caption or blank frame) goes to the number.
    if (x < getWidth() - 16) {
        setFocus();
        return false;
    }
    const Rect column = getArrowColumn();
    if (y < column.y || y >= column.y + column.height) return false;
    // The upper half steps up, the lower down; in a column 20 high, y 9 is up and y 10 is down.
    const bool down = y >= column.y + column.height / 2;
    stepBy(down ? -1.0 : 1.0);
    dragging = true;
    dragX = x;
    dragY = y;
    (down ? downState : upState) = kPushed;
    const Rect right{getWidth() - 16, 0, 16, getHeight()};
    repaint(&right, false);
    // With the capture, moves and the release still arrive when the pointer leaves the field,
    // which a long drag needs.
    setCapture(m_hWnd);
    return true;
}

bool UpDownTextField::onMouseMove(int, int y) {
    if (!dragging) return false;
    setCursor(m_hWnd, IDC_SIZENS);
    // Upward is positive, as y grows downwards; 64 bits keep the difference from overflowing.
    const int64_t d = static_cast<int64_t>(dragY) - y;
    if (d != 0) {
        // A drag counts one whole unit per pixel whatever the step: from 20, moving from y 50 to y
        // 45 gives 25.
        setValue(static_cast<double>(getIntValue()) + static_cast<double>(d));
        upState = d > 0 ? kPushed : 0;
        downState = d > 0 ? 0 : kPushed;
        const Rect column = getArrowColumn();
        repaint(&column, false);
    }
    // Moved along with the pointer, so that the next move adds only its own distance.
    dragY = y;
    postScroll();
    return true;
}

bool UpDownTextField::onLButtonUp() {
    releaseCapture();
    upState = 0;
    downState = 0;
    dragging = false;
    setCursor(m_hWnd, IDC_ARROW);
    const Rect column = getArrowColumn();
    repaint(&column, false);
    return true;
}

bool UpDownTextField::onMouseWheel(int, int, int, int notches) {
    stepBy(notches);
    return true;
}

bool UpDownTextField::onSetFocus(HWND previous) {
    // Focus coming back from the own edit while Tab is down is on its way out; handing it to the
    // edit again would trap the user in the field.
    if (getKeyState(VK_TAB) < 0 && inner.getHWND() && previous == inner.getHWND()) {
        moveFocus(getKeyState(VK_SHIFT) >= 0, m_hWnd);
        return true;
    }
    inner.setFocus();
    // The whole number is selected, so that typing replaces it.
    inner.selectAll();
    return true;
}

bool UpDownTextField::isFocusWithin() const { return hasFocus() || inner.hasFocus(); }

Rect UpDownTextField::getFrameRect() const {
    const int width = getWidth();
    const int height = getHeight();
    if (getText().empty()) return {0, 0, width, height};
    if (layout == 2) return {0, labelBand, width, 18};
    // Two pixels left of the edit: an edit at x 63 is framed from x 61 to the right border, arrows
    // included.
    const int left = inner.getHWND() ? inner.getX() - 2 : 0;
    return {left, 0, width - left, height};
}

void UpDownTextField::paint(Graphics& g) {
    const int width = getWidth();
    const int height = getHeight();
    // Fills everything first; the caption area is then covered with its own colour, leaving this
    // one around the number.
    g.setFillColor(isEnabled() ? backgroundColor : kDisabledBackground);
    g.fillRect(0, 0, width, height);
    g.setFont(font);
    const std::string caption = getText();
    if (!caption.empty()) {
        g.setBackgroundMode(Transparent);
        g.setTextColor(foregroundColor);
        g.setFillColor(labelBackground);
        if (layout == 2) {
            g.fillRect(0, 0, width, labelBand);
            int y = 2;
            for (const std::u16string& line : wrapCaption(toWide(caption), font, width)) {
                g.drawString(line, 0, y);
                y += kCaptionLineHeight;
            }
        } else {
            const int editX = inner.getHWND() ? inner.getX() : 0;
            g.fillRect(0, 0, editX, height);
            g.drawString(toWide(caption), 0, inner.getHWND() ? inner.getY() : 0);
        }
    }
    // The frame follows the arrows because its right edge runs over their column, and graying
    // comes last so that it covers all of it.
    drawArrows(g);
    frameRect(g, getFrameRect(), kFrameColor);
    if (!isEnabled()) g.grayscale(Rect(0, 0, width, height));
}

void UpDownTextField::drawArrows(Graphics& g) {
    const Rect column = getArrowColumn();
    const int half = column.height / 2;
    drawArrowButton(g, Rect(column.x, column.y, column.width, half), true, upState != 0, isEnabled());
    drawArrowButton(g, Rect(column.x, column.y + half, column.width, column.height - half), false,
                    downState != 0, isEnabled());
    g.fillRectAlpha(column, kArrowCover, 128);
}

}  // namespace toolkit
