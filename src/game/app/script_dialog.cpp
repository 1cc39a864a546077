#include "game/app/script_dialog.h"

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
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
    setTitleString(StringTable::getNarrow("Script Editor"));
    // 40 pixels wide: at 30 the caption is clipped.
    createStaticText(window, "Script:", 4, 6, 40, 14);
    textArea.createEdit(window, 0, kScriptAreaStyle);
    textArea.setBounds(0, 20, 100, 16);
    createButtons(OkId | CancelId);
    getOkButton().setText(StringTable::getNarrow("Execute"));
    getCancelButton().setText(StringTable::getNarrow("Close"));
    setDialogBounds(100, 100, 500, 320);
    centerOnScreen();
    const Rect client = getClientRect(window);
    textArea.setBounds(0, 20, client.width, client.height - 54);
    return true;
}

bool ScriptDialog::onOk() {
    Scene* scene = sceneState().getCurrentScene();
    if (scene && scene->canRunScript()) {
        startScript(textArea.getWideText());
    } else {
        platform::notifier().showMessage(kRefusalTitle, kRefusal, platform::NotifyIcon::None);
    }
    return false;
}

void ScriptDialog::onSize(WPARAM, LPARAM) {
    if (!textArea.getHWND()) return;
    const Rect client = getClientRect(getHWND());
    textArea.setBounds(0, 20, client.width, client.height - 54);
}

}  // namespace game::app
