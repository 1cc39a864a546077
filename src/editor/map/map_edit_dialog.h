#pragma once
// The map properties dialog: the file name, display names, size, level, visible distance, enemy
// table, encounter steps, fog, flags, sounds and pictures of a dungeon floor. It edits the open
// floor ("Edit") or starts a new one from its properties ("Create a new map"). On OK the values
// go as one "Data" element to the editor's createMap; a refusal keeps the dialog open. Only the
// fog settings reach the floor while the dialog is open; Cancel and the close box restore them.
// A stored value that no row or range offers is shown as an extra row (or a wider range), so OK
// without a change stores every value as it was.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/color_picker.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"
#include "toolkit/events.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

class Element;

namespace editor {

class MyrDedOzozor;

class MapEditDialog : public toolkit::Dialog, public toolkit::ChangeListener {
public:
    static constexpr int kSoundCount = 4;
    static constexpr int kPictureCount = 9;
    enum ControlId { kFogBoxId = 1101, kFillBoxId, kImageResourceId, kSoundResourceId };

    MapEditDialog(MyrDedOzozor& editor, bool keepMap);
    ~MapEditDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onCancel() override;
    bool onClose() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void stateChanged(toolkit::ChangeEvent event) override;
    // Escape and the close box ask before they drop values that differ from those shown.
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;

    // The "Data" element of the controls' values (what OK hands to createMap).
    std::unique_ptr<Element> makeData();
    // The value a picker stores: the resource row's value, else the selected row's text.
    static std::string getSelectedValue(toolkit::ComboBoxLight& picker);
    // The resource kind of a picture slot.
    static int imageResourceKind(int slot);
    // Rebuilds the sound pickers and the resource picture slots from the catalogue, selecting
    // the floor's values.
    void refreshResourcePickers();

    toolkit::TextField& getFileNameField() { return fileNameField; }
    toolkit::TextField& getDisplayNameField(int language) { return language == 1 ? displayName2Field : displayNameField; }
    toolkit::UpDownTextField& getWidthField() { return widthField; }
    toolkit::UpDownTextField& getHeightField() { return heightField; }
    toolkit::UpDownTextField& getEncounterStepsField() { return encounterStepsField; }
    toolkit::ComboBox& getLevelCombo() { return levelCombo; }
    toolkit::ComboBox& getVisibleDistanceCombo() { return visibleDistanceCombo; }
    toolkit::ComboBox& getEnemyTableCombo() { return enemyTableCombo; }
    toolkit::CheckBox& getFogCheckBox() { return fogCheckBox; }
    toolkit::CheckBox& getFillDistantViewCheckBox() { return fillDistantViewCheckBox; }
    toolkit::ColorPicker& getFogColorPicker() { return fogColorPicker; }
    toolkit::CheckBox& getTeleportableCheckBox() { return teleportableCheckBox; }
    toolkit::CheckBox& getDisplayableCheckBox() { return displayableCheckBox; }
    toolkit::ComboBoxLight& getSoundPicker(int index) { return soundPickers[static_cast<size_t>(index)]; }
    toolkit::ComboBoxLight& getImagePicker(int slot) { return imagePickers[static_cast<size_t>(slot)]; }
    toolkit::Button& getImageResourceButton() { return imageResourceButton; }
    toolkit::Button& getSoundResourceButton() { return soundResourceButton; }

private:
    void fillImagePicker(int slot);
    void fillLevels();
    void fillVisibleDistances();
    void fillEnemyTables();
    // Sets the floor's fog colour and flags (re-rendering its distant view) unless they are
    // what it has.
    void applyFogSettings(COLORREF color, bool fog, bool fill);
    void applyFogFromControls();
    void restoreFog();
    void captionFogColor();

    // makeData() as the dialog first showed it.
    std::u16string shownData;
    toolkit::TextField fileNameField;
    toolkit::TextField displayNameField;
    toolkit::TextField displayName2Field;
    toolkit::UpDownTextField widthField;
    toolkit::UpDownTextField heightField;
    toolkit::ComboBox levelCombo;
    toolkit::ComboBox enemyTableCombo;
    toolkit::UpDownTextField encounterStepsField;
    toolkit::ComboBox visibleDistanceCombo;
    toolkit::CheckBox fogCheckBox;
    toolkit::CheckBox fillDistantViewCheckBox;
    toolkit::ColorPicker fogColorPicker;
    toolkit::CheckBox teleportableCheckBox;
    toolkit::CheckBox displayableCheckBox;
    std::array<toolkit::ComboBoxLight, kSoundCount> soundPickers;
    std::array<toolkit::ComboBoxLight, kPictureCount> imagePickers;
    toolkit::Button imageResourceButton;
    toolkit::Button soundResourceButton;
    MyrDedOzozor& editor;
    bool keepMap;
    COLORREF savedFogColor;
    bool savedFogEnabled;
    bool savedFillDistantView;
    std::vector<std::string> imageExtensions{"bmp", "jpg", "gif", "png"};
};

}  // namespace editor
