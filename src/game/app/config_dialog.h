#pragma once
// The settings dialog of the game window (pop-up menu's Config): volumes and window opacity
// that apply while their sliders move, the fullscreen resolution, the Reset and Switch Language
// shortcuts and the keys and buttons of the nine game actions. One object per program, shown
// modelessly and rebuilt from the settings in force on every showing. OK writes everything;
// Cancel and the close box read the file again and put the opacity back exactly as it was.
// While it is open no shortcut fires, so shortcuts can be pressed into its fields.
#include <filesystem>
#include <functional>

#include "game/app/config_panes.h"
#include "toolkit/dialog.h"

namespace game::app {

// What the dialog works on beyond the menu host's volumes and opacity: the settings file and
// the running fullscreen-resolution setting.
struct ConfigTarget {
    std::filesystem::path iniPath;
    std::function<int()> fullscreenResolution;
    std::function<void(int)> setFullscreenResolution;
};

class ConfigDialog : public toolkit::Dialog {
public:
    explicit ConfigDialog(ConfigTarget target);
    ~ConfigDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onCancel() override;
    bool onClose() override;

    AudioConfigPane& getAudioPane() { return audioPane; }
    DisplayConfigPane& getDisplayPane() { return displayPane; }
    KeyConfigPane& getKeyPane() { return keyPane; }
    ControllerConfigPane& getControllerPane() { return controllerPane; }

private:
    ConfigTarget target;
    AudioConfigPane audioPane;
    DisplayConfigPane displayPane;
    KeyConfigPane keyPane;
    ControllerConfigPane controllerPane;
};

}  // namespace game::app
