#pragma once
// The four group boxes of the settings dialog. Each builds its controls from the settings in
// force when it is created (the dialog rebuilds them on every showing) and sizes itself to
// them. The audio and display panes apply their sliders while they move; the key and
// controller panes write their fields when the dialog's OK saves them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/app/gamepad_text_field.h"
#include "game/app/hot_key_field.h"
#include "toolkit/combo_box.h"
#include "toolkit/events.h"
#include "toolkit/group_box.h"
#include "toolkit/slider.h"

namespace game::app {

// A row of the key or controller pane: its field, the command id (key pane), the action slot
// (keyboard column) or the default button number (gamepad column), the caption, the key it is
// stored under and the text used when the file has none.
template <class Field>
struct ShortcutField {
    std::unique_ptr<Field> field;
    int number = 0;
    std::u16string label;
    std::u16string iniKey;
    std::u16string defaultText;

    Field& getComponent() { return *field; }
};

class AudioConfigPane : public toolkit::GroupBox, public toolkit::ChangeListener {
public:
    bool build(toolkit::HWND parent, int x, int y);
    void stateChanged(toolkit::ChangeEvent event) override;
    // 0 BGM, 1 BGS, 2 SE.
    toolkit::Slider& getSlider(int channel) { return sliders[channel]; }

private:
    toolkit::Slider sliders[3];
};

class DisplayConfigPane : public toolkit::GroupBox, public toolkit::ChangeListener {
public:
    // The box items: "Default" (0) and "640 x 480" (640 | 480 << 16).
    static constexpr int kPacked640x480 = 640 | 480 << 16;

    bool build(toolkit::HWND parent, int x, int y, int fullscreenResolution);
    void stateChanged(toolkit::ChangeEvent event) override;
    // The value OK stores: the stored one while the box shows what it showed at the start,
    // else the chosen item's.
    int chosenResolution();
    // The opacity in force when the pane was built (any int the file held).
    int getRememberedAlpha() const { return rememberedAlpha; }
    toolkit::Slider& getAlphaSlider() { return alphaSlider; }
    toolkit::ComboBox& getResolutionBox() { return resolutionBox; }

    // The box item of a stored value: 1 for 640 x 480 (packed, or the 1 an index once meant),
    // 0 for anything else.
    static int itemOfResolution(int stored);
    // Whether the box applies to a logical screen of this aspect ratio (4:3 yes, 16:9 no).
    static bool resolutionBoxApplies(double aspectRatio);

private:
    toolkit::Slider alphaSlider;
    toolkit::ComboBox resolutionBox;
    int rememberedAlpha = 0;
    int storedResolution = 0;
    int shownItem = 0;
};

class KeyConfigPane : public toolkit::GroupBox {
public:
    bool build(toolkit::HWND parent, int x, int y, const std::filesystem::path& ini);
    void destroy() override;
    // Writes the fields to [Shortcuts] and rebuilds the shortcut table from them.
    void save(const std::filesystem::path& ini);
    std::vector<ShortcutField<HotKeyField>>& getFields() { return fields; }

private:
    std::vector<ShortcutField<HotKeyField>> fields;
};

class ControllerConfigPane : public toolkit::GroupBox, public toolkit::ChangeListener {
public:
    bool build(toolkit::HWND parent, int x, int y, const std::filesystem::path& ini);
    void destroy() override;
    // Empties every other field of both columns showing the reporting field's text.
    void stateChanged(toolkit::ChangeEvent event) override;
    // Writes [Gamepad] and [Keyboard] and has the keys and buttons read again.
    void save(const std::filesystem::path& ini);
    std::vector<ShortcutField<GamepadTextField>>& getGamepadFields() { return gamepadFields; }
    std::vector<ShortcutField<GamepadTextField>>& getKeyboardFields() { return keyboardFields; }

private:
    std::vector<ShortcutField<GamepadTextField>> gamepadFields;
    std::vector<ShortcutField<GamepadTextField>> keyboardFields;
};

}  // namespace game::app
