/*
 * Holds the one installed EditorExtensions object, through which the frame gets its panes and
 * opens dialogs. A default object stands in until installEditorExtensions replaces it. The make
 * methods supply simple panes, and most open methods call a stored opener when one is set, else
 * show a "not available yet" notice. The object also keeps a register of editors that may have
 * unsaved edits.
 */
#include "editor/frame/editor_extensions.h"

#include "editor/frame/app_frame.h"
#include "editor/frame/hierarchy_tree_pane.h"
#include "editor/frame/map_preview_pane.h"
#include "editor/frame/pending_pane.h"
#include "foundation/string_table.h"
#include "platform/notifier.h"
#include "toolkit/handles.h"
#include "toolkit/resource_manager.h"
#include "toolkit/window_registry.h"

namespace editor {

namespace {

// Returns the pointer itself by reference, so installEditorExtensions can replace it. It starts
// with a default object, so editorExtensions has one to return even before any install.
std::unique_ptr<EditorExtensions>& installed() {
    static std::unique_ptr<EditorExtensions> extensions = std::make_unique<EditorExtensions>();
    return extensions;
}

// The tile palette's width: five 24-pixel tiles and the vertical scroll bar.
int paletteWidth() { return 5 * 24 + toolkit::getVerticalScrollBarWidth(); }

}  // namespace

std::unique_ptr<MapEditorPort> EditorExtensions::makeMapEditor() { return std::make_unique<MapPreviewPane>(); }

// The width is worked out when the pane is made: with a scroll bar 17 pixels wide, 5 * 24 + 17 =
// 137.
std::unique_ptr<PanePort> EditorExtensions::makeTilePalette() {
    return std::make_unique<PendingPane>("Tile palette", paletteWidth());
}

std::unique_ptr<MapTreePort> EditorExtensions::makeMapTree() { return std::make_unique<HierarchyTreePane>(); }

std::unique_ptr<PanePort> EditorExtensions::makeAreaSettingPane() {
    return std::make_unique<PendingPane>("Area settings", 164);
}

std::unique_ptr<PanePort> EditorExtensions::makeEventTable() { return std::make_unique<PendingPane>("Event table", 0); }

// Looks up the bare command id; the argument travels separately. False means nothing is registered
// for the command, so the caller can react; true says that a handler ran, not how its dialog
// ended.
bool EditorExtensions::runCommandDialog(int command, int argument, AppFrame& frame) {
    const auto dialog = commandDialogs.find(command);
    if (dialog == commandDialogs.end()) return false;
    dialog->second(argument, frame);
    return true;
}

int EditorExtensions::registerUnsavedEditor(UnsavedEditor editor) {
    unsavedEditors.emplace_back(nextUnsavedEditorId, std::move(editor));
    // The entry is stored under the current id, which is returned before the counter moves on:
    // with the counter at 4, the entry and the caller get 4 and the next editor 5. Ids are not
    // handed out again after removal, so a late unregister cannot hit a newer editor.
    return nextUnsavedEditorId++;
}

// An id that is not registered, or was already removed, changes nothing.
void EditorExtensions::unregisterUnsavedEditor(int id) {
    std::erase_if(unsavedEditors, [id](const auto& entry) { return entry.first == id; });
}

// The pointers lead into unsavedEditors, so use them before the next register or unregister, which
// may move or destroy the entries. They come in order of registration.
std::vector<const EditorExtensions::UnsavedEditor*> EditorExtensions::editorsWithUnsavedEdits() const {
    std::vector<const UnsavedEditor*> editors;
    for (const auto& [id, editor] : unsavedEditors)
        if (editor.hasUnsavedEdits && editor.hasUnsavedEdits()) editors.push_back(&editor);
    return editors;
}

// The reference lasts until the next installEditorExtensions, which destroys the object behind it;
// fetch it anew instead of storing it.
EditorExtensions& editorExtensions() { return *installed(); }

void installEditorExtensions(std::unique_ptr<EditorExtensions> extensions) {
    // Null brings back the default object, so the pointer is not left empty for editorExtensions
    // to dereference.
    installed() = extensions ? std::move(extensions) : std::make_unique<EditorExtensions>();
}

void EditorExtensions::openVersionControlDialog(toolkit::HWND owner) {
    if (versionControlDialogOpener) {
        versionControlDialogOpener(owner);
        return;
    }
    platform::notifier().showMessage(AppFrame::kCaption,
                                     "openVersionControlDialog " + StringTable::getNarrow("is not available yet."),
                                     platform::NotifyIcon::Information);
}

// initialIndex goes to the opener unchecked; its range is the opener's concern.
void EditorExtensions::openScriptDatabaseDialog(toolkit::HWND owner, int initialIndex) {
    if (scriptDatabaseDialogOpener) {
        scriptDatabaseDialogOpener(owner, initialIndex);
        return;
    }
    platform::notifier().showMessage(AppFrame::kCaption,
                                     "openScriptDatabaseDialog " + StringTable::getNarrow("is not available yet."),
                                     platform::NotifyIcon::Information);
}

void EditorExtensions::openFlagManager(toolkit::HWND owner) {
    if (flagManagerOpener) {
        flagManagerOpener(owner);
        return;
    }
    platform::notifier().showMessage(AppFrame::kCaption, "FlagListDialog " + StringTable::getNarrow("is not available yet."),
                                     platform::NotifyIcon::Information);
}

// Unlike the other open methods it shows no notice: without an opener it falls back to the dialog
// registered for command 237 (CmdOpenMarkerDatabase), and false tells the caller that there is
// none.
bool EditorExtensions::openMarkerDatabase(toolkit::HWND sender, AppFrame& frame) {
    if (!markerDatabaseOpener) return runCommandDialog(237, 0, frame);
    // A control (a tool bar) stands for its top-level window.
    markerDatabaseOpener(sender && toolkit::isWindow(sender) ? toolkit::getRootWindow(sender) : frame.getHWND());
    return true;
}

void EditorExtensions::openMessageTableDialog(toolkit::HWND owner) {
    if (messageTableDialogOpener) {
        messageTableDialogOpener(owner);
        return;
    }
    platform::notifier().showMessage(AppFrame::kCaption,
                                     "openMessageTableDialog " + StringTable::getNarrow("is not available yet."),
                                     platform::NotifyIcon::Information);
}

// Passes on the opener's own answer. False is also returned after the notice, so a caller cannot
// tell the two cases apart.
bool EditorExtensions::openResourceManager(toolkit::HWND owner, int initialKind) {
    if (resourceManagerOpener) return resourceManagerOpener(owner, initialKind);
    platform::notifier().showMessage(AppFrame::kCaption,
                                     "openResourceManager " + StringTable::getNarrow("is not available yet."),
                                     platform::NotifyIcon::Information);
    return false;
}

// Takes no owner window, unlike the dialogs above; the three values reach the opener unchanged.
void EditorExtensions::openFormulaDatabase(int position, const std::string& description,
                                           const std::string& declarations) {
    if (formulaDatabaseOpener) {
        formulaDatabaseOpener(position, description, declarations);
        return;
    }
    platform::notifier().showMessage(AppFrame::kCaption,
                                     "openFormulaDatabase " + StringTable::getNarrow("is not available yet."),
                                     platform::NotifyIcon::Information);
}

}  // namespace editor
