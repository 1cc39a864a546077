/*
 * Lets the user edit the map page template and opens that editor from the save dialog.
 * SaveMapPageChooser puts a button into its hook row and runs MapTemplateDialog modally on the
 * same store. The dialog fills its text area from the store and writes back on OK. Both classes
 * hold the store by reference, so it must outlive them.
 */
#include "editor/frame/map_html_dialogs.h"

#include "editor/frame/app_frame.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"

namespace editor {

using namespace toolkit;

MapTemplateDialog::MapTemplateDialog(MapPageTemplateStore& store) : store(store) {}
MapTemplateDialog::~MapTemplateDialog() = default;

bool MapTemplateDialog::onInitDialog() {
    editor.createPane(getHWND(), 0, 8, 500, 400);
    editor.setText(toMultiByte(store.getTemplate()));
    // Read back from the control rather than taken from the store, so a change the control makes
    // to the text while taking it does not count as an edit.
    shownText = editor.getText();
    setTitleString(StringTable::getNarrow("Edit Template"));
    createButtons(OkId | CancelId);
    centerOn(500, 480, nullptr);
    return true;
}

LRESULT MapTemplateDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return editor.getText() != shownText; })) return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

bool MapTemplateDialog::onOk() {
    std::string error;
    // The text goes back through toWide, the reverse of the conversion in onInitDialog.
    if (!store.store(toWide(editor.getText()), &error)) {
        platform::notifier().showMessage(AppFrame::kCaption, error, platform::NotifyIcon::Warning);
        return false;
    }
    return true;
}

void MapTemplateDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    // A size message can come before onInitDialog has created the pane. With a client height of
    // 480 the pane gets 416, which leaves 56 pixels below it for the buttons.
    if (editor.getHWND())
        editor.setBounds(0, 8, loWord(static_cast<uintptr_t>(lParam)), hiWord(static_cast<uintptr_t>(lParam)) - 64);
}

bool SaveMapPageChooser::onInitDialog() {
    editButton = std::make_unique<Button>();
    editButton->create(getHookDialog(), kEditTemplateId, StringTable::getNarrow("Edit Template") + "...", 8, 4, 160, 24);
    return AbstractFileChooser::onInitDialog();
}

bool SaveMapPageChooser::onCommand(HWND control, int code, int id) {
    if (id == kEditTemplateId) {
        MapTemplateDialog dialog(store);
        // The dialog lives on the stack, which works because showModal returns after it has
        // closed.
        Dialog::showModal(getCommonDialog(), dialog);
    }
    return AbstractFileChooser::onCommand(control, code, id);
}

}  // namespace editor
