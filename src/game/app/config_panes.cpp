#include "game/app/config_panes.h"
#include "game/app/ui_text.h"

#include <algorithm>
#include <string>

#include "foundation/key_assignment.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/accelerator_manager.h"
#include "game/app/key_settings.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_settings.h"
#include "platform/ini_file.h"
#include "toolkit/base_window.h"
#include "toolkit/key_names.h"

namespace game::app {

using namespace toolkit;

namespace {

constexpr AudioChannel kChannels[] = {AudioChannel::Bgm, AudioChannel::Bgs, AudioChannel::Se};


bool makeBox(GroupBox& box, HWND parent, const std::string& title) { return box.create(parent, title, 0, 0, 20, 20); }

void placeBox(GroupBox& box, int x, int y) {
    box.fitToChildren();
    box.setLocation(x, y);
}

void makeSlider(Slider& slider, HWND box, int y, int maximum, int value, ChangeListener* listener) {
    slider.createPane(box, 74, y, 100, 16);
    slider.setRange(0, maximum);
    slider.setValue(value);
    slider.addChangeListener(listener);
}

}  // namespace

// ---- audio ------------------------------------------------------------------------------------

bool AudioConfigPane::build(HWND parent, int x, int y) {
    if (!makeBox(*this, parent, text("Audio:"))) return false;
    const char* captions[] = {"BGM:", "BGS:", "SE:"};
    for (int i = 0; i < 3; ++i) {
        createStaticText(getHWND(), text(captions[i]), 4, 16 + 18 * i, 70, 14);
        makeSlider(sliders[i], getHWND(), 14 + 18 * i, 100, menuHost().volume(kChannels[i]), this);
    }
    placeBox(*this, x, y);
    return true;
}

void AudioConfigPane::stateChanged(ChangeEvent event) {
    for (int i = 0; i < 3; ++i) {
        if (event.getSource() == &sliders[i]) menuHost().setVolume(kChannels[i], sliders[i].getValue());
    }
}

// ---- display ----------------------------------------------------------------------------------

int DisplayConfigPane::itemOfResolution(int stored) { return stored == kPacked640x480 || stored == 1 ? 1 : 0; }

bool DisplayConfigPane::resolutionBoxApplies(double aspectRatio) {
    int n = static_cast<int>(3 * aspectRatio);
    if (n % 2 != 0) n += 1;
    return n == 4;
}

bool DisplayConfigPane::build(HWND parent, int x, int y, int fullscreenResolution) {
    if (!makeBox(*this, parent, text("Window:"))) return false;
    rememberedAlpha = menuHost().windowAlpha();
    createStaticText(getHWND(), text("Alpha:"), 4, 16, 70, 14);
    makeSlider(alphaSlider, getHWND(), 14, 255, rememberedAlpha, this);
    createStaticText(getHWND(), text("Fullscreen Mode") + ":", 4, 36, 100, 14);
    createStaticText(getHWND(), text("Resolution:"), 4, 56, 70, 14);
    resolutionBox.create(getHWND(), 0, 74, 54, 100, 100);
    resolutionBox.addItem(text("Default"));
    resolutionBox.addItem("640 x 480");
    storedResolution = fullscreenResolution;
    shownItem = itemOfResolution(fullscreenResolution);
    resolutionBox.setSelectedIndex(shownItem);
    resolutionBox.setEnabled(resolutionBoxApplies(GameSettings::getInstance().getAspectRatio()));
    placeBox(*this, x, y);
    return true;
}

void DisplayConfigPane::stateChanged(ChangeEvent event) {
    if (event.getSource() == &alphaSlider) menuHost().setWindowAlpha(alphaSlider.getValue());
}

int DisplayConfigPane::chosenResolution() {
    int item = resolutionBox.getSelectedIndex();
    if (item < 0 && resolutionBox.getItemCount() > 0) {
        resolutionBox.setSelectedIndex(0);
        item = 0;
    }
    item = std::max(item, 0);
    if (item == shownItem) return storedResolution;
    return item == 1 ? kPacked640x480 : 0;
}

// ---- shortcuts --------------------------------------------------------------------------------

bool KeyConfigPane::build(HWND parent, int x, int y, const std::filesystem::path& ini) {
    if (!makeBox(*this, parent, text("Keyboard Shortcuts") + ":")) return false;
    AcceleratorManager::getInstance().setTranslationEnabled(false);
    fields.clear();
    struct Row {
        const char* caption;
        const char16_t* key;
        const char16_t* defaultText;
        int command;
    };
    const Row rows[] = {{"Reset", u"Reset", u"Ctrl+R", 301}, {"Switch Language", u"SwitchLanguage", u"", 302}};
    int rowY = 14;
    for (const Row& row : rows) {
        ShortcutField<HotKeyField> field{std::make_unique<HotKeyField>(), row.command, toWide(text(row.caption) + ":"),
                                         row.key, row.defaultText};
        createStaticText(getHWND(), toMultiByte(field.label), 4, rowY + 2, 94, 16);
        field.field->create(getHWND());
        field.field->setBounds(98, rowY, 76, 18);
        field.field->setFieldText(platform::getProfileString(u"Shortcuts", field.iniKey, field.defaultText, ini));
        fields.push_back(std::move(field));
        rowY += 20;
    }
    placeBox(*this, x, y);
    return true;
}

void KeyConfigPane::destroy() {
    fields.clear();
    GroupBox::destroy();
}

void KeyConfigPane::save(const std::filesystem::path& ini) {
    AcceleratorManager& accelerators = AcceleratorManager::getInstance();
    accelerators.setTranslationEnabled(true);
    accelerators.clear();
    for (ShortcutField<HotKeyField>& field : fields) {
        const std::u16string keyText = field.getComponent().getFieldText();
        platform::writeProfileString(u"Shortcuts", field.iniKey, keyText, ini);
        accelerators.setShortcut(field.number, keyText);
    }
}

// ---- controller -------------------------------------------------------------------------------

bool ControllerConfigPane::build(HWND parent, int x, int y, const std::filesystem::path& ini) {
    if (!makeBox(*this, parent, text("Controller") + ":")) return false;
    gamepadFields.clear();
    keyboardFields.clear();
    createStaticText(getHWND(), text("Keyboard") + ":", 38, 16, 68, 16);
    createStaticText(getHWND(), text("Gamepad") + ":", 106, 16, 68, 16);
    // The keyboard column is made first, so the focus walks it top to bottom before the
    // gamepad column.
    int rowY = 32;
    for (const GameAction& action : gameActions()) {
        ShortcutField<GamepadTextField> field{std::make_unique<GamepadTextField>(false), action.slot,
                                              std::u16string(action.name) + u":", std::u16string(action.name),
                                              keyCodeToName(static_cast<uint16_t>(getKeyAssignment(action.slot, false)))};
        createStaticText(getHWND(), toMultiByte(field.label), 4, rowY + 2, 34, 16);
        field.field->create(getHWND());
        field.field->setBounds(38, rowY, 68, 18);
        field.field->setPlaceholder(std::u16string(action.placeholder));
        // A stored text that names no key shows (and is saved) empty.
        std::u16string keyText = platform::getProfileString(u"Keyboard", field.iniKey, field.defaultText, ini);
        if (toolkit::keyNameToCode(keyText) == 0) keyText.clear();
        field.field->setFieldText(keyText);
        field.field->addChangeListener(this);
        keyboardFields.push_back(std::move(field));
        rowY += 20;
    }
    rowY = 32;
    for (const GameAction& action : gameActions()) {
        ShortcutField<GamepadTextField> field{std::make_unique<GamepadTextField>(true), action.button,
                                              std::u16string(action.name) + u":", std::u16string(action.name),
                                              u"Button " + toWide(std::to_string(action.button))};
        field.field->create(getHWND());
        field.field->setBounds(106, rowY, 68, 18);
        field.field->setFieldText(platform::getProfileString(u"Gamepad", field.iniKey, field.defaultText, ini));
        field.field->addChangeListener(this);
        gamepadFields.push_back(std::move(field));
        rowY += 20;
    }
    placeBox(*this, x, y);
    return true;
}

void ControllerConfigPane::destroy() {
    gamepadFields.clear();
    keyboardFields.clear();
    GroupBox::destroy();
}

void ControllerConfigPane::stateChanged(ChangeEvent event) {
    const auto* source = dynamic_cast<GamepadTextField*>(event.getSource());
    if (!source || source->getFieldText().empty()) return;
    const std::u16string caught = source->getFieldText();
    for (auto* column : {&keyboardFields, &gamepadFields}) {
        for (ShortcutField<GamepadTextField>& field : *column) {
            if (field.field.get() != source && field.getComponent().getFieldText() == caught)
                field.getComponent().setFieldText(u"");
        }
    }
}

void ControllerConfigPane::save(const std::filesystem::path& ini) {
    for (ShortcutField<GamepadTextField>& field : gamepadFields)
        platform::writeProfileString(u"Gamepad", field.iniKey, field.getComponent().getFieldText(), ini);
    for (ShortcutField<GamepadTextField>& field : keyboardFields)
        platform::writeProfileString(u"Keyboard", field.iniKey, field.getComponent().getFieldText(), ini);
    loadGamepadSettings(ini);
}

}  // namespace game::app
