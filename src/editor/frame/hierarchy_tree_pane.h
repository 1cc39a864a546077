#pragma once
// The frame's own map tree, used until the map editor installs its own: it shows the map
// folder's MapHierarchy.ini (read by the shared hierarchy document), opens the map of a
// selected item and writes nothing. Items whose names could reach outside the map folder are
// greyed and never opened.
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "editor/frame/editor_extensions.h"
#include "map/map_hierarchy.h"
#include "toolkit/tree_view.h"

namespace editor {

// A pane holding the tree, so the tree's notifications come to the pane wherever it is placed.
class HierarchyTreePane : public toolkit::Component, public MapTreePort {
public:
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    void setListener(MapTreePaneListener* value) override { listener = value; }
    bool loadHierarchy(const std::filesystem::path& path) override;
    void insertItem(const std::string& text, bool isFolder) override;
    bool saveHierarchy(std::string* error) override;
    std::string writeHierarchy() const override { return document.write(); }
    std::vector<std::string> getMapList() const override;
    bool selectByName(const std::string& name) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                       toolkit::LPARAM lParam) override;

    bool isFolder(const MapHierarchy::Item* item) const;
    toolkit::TreeView& getTree() { return tree; }

    static constexpr int kExportMapAsHtml = 21;

private:
    void show();
    // The tree's context menu: "Export this map as HTML..." for the selected item.
    void showContextMenu();
    void selectionChanged(toolkit::TreeItemHandle item);
    MapHierarchy::Item* itemOf(toolkit::TreeItemHandle handle) const;

    toolkit::TreeView tree;
    MapTreePaneListener* listener = nullptr;
    std::filesystem::path path;
    MapHierarchy document;
    std::unordered_map<const MapHierarchy::Item*, toolkit::TreeItemHandle> handles;
    bool showing = false;
};

}  // namespace editor
