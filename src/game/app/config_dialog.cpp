/*
 * Stacks the audio, display and shortcut panes on the left and the controller pane on the right,
 * then sizes the dialog around them. Volumes and opacity change while the dialog is open and
 * shortcuts are switched off, so each way out has to settle both: OK saves the panes, and Cancel
 * restores the former state.
 */
#include "game/app/config_dialog.h"

#include <algorithm>

#include "foundation/string_table.h"
#include "game/app/accelerator_manager.h"
#include "game/app/key_settings.h"
#include "game/menus/menu_host.h"

namespace game::app {

using namespace toolkit;

ConfigDialog::ConfigDialog(ConfigTarget settings) : target(std::move(settings)) {}

ConfigDialog::~ConfigDialog() = default;

bool ConfigDialog::onInitDialog() {
    HWND window = getHWND();
    setTitleString(StringTable::getNarrow("Config"));
    setFixedFrameStyle();
    // Without a callback the resolution counts as 0, the value the Default item stands for.
    const int resolution = target.fullscreenResolution ? target.fullscreenResolution() : 0;
    if (!audioPane.build(window, 4, 4)) return false;
    // A pane's height is known only once it is built, since it is fitted to its contents, so the
    // panes must be built from top to bottom.
    displayPane.build(window, 4, audioPane.getHeight() + 7, resolution);
    keyPane.build(window, 4, audioPane.getHeight() + displayPane.getHeight() + 10, target.iniPath);
    // The left panes share one width (the widest of them, as their texts need it); the
    // controller pane stands beside them.
    const int leftWidth = std::max({audioPane.getWidth(), displayPane.getWidth(), keyPane.getWidth()});
    for (GroupBox* pane : {static_cast<GroupBox*>(&audioPane), static_cast<GroupBox*>(&displayPane), static_cast<GroupBox*>(&keyPane)})
        pane->setSize(leftWidth, pane->getHeight());
    controllerPane.build(window, leftWidth + 12, 4, target.iniPath);
    createButtons(OkId | CancelId);
    getCancelButton().setText(StringTable::getNarrow("Cancel"));
    const int width = leftWidth + 12 + controllerPane.getWidth() + 8;
    const int keyBottom = audioPane.getHeight() + displayPane.getHeight() + 10 + keyPane.getHeight();
    // The taller of the two columns decides the height, with 40 pixels more below it for the
    // button row.
    centerOn(width, std::max(keyBottom, controllerPane.getHeight() + 4) + 40, nullptr);
    layoutButtons();
    return true;
}

bool ConfigDialog::onOk() {
    if (target.setFullscreenResolution) target.setFullscreenResolution(displayPane.chosenResolution());
    // Saving the key pane also switches shortcut translation back on.
    keyPane.save(target.iniPath);
    controllerPane.save(target.iniPath);
    saveAudioVolumes(menuHost(), target.iniPath);
    return true;
}

// Undoes what took effect while the dialog was open. The opacity is set after the file is read, so
// that the remembered value has the last word, and translation is switched on again because
// building the key pane turned it off.
bool ConfigDialog::onCancel() {
    loadAudioAndShortcutSettings(target.iniPath);
    menuHost().setWindowAlpha(displayPane.getRememberedAlpha());
    AcceleratorManager::getInstance().setTranslationEnabled(true);
    return true;
}

// Closing has to restore as Cancel does; otherwise the shortcuts would stay switched off.
bool ConfigDialog::onClose() { return onCancel(); }

}  // namespace game::app
