#pragma once
// A field of the settings dialog that catches the next keyboard key or gamepad button pressed
// while it has the focus, shows its name ("Button 3", "X", "Ctrl+R") and reports it to its
// change listeners (argument: the button index or the virtual key), so that its owner can empty
// other fields holding the same text. The text is what the settings file stores.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/component.h"

namespace game::app {

class JoystickSource;

// The joystick the gamepad fields poll: SDL's joystick 0 unless another was installed (tests
// and `dkit game config-dialog` install a fake). Null restores SDL's.
void setGamepadFieldSource(std::shared_ptr<JoystickSource> source);
JoystickSource& gamepadFieldSource();

class GamepadTextField : public toolkit::Component {
public:
    static constexpr uintptr_t kPollTimer = 1;
    static constexpr int kFirstPollMs = 250;
    static constexpr int kPollMs = 50;
    // Buttons "Button 1" to "Button 31": what the settings file can hold.
    static constexpr int kButtons = 31;
    // Within this many pixels of the right edge a click empties the field.
    static constexpr int kCrossWidth = 17;

    explicit GamepadTextField(bool gamepadMode);
    ~GamepadTextField() override;

    bool create(toolkit::HWND parent) override;
    void setFieldText(const std::u16string& text);
    const std::u16string& getFieldText() const { return text; }
    void setPlaceholder(std::u16string value) { placeholder = std::move(value); }
    bool isGamepadMode() const { return gamepadMode; }

    void paint(Graphics& g) override;
    bool onSetFocus(toolkit::HWND previous) override;
    bool onKillFocus() override;
    bool onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onLButtonDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    void onMouseLeave() override;
    bool onTimer(uintptr_t timerId, toolkit::LPARAM lParam) override;
    // Every key is the field's (Enter and Escape empty it), none the dialog's.
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

private:
    // Takes a pressed button (0-based) or a key: the text, one change event, the next field.
    void catchButton(int index);
    void catchKey(toolkit::WPARAM key, toolkit::LPARAM lParam);
    void report(int argument);

    bool gamepadMode;
    uint32_t buttons = 0;  // bit i: button i + 1 held at the last poll
    std::u16string text;
    std::u16string placeholder;
    bool hovered = false;
    int pointerX = 0;
};

}  // namespace game::app
