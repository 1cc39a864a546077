/*
 * A 5 ms timer waits until a map properties dialog is the active modal window, then stops and
 * works that dialog from inside its own event loop. Settings go into the controls in list order,
 * the resulting element is printed and OK is clicked. The first setting that cannot be applied
 * leads to a message and Cancel instead. The settings are kept in the driver and read only once
 * the dialog is found, so the driver must live until then.
 */
#include "editor_map_dialog_driver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "editor/map/map_edit_dialog.h"
#include "foundation/xml_element.h"
#include "platform/utf.h"
#include "toolkit/window_registry.h"

namespace dkit {

namespace {

// The first item with exactly this text is taken; with no match the selection stays as it was.
bool selectShownText(toolkit::ComboBox& combo, const std::string& text) {
    for (int i = 0; i < combo.getItemCount(); ++i) {
        if (combo.getItemText(i) == text) {
            combo.setSelectedIndex(i);
            return true;
        }
    }
    return false;
}

bool selectRow(toolkit::ComboBox& combo, const std::string& value) {
    try {
        // stoi throws when the text has no leading number or the number exceeds an int; both count
        // as a setting that cannot be made.
        const int row = std::stoi(value);
        if (row < 0 || row >= combo.getItemCount()) return false;
        combo.setSelectedIndex(row);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// No range is checked here: a number that parses is handed to the field and reported as set.
bool setNumber(toolkit::UpDownTextField& field, const std::string& value) {
    try {
        field.setValue(std::stoi(value));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool apply(editor::MapEditDialog& dialog, const std::string& key, const std::string& value) {
    using editor::MapEditDialog;
    // The comma operator drops what setText gives back, so a text key counts as set whatever the
    // text is.
    if (key == "name") return dialog.getFileNameField().setText(value), true;
    if (key == "display") return dialog.getDisplayNameField(0).setText(value), true;
    if (key == "display2") return dialog.getDisplayNameField(1).setText(value), true;
    if (key == "width") return setNumber(dialog.getWidthField(), value);
    if (key == "height") return setNumber(dialog.getHeightField(), value);
    if (key == "steps") return setNumber(dialog.getEncounterStepsField(), value);
    if (key == "level") return selectRow(dialog.getLevelCombo(), value);
    if (key == "distance") return selectRow(dialog.getVisibleDistanceCombo(), value);
    if (key == "table") return selectRow(dialog.getEnemyTableCombo(), value);
    const struct {
        const char* key;
        toolkit::CheckBox& box;
        int id;
    } boxes[] = {{"fog", dialog.getFogCheckBox(), MapEditDialog::kFogBoxId},
                 {"fill", dialog.getFillDistantViewCheckBox(), MapEditDialog::kFillBoxId},
                 {"teleportable", dialog.getTeleportableCheckBox(), 0},
                 {"displayable", dialog.getDisplayableCheckBox(), 0}};
    for (const auto& entry : boxes) {
        if (key != entry.key) continue;
        if (value != "0" && value != "1") return false;
        // A click as the author makes it, so that the fog reaches the floor.
        if (entry.box.isOn() != (value == "1")) entry.box.click(false);
        return true;
    }
    const char* sounds[] = {"bgm", "bgs", "footstep", "door"};
    // A name's position is its picker index, so "footstep" is picker 2; kSoundCount must not
    // exceed the four names.
    for (int i = 0; i < MapEditDialog::kSoundCount; ++i)
        if (key == sounds[i]) return selectShownText(dialog.getSoundPicker(i), value);
    // "image3" selects in picker 3; "image9" falls through and is refused as unknown.
    if (key.size() == 6 && key.starts_with("image") && key[5] >= '0' && key[5] <= '8')
        return selectShownText(dialog.getImagePicker(key[5] - '0'), value);
    return false;
}

void drive(editor::MapEditDialog& dialog, const MapSettings& settings) {
    for (const auto& [key, value] : settings) {
        if (!apply(dialog, key, value)) {
            std::printf("message cannot set %s=%s\n", key.c_str(), value.c_str());
            dialog.getCancelButton().click(false);
            return;
        }
    }
    std::printf("data %s\n", platform::utf16ToUtf8(dialog.makeData()->writeElement()).c_str());
    std::fflush(stdout);
    dialog.getOkButton().click(false);
    // A refused OK leaves the window visible; Cancel then ends the modal loop, so the code that
    // opened the dialog can go on.
    if (dialog.getHWND() && dialog.getHWND()->isVisible()) dialog.getCancelButton().click(false);
}

}  // namespace

MapEditDialogDriver::MapEditDialogDriver(MapSettings values)
    : timer(std::make_unique<QTimer>()), settings(std::move(values)) {
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto* dialog = dynamic_cast<editor::MapEditDialog*>(toolkit::findObject(modal));
        if (!dialog) return;
        // Stopped before the clicks, since events handled during them could fire the timer again
        // and drive the dialog twice.
        timer->stop();
        drive(*dialog, settings);
    });
    timer->start();
}

// Defined here because unique_ptr needs the complete QTimer to delete it, and the header only
// declares that class.
MapEditDialogDriver::~MapEditDialogDriver() = default;

}  // namespace dkit
