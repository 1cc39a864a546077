/*
 * Implements a settings field that takes its text from the next key or gamepad button. In gamepad
 * mode a timer runs while the field has the focus; its handler reads the joystick, stores the
 * pressed buttons and sends the field a key message with a private key value, so buttons and keys
 * both arrive in onKeyDown. From there catchButton or catchKey sets the text, reports the change
 * and passes the focus on. The joystick source is shared by the fields and is created when first
 * asked for.
 */
#include "game/app/gamepad_text_field.h"

#include <bit>

#include "game/app/joystick.h"
#include "platform/clock.h"
#include "game/app/field_box.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/key_names.h"
#include "toolkit/key_table.h"

namespace game::app {

namespace {

using namespace toolkit;

// The virtual key the poll sends the field itself when it read the joystick.
constexpr WPARAM kPolledKey = static_cast<WPARAM>(-1);
constexpr int VK_PROCESSKEY = 0xE5;

constexpr COLORREF kPlaceholderColor = makeColor(160, 160, 160);
constexpr COLORREF kCrossColor = makeColor(200, 200, 200);
constexpr COLORREF kCrossHotColor = makeColor(0, 0, 0);

// A static inside the function is built at first use, so the source does not depend on the order
// in which globals are set up.
std::shared_ptr<JoystickSource>& installedSource() {
    static std::shared_ptr<JoystickSource> source;
    return source;
}

// Keys that cannot be assigned: they empty a field.
bool isUnassignable(WPARAM key) {
    return key == VK_RETURN || key == VK_SHIFT || key == VK_ESCAPE || key == static_cast<WPARAM>(VK_PROCESSKEY);
}

}  // namespace

void setGamepadFieldSource(std::shared_ptr<JoystickSource> source) { installedSource() = std::move(source); }

JoystickSource& gamepadFieldSource() {
    std::shared_ptr<JoystickSource>& source = installedSource();
    // SDL is started by the first read and not before. After a null was installed, the next call
    // builds a new SDL source here.
    if (!source) source = std::make_shared<SdlJoystickSource>();
    return *source;
}

GamepadTextField::GamepadTextField(bool gamepadMode) : gamepadMode(gamepadMode) {}

GamepadTextField::~GamepadTextField() {
    if (getHWND()) killTimer(getHWND(), kPollTimer);
}

bool GamepadTextField::create(HWND parent) {
    registerWindowClass("GamepadField", "", 0, IDC_IBEAM);
    if (!Component::create(parent)) return false;
    setCursor(getHWND(), IDC_IBEAM);
    return true;
}

void GamepadTextField::setFieldText(const std::u16string& value) {
    text = value;
    repaint();
}

void GamepadTextField::report(int argument) {
    ChangeEvent event(this, 0, argument);
    fireChangeEvent(event);
}

bool GamepadTextField::onSetFocus(HWND previous) {
    // The first poll waits 250 ms and later ones 50 ms. A button caught by the previous field,
    // which then moved the focus here, has that long to be let go before it would fill this field
    // too.
    if (gamepadMode) setTimer(getHWND(), kPollTimer, kFirstPollMs);
    return Component::onSetFocus(previous);
}

bool GamepadTextField::onKillFocus() {
    if (gamepadMode) killTimer(getHWND(), kPollTimer);
    return Component::onKillFocus();
}

bool GamepadTextField::onTimer(uintptr_t timerId, LPARAM) {
    if (timerId != kPollTimer) return false;
    // The timer is used as a single shot: stopped here and started again at the end, so polls
    // cannot pile up while one is being handled.
    killTimer(getHWND(), kPollTimer);
    if (hasFocus()) {
        buttons = 0;
        const JoystickReading reading = gamepadFieldSource().read(platform::currentClock().nowMs());
        if (reading.ok) {
            // The mask is 0x7FFFFFFF, which keeps bits 0 to 30.
            buttons = reading.buttons & ((1u << kButtons) - 1);  // button 32 cannot be stored
            // The message is handled before sendMessage returns, so onKeyDown sees the buttons
            // stored just above, and the focus may have changed afterwards.
            sendMessage(getHWND(), WM_KEYDOWN, kPolledKey, 0);
        }
    }
    // The field may have passed the focus on while it handled the buttons.
    if (hasFocus()) setTimer(getHWND(), kPollTimer, kPollMs);
    return true;
}

void GamepadTextField::catchButton(int index) {
    text = u"Button ";
    // Button names count from 1 and the reported index from 0: index 2 shows "Button 3" and
    // reports 2.
    for (char c : std::to_string(index + 1)) text += static_cast<char16_t>(c);
    repaint();
    moveFocus(true, getHWND());
    report(index);
}

void GamepadTextField::catchKey(WPARAM key, LPARAM lParam) {
    std::u16string name;
    // A key without a stored code empties the field. It is still reported, but the focus stays so
    // that the player can try another key.
    const int stored = keyCodeFromMessage(static_cast<int>(key), static_cast<uint32_t>(lParam), &name);
    text = stored != 0 ? name : std::u16string();
    repaint();
    report(static_cast<int>(key));
    if (stored != 0) moveFocus(true, getHWND());
}

LRESULT GamepadTextField::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    return Component::windowProc(window, message, wParam, lParam);
}

bool GamepadTextField::onKeyDown(WPARAM key, LPARAM lParam) {
    if (key == VK_TAB) {
        // getKeyState is negative while the key is down, so Shift+Tab walks backwards.
        moveFocus(getKeyState(VK_SHIFT) >= 0, getHWND());
        return true;
    }
    if (isUnassignable(key)) {
        // Emptying a field, here or by a click on the cross, sends no change event.
        setFieldText({});
        return true;
    }
    // Keyboard keys are swallowed in gamepad mode. With buttons 1 and 3 held the mask is 5, which
    // has 29 leading zeros, so index 31 - 29 = 2 is caught.
    if (gamepadMode) {
        // Several buttons at once: the highest is taken, once, with one report.
        if (key == kPolledKey && buttons != 0) catchButton(31 - std::countl_zero(buttons));
        return true;
    }
    catchKey(key, lParam);
    return true;
}

bool GamepadTextField::onLButtonDown(int x, int) {
    setFocus();
    // In a field 100 pixels wide, a click at x 83 or beyond empties it.
    if (x >= getClientRectOf(*this).width - kCrossWidth) setFieldText({});
    return true;
}

bool GamepadTextField::onMouseMove(int x, int) {
    hovered = true;
    pointerX = x;
    // Back to the text cursor after a leave restored the arrow.
    setCursor(getHWND(), IDC_IBEAM);
    repaint();
    return false;
}

void GamepadTextField::onMouseLeave() {
    hovered = false;
    setCursor(getHWND(), IDC_ARROW);
    repaint();
}

void GamepadTextField::paint(Graphics& g) {
    const Rect client = getClientRectOf(*this);
    const int w = client.width;
    const int h = client.height;
    drawFieldBox(g, w, h, hasFocus());
    g.setBackgroundMode(Transparent);
    if (text.empty()) {
        g.setTextColor(kPlaceholderColor);
        g.drawString(placeholder.empty() ? u"---" : placeholder, 2, 3);
        return;
    }
    g.setTextColor(0);
    g.drawString(text, 2, 3);
    if (hovered) {
        // The cross darkens over the same strip in which a click empties the field. An empty field
        // has returned above and shows no cross.
        const COLORREF color = pointerX >= w - kCrossWidth ? kCrossHotColor : kCrossColor;
        g.setPen(PenSolid, 2, color);
        g.drawLine(w - 14, h / 2 - 5, w - 3, h / 2 + 6, color);
        g.drawLine(w - 14, h / 2 + 5, w - 3, h / 2 - 5, color);
    }
}

}  // namespace game::app
