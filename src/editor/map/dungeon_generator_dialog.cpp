/*
 * Runs the floor generator on a preview map and lets the caller take the result. The Execute
 * command goes through onCommand to generate, which reads the lists and the passage field and
 * writes into the preview's map. runDungeonGenerator shows the dialog modally and, after OK, lets
 * applyGeneratedFloor copy the cells over. Both generating and accepting need a loaded preview.
 */
#include "editor/map/dungeon_generator_dialog.h"

#include "editor/frame/app_frame.h"
#include "editor/map/myr_ded_ozozor.h"
#include "foundation/string_table.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

DungeonGeneratorDialog::DungeonGeneratorDialog(AbstractDedOzozor& editor) : preview(editor, 0, 0) {
    preview.setMarkerVisible(false);
    preview.setMargins(20, 20);
    preview.setFontHeight(12);
}

DungeonGeneratorDialog::~DungeonGeneratorDialog() = default;

bool DungeonGeneratorDialog::onInitDialog() {
    HWND window = getHWND();
    setTitleString(StringTable::getNarrow("Map Generator"));
    executeButton.create(window, kExecuteId, StringTable::getNarrow("Execute"), 4, 4, 160, 20);
    createStaticText(window, StringTable::getNarrow("Layout:"), 4, 24, 80, 20);
    layoutList.create(window, 0, 84, 24, 80, 300);
    for (const char* item : {"Random", "Symmetric"}) layoutList.addItem(StringTable::getNarrow(item));
    layoutList.setSelectedIndex(0);
    createStaticText(window, StringTable::getNarrow("Deadends:"), 4, 44, 80, 20);
    deadEndList.create(window, 0, 84, 44, 80, 300);
    for (const char* item : {"None", "Door", "As is"}) deadEndList.addItem(StringTable::getNarrow(item));
    deadEndList.setSelectedIndex(0);
    createStaticText(window, StringTable::getNarrow("Passageway:"), 4, 64, 80, 20);
    passageField.createPane(window, 84, 64, 80, 20);
    passageField.setRange(0, 100);
    passageField.setValue(40);
    preview.create(window);
    createButtons(OkId | CancelId);
    centerOn(700, 540, nullptr);
    if (!preview.isLoaded()) {
        executeButton.setEnabled(false);
        getOkButton().setEnabled(false);
        platform::notifier().showMessage(AppFrame::kCaption, preview.getLoadError(), platform::NotifyIcon::Warning);
    }
    return false;
}

void DungeonGeneratorDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // A size message can come before the preview has a window. A client area of 700 x 540 gives
    // the preview 532 x 500, which leaves the control column on the left and 32 rows below it; max
    // keeps a tiny window from giving negative sizes.
    if (preview.getHWND()) preview.setBounds(168, 8, std::max(width - 168, 0), std::max(height - 40, 0));
}

void DungeonGeneratorDialog::onCommand(HWND control, int id, int code) {
    // A command with this id but no control also runs the generator; one from a different control
    // that shares the id goes to the base class.
    if (id == kExecuteId && (!control || control == executeButton.getHWND())) {
        generate();
        return;
    }
    Dialog::onCommand(control, id, code);
}

void DungeonGeneratorDialog::generate() {
    if (!preview.isLoaded()) return;
    generator::DungeonGenerator generator(*random);
    // The field counts the opposite way to the generator's ratio: the initial 40 is passed as 60.
    generator.setPassageRatio(100 - passageField.getIntValue());
    // List rows are passed on as the generator's mode numbers, so the order of the items must
    // match them. No selection (-1) becomes the first row.
    generator.setLayout(std::max(layoutList.getSelectedIndex(), 0));
    generator.setDeadEndMode(std::max(deadEndList.getSelectedIndex(), 0));
    generator.generate(preview.getMap());
    preview.refresh(nullptr);
}

bool DungeonGeneratorDialog::onOk() { return preview.isLoaded(); }

bool applyGeneratedFloor(MyrDedOzozor& editor, DungeonGeneratorDialog& dialog) {
    const MyrMap& generated = *dialog.getPreview().getMap();
    // The edit reads the preview's map by reference, so the dialog must still exist here, and its
    // map must be loaded, which onOk ensures.
    return editor.editWholeFloor([&generated](MyrMap& floor) { floor.copyCellsFrom(generated); });
}

bool runDungeonGenerator(MyrDedOzozor& editor, HWND owner) {
    DungeonGeneratorDialog dialog(editor);
    return Dialog::showModal(owner, dialog) && applyGeneratedFloor(editor, dialog);
}

}  // namespace editor
