/*
 * Builds the script editor's controls, passes the typed text to startScript when the current scene
 * permits it, and fits the text area to the window. onInitDialog creates the text area that the
 * other two methods rely on.
 */
#include "game/app/script_dialog.h"

#include "foundation/text_conversion.h"
#include "game/app/ui_text.h"
#include "game/windows/scene.h"
#include "media/script_threads.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/messages.h"

namespace game::app {

using namespace toolkit;

namespace {

// The multi-line text area's style with a vertical scroll bar.
constexpr uint32_t kScriptAreaStyle = 0x548100C4u | WS_VSCROLL;

}  // namespace

ScriptDialog::ScriptDialog() = default;

ScriptDialog::~ScriptDialog() = default;

bool ScriptDialog::onInitDialog() {
    HWND window = getHWND();
    setTitleString(text("Script Editor"));
    // Nothing stands right of the caption: it takes room for either language's text.
    createStaticText(window, text("Script:"), 4, 6, 120, 14);
    textArea.createEdit(window, 0, kScriptAreaStyle);
    textArea.setBounds(0, 20, 100, 16);
    createButtons(OkId | CancelId);
    getOkButton().setText(text("Execute"));
    getCancelButton().setText(text("Close"));
    setDialogBounds(100, 100, 500, 320);
    centerOnScreen();
    // Measured only after the dialog has its final size. The area starts at 20 and is 54 shorter
    // than the client, leaving 34 below for the buttons: a height of 300 gives 246, ending at 266.
    const Rect client = getClientRect(window);
    textArea.setBounds(0, 20, client.width, client.height - 54);
    return true;
}

bool ScriptDialog::onOk() {
    // Having no current scene counts as a refusal too.
    Scene* scene = sceneState().getCurrentScene();
    if (scene && scene->canRunScript()) {
        startScript(textArea.getWideText());
    } else {
        platform::notifier().showMessage(kRefusalTitle, kRefusal, platform::NotifyIcon::None);
    }
    return false;
}

void ScriptDialog::onSize(WPARAM, LPARAM) {
    // A size message can arrive before onInitDialog has created the text area.
    if (!textArea.getHWND()) return;
    const Rect client = getClientRect(getHWND());
    textArea.setBounds(0, 20, client.width, client.height - 54);
}

}  // namespace game::app
