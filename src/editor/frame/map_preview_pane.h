#pragma once
// The stand-in of the map editor: a read-only overhead picture of the open floor with a caption
// line, zoomable from 16 to 64 pixels a cell in steps of 8. It edits nothing, so saving all
// succeeds without writing, and rotate, reflect and shift are not available.
#include <filesystem>
#include <memory>
#include <string>

#include "editor/frame/editor_extensions.h"
#include "toolkit/component.h"

class MyrMap;

namespace editor {

class MapPreviewPane : public toolkit::Component, public MapEditorPort {
public:
    static constexpr int kCaptionHeight = 20;
    static constexpr int kMinCell = 16;
    static constexpr int kMaxCell = 64;
    static constexpr int kCellStep = 8;

    MapPreviewPane();
    ~MapPreviewPane() override;

    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    void setListener(DedOzozorListener* value) override { listener = value; }
    void setMapFolder(const std::filesystem::path& folder) override { mapFolder = folder; }
    const std::filesystem::path& getMapFolder() const override { return mapFolder; }
    bool openMap(const std::string& name) override;
    std::string getMapName() const override { return mapName; }
    bool zoomIn() override;
    bool zoomOut() override;
    int getCellSize() const override { return cellSize; }
    std::string getStatusText() const override { return statusText; }
    void setCurrentTile(int tile) override { currentTile = tile; }
    int getLayerCount() const override { return 2; }
    bool isToolAvailable(int tool) const override { return tool != 5; }
    void setTool(int value) override { tool = value; }
    void setCoordinateMode(int mode) override { coordinateMode = mode; }
    void setEventOpacity(int opacity) override { eventOpacity = opacity; }
    int getEventOpacity() const override { return eventOpacity; }
    bool canUndo() const override { return false; }
    bool canRedo() const override { return false; }
    void onCommand(toolkit::WPARAM, toolkit::LPARAM) override {}
    using toolkit::BaseWindow::onCommand;
    bool saveMapImage(const std::string& path) override;
    bool saveMapToTemp(std::string* error) override;
    bool saveAll(std::string*) override { return true; }
    void refresh() override { toolkit::invalidateRect(getHWND()); }

    void paint(Graphics& g) override;
    bool onMouseMove(int x, int y) override;
    int getTool() const { return tool; }
    int getCurrentTile() const { return currentTile; }
    static constexpr COLORREF kDefaultBackground = 0x0F0F0F;
    static constexpr COLORREF kDefaultText = 0xFFFFFF;
    // White on RGB(15, 15, 15), or the open floor's colours (its 2D floor picture's).
    COLORREF getBackgroundColour() const { return backgroundColour; }
    COLORREF getTextColour() const { return textColour; }

private:
    // The map file of a name: the temporary copy first, then the map folder.
    std::filesystem::path resolveMapFilePath(const std::string& name) const;

    DedOzozorListener* listener = nullptr;
    std::filesystem::path mapFolder;
    std::unique_ptr<MyrMap> map;
    std::string mapName;
    std::string statusText;
    int cellSize = kMinCell;
    int tool = 3;
    int currentTile = 0;
    int coordinateMode = 0;
    int eventOpacity = 255;
    COLORREF backgroundColour = kDefaultBackground;
    COLORREF textColour = kDefaultText;
};

}  // namespace editor
