#pragma once
// The small modal dialog in which the player types a text on the real keyboard for the game's
// text field: a 220 x 64 window without a caption holding one entry field, OK and Cancel. In
// the field Enter is OK and Escape is Cancel; any button of the gamepad closes it with OK
// (polled 250 ms after it opened, then every 50 ms, so the button that opened it does not).
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "game/windows/text_input_dialog_host.h"
#include "toolkit/dialog.h"
#include "toolkit/text_area.h"

namespace game::app {

class JoystickSource;

// The dialog's entry field: Enter posts OK and Escape posts Cancel to the dialog.
class TextInputField : public toolkit::TextField {
public:
    bool onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
};

class TextInputDialog : public toolkit::Dialog {
public:
    static constexpr int kWidth = 220;
    static constexpr int kHeight = 64;
    static constexpr int kFirstPollMs = 250;
    static constexpr int kPollMs = 50;

    // The joystick may be null (no gamepad); it must outlive the dialog.
    TextInputDialog(std::u16string prompt, std::u16string initialText, int maxLength, JoystickSource* joystick);
    ~TextInputDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    // One poll of the gamepad: any button closes the dialog with OK.
    void pollJoystick();
    // The text stored by OK.
    const std::u16string& getResult() const { return result; }
    TextInputField& getField() { return field; }

private:
    std::u16string prompt;
    std::u16string result;
    int maxLength;
    JoystickSource* joystick;
    TextInputField field;
    QTimer pollTimer;
};

// The game program's dialog host: the dialog modal over the main window.
class TextInputDialogOverWindow : public TextInputDialogHost {
public:
    TextInputDialogOverWindow(toolkit::HWND owner, JoystickSource* joystick) : owner(owner), joystick(joystick) {}
    std::optional<std::u16string> ask(const std::u16string& prompt, const std::u16string& initialText,
                                      int maxLength) override;

private:
    toolkit::HWND owner;
    JoystickSource* joystick;
};

}  // namespace game::app
