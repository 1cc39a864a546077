#pragma once
// The dungeon floor editor pane of the main window: the floor's grid with its numbers, cursor,
// areas and the viewpoint marker, the first-person preview right of the grid, mouse and keys
// passed to the FloorEditController that holds the editing logic. It is the frame's map editor
// port (installed by installMapEditor).
#include <memory>
#include <string>

#include "editor/frame/editor_extensions.h"
#include "editor/map/core/floor_edit_controller.h"
#include "media/graphics.h"
#include "toolkit/component.h"

namespace editor {

class MyrMapTilePane2;

class MyrDedOzozor : public toolkit::Component,
                     public MapEditorPort,
                     private FloorEditView,
                     private MapTilePaneListener {
public:
    static constexpr int kPreviewWidth = 320;
    static constexpr int kPreviewHeight = 240;

    // The working copies live in tempFolder.
    explicit MyrDedOzozor(std::filesystem::path tempFolder);
    ~MyrDedOzozor() override;

    FloorEditController& getController() { return controller; }
    // The frame's seam for whole-floor edits (generators, photo conversion): one undo step.
    bool editWholeFloor(const std::function<void(MyrMap&)>& edit) { return controller.applyWholeFloorEdit(edit); }
    MyrMap& getMapData() { return controller.getMapData(); }
    // The "Tile" tab's palette: it shows the picture of the layer being edited and its choice
    // becomes the current tile; the eyedropper moves its cursor.
    void attachPalette(MyrMapTilePane2& palette);
    // The attached palette while it lives, else null.
    MyrMapTilePane2* getPalette() const {
        const auto held = palette.lock();
        return held ? *held : nullptr;
    }
    // The palette picture of a layer command (9 floor kinds, 10 walls, 12 event marks), or null.
    Image* getLayerImage(int command);

    // MapEditorPort
    bool create(toolkit::HWND parent) override;
    toolkit::HWND window() const override { return getHWND(); }
    void setListener(DedOzozorListener* value) override;
    void setMapFolder(const std::filesystem::path& folder) override { controller.setMapFolder(folder); }
    const std::filesystem::path& getMapFolder() const override { return controller.getMapFolder(); }
    bool openMap(const std::string& name) override;
    std::string getMapName() const override { return controller.getMapName(); }
    bool zoomIn() override { return controller.zoom(true); }
    bool zoomOut() override { return controller.zoom(false); }
    int getCellSize() const override { return controller.getCellSize(); }
    std::string getStatusText() const override { return controller.getStatusText(); }
    void setCurrentTile(int tile) override;
    int getLayerCount() const override { return 2; }
    bool isToolAvailable(int tool) const override { return tool != FloorEditController::PaintTool; }
    void setTool(int tool) override { controller.setTool(tool); }
    void setCoordinateMode(int mode) override;
    void setEventOpacity(int opacity) override { controller.setEventOpacity(opacity); }
    int getEventOpacity() const override { return controller.getEventOpacity(); }
    bool canUndo() const override { return controller.canUndo(); }
    bool canRedo() const override { return controller.canRedo(); }
    void onCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool saveMapImage(const std::string& path) override;
    bool saveMapToTemp(std::string* error) override;
    bool saveAll(std::string* error) override;
    bool rotate() override;
    bool reflect() override;
    bool shiftMap(int columns, int rows) override;
    void refresh() override;

    // Component
    void setBounds(int x, int y, int width, int height) override;
    void paint(Graphics& g) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;
    bool onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onKeyUp(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onKillFocus() override;

    // The composed overlay (for the tests: a pointer move composes only what changed).
    Graphics& getOverlay() { return overlay; }
    // Composes the whole client now.
    void composeAll();

private:
    // FloorEditView
    void invalidate(int left, int top, int right, int bottom) override;
    void refreshAll() override;
    void renderPreview(const DungeonViewpoint& viewpoint) override;
    void notify(int code) override;
    int chooseFromMenu(const std::vector<FloorMenuEntry>& entries) override;
    void drawWarpLine(int fromColumn, int fromRow, int toColumn, int toRow) override;
    bool hasFocus() const override;
    void takeFocus() override;
    void layoutChanged() override {}

    // MapTilePaneListener
    void onTileChosen(int index) override;
    void updatePalette();

    void compose(const Rect& region);
    void pointerMoved(int x, int y);
    int previewLeft() const;

    FloorEditController controller;
    DedOzozorListener* listener = nullptr;
    Graphics back;
    Graphics overlay;
    Graphics preview{kPreviewWidth, kPreviewHeight};
    bool needsFullRedraw = true;
    std::weak_ptr<MyrMapTilePane2*> palette;
    int layerCommand = 9;
};

}  // namespace editor
