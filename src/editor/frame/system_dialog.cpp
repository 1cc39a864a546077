/*
 * Moves the system record between the database and a set of controls. onInitDialog loads the
 * database, builds the controls, fills them from currentSystemValues() and then takes
 * shownValues() as the state at opening. From there the controls hold the edits: shownValues()
 * reads them back, both for the question on Escape or close and for OK, which passes them to
 * storeSystemValues(). The load has to come first, since the controls are filled from the record
 * it provides.
 */
#include "editor/frame/system_dialog.h"
#include "editor/text/ui_text.h"

#include <algorithm>

#include "editor/frame/app_frame.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/system_settings.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"

namespace editor {

using namespace toolkit;

namespace {


}  // namespace

SystemDialog::SystemDialog() = default;
SystemDialog::~SystemDialog() = default;

bool SystemDialog::onInitDialog() {
    loadSystemDatabase("System.xml", 1);
    HWND window = getHWND();
    // The caption column is 50 wide, or as wide as a longer translated caption needs.
    int captionWidth = 50;
    for (const char* key : {"Title", "Version"}) {
        captionWidth = std::max(captionWidth, measureStringWidth(toWide(text(key)), LogFont{}) + 4);
    }
    createStaticText(window, text("Title"), 8, 8, captionWidth, 18);
    // The caption width moves the field's left edge while the right edge stays put: with 50 the
    // title field runs from 58 to 248 and the version field from 58 to 228, where the 20 wide
    // button begins.
    titleField.createPane(window, 8 + captionWidth, 8, 240 - captionWidth, 18);
    createStaticText(window, text("Version"), 8, 28, captionWidth, 18);
    versionField.createPane(window, 8 + captionWidth, 28, 220 - captionWidth, 18);
    versionControlButton.create(window, kVersionControlId, "...", 228, 28, 20, 18);
    createSeparatorLabel(window, "", 8, 48, 240, 18);
    itemLimitField.createPane(window, 8, 66, 240, 18);
    itemLimitField.localize(text("Maximum number of items PC can have"));
    itemLimitField.setRange(kItemLimitMin, kItemLimitMax);
    visibleDistanceField.createPane(window, 8, 86, 240, 18);
    visibleDistanceField.localize("Default visible distance");
    visibleDistanceField.setRange(kVisibleDistanceMin, kVisibleDistanceMax);
    createSeparatorLabel(window, text("Flags"), 8, 106, 240, 18);
    secondLanguageCheck.create(window, text("Support Second Language"), 8, 124, 240, 18);
    formulaPane.addRow("Selling Price", text("Formula:SellingPriceText"),
                       "var a = 0; var b = 0; var c = 0; var itemId=0; var price=0; var unidentified=0;");
    formulaPane.setCaptionWidth(70);
    formulaPane.create(window);
    // The height depends on the pane's rows, so the row is added before this. The table below uses
    // the same height plus a gap of 4 and moves down with it.
    formulaPane.setBounds(8, 144, 240, formulaPane.getPreferredHeight());
    formulaPane.fillLists();
    autoSaveTable.create(window);
    autoSaveTable.setExtendedStyle(0x4);
    autoSaveTable.addColumn(text("Auto Save"), 240);
    // Row 0 of this table is bit 0 of the checked mask, which the lines filling and reading the
    // controls treat as the auto-save setting.
    autoSaveTable.insertItem(text("Camp"), 0);
    autoSaveTable.setBounds(8, 144 + formulaPane.getPreferredHeight() + 4, 240, 100);

    const SystemValues values = currentSystemValues();
    formulaPane.setFormulaId(0, values.sellingPriceFormulaId);
    titleField.setText(toMultiByte(values.title));
    versionField.setText(toMultiByte(values.version));
    itemLimitField.setValue(values.itemLimit);
    visibleDistanceField.setValue(values.visibleDistance);
    // Kept apart from the field, which the user may change, so that getOpenedVisibleDistance()
    // still answers the record's value.
    openedVisibleDistance = values.visibleDistance;
    secondLanguageCheck.setStateAndRepaint(values.secondLanguage);
    setAutoSaveMask(values.autoSave ? 1 : 0);
    setTitleString(text("System Settings"));
    createButtons(OkId | CancelId);
    centerOn(256, 328, nullptr);
    // Read back from the controls and not copied from the loaded values: a text or number that a
    // control shows in another form then does not count as an edit. It has to follow the last line
    // that fills a control.
    valuesAtOpening = shownValues();
    if (auto problem = systemFileProblem()) {
        platform::notifier().showMessage(AppFrame::kCaption, *problem, platform::NotifyIcon::Warning);
    }
    return true;
}

void SystemDialog::setAutoSaveMask(uint32_t mask) { autoSaveTable.setCheckedMask(mask); }

uint32_t SystemDialog::getAutoSaveMask() { return autoSaveTable.getCheckedMask(); }

SystemValues SystemDialog::shownValues() {
    SystemValues values;
    values.itemLimit = static_cast<int>(itemLimitField.getValue());
    values.title = toWide(titleField.getText());
    values.version = toWide(versionField.getText());
    values.secondLanguage = secondLanguageCheck.getState() != 0;
    values.visibleDistance = static_cast<int>(visibleDistanceField.getValue());
    values.sellingPriceFormulaId = formulaPane.getFormulaId(0);
    values.autoSave = (getAutoSaveMask() & 1) != 0;
    return values;
}

LRESULT SystemDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The values are compared when the question is due, so an edit that was typed and then undone
    // by hand closes without asking. Returning 1 ends the message here, before the base class can
    // close the dialog.
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return shownValues() != valuesAtOpening; }))
        return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

bool SystemDialog::onOk() {
    if (!storeSystemValues(shownValues())) {
        // An unread file has its own text; the general one stands for a save that failed for
        // another reason.
        platform::notifier().showMessage(AppFrame::kCaption,
                                         systemFileProblem().value_or("Data/System.xml could not be saved."),
                                         platform::NotifyIcon::Warning);
        return false;
    }
    return true;
}

void SystemDialog::onCommand(HWND control, int id, int code) {
    if (id == kVersionControlId) {
        editorExtensions().openVersionControlDialog(getHWND());
        return;
    }
    Dialog::onCommand(control, id, code);
}

}  // namespace editor
