#pragma once
// The frame's seam to the map editor and the database dialogs: the main window makes its panes
// and opens its dialogs only through these interfaces. The frame installs stand-ins (a
// read-only floor preview, a read-only map tree, "not available yet" panes and dialogs); the
// libraries that build the real ones install their own EditorExtensions before the main window
// is made, and the frame does not change.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/messages.h"

namespace editor {

class AppFrame;

// What the map editor tells the main window.
class DedOzozorListener {
public:
    virtual ~DedOzozorListener() = default;
    virtual bool keyTyped(int key) = 0;
    virtual void tileChosen(int index) = 0;
    virtual void eventListChanged() = 0;
    // The status text changed (the status bar's part 1 shows it).
    virtual void statusChanged() = 0;
};

class MapTreePaneListener {
public:
    virtual ~MapTreePaneListener() = default;
    virtual void openMap(const std::string& name, bool isFolder) = 0;
    virtual void updateTitle(const std::string& name) = 0;
    virtual void exportMapAsHtml(const std::string& name, bool isFolder) = 0;
};

class MapTilePaneListener {
public:
    virtual ~MapTilePaneListener() = default;
    virtual void onTileChosen(int index) = 0;
};

class AreaSettingPaneListener {
public:
    virtual ~AreaSettingPaneListener() = default;
    virtual void onTileChosen(int index) = 0;
    virtual void onAreasChanged() = 0;
};

class EventTableListener {
public:
    virtual ~EventTableListener() = default;
    virtual void onEventChosen(int event) = 0;
};

// A pane of the main window.
class PanePort {
public:
    virtual ~PanePort() = default;
    virtual bool create(toolkit::HWND parent) = 0;
    virtual toolkit::HWND window() const = 0;
    virtual int getPreferredWidth() const { return 0; }
    // Captions its controls again from the string table: the main window calls it after
    // another language file was loaded.
    virtual void recaption() {}
};

// The floor being edited.
class MapEditorPort : public PanePort {
public:
    virtual void setListener(DedOzozorListener* listener) = 0;
    virtual void setMapFolder(const std::filesystem::path& folder) = 0;
    virtual const std::filesystem::path& getMapFolder() const = 0;
    // Opens the map of the name (the temporary copy first); false when it cannot be read.
    virtual bool openMap(const std::string& name) = 0;
    virtual std::string getMapName() const = 0;
    // One zoom step; false when the cell size did not change.
    virtual bool zoomIn() = 0;
    virtual bool zoomOut() = 0;
    virtual int getCellSize() const = 0;
    virtual std::string getStatusText() const = 0;
    virtual void setCurrentTile(int tile) = 0;
    virtual int getLayerCount() const = 0;
    virtual bool isToolAvailable(int tool) const = 0;
    virtual void setTool(int tool) = 0;
    virtual void setCoordinateMode(int mode) = 0;
    virtual void setEventOpacity(int opacity) = 0;
    virtual int getEventOpacity() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    // Commands the main window does not handle itself (layer switches among them).
    virtual void onCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) = 0;
    virtual bool saveMapImage(const std::string& path) = 0;
    // Writes the open map into the temporary folder; false (with the reason) when it failed.
    virtual bool saveMapToTemp(std::string* error) = 0;
    // Saves the edited maps of the temporary folder into the map folder.
    virtual bool saveAll(std::string* error) = 0;
    // Operations the stand-in cannot do answer false: rotate, reflect, shift.
    virtual bool rotate() { return false; }
    virtual bool reflect() { return false; }
    virtual bool shiftMap(int columns, int rows) { (void)columns; (void)rows; return false; }
    virtual void refresh() = 0;
};

class MapTreePort : public PanePort {
public:
    virtual void setListener(MapTreePaneListener* listener) = 0;
    virtual bool loadHierarchy(const std::filesystem::path& path) = 0;
    // The map folder is not used (REASON says why, in the editor's language): the tree reads
    // nothing, and a save writes nothing and answers the reason.
    virtual void refuseFolder(const std::string& reason) { (void)reason; }
    virtual void insertItem(const std::string& text, bool isFolder) = 0;
    virtual bool saveHierarchy(std::string* error) = 0;
    virtual std::string writeHierarchy() const = 0;
    virtual std::vector<std::string> getMapList() const = 0;
    // Selects the first item of the name (opening it as a click would); false when none has it.
    virtual bool selectByName(const std::string& name) = 0;
};

// The area setting pane as the database sheets see it.
class AreaSettingPort : public PanePort {
public:
    // Refills the enemy-table choice list, keeping its selection (the stand-in has none).
    virtual void refreshEnemyTables() {}
};

class EditorExtensions {
public:
    virtual ~EditorExtensions() = default;
    virtual std::unique_ptr<MapEditorPort> makeMapEditor();
    virtual std::unique_ptr<PanePort> makeTilePalette();
    virtual std::unique_ptr<MapTreePort> makeMapTree();
    virtual std::unique_ptr<PanePort> makeAreaSettingPane();
    virtual std::unique_ptr<PanePort> makeEventTable();
    // The dialogs of the map editor and the databases, by command id (211-213, 221-238, 250,
    // 251, and the project commands); false when there is none yet.
    virtual bool runCommandDialog(int command, int argument, AppFrame& frame);

    // Modeless editors with edits only in memory: the export asks them to save first.
    struct UnsavedEditor {
        std::function<bool()> hasUnsavedEdits;
        // False, with the reason, when the save failed.
        std::function<bool(std::string*)> saveEdits;
    };
    // Registers an editor; the answer removes it again.
    int registerUnsavedEditor(UnsavedEditor editor);
    void unregisterUnsavedEditor(int id);
    // The editors that hold unsaved edits now.
    std::vector<const UnsavedEditor*> editorsWithUnsavedEdits() const;

private:
    std::vector<std::pair<int, UnsavedEditor>> unsavedEditors;
    int nextUnsavedEditorId = 1;

    // ---- the record dialogs' library (src/editor/database) ----
public:
    // Opens the item-ID version control dialog over owner: the opener that
    // installDatabaseExtensions set, else a message that it is not available yet.
    void openVersionControlDialog(toolkit::HWND owner);
    std::function<void(toolkit::HWND)> versionControlDialogOpener;

public:
    // Command dialogs installed by the libraries that build them (installDatabaseExtensions):
    // the default runCommandDialog runs the one registered for its command.
    using CommandDialog = std::function<void(int argument, AppFrame& frame)>;
    void setCommandDialog(int command, CommandDialog dialog) { commandDialogs[command] = std::move(dialog); }

private:
    std::map<int, CommandDialog> commandDialogs;

    // ---- the treasure box manager (src/editor/database) ----
public:
    // The box (list index) the manager was last closed on with OK, -1 after Cancel: a chest's
    // event dialog that opened the manager takes it.
    int chosenTreasureBox = -1;

    // ---- the script and novel-script choosers (src/editor/database) ----
public:
    // Runs the script database dialog modally over owner with its first row at initialIndex:
    // the opener that the script dialog's installer set, else a message that it is not
    // available yet.
    void openScriptDatabaseDialog(toolkit::HWND owner, int initialIndex);
    std::function<void(toolkit::HWND, int)> scriptDatabaseDialogOpener;

    // ---- the flag manager (src/editor/database) ----
public:
    // Runs the flag database dialog modally over owner (the main window for command 223, the
    // event dialog for its "..."): the opener installDatabaseExtensions set, else a message
    // that it is not available yet.
    void openFlagManager(toolkit::HWND owner);
    std::function<void(toolkit::HWND)> flagManagerOpener;

    // ---- the marker database (src/editor/database) ----
public:
    // Runs the marker database dialog (command 237) modally. `sender` is the window that came
    // with the command: a live window (a database dialog's "Edit Marker") owns the dialog, else
    // the main window does. The opener installDatabaseExtensions set, else the command dialog
    // registered for 237; false when there is neither.
    bool openMarkerDatabase(toolkit::HWND sender, AppFrame& frame);
    std::function<void(toolkit::HWND owner)> markerDatabaseOpener;

    // ---- the message table (src/editor/database) ----
public:
    // Shows the one message table window (modeless) over owner's root owner: the opener that
    // installDatabaseExtensions set, else a message that it is not available yet.
    void openMessageTableDialog(toolkit::HWND owner);
    std::function<void(toolkit::HWND)> messageTableDialogOpener;

    // ---- the resource manager (src/editor/database) ----
public:
    // Runs the resource manager over owner with initialKind (1-9) shown first; true when it
    // was closed with OK, and the caller then refills its lists. Without an installed opener:
    // the message that it is not available yet, and false.
    bool openResourceManager(toolkit::HWND owner, int initialKind);
    std::function<bool(toolkit::HWND owner, int initialKind)> resourceManagerOpener;

    // ---- the formula pickers' "..." (src/editor/database) ----
public:
    // Opens the formula database on the list position (-1: none chosen) with the example text
    // and the declarations its checks see: the opener installDatabaseExtensions set, else a
    // message that it is not available yet.
    void openFormulaDatabase(int position, const std::string& description, const std::string& declarations);
    std::function<void(int position, const std::string& description, const std::string& declarations)>
        formulaDatabaseOpener;
};

// The installed extensions (the stand-ins until another set is installed).
EditorExtensions& editorExtensions();
void installEditorExtensions(std::unique_ptr<EditorExtensions> extensions);

}  // namespace editor
