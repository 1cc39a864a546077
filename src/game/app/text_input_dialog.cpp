/*
 * Runs a modal text entry and hands back the typed text, or nothing when the dialog was not
 * confirmed. The caller's ask builds the dialog on the stack and blocks in showModal, while
 * onInitDialog creates the field and buttons and starts the gamepad timer. Enter and Escape in the
 * field, the buttons and the gamepad all end in the dialog's own OK or Cancel handling. The text
 * is copied out of the field in onOk, so getResult is meaningful only after OK; until then it
 * holds the initial text.
 */
#include "game/app/text_input_dialog.h"

#include <QWidget>

#include <algorithm>

#include "foundation/text_conversion.h"
#include "game/app/joystick.h"
#include "platform/clock.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace game::app {

namespace {

constexpr int kFieldX = 8;
constexpr int kFieldY = 8;
constexpr int kFieldWidth = 100;
constexpr int kFieldHeight = 16;

}  // namespace

TextInputDialog::TextInputDialog(std::u16string promptText, std::u16string initialText, int limit, JoystickSource* pad)
    : prompt(std::move(promptText)), result(std::move(initialText)), maxLength(limit), joystick(pad) {
    // The first timeout comes after the long interval, and its handler then shortens the interval
    // before it polls.
    pollTimer.setInterval(kFirstPollMs);
    QObject::connect(&pollTimer, &QTimer::timeout, [this] {
        pollTimer.setInterval(kPollMs);
        pollJoystick();
    });
}

TextInputDialog::~TextInputDialog() { pollTimer.stop(); }

bool TextInputDialog::onInitDialog() {
    setTitleString(toMultiByte(prompt));
    toolkit::HWND self = getHWND();
    self->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    if (!field.createPane(self, kFieldX, kFieldY, kFieldWidth, kFieldHeight)) return false;
    // The field takes Enter and Esc itself (onKeyDown), before the dialog would.
    field.setDialogCode(toolkit::DLGC_WANTALLKEYS);
    field.setLimitText(0);
    if (maxLength > 0) field.setMaxLength(maxLength);
    field.setText(toMultiByte(result));
    field.selectAll();
    createButtons(OkId | CancelId);
    centerOn(kWidth, kHeight, self->parentWidget());
    toolkit::setFocus(field.getHWND());
    pollTimer.start();
    return true;
}

// Reads the field while its window still exists. The true it returns is also what lets
// pollJoystick go on to close the dialog.
bool TextInputDialog::onOk() {
    result = field.getWideText();
    pollTimer.stop();
    return true;
}

bool TextInputField::onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) {
    // Posted, so that the dialog closes after the field has finished with the key.
    if (key == toolkit::VK_RETURN || key == toolkit::VK_ESCAPE) {
        const int command = key == toolkit::VK_RETURN ? TextInputDialog::OkId : TextInputDialog::CancelId;
        toolkit::postMessage(getParent(), toolkit::WM_COMMAND, toolkit::makeWParam(command, 0), 0);
        return true;
    }
    return TextField::onKeyDown(key, lParam);
}

void TextInputDialog::onCommand(toolkit::HWND control, int id, int code) {
    if (id == CancelId) pollTimer.stop();
    Dialog::onCommand(control, id, code);
}

void TextInputDialog::onSize(toolkit::WPARAM, toolkit::LPARAM) {
    // A size message can arrive before onInitDialog has created the field.
    if (!field.getHWND() || !getHWND()) return;
    const int clientWidth = toolkit::getClientRect(getHWND()).width;
    // The margin is kept on both sides: a client width of 220 gives a field of 204, and one under
    // 16 gives 0 instead of a negative width.
    field.setBounds(kFieldX, kFieldY, std::max(0, clientWidth - 2 * kFieldX), kFieldHeight);
}

void TextInputDialog::pollJoystick() {
    if (!joystick || !getHWND()) return;
    const JoystickReading reading = joystick->read(platform::currentClock().nowMs());
    if (reading.ok && reading.buttons != 0 && onOk()) close(OkId);
}

std::optional<std::u16string> TextInputDialogOverWindow::ask(const std::u16string& prompt,
                                                              const std::u16string& initialText, int maxLength) {
    TextInputDialog dialog(prompt, initialText, maxLength, joystick);
    if (!toolkit::Dialog::showModal(owner, dialog)) return std::nullopt;
    return dialog.getResult();
}

}  // namespace game::app
