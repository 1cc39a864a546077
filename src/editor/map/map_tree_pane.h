#pragma once
// The editor's map tree: a MapHierarchy document mirrored in a tree view, one view item per
// document item. Every operation changes the document first, then the view; the file and the
// map list come from the document. Selecting a map opens it through the listener; map files
// are deleted only by the Delete command, never by the view's item deletions, so reloads,
// moves and the pane's end leave every file alone. Names that may not become paths ("bad"
// maps) are greyed, never opened and never deleted.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/frame/editor_extensions.h"
#include "map/map_hierarchy.h"
#include "toolkit/menu.h"
#include "toolkit/tree_view.h"

namespace editor {

// What the tree needs of the map editor.
class MapTreeEditor {
public:
    virtual ~MapTreeEditor() = default;
    // A map file of the name in the map folder or the temporary folder.
    virtual bool mapFileExists(const std::string& name) const = 0;
    virtual bool deleteMapFiles(const std::string& name) = 0;
    virtual std::string getMapName() const = 0;
    virtual std::filesystem::path getMapFolder() const = 0;
    // The open map was deleted: the editor holds no map any more, so no later save writes it.
    virtual void forgetMap() = 0;
    // The map properties dialog on the open map, or for a new map; true after its OK.
    virtual bool editMapProperties() = 0;
    virtual bool createNewMap() = 0;
};

class MapTreePane : public toolkit::Component, public MapTreePort, private toolkit::TreeViewListener {
public:
    using Item = MapHierarchy::Item;
    // Context-menu command ids.
    enum Command { kEdit = 1, kCreateMap = 2, kDelete = 3, kNewFolder = 4, kOpenLocation = 20, kExportHtml = 21 };

    explicit MapTreePane(MapTreeEditor& editor);
    ~MapTreePane() override;

    // MapTreePort
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    void setListener(MapTreePaneListener* value) override { listener = value; }
    // False, after a message naming the file and the reason, when a file that exists could not
    // be read (the next save then asks before replacing it); false without a message when there
    // is no file.
    bool loadHierarchy(const std::filesystem::path& path) override;
    // Empties the tree; until the next load a save writes nothing and reports REASON.
    void refuseFolder(const std::string& reason) override;
    void insertItem(const std::string& text, bool isFolder) override;
    // Shows "Couldn't save <path>: <reason>" itself and answers false when the save failed.
    bool saveHierarchy(std::string* error) override;
    std::string writeHierarchy() const override { return document.write(); }
    // The names of the map items that are maps (not folders, good names).
    std::vector<std::string> getMapList() const override;
    bool selectByName(const std::string& name) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;

    MapHierarchy& getDocument() { return document; }
    toolkit::TreeView& getTree() { return tree; }
    Item* getSelectedItem() const { return document.selected(); }
    Item* findItem(const std::string& name) const;
    // A folder, the root, or a map item without a map file or with a bad name.
    bool isFolder(const Item* item) const;
    static bool isBadMap(const Item* item);

    // The context menu of the selected item: whether an entry is enabled, and running one
    // (false when it is greyed or did nothing).
    bool isCommandEnabled(int command) const;
    bool runCommand(int command);
    // Fills the context menu of the selected item, its entries enabled as isCommandEnabled says.
    void buildContextMenu(toolkit::Menu& menu) const;
    // The text "New Folder" ends its label edit with; empty cancels. Used by runCommand.
    void setNewFolderLabel(std::string text) { newFolderLabel = std::move(text); }
    // Selects the item as a click would (opening it).
    void selectItem(Item* item);
    // Deletes the item with its subtree after the question; the maps only it names go.
    bool deleteItem(Item* item);
    // A folder's new label; false for maps, empty labels and names CP932 cannot hold.
    bool renameFolder(Item* item, const std::string& text);
    // A drop of one item on another as a finished drag makes it; false when refused.
    bool dropItem(Item* source, Item* target);
    // The author's expansion of a folder.
    void setExpanded(Item* item, bool expanded);

private:
    void onItemDropped(toolkit::TreeItemHandle dragged, toolkit::TreeItemHandle target) override;
    void showContextMenu();
    void onSelectionChanged(toolkit::TreeItemHandle item);
    Item* itemOf(toolkit::TreeItemHandle handle) const;
    Item* insertPlaced(std::u16string name, bool folder);
    // Rebuilds the view from the document (no notification reaches the listener meanwhile).
    void mirror();

    MapTreeEditor& editor;
    MapTreePaneListener* listener = nullptr;
    MapHierarchy document;
    toolkit::TreeView tree;
    std::unordered_map<const Item*, toolkit::TreeItemHandle> handles;
    std::filesystem::path hierarchyPath;
    // The file exists but could not be read: the first save asks before replacing it.
    bool unreadFile = false;
    // Why the map folder is not used; empty when it is.
    std::string folderRefusal;
    bool mirroring = false;
    std::string newFolderLabel;
};

}  // namespace editor
