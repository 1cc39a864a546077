/*
 * Builds the four group boxes of the settings dialog and moves their values between controls,
 * running game and settings file. Each build creates the captions first, measures them in the
 * dialog's font, places the controls beside the widest one and finally fits the box to its
 * children. The audio and display panes act on the menu host as soon as a slider moves, while the
 * shortcut and controller panes keep their texts in the fields until save writes them. Building
 * the shortcut pane switches shortcut translation off, and its save switches it on again.
 */
#include "game/app/config_panes.h"
#include "game/app/ui_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QWidget>

#include "foundation/key_assignment.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/app/accelerator_manager.h"
#include "game/app/key_settings.h"
#include "game/menus/menu_host.h"
#include "game/windows/game_settings.h"
#include "platform/ini_file.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/key_names.h"

namespace game::app {

using namespace toolkit;

namespace {

// In the order of the sliders and their captions, so one index selects all three.
constexpr AudioChannel kChannels[] = {AudioChannel::Bgm, AudioChannel::Bgs, AudioChannel::Se};


// The size of 20 by 20 is provisional; placeBox gives the box its real size once the children
// exist.
bool makeBox(GroupBox& box, HWND parent, const std::string& title) { return box.create(parent, title, 0, 0, 20, 20); }

// Must run after the last child is placed, because the box takes its size from them.
void placeBox(GroupBox& box, int x, int y) {
    box.fitToChildren();
    box.setLocation(x, y);
}

// Captions take at least their designed width and as much as their widest text needs in the
// dialog's font, with a gap before the control beside them: texts of either language and of
// every font stay whole and clear of their fields.
int captionColumn(const std::vector<HWND>& captions, int designed) {
    int widest = 0;
    for (HWND caption : captions) widest = std::max(widest, getTextExtent(caption, nullptr).cx);
    // Six pixels are the gap: with a designed width of 70, a widest text of 70 gives 76, while one
    // of 50 leaves 70.
    return std::max(designed, widest + 6);
}

// Changes the width alone; position and height stay as created.
void widenCaptions(const std::vector<HWND>& captions, int width) {
    for (HWND caption : captions) {
        const QRect r = caption->geometry();
        moveWindow(caption, r.x(), r.y(), width, r.height());
    }
}

// A field as wide as its designed width or its widest text, whichever is more (the text starts
// 2 pixels in; a few more keep it off the right edge).
int fieldWidth(HWND field, const std::vector<std::u16string>& texts, int designed) {
    int widest = 0;
    for (const std::u16string& text : texts) widest = std::max(widest, getTextExtent(field, toMultiByte(text).c_str()).cx);
    // The 8 covers the 2 pixels on the left and 6 on the right: a text of 64 pixels gives 72 where
    // 68 was designed.
    return std::max(designed, widest + 8);
}

// The slider's thumb shows its value: the thumb is wide enough for the widest value, and the
// slider grows by as much so that the thumb travels the designed 80 pixels.
void makeSlider(Slider& slider, HWND box, int x, int y, int maximum, int value, ChangeListener* listener) {
    // Created with a provisional width, since measuring the text needs the slider's window.
    slider.createPane(box, x, y, 100, 16);
    const int thumb = std::max(20, getTextExtent(slider.getHWND(), std::to_string(maximum).c_str()).cx + 10);
    // If the widest value measures 21 pixels, the thumb is 31 wide and the slider 111, which
    // leaves 80 to travel.
    slider.setBounds(x, y, 80 + thumb, 16);
    slider.setThumbSize(thumb, 16);
    slider.setRange(0, maximum);
    slider.setValue(value);
    // Attached after the value is set, so filling in the starting value does not reach the
    // listener as a change by the user.
    slider.addChangeListener(listener);
}

}  // namespace

// ---- audio ------------------------------------------------------------------------------------

bool AudioConfigPane::build(HWND parent, int x, int y) {
    if (!makeBox(*this, parent, text("Audio:"))) return false;
    const char* keys[] = {"BGM:", "BGS:", "SE:"};
    std::vector<HWND> captions;
    // The captions are made in a loop of their own because the sliders' x depends on the widest of
    // them.
    for (int i = 0; i < 3; ++i) captions.push_back(createStaticText(getHWND(), text(keys[i]), 4, 16 + 18 * i, 70, 14));
    const int column = captionColumn(captions, 70);
    widenCaptions(captions, column);
    // The sliders start from the volumes now in force in the host, not from the file.
    for (int i = 0; i < 3; ++i)
        makeSlider(sliders[i], getHWND(), 4 + column, 14 + 18 * i, 100, menuHost().volume(kChannels[i]), this);
    placeBox(*this, x, y);
    return true;
}

// Finds the moved slider by its address and passes the new volume to the host at once; nothing is
// written to the file here.
void AudioConfigPane::stateChanged(ChangeEvent event) {
    for (int i = 0; i < 3; ++i) {
        if (event.getSource() == &sliders[i]) menuHost().setVolume(kChannels[i], sliders[i].getValue());
    }
}

// ---- display ----------------------------------------------------------------------------------

int DisplayConfigPane::itemOfResolution(int stored) { return stored == kPacked640x480 || stored == 1 ? 1 : 0; }

// Tells whether the width for a height of 3 comes to 4 after truncating and rounding odd numbers
// up. A ratio of 4:3 gives 4, and a product that falls just short of 4 becomes 3 and is raised to
// 4 again. 16:9 gives 5.33, then 5, then 6, so the box is disabled.
bool DisplayConfigPane::resolutionBoxApplies(double aspectRatio) {
    int n = static_cast<int>(3 * aspectRatio);
    if (n % 2 != 0) n += 1;
    return n == 4;
}

bool DisplayConfigPane::build(HWND parent, int x, int y, int fullscreenResolution) {
    if (!makeBox(*this, parent, text("Window:"))) return false;
    // Taken before the slider exists, so it is the opacity from before any change made here;
    // Cancel puts it back.
    rememberedAlpha = menuHost().windowAlpha();
    const std::vector<HWND> captions = {createStaticText(getHWND(), text("Alpha:"), 4, 16, 70, 14),
                                        createStaticText(getHWND(), text("Resolution:"), 4, 56, 70, 14)};
    const int column = captionColumn(captions, 70);
    widenCaptions(captions, column);
    makeSlider(alphaSlider, getHWND(), 4 + column, 14, 255, rememberedAlpha, this);
    HWND heading = createStaticText(getHWND(), text("Fullscreen Mode") + ":", 4, 36, 100, 14);
    widenCaptions({heading}, captionColumn({heading}, 100));
    resolutionBox.create(getHWND(), 0, 4 + column, 54, 100, 100);
    resolutionBox.addItem(text("Default"));
    resolutionBox.addItem("640 x 480");
    storedResolution = fullscreenResolution;
    // Kept with the stored value so that chosenResolution can tell whether the user picked another
    // item.
    shownItem = itemOfResolution(fullscreenResolution);
    resolutionBox.setSelectedIndex(shownItem);
    // A disabled box still has its selection, so on OK the stored resolution is handed back
    // unchanged.
    resolutionBox.setEnabled(resolutionBoxApplies(GameSettings::getInstance().getAspectRatio()));
    placeBox(*this, x, y);
    return true;
}

// Applies the opacity while the slider moves, so the effect is seen before OK.
void DisplayConfigPane::stateChanged(ChangeEvent event) {
    if (event.getSource() == &alphaSlider) menuHost().setWindowAlpha(alphaSlider.getValue());
}

int DisplayConfigPane::chosenResolution() {
    int item = resolutionBox.getSelectedIndex();
    // With no selection the first item is chosen and also shown, so the box agrees with the value
    // returned.
    if (item < 0 && resolutionBox.getItemCount() > 0) {
        resolutionBox.setSelectedIndex(0);
        item = 0;
    }
    // Covers a box without items, where the index is still negative.
    item = std::max(item, 0);
    // An untouched choice returns the stored number itself: a stored 1 shows as 640 x 480 and
    // comes back as 1, not as the packed size.
    if (item == shownItem) return storedResolution;
    return item == 1 ? kPacked640x480 : 0;
}

// ---- shortcuts --------------------------------------------------------------------------------

bool KeyConfigPane::build(HWND parent, int x, int y, const std::filesystem::path& ini) {
    if (!makeBox(*this, parent, text("Keyboard Shortcuts") + ":")) return false;
    // From here on key presses fire no shortcut, so they can be typed into the fields. Whoever
    // closes the dialog must switch translation on again, by save or by the dialog's Cancel.
    AcceleratorManager::getInstance().setTranslationEnabled(false);
    // The pane can be built more than once; fields of an earlier showing must not remain beside
    // the new ones.
    fields.clear();
    struct Row {
        const char* caption;
        const char16_t* key;
        const char16_t* defaultText;
        int command;
    };
    // The first text is the caption and passes through text() for display; the second is the key
    // in the settings file and is used as it stands. The last number is the command the shortcut
    // fires.
    const Row rows[] = {{"Reset", u"Reset", u"Ctrl+R", 301}, {"Switch Language", u"SwitchLanguage", u"", 302}};
    std::vector<HWND> captions;
    int rowY = 14;
    for (const Row& row : rows) {
        ShortcutField<HotKeyField> field{std::make_unique<HotKeyField>(), row.command, toWide(text(row.caption) + ":"),
                                         row.key, row.defaultText};
        captions.push_back(createStaticText(getHWND(), toMultiByte(field.label), 4, rowY + 2, 94, 16));
        field.field->create(getHWND());
        field.field->setFieldText(platform::getProfileString(u"Shortcuts", field.iniKey, field.defaultText, ini));
        // The field object is held by pointer, so moving the entry into the vector does not move
        // the control itself.
        fields.push_back(std::move(field));
        rowY += 20;
    }
    const int column = captionColumn(captions, 94);
    widenCaptions(captions, column);
    // Placed in a second pass, once the caption column is known; the rows lie at y 14 and 34.
    for (size_t i = 0; i < fields.size(); ++i) fields[i].field->setBounds(4 + column, 14 + 20 * static_cast<int>(i), 76, 18);
    placeBox(*this, x, y);
    return true;
}

// The fields are children of the box, so they go first, while their parent window still exists.
void KeyConfigPane::destroy() {
    fields.clear();
    GroupBox::destroy();
}

void KeyConfigPane::save(const std::filesystem::path& ini) {
    AcceleratorManager& accelerators = AcceleratorManager::getInstance();
    accelerators.setTranslationEnabled(true);
    // setShortcut ignores a text without a key, so a field the user emptied would keep its old
    // shortcut if the table were not cleared first.
    accelerators.clear();
    for (ShortcutField<HotKeyField>& field : fields) {
        const std::u16string keyText = field.getComponent().getFieldText();
        // An empty text is written as well, so a removed shortcut is recorded in the file under
        // its key.
        platform::writeProfileString(u"Shortcuts", field.iniKey, keyText, ini);
        accelerators.setShortcut(field.number, keyText);
    }
}

// ---- controller -------------------------------------------------------------------------------

bool ControllerConfigPane::build(HWND parent, int x, int y, const std::filesystem::path& ini) {
    if (!makeBox(*this, parent, text("Controller") + ":")) return false;
    gamepadFields.clear();
    keyboardFields.clear();
    // The headings get provisional places here and are moved once the column widths are known.
    HWND keyboardHeading = createStaticText(getHWND(), text("Keyboard") + ":", 38, 16, 68, 16);
    HWND gamepadHeading = createStaticText(getHWND(), text("Gamepad") + ":", 106, 16, 68, 16);
    // The keyboard column is made first, so the focus walks it top to bottom before the
    // gamepad column.
    std::vector<HWND> captions;
    std::vector<std::u16string> keyboardTexts;
    int rowY = 32;
    for (const GameAction& action : gameActions()) {
        // The default text is the name of the key assigned to the action's slot, used when the
        // file has no entry for the action.
        ShortcutField<GamepadTextField> field{std::make_unique<GamepadTextField>(false), action.slot,
                                              std::u16string(action.name) + u":", std::u16string(action.name),
                                              keyCodeToName(static_cast<uint16_t>(getKeyAssignment(action.slot, false)))};
        captions.push_back(createStaticText(getHWND(), toMultiByte(field.label), 4, rowY + 2, 34, 16));
        field.field->create(getHWND());
        field.field->setBounds(38, rowY, 68, 18);
        field.field->setPlaceholder(std::u16string(action.placeholder));
        // The placeholder counts toward the column's width along with the stored text, so either
        // one fits.
        keyboardTexts.push_back(std::u16string(action.placeholder));
        // A stored text that names no key shows (and is saved) empty.
        std::u16string keyText = platform::getProfileString(u"Keyboard", field.iniKey, field.defaultText, ini);
        if (toolkit::keyNameToCode(keyText) == 0) keyText.clear();
        field.field->setFieldText(keyText);
        // Attached after the stored text is set, so loading does not run the duplicate check in
        // stateChanged.
        field.field->addChangeListener(this);
        keyboardTexts.push_back(keyText);
        keyboardFields.push_back(std::move(field));
        rowY += 20;
    }
    std::vector<std::u16string> gamepadTexts;
    rowY = 32;
    for (const GameAction& action : gameActions()) {
        // The default is built from the action's button number: button 3 gives "Button 3".
        ShortcutField<GamepadTextField> field{std::make_unique<GamepadTextField>(true), action.button,
                                              std::u16string(action.name) + u":", std::u16string(action.name),
                                              u"Button " + toWide(std::to_string(action.button))};
        field.field->create(getHWND());
        field.field->setBounds(106, rowY, 68, 18);
        field.field->setFieldText(platform::getProfileString(u"Gamepad", field.iniKey, field.defaultText, ini));
        field.field->addChangeListener(this);
        // Read back from the field, so the width is measured on the text it really holds.
        gamepadTexts.push_back(field.getComponent().getFieldText());
        gamepadFields.push_back(std::move(field));
        rowY += 20;
    }
    // The columns as wide as their captions, headings and texts need.
    const int column = captionColumn(captions, 34);
    widenCaptions(captions, column);
    // front() needs at least one game action; any field of the column serves, as it is used just
    // to measure text.
    const int keyboardWidth = std::max(fieldWidth(keyboardFields.front().field->getHWND(), keyboardTexts, 68),
                                       captionColumn({keyboardHeading}, 68));
    const int gamepadWidth = std::max(fieldWidth(gamepadFields.front().field->getHWND(), gamepadTexts, 68),
                                      captionColumn({gamepadHeading}, 68));
    const int keyboardX = 4 + column;
    // The gamepad column starts where the keyboard column ends: a caption column of 40 and a
    // keyboard width of 72 give x 44 and 116.
    const int gamepadX = keyboardX + keyboardWidth;
    moveWindow(keyboardHeading, keyboardX, 18, keyboardWidth, 14);
    moveWindow(gamepadHeading, gamepadX, 18, gamepadWidth, 14);
    // Both vectors were filled from gameActions() in the same order, so one index names the same
    // action in both columns.
    for (size_t i = 0; i < keyboardFields.size(); ++i) {
        // Hides the parameter y inside the loop; placeBox below uses the parameter again.
        const int y = 32 + 20 * static_cast<int>(i);
        keyboardFields[i].field->setBounds(keyboardX, y, keyboardWidth, 18);
        gamepadFields[i].field->setBounds(gamepadX, y, gamepadWidth, 18);
    }
    placeBox(*this, x, y);
    return true;
}

// As in the key pane, the child fields are released before the box that contains them.
void ControllerConfigPane::destroy() {
    gamepadFields.clear();
    keyboardFields.clear();
    GroupBox::destroy();
}

// Keeps a key or button on one action at a time: if the second field holds Z and Z is entered in
// the fifth, the second is emptied and the fifth keeps it.
void ControllerConfigPane::stateChanged(ChangeEvent event) {
    const auto* source = dynamic_cast<GamepadTextField*>(event.getSource());
    // An empty text is no duplicate, so several fields may be empty together. It also ends the
    // chain if emptying a field below reports a change in turn.
    if (!source || source->getFieldText().empty()) return;
    const std::u16string caught = source->getFieldText();
    for (auto* column : {&keyboardFields, &gamepadFields}) {
        for (ShortcutField<GamepadTextField>& field : *column) {
            // The source is skipped by address, since its own text naturally equals the caught
            // one.
            if (field.field.get() != source && field.getComponent().getFieldText() == caught)
                field.getComponent().setFieldText(u"");
        }
    }
}

// Writes both columns, empty texts included, so an emptied field replaces the former entry.
void ControllerConfigPane::save(const std::filesystem::path& ini) {
    for (ShortcutField<GamepadTextField>& field : gamepadFields)
        platform::writeProfileString(u"Gamepad", field.iniKey, field.getComponent().getFieldText(), ini);
    for (ShortcutField<GamepadTextField>& field : keyboardFields)
        platform::writeProfileString(u"Keyboard", field.iniKey, field.getComponent().getFieldText(), ini);
    // Must follow both loops, because it takes the settings from the file they have just written.
    loadGamepadSettings(ini);
}

}  // namespace game::app
