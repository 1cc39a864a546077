/*
 * Builds the window that edits a floor's properties and turns its controls back into one data
 * element. onInitDialog fills the controls from the editor's current floor, then keeps the text of
 * makeData() in shownData as the baseline that dispatchMessage compares with. On OK a fresh
 * makeData() element goes to the editor. Fog takes a separate path: control events pass through
 * applyFogFromControls to applyFogSettings, which changes the floor at once, so the element
 * carries no fog values and restoreFog puts back what the constructor saved.
 */
#include "editor/map/map_edit_dialog.h"
#include "editor/text/ui_text.h"

#include <algorithm>

#include "database/enemy_table_database.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/unapplied_edits.h"
#include "editor/map/map_names.h"
#include "editor/map/myr_ded_ozozor.h"
#include "editor/map/resource_list_adapter.h"
#include "foundation/string_table.h"
#include "foundation/xml_element.h"
#include "map/game_resource_manager.h"
#include "media/picture_io.h"
#include "platform/path_resolver.h"
#include "platform/utf.h"
#include "toolkit/base_window.h"
#include "toolkit/file_search.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kClientWidth = 424;
constexpr int kClientHeight = 370;
// The highest level with a row of its own; a stored level above it gets an extra row from
// selectValue.
constexpr int kLevels = 10;
constexpr int kDistances = 5;


std::string utf8(const std::u16string& value) { return platform::utf16ToUtf8(value); }

std::u16string utf16(const std::string& value) { return platform::utf8ToUtf16(value); }

// Stored names may use either separator, while after() and the row searches compare text exactly,
// so names are brought to '/' first.
std::string withSlashes(std::string value) {
    std::replace(value.begin(), value.end(), '\\', '/');
    return value;
}

// Accepts both separators: "a/b\c.png" gives "c.png". A path without a separator comes back whole,
// and one that ends in a separator gives an empty string.
std::string fileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The rest of the path after "folder/", or nullopt when it does not start so (letter case
// counts).
std::optional<std::string> after(const std::string& path, const std::string& folder) {
    // The slash belongs to the prefix, so folder "img" matches "img/a.png" but not "img2/a.png".
    const std::string prefix = folder + "/";
    if (folder.empty() || !path.starts_with(prefix)) return std::nullopt;
    return path.substr(prefix.size());
}

// The row of the value in a resource list; an extra row holding the value when none has it.
int rowOf(ResourceListAdapter& rows, const std::string& value, const std::string& extra) {
    // The path match has priority; the display text is tried only when no path fits, and the first
    // such row wins.
    int index = rows.indexOfPath(value);
    if (index < 0) {
        for (int i = 0; i < rows.getCount() && index < 0; ++i)
            if (rows.getDisplayText(i) == value) index = i;
    }
    // Without an extra value an unmatched search falls back to row 0, so callers never get a
    // negative index.
    if (index >= 0 || extra.empty()) return std::max(index, 0);
    rows.add(extra);
    // The new row is looked up again, so the result does not depend on where the adapter puts it.
    return std::max(rows.indexOfPath(extra), 0);
}

// Selects the row whose data is the value; an extra row "(value)" when none has it.
void selectValue(ComboBox& combo, int value) {
    // A level of 12, for example, has no row among 0 to 10, so a row "(12)" with data 12 is added
    // and selected.
    int index = combo.findItemData(value);
    if (index < 0) {
        index = combo.addItem("(" + std::to_string(value) + ")");
        combo.setItemData(index, value);
    }
    combo.setSelectedIndex(index);
}

// Stretches the usual limits just far enough to hold the stored value: a width of 120 with limits
// 4 and 100 gives 4 to 120, and a width of 3 gives 3 to 100. The range is set before the value so
// that the value already lies inside it.
void widenRange(UpDownTextField& field, int minimum, int maximum, int value) {
    field.setRange(std::min(minimum, value), std::max(maximum, value));
    field.setStep(1);
    field.setValue(value);
}

}  // namespace

// The fog values are copied here, before any control can change the floor, because restoreFog
// needs the state from before the dialog. The editor is held by reference and must outlive the
// dialog.
MapEditDialog::MapEditDialog(MyrDedOzozor& editor, bool keepMap)
    : editor(editor),
      keepMap(keepMap),
      savedFogColor(editor.getMapData().getFogColor()),
      savedFogEnabled(editor.getMapData().isFogEnabled()),
      savedFillDistantView(editor.getMapData().isFillDistantView()) {}

MapEditDialog::~MapEditDialog() = default;

// Slots follow the order of the picture labels in onInitDialog. Slots 0 and 4 are the backgrounds;
// slots 1 to 3 also land in the default case, but fillImagePicker does not use the kind for them.
int MapEditDialog::imageResourceKind(int slot) {
    switch (slot) {
    case 5: return ResourceFloor;
    case 6: return ResourceCeiling;
    case 7: return ResourceWall;
    case 8: return ResourceDoor;
    default: return ResourceBackground;
    }
}

bool MapEditDialog::onInitDialog() {
    HWND window = getHWND();
    MyrMap& floor = editor.getMapData();

    createStaticText(window, text("Filename"), 12, 12, 80, 18);
    // The filters apply to what the author types: stored texts are shown as they are, so that
    // OK without an edit keeps them.
    fileNameField.createPane(window, 92, 12, 84, 18);
    createStaticText(window, text("Display Name"), 12, 32, 80, 18);
    // A new floor starts without display names; its other properties follow the open floor's.
    displayNameField.createPane(window, 92, 32, 84, 18);
    if (keepMap) displayNameField.setText(utf8(floor.getName(0)));
    displayNameField.setXmlSafe();
    displayName2Field.createPane(window, 92, 52, 84, 18);
    if (keepMap) displayName2Field.setText(utf8(floor.getName(1)));
    displayName2Field.setXmlSafe();

    createStaticText(window, text("W x H"), 12, 72, 60, 18);
    widthField.createPane(window, 104, 72, 36, 18);
    widenRange(widthField, 4, 100, floor.getWidth());
    heightField.createPane(window, 140, 72, 36, 18);
    widenRange(heightField, 4, 100, floor.getHeight());

    createStaticText(window, text("Level"), 12, 92, 84, 18);
    levelCombo.create(window, 0, 104, 92, 72, 160);
    fillLevels();
    createStaticText(window, text("Visible Distance"), 12, 112, 84, 18);
    visibleDistanceCombo.create(window, 0, 104, 112, 72, 160);
    fillVisibleDistances();
    createStaticText(window, text("EnemyTable"), 12, 132, 84, 18);
    enemyTableCombo.create(window, 0, 104, 132, 72, 160);
    fillEnemyTables();

    encounterStepsField.createPane(window, 12, 152, 164, 18);
    encounterStepsField.localize(text("Encounter Steps"));
    widenRange(encounterStepsField, 0, 999, floor.getEncounterSteps());

    fogCheckBox.create(window, kFogBoxId, "", 12, 172, 16, 18);
    fogCheckBox.setState(floor.isFogEnabled() ? 1 : 0);
    fogColorPicker.create(window, "", 28, 172, 148, 20);
    fogColorPicker.setColor(floor.getFogColor());
    // The caption depends on the fog box, so this call must come after the box has its state.
    captionFogColor();
    // The listener is added after the initial colour is set, so that filling in the picker does
    // not run applyFogFromControls, which also reads the fill box created below.
    fogColorPicker.addChangeListener(this);
    fillDistantViewCheckBox.create(window, kFillBoxId, text("Fill Distant View"), 12, 192, 164, 18);
    fillDistantViewCheckBox.setState(floor.isFillDistantView() ? 1 : 0);
    createSeparatorLabel(window, text("Flags"), 12, 212, 164, 18);
    teleportableCheckBox.create(window, text("Teleportable"), 12, 232, 164, 18);
    teleportableCheckBox.setState(floor.isTeleportable() ? 1 : 0);
    displayableCheckBox.create(window, text("Map is displayable"), 12, 252, 164, 18);
    displayableCheckBox.setState(floor.isDisplayable() ? 1 : 0);

    createStaticText(window, text("Audio:"), 242, 12, 142, 18);
    soundResourceButton.create(window, kSoundResourceId, "...", 384, 12, 18, 18);
    const char* soundLabels[kSoundCount] = {"BGM", "BGS", "Footsteps", "Door"};
    for (int i = 0; i < kSoundCount; ++i) {
        createStaticText(window, text(soundLabels[i]), 182, 32 + 20 * i, 60, 18);
        soundPickers[static_cast<size_t>(i)].create(window, 0, 242, 32 + 20 * i, 160, 168);
    }
    createStaticText(window, text("Image Path"), 242, 112, 142, 18);
    imageResourceButton.create(window, kImageResourceId, "...", 384, 112, 18, 18);
    const char* pictureLabels[kPictureCount] = {"BG2D", "Floor2D", "Wall2D", "Event2D", "BG",
                                                "Floor", "Ceiling", "Wall", "Door"};
    for (int slot = 0; slot < kPictureCount; ++slot) {
        createStaticText(window, text(pictureLabels[slot]), 182, 132 + 20 * slot, 60, 18);
        imagePickers[static_cast<size_t>(slot)].create(window, 0, 242, 132 + 20 * slot, 160, 118);
        // Slots 1 to 3 do not come from the resource catalogue and are filled once here;
        // refreshResourcePickers below fills the other six.
        if (slot >= 1 && slot <= 3) fillImagePicker(slot);
    }
    refreshResourcePickers();

    if (keepMap) {
        setTitleString(text("Edit"));
        fileNameField.setText(editor.getMapName());
    } else {
        setTitleString(text("Create a new map"));
        // The proposal starts from the open floor's name, and the callback tells makeUniqueMapName
        // which names already have a file.
        fileNameField.setText(makeUniqueMapName(
            editor.getMapName(), [this](const std::string& name) { return editor.mapFileExists(name); }));
    }
    fileNameField.setFileNameSafe();
    createButtons(OkId | CancelId);
    centerOn(kClientWidth, kClientHeight, nullptr);
    // Must stay behind every step that fills a control, the file name included; otherwise an
    // untouched dialog would differ from its baseline and count as edited.
    shownData = makeData()->writeElement();
    return false;
}

LRESULT MapEditDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The edit test compares serialised text, so a value that is changed and then typed back
    // counts as unedited. Returning 1 keeps the message from reaching Dialog.
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return makeData()->writeElement() != shownData; }))
        return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

// Each row's data is the level itself, with 0 for "default", so makeData reads a number and never
// parses the row text.
void MapEditDialog::fillLevels() {
    levelCombo.addItem(text("default"));
    levelCombo.setItemData(0, 0);
    for (int level = 1; level <= kLevels; ++level) levelCombo.setItemData(levelCombo.addItem(std::to_string(level)), level);
    selectValue(levelCombo, editor.getMapData().getLevel());
}

void MapEditDialog::fillVisibleDistances() {
    visibleDistanceCombo.addItem(text("default"));
    visibleDistanceCombo.setItemData(0, 0);
    for (int distance = 1; distance <= kDistances; ++distance)
        visibleDistanceCombo.setItemData(visibleDistanceCombo.addItem(std::to_string(distance)), distance);
    selectValue(visibleDistanceCombo, editor.getMapData().getOwnVisibleDistance());
}

// Rows carry the table's id, not its position in the database, and "None" carries -1. An id that
// no table has is shown as an extra "(id)" row.
void MapEditDialog::fillEnemyTables() {
    enemyTableCombo.setItemData(enemyTableCombo.addItem(text("None")), -1);
    const EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
    for (int i = 0; i < tables.size(); ++i) {
        const EnemyTableModel* table = tables.get(i);
        enemyTableCombo.setItemData(enemyTableCombo.addItem(utf8(table->getName())), table->getId());
    }
    selectValue(enemyTableCombo, editor.getMapData().getEnemyTableID());
}

void MapEditDialog::fillImagePicker(int slot) {
    ComboBoxLight& picker = imagePickers[static_cast<size_t>(slot)];
    // Relies on the MyrMapImage constants running in slot order from Background2D; reordering
    // either side would load the wrong picture names.
    const int type = MyrMapImage::Background2D + slot;
    const int kind = imageResourceKind(slot);
    const std::string stored = withSlashes(utf8(editor.getMapData().getImageName(type)));
    const std::string imageFolder = utf8(getImageFolder(type));
    std::string selection;
    bool inside = false;
    // Catalogue slots first try the resource folder. When it matches, the selection is the path
    // relative to that folder, and inside records that this short form is the one to keep.
    if (slot == 0 || slot >= 4) {
        if (auto rest = after(stored, utf8(getResourceFolder(kind)))) {
            selection = *rest;
            inside = true;
        }
    }
    if (!inside) {
        auto rest = after(stored, imageFolder);
        // A path outside the image folder is searched for by its bare file name.
        selection = rest ? *rest : fileNamePart(stored);
    }
    if (slot == 1 || slot == 2) {
        picker.removeAllItems();
        std::vector<std::string> files;
        // A picture folder linked out of the project is not listed.
        const std::filesystem::path project = picture_io::projectResolver().getRoot();
        if (platform::folderWithinProject(project / imageFolder, project))
            searchFiles(files, (project / imageFolder).string(), imageExtensions);
        for (const std::string& file : files) picker.addItem(file);
        int index = -1;
        for (int i = 0; i < picker.getItemCount() && index < 0; ++i)
            if (picker.getItemText(i) == selection) index = i;
        // When no listed file matches, the row gets the full stored path rather than the shortened
        // selection, so that the folder part is not lost.
        if (index < 0 && !stored.empty()) index = picker.addItem(stored);
        picker.setSelectedIndex(std::max(index, 0));
        return;
    }
    // The event picture is fixed: one row in a disabled picker, which makeData still reads and
    // writes in its place.
    if (slot == 3) {
        picker.removeAllItems();
        picker.addItem("eventFloor.png");
        picker.setSelectedIndex(0);
        picker.setEnabled(false);
        return;
    }
    auto rows = std::make_unique<ResourceListAdapter>(kind);
    // An empty name adds no row and selects row 0. An unmatched name adds its relative form if it
    // was in the resource folder, else the full stored path.
    const int index = rowOf(*rows, selection, stored.empty() ? std::string() : inside ? selection : stored);
    // The row is worked out before this line because release() leaves rows empty and hands the
    // adapter over to the picker.
    picker.setListAdapter(rows.release());
    picker.setSelectedIndex(index);
}

void MapEditDialog::refreshResourcePickers() {
    const MyrMap& floor = editor.getMapData();
    const std::u16string values[kSoundCount] = {floor.getBgm(), floor.getBgs(), floor.getFootstep(), floor.getDoorSe()};
    const int kinds[kSoundCount] = {ResourceBackgroundMusic, ResourceBackgroundSound, ResourceSoundEffect,
                                    ResourceSoundEffect};
    for (int i = 0; i < kSoundCount; ++i) {
        auto rows = std::make_unique<ResourceListAdapter>(kinds[i]);
        // Footsteps and door always offer their standard file, even when the catalogue lacks it;
        // the lookup prevents a second row for the same file.
        if (i == 2 && rows->indexOfPath("footstep.wav") < 0) rows->add("footstep.wav");
        if (i == 3 && rows->indexOfPath("door.wav") < 0) rows->add("door.wav");
        const std::string value = withSlashes(utf8(values[i]));
        // Row 0 means no sound here, and makeData reads it back as an empty string, so the two
        // must agree.
        const int index = value.empty() ? 0 : rowOf(*rows, value, value);
        ComboBoxLight& picker = soundPickers[static_cast<size_t>(i)];
        picker.setListAdapter(rows.release());
        picker.setSelectedIndex(index);
    }
    for (int slot : {0, 4, 5, 6, 7, 8}) fillImagePicker(slot);
}

std::string MapEditDialog::getSelectedValue(ComboBoxLight& picker) {
    const int index = picker.getSelectedIndex();
    // Slots 1 to 3 hold plain rows instead of a resource adapter, so the cast fails for them and
    // the row text is the value.
    if (auto* rows = dynamic_cast<ResourceListAdapter*>(picker.getListAdapter())) return rows->getValue(index);
    return index < 0 ? std::string() : picker.getItemText(index);
}

std::unique_ptr<Element> MapEditDialog::makeData() {
    std::string sounds[kSoundCount];
    for (int i = 0; i < kSoundCount; ++i) {
        ComboBoxLight& picker = soundPickers[static_cast<size_t>(i)];
        if (picker.getSelectedIndex() != 0) sounds[i] = getSelectedValue(picker);
    }
    std::string pictures;
    for (int slot = 0; slot < kPictureCount; ++slot) {
        const std::string value = getSelectedValue(imagePickers[static_cast<size_t>(slot)]);
        // A selected value without a dot is not taken as a file name and leaves its field empty.
        // The tab is written regardless, because a picture is known only by its position: nine
        // fields, eight tabs. With pictures in slots 1 and 3 alone, the text starts with a tab,
        // the first name, two tabs and the second name, and ends with five tabs.
        if (value.find('.') != std::string::npos) pictures += value;
        if (slot + 1 < kPictureCount) pictures += '\t';
    }
    auto data = std::make_unique<Element>(u"Data");
    data->setAttribute(u"name", utf16(fileNameField.getText()));
    data->setAttribute(u"displayName", utf16(displayNameField.getText()));
    data->setAttribute(u"displayName2", utf16(displayName2Field.getText()));
    data->setAttribute(u"imageNames", utf16(pictures));
    data->setAttribute(u"bgm", utf16(sounds[0]));
    data->setAttribute(u"bgs", utf16(sounds[1]));
    data->setAttribute(u"footstep", utf16(sounds[2]));
    data->setAttribute(u"door", utf16(sounds[3]));
    data->setIntAttribute(u"col", widthField.getIntValue());
    data->setIntAttribute(u"row", heightField.getIntValue());
    data->setIntAttribute(u"level", levelCombo.getSelectedItemData());
    data->setIntAttribute(u"visibleDistance", visibleDistanceCombo.getSelectedItemData());
    // No selection is stored as -1, the same as the "None" row.
    data->setIntAttribute(u"enemyTableID", enemyTableCombo.getSelectedIndex() < 0 ? -1 : enemyTableCombo.getSelectedItemData());
    data->setIntAttribute(u"encounterSteps", encounterStepsField.getIntValue());
    data->setIntAttribute(u"teleportable", teleportableCheckBox.isOn() ? 1 : 0);
    data->setIntAttribute(u"displayable", displayableCheckBox.isOn() ? 1 : 0);
    return data;
}

// The fog needs no step here: the values on the floor are already the chosen ones, and the saved
// ones are simply not put back.
bool MapEditDialog::onOk() { return editor.createMap(*makeData(), keepMap); }

bool MapEditDialog::onCancel() {
    restoreFog();
    return true;
}

bool MapEditDialog::onClose() {
    restoreFog();
    return true;
}

// Goes through the same comparison as a live edit, so cancelling with the fog unchanged redraws
// nothing.
void MapEditDialog::restoreFog() { applyFogSettings(savedFogColor, savedFogEnabled, savedFillDistantView); }

// The same colour picker serves both cases, so its label has to follow the fog box whenever that
// box changes.
void MapEditDialog::captionFogColor() {
    fogColorPicker.localize(text(fogCheckBox.isOn() ? "Fog Color" : "Background Color"));
}

void MapEditDialog::applyFogFromControls() {
    applyFogSettings(fogColorPicker.getColor(), fogCheckBox.isOn(), fillDistantViewCheckBox.isOn());
}

void MapEditDialog::applyFogSettings(COLORREF color, bool fog, bool fill) {
    MyrMap& floor = editor.getMapData();
    // Spares the redraw when all three values already match.
    if (floor.getFogColor() == color && floor.isFogEnabled() == fog && floor.isFillDistantView() == fill) return;
    floor.setFogEnabled(fog);
    floor.setFillDistantView(fill);
    floor.setFogColor(color);
    // Refreshed only after all three setters, so the floor is never rendered with a mix of old and
    // new settings; the editor follows last to show the result.
    floor.refresh();
    editor.refresh();
}

void MapEditDialog::onCommand(HWND control, int id, int code) {
    switch (id) {
    case kFogBoxId:
        captionFogColor();
        applyFogFromControls();
        return;
    case kFillBoxId:
        applyFogFromControls();
        return;
    case kImageResourceId:
    case kSoundResourceId:
        // Either button rebuilds the sound and the picture pickers together, and only when the
        // resource manager call returns true.
        if (editorExtensions().openResourceManager(getHWND(), 1)) refreshResourcePickers();
        return;
    default:
        Dialog::onCommand(control, id, code);
    }
}

void MapEditDialog::stateChanged(ChangeEvent event) {
    // The source is compared by address, so only the fog picker of this dialog has an effect.
    if (event.getSource() == &fogColorPicker) applyFogFromControls();
}

}  // namespace editor
