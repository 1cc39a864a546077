#pragma once
// The dungeon floor editor pane of the main window: the floor's grid with its numbers, cursor,
// areas and the viewpoint marker, scroll bars in whole cells, and right of the grid the
// first-person preview with the on-screen pad over its bottom-left corner and below it the
// read-only script of the event under the viewpoint. Mouse and keys go to the
// FloorEditController that holds the editing logic. It is the frame's map editor port
// (installed by installMapEditor).
#include <functional>
#include <memory>
#include <string>

#include "editor/frame/editor_extensions.h"
#include "editor/map/abstract_ded_ozozor.h"
#include "editor/map/core/event_placement.h"
#include "editor/map/core/floor_edit_controller.h"
#include "editor/map/dungeon_3d_pane.h"
#include "editor/text/script_editor.h"
#include "media/bitmap.h"
#include "media/graphics.h"
#include "toolkit/game_controller.h"

namespace editor {

class MyrMapTilePane2;

class MyrDedOzozor : public AbstractDedOzozor,
                     private FloorEditView,
                     private EventPlacementDialogs,
                     private MapTilePaneListener,
                     private toolkit::GameController::Listener {
public:
    static constexpr int kPreviewWidth = Dungeon3DPane::kWidth;
    static constexpr int kPreviewHeight = Dungeon3DPane::kHeight;
    static constexpr int kPadWidth = 96;
    static constexpr int kPadHeight = 32;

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

    // AbstractDedOzozor
    bool isPaintToolAvailable() const override { return false; }
    AreaManager* getAreaManager() override { return &controller.getMapData().getAreaManager(); }
    EventManager* getEventManager() override { return &controller.getMapData().getEventManager(); }
    int getEnemyTableID() const override { return controller.getMapData().getEnemyTableID(); }
    AbstractMap* getMap() override { return &controller.getMapData(); }
    // The palette picture of a layer command (9 floor kinds, 10 walls, 12 event marks), or null.
    Image* getLayerImage(int command) override;
    void selectEvent(int index) override { controller.selectEvent(index); }
    // Creates or edits the event on the cell by its kind; the listener hears that the event
    // list changed (also after a cancelled dialog). Nothing outside the floor.
    void placeEvent(int column, int row) override;
    bool isOutsideFloor(int column, int row) const;
    bool undo() override { return controller.undo(); }
    bool redo() override { return controller.redo(); }
    int getMode() const override { return controller.getMode(); }
    std::filesystem::path getTempMapPath() const override { return controller.getTempMapPath(); }
    bool saveMapToTempAs(const std::string& name) override { return controller.saveMapToTempAs(name); }
    bool mapFileExists(const std::string& name) const override { return controller.mapFileExists(name); }
    bool prepareMapName(const std::string& name, bool keepMap) override {
        return controller.prepareMapName(name, keepMap);
    }
    bool deleteMapFiles(const std::string& name) override { return controller.deleteMapFiles(name); }
    // The map properties dialog on the open floor, or for a new floor; true after its OK.
    bool editMapProperties() override;
    bool createNewMap() override;
    // The dialog's "Data" element applied (the controller's createMap), then the pane and the
    // frame follow the floor; false keeps the dialog open.
    bool createMap(const Element& data, bool keepMap);
    void setMapSize(int columns, int rows) { controller.setMapSize(columns, rows); }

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
    using BaseDedOzozor::refresh;
    std::string getStatusText() const override { return controller.getStatusText(); }
    void setCurrentTile(int tile) override;
    int getLayerCount() const override { return 2; }
    void setTool(int tool) override { controller.setTool(tool); }
    void setCoordinateMode(int mode) override;
    void setEventOpacity(int opacity) override { controller.setEventOpacity(opacity); }
    int getEventOpacity() const override { return controller.getEventOpacity(); }
    bool canUndo() const override { return controller.canUndo(); }
    bool canRedo() const override { return controller.canRedo(); }
    void onCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    using toolkit::BaseWindow::onCommand;
    bool saveMapImage(const std::string& path) override;
    bool saveMapToTemp(std::string* error) override;
    bool saveAll(std::string* error) override;
    bool rotate() override;
    bool reflect() override;
    bool shiftMap(int columns, int rows) override;
    void refresh() override;

    // BaseDedOzozor: the grid is the floor, the scroll position the controller's.
    int getRowCount() const override { return controller.getMapData().getHeight(); }
    int getColumnCount() const override { return controller.getMapData().getWidth(); }
    toolkit::LRESULT onScroll(toolkit::UINT message, toolkit::WPARAM wParam) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void paint(Graphics& g) override;
    bool onMouseButton(toolkit::UINT message, int x, int y, toolkit::WPARAM wParam) override;
    bool onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onKeyUp(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onKillFocus() override;

    // The composed overlay (for the tests: a pointer move composes only what changed).
    Graphics& getOverlay() { return overlay; }
    Dungeon3DPane& getPreviewPane() { return previewPane; }
    toolkit::GameController& getPad() { return pad; }
    ScriptEditor& getScriptView() { return scriptView; }
    // The viewpoint marker's picture ("Graphics/System/player.png"), when it loaded.
    Image* getPlayerPicture() { return player.isLoaded() && player.getHeight() > 0 ? &player : nullptr; }
    // Composes the whole client now.
    void composeAll();

private:
    // FloorEditView
    void invalidate(int left, int top, int right, int bottom) override;
    void refreshAll() override;
    void renderPreview(const DungeonViewpoint& viewpoint) override;
    void showScript(const std::u16string& script) override;
    void notify(int code) override;
    int chooseFromMenu(const std::vector<FloorMenuEntry>& entries) override;
    void drawWarpLine(int fromColumn, int fromRow, int toColumn, int toRow) override;
    void setScrollPosition(int column, int row) override;
    bool hasFocus() const override;
    void takeFocus() override;
    void layoutChanged() override;

    // EventPlacementDialogs
    bool runWarpDialog(int startColumn, int startRow, std::u16string& script) override;
    void runEventDialog(EventManager& events, GameEvent* event, int column, int row, int kind) override;

    // GameController::Listener
    void onKey(int virtualKey) override;

    // MapTilePaneListener
    void onTileChosen(int index) override;
    void updatePalette();

    void compose(const Rect& region);
    void pointerMoved(int x, int y);
    // The pointer over the grid gives the pane the keyboard (see the .cpp).
    void takeFocusFromPointer();
    int previewLeft() const;
    // The bars follow the controller's cell size, pages and position; the preview, pad and
    // script view stand right of the grid.
    void syncGeometry();
    // The script view, the preview and the pad; false when the script view cannot be made.
    bool createChildren();
    void placeChildren();
    void loadPlayerPicture();

    FloorEditController controller;
    DedOzozorListener* listener = nullptr;
    Graphics back;
    Graphics overlay;
    Dungeon3DPane previewPane;
    toolkit::GameController pad;
    ScriptEditor scriptView;
    Image player;
    std::weak_ptr<MyrMapTilePane2*> palette;
    int layerCommand = 9;

    // ---- the area settings pane's hooks ----
public:
    // areaLayerShown: the area layer was switched on, or another floor opened on it;
    // areasChanged: a stroke added, removed or changed areas.
    // The area pane's hooks: the area layer was shown, the areas changed, a floor was opened or
    // made or its properties changed, and a number was chosen on the area layer (eyedropper,
    // digit keys).
    void setAreaHooks(std::function<void()> areaLayerShown, std::function<void()> areasChanged,
                      std::function<void()> floorChanged, std::function<void(int)> areaNumberChosen) {
        onAreaLayerShown = std::move(areaLayerShown);
        onAreasChanged = std::move(areasChanged);
        onFloorChanged = std::move(floorChanged);
        onAreaNumberChosen = std::move(areaNumberChosen);
    }

private:
    std::function<void()> onAreaLayerShown;
    std::function<void()> onAreasChanged;
    std::function<void()> onFloorChanged;
    std::function<void(int)> onAreaNumberChosen;
};

}  // namespace editor
